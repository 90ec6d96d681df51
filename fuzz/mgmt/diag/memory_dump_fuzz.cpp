/* The memory dump's table walks and area reads, and the driver region
 * reads of the SLI interface dump, over the driver's answers: the
 * simulated driver answers the mailbox and dump-region commands from the
 * input (fuzz/support/driver_answers.h), so table words, completion
 * statuses and region sizes take any value. The board's memory holds a
 * short table from the input, so that the simulator's own answers end
 * it. The table words handed to the area walk come from the input with
 * their lengths kept under 4 KiB, so that one input stays quick. */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "adapter_state.h"
#include "callback_ids.h"
#include "diag/dumps/adapter_memory_dump.h"
#include "diag/dumps/sli_interface_dump.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fc_driver.h"
#include "program_lists.h"

namespace {

namespace cb = sim::fc::cb;

constexpr std::uint32_t kTable = 0x1000;
constexpr std::uint32_t kEndWord = 0x02000000;

/* A table of up to 16 words from the input at kTable, closed by two end
 * words, on boards the driver has: an area entry that takes the first end
 * word as its address still meets the second, so that a laid table ends
 * within its words. (Past an end, zeroed memory reads as areas up to the
 * walk's bound of 4,096 words, two thousand commands; an input reaches
 * that bound through the answers, by moving the table's address.) */
void LayTable(FuzzedDataProvider& in, int b) {
  sim::fc::Board* board = sim::fc::TheDriver().FindBoard(static_cast<std::uint32_t>(b));
  if (board == nullptr) return;
  sim::fc::PutMemoryWord(*board, dump_table::kPointerAddress, kTable);
  const auto n = in.ConsumeIntegralInRange<std::uint32_t>(0, 16);
  std::uint32_t i = 0;
  for (; i < n; ++i) sim::fc::PutMemoryWord(*board, kTable + 4 * i, in.ConsumeIntegral<std::uint32_t>());
  sim::fc::PutMemoryWord(*board, kTable + 4 * i, kEndWord);
  sim::fc::PutMemoryWord(*board, kTable + 4 * (i + 1), kEndWord);
}

struct Scratch {
  Scratch() : txt(std::tmpfile()), dmp(std::tmpfile()) {}
  ~Scratch() {
    if (txt != nullptr) std::fclose(txt);
    if (dmp != nullptr) std::fclose(dmp);
  }
  FILE* txt;
  FILE* dmp;
};

std::uint32_t Board(int b) { return static_cast<std::uint32_t>(b); }

/* Mailbox commands one input may issue; the driver fails the rest. A
 * table walk goes on over zeroed memory (read as areas) up to its bound
 * of 4,096 words once the answers move it past a table, some two thousand
 * commands, each with its SLI mode read first; the walks of a laid table
 * and one area of 4 KiB in pieces of 24 words take far fewer. */
constexpr unsigned kMostMailboxes = 64;

void CapMailboxes() {
  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_MBOX,
                                   sim::fc::Fault::InvocationFails(1, ~0u).After(kMostMailboxes));
}

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      CapMailboxes();
      LayTable(in, b);
      std::uint32_t size = 0;
      if (Dump_CheckDumpTable(Board(b), &size) == 0 && (size == 0 || size > dump_table::kMaxTableWords))
        std::abort();
    },
    [](FuzzedDataProvider& in, int b) {
      CapMailboxes();
      LayTable(in, b);
      Scratch files;
      std::vector<std::uint32_t> words;
      if (Dump_ReadDumpTable(Board(b), files.txt, &words) == 0 && words.size() > dump_table::kMaxTableWords)
        std::abort();
    },
    [](FuzzedDataProvider& in, int b) {
      CapMailboxes();
      std::vector<std::uint32_t> words(in.ConsumeIntegralInRange<std::size_t>(0, 12));
      for (std::uint32_t& w : words) {
        w = in.ConsumeIntegral<std::uint32_t>();
        if (DumpEntryKindOf(w) != DumpEntryKind::kArea) continue;
        // Lengths under 4 KiB: elements of at most 15 bytes, blocks of 12 bits.
        w = DumpAreaIsStructure(w) ? (w & 0xFF0F00FF) : (w & 0xFF000FFF);
      }
      Scratch files;
      Dump_HbaMemDump(Board(b), files.dmp, words);
    },
    [](FuzzedDataProvider&, int b) {
      CapMailboxes();
      Scratch files;
      Dump_SliInterfaceDump(Board(b), files.txt, files.dmp);
    },
    [](FuzzedDataProvider& in, int b) {
      CapMailboxes();
      std::vector<std::uint32_t> buffer;
      std::uint32_t length = 0;
      const std::uint32_t region = in.ConsumeIntegralInRange<std::uint32_t>(0, 8);
      if (Dump_DriverRegion(Board(b), region, &buffer, &length) == 0 && length > 4 * buffer.size()) std::abort();
    },
};

const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_GET_DUMPREGION};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
