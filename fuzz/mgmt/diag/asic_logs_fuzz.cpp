/* The bridge ASIC's log replies (mgmt/diag/dumps/asic_logs.cpp): the input gives
 * a ring's declared slot count, slot size and head with the bytes that
 * carry its slots, then a log table reply; and, for the whole dump, the
 * sizes of the configuration and the replies of the table, the logs and
 * the panic record. Neither walk reads outside what a reply holds, and a
 * ring prints no more slots than the reply holds whole. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diag/dumps/asic_logs.h"
#include "fuzz_support.h"

namespace {

std::vector<std::uint8_t> gTable, gLog, gPanic;
std::uint32_t gLogConfigSize = 0, gPanicSize = 0;

void Answer(const std::vector<std::uint8_t>& reply, void* buffer, std::uint32_t size) {
  if (!reply.empty()) std::memcpy(buffer, reply.data(), std::min<std::size_t>(reply.size(), size));
}
std::uint32_t Config(std::uint32_t, ObrenneConfig* c) {
  *c = {};
  c->LogConfigSize = gLogConfigSize;
  c->PanicLogSize = gPanicSize;
  return 0;
}
std::uint32_t Table(std::uint32_t, void* b, std::uint32_t n) {
  Answer(gTable, b, n);
  return 0;
}
std::uint32_t Log(std::uint32_t, std::uint32_t, void* b, std::uint32_t n) {
  Answer(gLog, b, n);
  return 0;
}
std::uint32_t Panic(std::uint32_t, void* b, std::uint32_t n) {
  Answer(gPanic, b, n);
  return 0;
}
constexpr AsicLogCommands kAnswers = {Config, Table, Log, Panic};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto entries = input.ConsumeIntegral<std::uint32_t>();
  const auto slotSize = input.ConsumeIntegral<std::uint32_t>();
  const auto head = input.ConsumeIntegral<std::uint32_t>();
  std::vector<std::uint8_t> slots = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 512));
  /* Line breaks inside the texts would be counted as slots below. */
  std::replace(slots.begin(), slots.end(), std::uint8_t{'\n'}, std::uint8_t{' '});
  const std::string ring = AsicRingText(slots, entries, slotSize, head);
  std::size_t lines = 0;
  for (char c : ring) lines += c == '\n';
  if (slotSize != 0 && lines > std::min<std::uint64_t>(entries, slots.size() / slotSize))
    fuzz_support::Fail("%zu slots printed of %zu bytes", lines, slots.size());

  gTable = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 600));
  (void)AsicLogTableText(gTable);

  /* The whole dump; the table, log and panic sizes stay small so that the
   * buffers the dump allocates for them do. The one table size past them
   * is a table of more descriptors than a table holds, which the dump
   * refuses before it allocates. */
  const auto configPick = input.ConsumeIntegralInRange<std::uint32_t>(0, 601);
  gLogConfigSize = configPick <= 600 ? configPick : kAsicLogMostDescBytes + 1;
  gPanicSize = input.ConsumeIntegralInRange<std::uint32_t>(0, 1024);
  gLog = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 1024));
  gPanic = input.ConsumeRemainingBytes<std::uint8_t>();
  /* The table as the dump receives it: the reply in a buffer of
   * LogConfigSize + 8 bytes. */
  if (gLogConfigSize <= kAsicLogMostDescBytes) {
    std::vector<std::uint8_t> seen(gLogConfigSize + kAsicLogTableHead);
    std::copy_n(gTable.begin(), std::min(gTable.size(), seen.size()), seen.begin());
    for (std::uint32_t n = 0; n < AsicLogCount(seen); ++n) {
      const ObrenneLogDesc d = AsicLogDescAt(seen, n);
      if (std::uint64_t{d.Entries} * d.Size > (std::uint64_t{1} << 20)) return 0;
    }
  }
  TheAsicLogCommands().Register(&kAnswers);
  FILE* cee = std::tmpfile();
  if (cee != nullptr) {
    Dump_BramwickLogs_v2(0, cee);
    std::fclose(cee);
  }
  TheAsicLogCommands().Register(nullptr);
  return 0;
}
