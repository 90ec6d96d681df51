/* The initiator's IPv4 readers (mgmt/backend/iscsi/network/tcpip.h): the
 * back end starts once over the default adapter; each input holds the
 * bytes the firmware answers the interface ids, interface info, gateway
 * and address record commands with, before the interface and gateway are
 * read and an address is configured. Every property written must stay a
 * text of the value buffer. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "model_reads.h"
#include "backend/iscsi/network/tcpip.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr std::size_t kMaxReply = 2048;

node* Tcpip() {
  node* function = get_first_instance(fuzz_support::AdapterGroup(0), "iSCSIPhysicalHBA");
  return fuzz_support::ChildGroup(fuzz_support::ChildGroup(function, "Network"), "TCPIPConfiguration");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz_support::StartBackEnd() || Tcpip() == nullptr) fuzz_support::Fail("no TCPIPConfiguration");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  node* tcpip = Tcpip();
  fuzz_support::ResetSimulator();
  const std::vector<std::uint8_t> reply =
      in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, kMaxReply));
  const std::uint8_t kOpcodes[] = {24, 25, 22, 21};
  const std::size_t answered = in.ConsumeIntegralInRange<std::size_t>(1, std::size(kOpcodes));
  for (std::size_t i = 0; i < answered; ++i) fuzz_support::AnswerMailboxOf(2, kOpcodes[i], 0, reply);
  char value[VORI_VALUE_SIZE] = {};
  internal_get_property(tcpip, "InitiatorIPAddress", value);
  internal_get_property(tcpip, "DefaultGateway", value);
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {{"10.9.8.7"}, {"255.255.0.0"}};
  do_ConfigureIPAddress(tcpip, nullptr, params);
  fuzz_support::CheckTexts(tcpip);
  fuzz_support::ResetSimulator();
  return 0;
}
