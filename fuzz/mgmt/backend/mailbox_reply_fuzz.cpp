/* Replies on the converged command path (mgmt/backend/
 * ioctlinterface.cpp, ioctl_status_map.cpp): the first byte chooses the
 * entry point, the rest gives its arguments and the replies.
 *
 *   status map     a reply's status, additional status and opcode straight
 *                  into VoriStatusFromIOCTLResponse
 *   command        VORI_prepare_mailbox_cmd on a NIC or iSCSI function (the
 *                  iSCSI one by its callback or its device), with a payload
 *                  buffer exactly as large as the caller declares it
 *   size query     VORI_get_mailbox_cmd_size, likewise
 *
 * The pass-through replies (header and payload) and the device's mailbox
 * ioctl answer from the input (fuzz/support/cna_answers.h). Every result
 * must be a core status or a backend status of the table; a size query
 * that succeeds never gives a length no command buffer can hold. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "cna_answers.h"
#include "fuzz_support.h"
#include "backend/command/ioctl_path.h"
#include "backend/drivers/driver_channels.h"
#include "backend/drivers/driver_ids.h"
#include "backend/command/mailbox_header.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"

namespace {

using sim::cna::Route;

constexpr std::uint32_t kMaxPayload = 2048;
constexpr std::uint32_t kMaxSlack = 64;
/* Function indexes 0 to 3: 0 is outside the tables, 3 an empty slot. */
constexpr std::int32_t kLastIndex = 3;

const fuzz_support::CnaRequest kReplies[] = {
    {Route::kNicCallback, CVNNET_CB_PASSTHROUGH},
    {Route::kIscsiCallback, CVNISCSI_CB_PASSTHROUGH},
    {Route::kIscsiDevice, VG_IOCTL_MAILBOX},
};

void CheckKnown(VORI_status_t s, const char* what) {
  if (s < VORI_STATUS_SUCCESS || (s > VORI_STATUS_CORE_LAST_ERROR && vori_backend_status_text(s) == nullptr))
    fuzz_support::Fail("%s answered %d", what, static_cast<int>(s));
}

void StatusMap(FuzzedDataProvider& in) {
  const auto status = in.ConsumeIntegral<std::uint32_t>();
  const auto additional = in.ConsumeIntegral<std::uint32_t>();
  const auto opcode = in.ConsumeIntegral<std::uint8_t>();
  CheckKnown(VoriStatusFromIOCTLResponse(status, additional, opcode), "VoriStatusFromIOCTLResponse");
}

/* One command's arguments from the input. */
struct Command {
  std::int32_t index;
  std::int32_t channel;
  std::uint8_t opcode, subsystem, domain, port;
  std::vector<std::uint8_t> payload;
  std::uint16_t buffer_size;
  vori_header_switches switches;
};

Command Arguments(FuzzedDataProvider& in) {
  Command c{};
  c.index = in.ConsumeIntegralInRange<std::int32_t>(0, kLastIndex);
  c.channel = in.ConsumeBool() ? VORI_DRIVER_NIC : VORI_DRIVER_ISCSI;
  c.opcode = in.ConsumeIntegral<std::uint8_t>();
  c.subsystem = in.ConsumeIntegral<std::uint8_t>();
  c.domain = in.ConsumeIntegral<std::uint8_t>();
  c.port = in.ConsumeIntegral<std::uint8_t>();
  c.payload = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxPayload));
  /* Mostly room for the payload and its header, sometimes less. */
  const std::uint32_t needed = static_cast<std::uint32_t>(c.payload.size() + VORI_MAILBOX_HEADER_SIZE);
  c.buffer_size = static_cast<std::uint16_t>(in.ConsumeBool() ? needed + in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxSlack)
                                                              : in.ConsumeIntegralInRange<std::uint32_t>(0, needed));
  c.switches.version = in.ConsumeIntegralInRange<std::uint8_t>(0, 1);
  c.switches.pf_number = in.ConsumeIntegralInRange<std::int32_t>(-1, 8);
  return c;
}

/* The iSCSI function takes its device instead of its callback for one
 * command when the input says so. */
class IscsiRoute {
 public:
  IscsiRoute(FuzzedDataProvider& in, std::int32_t index) : index_(index) {
    if (!vori_valid_function_index(index_)) return;
    saved_ = vori_glob.iscsi.driver_type[index_ - 1];
    if (in.ConsumeBool()) vori_glob.iscsi.driver_type[index_ - 1] = static_cast<char>(saved_ & ~VORI_CHANNEL_CALLBACK);
  }
  ~IscsiRoute() {
    if (vori_valid_function_index(index_)) vori_glob.iscsi.driver_type[index_ - 1] = saved_;
  }
  IscsiRoute(const IscsiRoute&) = delete;
  IscsiRoute& operator=(const IscsiRoute&) = delete;

 private:
  std::int32_t index_;
  char saved_ = 0;
};

void Prepare(FuzzedDataProvider& in) {
  Command c = Arguments(in);
  const IscsiRoute route(in, c.index);
  const bool direction = in.ConsumeBool();
  const fuzz_support::CnaAnswers answers(in, kReplies);
  const VORI_status_t s = VORI_prepare_mailbox_cmd(
      c.index, c.opcode, c.subsystem, static_cast<std::uint32_t>(c.payload.size()), c.buffer_size,
      c.payload.empty() ? nullptr : c.payload.data(), direction ? 1 : 0, c.domain, c.port, c.channel, c.switches);
  CheckKnown(s, "VORI_prepare_mailbox_cmd");
}

void SizeQuery(FuzzedDataProvider& in) {
  Command c = Arguments(in);
  const IscsiRoute route(in, c.index);
  const fuzz_support::CnaAnswers answers(in, kReplies);
  std::uint16_t length = 0;
  const VORI_status_t s = VORI_get_mailbox_cmd_size(
      c.index, c.opcode, c.subsystem, static_cast<std::uint16_t>(c.payload.size()), c.buffer_size,
      c.payload.empty() ? nullptr : c.payload.data(), &length, c.domain, c.port, c.channel, c.switches);
  CheckKnown(s, "VORI_get_mailbox_cmd_size");
  if (s == VORI_STATUS_SUCCESS && length > VORI_MAILBOX_MAX_PAYLOAD)
    fuzz_support::Fail("a size query gave %u bytes", static_cast<unsigned>(length));
}

/* Both discoveries on the default adapters, with the iSCSI devices opened
 * as well, so that a command can take either iSCSI route. */
void Discover() {
  fuzz_support::ClearFunctionTables();
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim::cna::Drivers d = sim.GetDrivers();
  d.iscsi_callbacks = false;
  sim.SetDrivers(d);
  os_get_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  d.iscsi_callbacks = true;
  sim.SetDrivers(d);
  vori_glob.iscsi.valid_hba = VORI_enumerate_cvniscsi();
  vori_glob.nic.valid_hba = os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::UseConvergedSimulator();
  Discover();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FuzzedDataProvider in(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: StatusMap(in); break;
    case 1: Prepare(in); break;
    default: SizeQuery(in); break;
  }
  fuzz_support::ForgetPauses();
  return 0;
}
