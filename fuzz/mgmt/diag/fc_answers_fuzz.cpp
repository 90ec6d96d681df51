/* Adapter bytes the Fibre Channel test bodies read directly: the beacon
 * mailbox returned (SLI-2/3 and SLI-4, with any call result), the ELS echo
 * reply against its request, and the transceiver record (pages A0h and A2h
 * and the decoded identity) that the D_Port qualification reads. Each
 * reader stays within its record and gives one of its answers. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "diag/fc/beacon_layout.h"
#include "diag/fc/dport_qualification.h"
#include "diag/fc/echo_layout.h"
#include "mavrik/status.h"

namespace {

void Beacon(FuzzedDataProvider& in) {
  namespace bl = diag::beacon;
  const int call = in.ConsumeIntegralInRange<int>(-1, 13);
  const bool sli4 = in.ConsumeBool(), set = in.ConsumeBool();
  const std::vector<std::uint8_t> image = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 384));
  const bl::BeaconAnswer a = bl::ReadBeaconAnswer(call, image, sli4);
  const std::uint8_t state = bl::TranslateBeaconState(a.state);
  if (state < 1 || state > 3) std::abort();
  const std::uint32_t status = bl::BeaconStatus(a, sli4, set);
  if (call == 0 && !sli4 && status != RM_STATUS_OK) std::abort();
}

void Echo(FuzzedDataProvider& in) {
  namespace el = diag::echo;
  el::EchoRequest request{};
  request.command = el::kEchoCommand;
  for (auto& b : request.data) b = in.ConsumeIntegral<std::uint8_t>();
  const std::uint32_t length = in.ConsumeIntegral<std::uint32_t>();
  const std::vector<std::uint8_t> reply = in.ConsumeRemainingBytes<std::uint8_t>();
  const el::EchoReply r = el::ReadEchoReply(request, reply, length);
  if (std::min<std::size_t>(length, reply.size()) < el::kDataOffset && !r.dataDiffers) std::abort();
}

void Transceiver(FuzzedDataProvider& in) {
  const std::vector<std::uint8_t> record = in.ConsumeRemainingBytes<std::uint8_t>();
  const bool once = QualifiesForDPort(record);
  if (QualifiesForDPort(record) != once) std::abort();
  if (record.size() < diag::sff::kRecordBytes && once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: Beacon(in); break;
    case 1: Echo(in); break;
    default: Transceiver(in); break;
  }
  return 0;
}
