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

/* A table of up to 16 words from the input at kTable, closed by an end
 * word, on boards the driver has. */
void LayTable(FuzzedDataProvider& in, int b) {
  sim::fc::Board* board = sim::fc::TheDriver().FindBoard(static_cast<std::uint32_t>(b));
  if (board == nullptr) return;
  sim::fc::PutMemoryWord(*board, dump_table::kPointerAddress, kTable);
  const auto n = in.ConsumeIntegralInRange<std::uint32_t>(0, 16);
  std::uint32_t i = 0;
  for (; i < n; ++i) sim::fc::PutMemoryWord(*board, kTable + 4 * i, in.ConsumeIntegral<std::uint32_t>());
  sim::fc::PutMemoryWord(*board, kTable + 4 * i, 0x02000000);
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

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      LayTable(in, b);
      std::uint32_t size = 0;
      if (Dump_CheckDumpTable(Board(b), &size) == 0 && (size == 0 || size > dump_table::kMaxTableWords))
        std::abort();
    },
    [](FuzzedDataProvider& in, int b) {
      LayTable(in, b);
      Scratch files;
      std::vector<std::uint32_t> words;
      if (Dump_ReadDumpTable(Board(b), files.txt, &words) == 0 && words.size() > dump_table::kMaxTableWords)
        std::abort();
    },
    [](FuzzedDataProvider& in, int b) {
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
      Scratch files;
      Dump_SliInterfaceDump(Board(b), files.txt, files.dmp);
    },
    [](FuzzedDataProvider& in, int b) {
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
