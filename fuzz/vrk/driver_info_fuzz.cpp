/* The driver-information replies read by libvrk (vrk/driver_info.cpp): the
 * 120-byte record with the SLI mode, feature bits and adapter type, and
 * the adapter and port records it is joined with, answered from the input
 * (fuzz/support/driver_answers.h). */
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "vrk/driver_info.h"

namespace {

namespace cb = sim::fc::cb;

/* Sizes of the caller buffers the header gives. */
constexpr std::size_t kModuleInfoBytes = 6276;
constexpr std::size_t kDriverVersionBytes = 72;
constexpr std::size_t kPciLocationBytes = 48;

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      VRK_DRV_INFO info{};
      info.version = in.ConsumeIntegral<std::uint32_t>();
      VRK_GetDrvInfo(b, &info);
    },
    [](FuzzedDataProvider&, int b) {
      std::uint32_t mode = 0;
      get_sli_mode(b, &mode);
    },
    [](FuzzedDataProvider&, int b) {
      std::uint32_t type = 0;
      get_hba_type(b, &type);
    },
    [](FuzzedDataProvider&, int) {
      std::vector<std::uint8_t> info(kModuleInfoBytes);
      ModInfo(info.data());
    },
    [](FuzzedDataProvider&, int) {
      std::vector<std::uint8_t> version(kDriverVersionBytes);
      VRK_SIGNATURE_INFO library;
      CallVer(version.data(), &library);
    },
    [](FuzzedDataProvider&, int b) {
      std::vector<std::uint8_t> location(kPciLocationBytes);
      VRK_GetPCIIds(b, location.data());
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_GET_BRFCVRK_INFO, cb::BRFC_MGMT_HBA_ADAPTERATTRIBUTES, cb::BRFC_MGMT_HBA_PORTATTRIBUTES,
    cb::BRFC_MGMT_MBOX_SLI_CFG_EXT_SUP, cb::BRFC_MGMT_MOD_INFO, cb::BRFC_MGMT_CALL_VER,
    cb::BRFC_MGMT_GET_PCI_SBDF
};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
