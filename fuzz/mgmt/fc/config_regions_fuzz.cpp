/* Config-region reads, writes and rebuilds over the driver's answers
 * (mgmt/fc/adapter/config_regions.cpp): the simulated driver answers the
 * mailbox, region-dump, region-update and PCI commands from the input
 * (fuzz/support/driver_answers.h), so count words, completion statuses and
 * driver codes take any value; each call gets a buffer of exactly the size
 * it is given, and a read that succeeds must report no more than it. */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "mavrik/config_regions.h"
#include "mavrik/status.h"

namespace {

namespace cb = sim::fc::cb;

void Read(FuzzedDataProvider& in, int b) {
  // The draws are separate statements so that their order, and with it the meaning of a saved
  // input, stays fixed.
  const auto type = in.PickValueInArray({2u, 3u, 1u});
  const auto region = in.PickValueInArray({0u, 8u, 14u, 18u, 0xA0u, 0xA2u, 33u});
  const auto length = in.ConsumeIntegralInRange<std::uint32_t>(0, 2048);
  // A length of 0 leaves the vector empty, and data() may then be null.
  std::vector<std::uint8_t> buffer(length);
  // Starts at or below length, so a successful read that leaves it untouched still passes the
  // check below.
  std::uint32_t delivered = in.ConsumeIntegralInRange<std::uint32_t>(0, length);
  const std::uint32_t status =
      BFS_GenericDumpV2(static_cast<std::uint32_t>(b), type, region, length, &delivered, buffer.data());
  // The count matters only on success: with a length of 100, an OK status and 104 delivered bytes
  // break the rule, while a failed read may leave any count.
  fuzz_support::CheckWithin(status == RM_STATUS_OK, delivered, length, "region bytes");
}

// The readers take no length, so each row of kCalls must pair a reader with the size it fills. As
// template arguments, the two make a plain function that fits the table without a capture.
template <std::uint32_t (*Reader)(std::uint32_t, std::uint8_t*), std::uint32_t Bytes>
void Fixed(FuzzedDataProvider&, int b) {
  std::vector<std::uint8_t> buffer(Bytes);
  Reader(static_cast<std::uint32_t>(b), buffer.data());
}

void Write(FuzzedDataProvider& in, int b) {
  const auto length = in.ConsumeIntegralInRange<std::uint32_t>(0, 1100);
  // Returns fewer bytes than asked once the input runs short, hence the copy into a zeroed vector
  // of full length. With length 1100 and 300 bytes left, the region is 300 input bytes and 800
  // zeros.
  const std::vector<std::uint8_t> data = in.ConsumeBytes<std::uint8_t>(length);
  std::vector<std::uint8_t> region(length);
  std::copy(data.begin(), data.end(), region.begin());
  BFS_WriteConfigRegion(static_cast<std::uint32_t>(b), in.PickValueInArray({0u, 9u, 18u}), length, region.data());
}

void WriteOpenBoot(FuzzedDataProvider& in, int b) {
  std::vector<std::uint8_t> region(BFS_REGION8_OB_BYTES);
  // Copies what the input still has; any remainder stays zero, so the writer gets a full region.
  in.ConsumeData(region.data(), region.size());
  BFS_WriteConfigRegion8_OB(static_cast<std::uint32_t>(b), region.data());
}

void WriteNv(FuzzedDataProvider& in, int b) {
  std::vector<std::uint8_t> region(BFS_REGION0_BYTES);
  in.ConsumeData(region.data(), region.size());
  BFS_WriteConfigRegion0(static_cast<std::uint32_t>(b), region.data());
}

const fuzz_support::EntryPoint kCalls[] = {
    Read,
    Fixed<BFS_ReadConfigRegion0, BFS_REGION0_BYTES>,
    Fixed<BFS_ReadConfigRegion8_X86, BFS_REGION8_X86_BYTES>,
    Fixed<BFS_ReadConfigRegion8_OB, BFS_REGION8_OB_BYTES>,
    Fixed<BFS_ReadConfigRegion9, BFS_REGION9_BYTES>,
    Fixed<BFS_ReadConfigRegion10, BFS_REGION10_BYTES>,
    Fixed<BFS_ReadWakeupParams, BFS_WAKEUP_PARAMS_BYTES>,
    Fixed<BFS_ReadNvParms, BFS_REGION0_BYTES>,
    Write,
    WriteOpenBoot,
    WriteNv,
    [](FuzzedDataProvider& in, int b) {
      BFS_ReconstructRegion(static_cast<std::uint32_t>(b), in.ConsumeIntegralInRange<std::uint32_t>(0, 40),
                            in.ConsumeIntegral<std::uint32_t>());
    },
    [](FuzzedDataProvider& in, int b) {
      // The block is only built in this buffer; this entry does not go on to write it to the
      // board.
      std::vector<std::uint8_t> region(BFS_REGION0_BYTES);
      BFS_BuildConfigRegion0(static_cast<std::uint32_t>(b), in.ConsumeIntegral<std::uint8_t>(), region.data());
    },
};

// A command missing from this list would not be answered from the input, so a new entry in kCalls
// may need its callback added here.
const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO,
                                    cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX,
                                    cb::BRFC_MGMT_READ_PCI};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
