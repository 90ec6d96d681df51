/* The driver's VPD, link, I/O and node-table replies read by libvrk
 * (vrk/port_info.cpp), answered from the input
 * (fuzz/support/driver_answers.h). The node count must stay within the
 * caller's table. */
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "vrk/port_info.h"

namespace {

namespace cb = sim::fc::cb;

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      VRK_VPD vpd{};
      vpd.version = in.ConsumeIntegral<std::uint32_t>();
      GetVPDInfo(b, &vpd);
    },
    [](FuzzedDataProvider&, int b) {
      VRK_LINK_INFO info;
      VRK_GetLinkInfo(b, &info);
    },
    [](FuzzedDataProvider&, int b) {
      VRK_IO_INFO info;
      GetIOinfo(b, &info);
    },
    [](FuzzedDataProvider&, int b) {
      /* The caller's table holds VRK_NODE_TABLE_BYTES. */
      std::vector<VRK_NODE_INFO> nodes(VRK_MAX_NODES);
      static_assert(VRK_MAX_NODES * sizeof(VRK_NODE_INFO) == VRK_NODE_TABLE_BYTES);
      fuzz_support::CheckWithin(true, static_cast<std::uint64_t>(GetNodeInfo(b, nodes.data())), VRK_MAX_NODES,
                                "GetNodeInfo");
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_GET_VPD, cb::BRFC_MGMT_LINKINFO, cb::BRFC_MGMT_IOINFO, cb::BRFC_MGMT_NODEINFO
};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
