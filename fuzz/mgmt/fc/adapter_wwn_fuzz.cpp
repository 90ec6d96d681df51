/* NV-parameter records and config regions read for the adapter's names
 * (mgmt/fc/adapter/adapter_wwn.cpp, wwn_record.cpp): the simulated driver answers
 * the mailbox, dump, register and board-state commands from the input
 * (fuzz/support/driver_answers.h); the readers and a non-volatile change run
 * with the buffers their callers give. */
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fc/adapter/adapter_wwn.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/adapter/wwn_record.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;

void ReadPair(FuzzedDataProvider& in, int b) {
  std::uint8_t wwpn[8], wwnn[8];
  ReadAdapterWWN(static_cast<std::uint32_t>(b), in.ConsumeIntegralInRange<std::uint32_t>(0, 3), wwpn, wwnn);
}

const fuzz_support::EntryPoint kCalls[] = {
    ReadPair,
    [](FuzzedDataProvider&, int b) {
      std::vector<std::uint8_t> record(fc::kSli3MailboxBytes);
      ReadNvramParams(static_cast<std::uint32_t>(b), record.data());
    },
    [](FuzzedDataProvider&, int b) {
      std::vector<std::uint8_t> record(fc::kSli4MailboxBytes);
      ReadNvramParamsSLI4(static_cast<std::uint32_t>(b), record.data());
    },
    [](FuzzedDataProvider& in, int b) {
      HBA_NAME wwpn{}, wwnn{};
      in.ConsumeData(wwpn.wwn, sizeof wwpn.wwn);
      in.ConsumeData(wwnn.wwn, sizeof wwnn.wwn);
      ChangeAdapterWWN(static_cast<std::uint32_t>(b), wwpn, wwnn, CVN_WRITE_WWN_NON_VOLATILE);
    },
    [](FuzzedDataProvider& in, int b) {
      CCvnWWN w;
      w.SetBoardNumber(b);
      w.FillObject(in.PickValueInArray({0u, 1u, 2u, 99u}));
    },
};

const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO,
    cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, cb::BRFC_MGMT_READ_PCI, cb::BRFC_MGMT_READ_CTLREG, cb::BRFC_MGMT_SETDIAG};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
