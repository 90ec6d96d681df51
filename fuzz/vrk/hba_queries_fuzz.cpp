/* The driver's port, adapter, statistics, RNID, event, binding and target
 * mapping replies read by libvrk (vrk/hba_queries.cpp): the simulated driver
 * answers from the input (fuzz/support/driver_answers.h) and one query runs
 * with the caller's buffers exactly as large as it declares them. A query
 * that succeeds must not report more than the caller's room, except the CT
 * pass-through, whose count received may exceed it. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fc_driver.h"
#include "fuzz_support.h"
#include "vrk/hba_queries.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kMaxEvents = 40;        // the driver gives at most 32
constexpr std::uint32_t kMaxBindings = 4200;    // at most 4096
constexpr std::uint32_t kMaxMappings = 1100;    // at most 1024
/* Each V2 entry costs a SCSI inquiry: mostly few, sometimes past 1024. */
constexpr std::uint32_t kFewMappings = 40;
constexpr std::uint32_t kMaxReply = 300;
constexpr std::size_t kMaxRequest = 300;

/* The board's own port name (so that a query gets past its name check) or
 * one from the input. */
HBA_WWN PortName(FuzzedDataProvider& in, int board) {
  const std::optional<sim::fc::Board> b = sim::fc::TheDriver().BoardCopy(static_cast<std::uint32_t>(board));
  if (!in.ConsumeBool() || !b) return fuzz_support::InputName<HBA_WWN>(in);
  HBA_WWN w{};
  std::memcpy(w.wwn, b->port_wwn.data(), sizeof w.wwn);
  return w;
}

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider&, int b) {
      HBA_ADAPTERATTRIBUTES a;
      GetAdapterAttributes(b, &a);
    },
    [](FuzzedDataProvider&, int b) {
      HBA_PORTATTRIBUTES p;
      GetAdapterPortAttributes(b, 0, &p);
    },
    [](FuzzedDataProvider& in, int b) {
      HBA_PORTATTRIBUTES p;
      GetPortAttributesByIndex(b, 0, in.ConsumeIntegral<std::uint32_t>(), &p);
    },
    [](FuzzedDataProvider& in, int b) {
      HBA_PORTATTRIBUTES p;
      GetDiscoveredPortAttributes(b, 0, in.ConsumeIntegral<std::uint32_t>(), &p);
    },
    [](FuzzedDataProvider& in, int b) {
      const HBA_WWN w = PortName(in, b);
      HBA_PORTATTRIBUTES p;
      GetPortAttributesByWWN(b, &w, &p);
    },
    [](FuzzedDataProvider& in, int b) {
      HBA_PORTSTATISTICS s;
      GetPortStatistics(b, in.ConsumeBool() ? VRK_STATISTICS_RESET_FORM : 0, &s);
    },
    [](FuzzedDataProvider&, int b) { ResetStatistics(b); },
    [](FuzzedDataProvider&, int b) { RefreshInformation(b); },
    [](FuzzedDataProvider&, int b) {
      HBA_MGMTINFO m;
      GetRNIDMgmtInfo(b, &m);
    },
    [](FuzzedDataProvider& in, int b) {
      const HBA_WWN w = fuzz_support::InputName<HBA_WWN>(in);
      const auto type = in.ConsumeIntegralInRange<std::uint32_t>(0, 2);
      const std::uint32_t capacity = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxReply);
      Bytes response(capacity);
      std::uint32_t length = capacity;
      const HBA_STATUS s = SendRNID(b, &w, type, capacity != 0 ? response.data() : nullptr, &length);
      fuzz_support::CheckWithin(s == HBA_STATUS_OK, length, capacity, "SendRNID");
    },
    [](FuzzedDataProvider& in, int b) {
      const std::uint32_t capacity = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxEvents);
      std::vector<HBA_EVENTINFO> events(capacity);
      std::uint32_t count = capacity;
      const HBA_STATUS s = GetEventBuffer(b, capacity != 0 ? events.data() : nullptr, &count);
      fuzz_support::CheckWithin(s == HBA_STATUS_OK, count, capacity, "GetEventBuffer");
    },
    [](FuzzedDataProvider& in, int b) {
      const auto count = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxBindings);
      Bytes room = fuzz_support::Room(sizeof(FcpBindList), offsetof(FcpBindList, entry), sizeof(FcpBindListEntry),
                                      count);
      auto* list = reinterpret_cast<FcpBindList*>(room.data());
      list->count = count;
      /* The count reported is the driver's, also above the capacity; the
       * entries copied stay within `room` (the address checker sees that). */
      GetFcpBindList(b, list);
    },
    [](FuzzedDataProvider& in, int b) {
      const auto count = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxMappings);
      Bytes room = fuzz_support::Room(sizeof(HBA_FCPTARGETMAPPING), offsetof(HBA_FCPTARGETMAPPING, entry),
                                      sizeof(HBA_FCPSCSIENTRY), count);
      auto* mapping = reinterpret_cast<HBA_FCPTARGETMAPPING*>(room.data());
      mapping->NumberOfEntries = count;
      const HBA_STATUS s = GetFcpTargetMapping(b, mapping);
      fuzz_support::CheckWithin(s == HBA_STATUS_OK, mapping->NumberOfEntries, count, "GetFcpTargetMapping");
    },
    [](FuzzedDataProvider& in, int b) {
      const HBA_WWN w = PortName(in, b);
      const auto count = in.ConsumeIntegralInRange<std::uint32_t>(0, in.ConsumeBool() ? kMaxMappings : kFewMappings);
      Bytes room = fuzz_support::Room(sizeof(HBA_FCPTARGETMAPPINGV2), offsetof(HBA_FCPTARGETMAPPINGV2, entry),
                                      sizeof(HBA_FCPSCSIENTRYV2), count);
      auto* mapping = reinterpret_cast<HBA_FCPTARGETMAPPINGV2*>(room.data());
      mapping->NumberOfEntries = count;
      const HBA_STATUS s = VRK_GetFcpTargetMappingV2(b, &w, mapping);
      fuzz_support::CheckWithin(s == HBA_STATUS_OK, mapping->NumberOfEntries, count, "VRK_GetFcpTargetMappingV2");
    },
    [](FuzzedDataProvider& in, int b) {
      const Bytes request = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, kMaxRequest));
      const std::uint32_t capacity = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxReply);
      Bytes response(capacity);
      std::uint32_t length = capacity;
      const HBA_STATUS s =
          SendCTPassThru(b, request.empty() ? nullptr : request.data(), static_cast<std::uint32_t>(request.size()),
                         capacity != 0 ? response.data() : nullptr, &length);
      /* A success reports the bytes received, which may be more than the
       * capacity (the copy into the response stays within it, as the
       * sanitizer checks); a failure leaves the length alone. */
      if (s != HBA_STATUS_OK && length != capacity)
        fuzz_support::Fail("SendCTPassThru: failed with the length changed to %u", static_cast<unsigned>(length));
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_HBA_ADAPTERATTRIBUTES, cb::BRFC_MGMT_HBA_PORTATTRIBUTES,
    cb::BRFC_MGMT_HBA_INDEXPORTATTRIBUTES, cb::BRFC_MGMT_HBA_DISCPORTATTRIBUTES,
    cb::BRFC_MGMT_HBA_WWPNPORTATTRIBUTES, cb::BRFC_MGMT_HBA_PORTSTATISTICS, cb::BRFC_MGMT_HBA_REFRESHINFO,
    cb::BRFC_MGMT_HBA_GETMGMTINFO, cb::BRFC_MGMT_HBA_RNID, cb::BRFC_MGMT_HBA_GETEVENT, cb::BRFC_MGMT_LIST_BIND,
    cb::BRFC_MGMT_HBA_FCPTARGETMAPPING, cb::BRFC_MGMT_HBA_SEND_SCSI, cb::BRFC_MGMT_SEND_CT
};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
