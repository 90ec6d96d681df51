/* The driver's virtual-port replies read by libvrk (vrk/npiv.cpp): lists
 * whose count word says how many entries follow, answered from the input
 * (fuzz/support/driver_answers.h), into caller lists exactly as large as
 * their declared capacity. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "vrk/npiv.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

// Both bounds lie 100 above the library's limits, so capacities below, at and above them can be
// drawn.
constexpr std::uint32_t kMaxVports = VRK_MAX_VPORTS + 100;
constexpr std::uint32_t kMaxNodes = VRK_MAX_NPIV_NODES + 100;

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider&, int b) {
      std::uint32_t bits = 0;
      VRK_NPIVReadyTest(b, &bits);
    },
    [](FuzzedDataProvider&, int b) {
      VRK_VPORT_RESOURCES r;
      VRK_VPGetResource(b, &r);
    },
    [](FuzzedDataProvider& in, int b) {
      const auto count = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxVports);
      // Room gets the struct's size, the offset of its entry array, and the size and number of
      // entries. The vector owns the bytes; list is only a view of them and must not outlive room.
      Bytes room = fuzz_support::Room(sizeof(VRK_VPORT_LIST), offsetof(VRK_VPORT_LIST, entry),
                                      sizeof(VRK_VPORT_ENTRY), count);
      auto* list = reinterpret_cast<VRK_VPORT_LIST*>(room.data());
      // Declares the capacity to VRK_VPGetList, so it must be the count given to Room: a larger
      // one would promise entries the buffer lacks.
      list->count = count;
      VRK_VPGetList(b, list);
    },
    [](FuzzedDataProvider& in, int b) {
      const HBA_WWN w = fuzz_support::InputName<HBA_WWN>(in);
      VRK_VPORT_ATTRIBUTES a;
      VRK_VPGetAttrib(b, &w, &a);
    },
    [](FuzzedDataProvider& in, int b) {
      const HBA_WWN w = fuzz_support::InputName<HBA_WWN>(in);
      // Drawn after the name from the same input; swapping the two would change what a saved input
      // means.
      const auto count = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxNodes);
      Bytes room = fuzz_support::Room(sizeof(VRK_NPIV_NODE_LIST), offsetof(VRK_NPIV_NODE_LIST, node),
                                      sizeof(VRK_NPIV_NODE), count);
      auto* nodes = reinterpret_cast<VRK_NPIV_NODE_LIST*>(room.data());
      nodes->count = count;
      VRK_GetAllNodeInfoByWWN(b, &w, nodes);
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_NPIV_READY, cb::BRFC_MGMT_VPORT_GET_RESRC, cb::BRFC_MGMT_VPORT_GET_LIST,
    cb::BRFC_MGMT_VPORT_GET_ATTRIB, cb::BRFC_MGMT_VPORT_GET_NODE_INFO
};

}  // namespace

// The spans copy nothing; the arrays they refer to have static storage and live for the whole run.
// The other driver-reply targets define the same two names, so one program can link only one of
// them.
const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
