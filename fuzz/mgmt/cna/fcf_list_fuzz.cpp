/* The FCF list read of an FCoE function over the driver's answers
 * (mgmt/cna/port/fcoe_settings.cpp): the simulated driver answers the FCF walk
 * from the input (fuzz/support/driver_answers.h), so records, next
 * indexes, active counts and statuses take any value;
 * the list is copied into a caller's record of exactly the slots it
 * offers, and dumped before and after the driver call. A success may
 * report more FCFs than slots, but copies no more. */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "callback_ids.h"
#include "cna/port/fcoe_settings.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

namespace cb = sim::fc::cb;

/* Past the 16 FCFs a port sees at most. */
constexpr std::uint32_t kMostSlots = 40;
/* A byte that no copied entry writes, to see what was left alone. */
constexpr std::uint8_t kUntouched = 0xA5;

/* The dumps written somewhere, so that every line is formatted. */
void DumpsOn() {
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  LogFp = sink;
  Options.LOG_MODE |= kLogErrorDetail;
}

void ReadList(FuzzedDataProvider& in, int board) {
  DumpsOn();
  const std::uint32_t slots = in.ConsumeIntegralInRange<std::uint32_t>(0, kMostSlots);
  std::vector<std::uint8_t> room =
      fuzz_support::Room(sizeof(RM_FCOE_FCF_LIST), offsetof(RM_FCOE_FCF_LIST, entries), sizeof(RM_FCOE_FCF_ENTRY),
                         slots);
  std::memset(room.data(), kUntouched, room.size());
  auto* list = reinterpret_cast<RM_FCOE_FCF_LIST*>(room.data());
  list->count = slots;
  const std::uint32_t status = ReadFcfList(board, list);
  if (status != RM_STATUS_OK) return;
  /* The slots past the FCFs reported keep the caller's bytes. */
  const std::size_t copied = list->count < slots ? list->count : slots;
  const std::size_t end = offsetof(RM_FCOE_FCF_LIST, entries) + slots * sizeof(RM_FCOE_FCF_ENTRY);
  for (std::size_t at = offsetof(RM_FCOE_FCF_LIST, entries) + copied * sizeof(RM_FCOE_FCF_ENTRY); at < end; ++at)
    if (room[at] != kUntouched) __builtin_trap();
}

const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_HBA_GET_FCF_LIST};
const fuzz_support::EntryPoint kCalls[] = {ReadList};

}  // namespace

namespace driver_target {
const std::span<const std::uint64_t> kAnswered(kCallbacks);
const std::span<const fuzz_support::EntryPoint> kEntryPoints(kCalls);
}  // namespace driver_target
