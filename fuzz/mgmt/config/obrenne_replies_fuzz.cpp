/* Replies of the bridge ASIC as the command operations convert and copy
 * them (mgmt/config): a sender answers every command with the input's
 * bytes and a reply size of the input's choosing, which may pass the
 * buffer; the caller-sized buffers are exactly as large as asked, so any
 * byte read or written past them shows. The host order comes from the
 * input too. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "config/cee_fcoe_settings.h"
#include "config/obrenne_commands.h"
#include "fuzz_support.h"
#include "mavrik/host.h"

namespace {

std::vector<uint8_t> gReply;
uint32_t gReported = 0;

int Answer(uint32_t, const void*, uint32_t, void* reply, uint32_t* replyBytes) {
  std::memcpy(reply, gReply.data(), std::min<size_t>(*replyBytes, gReply.size()));
  *replyBytes = gReported;
  return 0;
}
const ObrenneExchange kAnswer{Answer};

template <class Query>
void IntoBuffer(uint32_t size, Query query) {
  auto buffer = std::make_unique<uint8_t[]>(size);
  query(buffer.get(), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  gHostEndian = input.ConsumeBool() ? 1 : 0;
  const uint32_t room = input.ConsumeIntegralInRange<uint32_t>(0, 4096);
  gReported = input.ConsumeIntegral<uint32_t>() % 8192;
  const uint32_t count = input.ConsumeIntegralInRange<uint32_t>(0, 64);
  gReply = input.ConsumeRemainingBytes<uint8_t>();
  gReply.resize(std::max<size_t>(gReply.size(), 4096 + 16 + 44 * 64));
  gReply[0] = gReply[1] = gReply[2] = gReply[3] = 0;  // the ASIC status: success
  RegisterObrenneExchange(&kAnswer);

  IntoBuffer(room, [](uint8_t* b, uint32_t n) { CRM_ObrenneCmd_GetLogConfig(0, b, n); });
  IntoBuffer(room, [](uint8_t* b, uint32_t n) { CRM_ObrenneCmd_GetLogData(0, 1, b, n); });
  IntoBuffer(room, [](uint8_t* b, uint32_t n) { CRM_ObrenneCmd_GetPanicLog(0, b, n); });
  IntoBuffer(room, [count](uint8_t* b, uint32_t n) { CRM_ObrenneCmd_ReadMem(0, 0, count, b, n); });
  ObrenneInitInfo init;
  CRM_ObrenneCmd_GetInit(0, &init);
  ObrenneDiagLog diag;
  CRM_ObrenneCmd_GetDiagLog(0, &diag);
  ObrennePortStats port;
  CRM_ObrenneCmd_GetPortStats(0, 1, &port);
  uint32_t mode = 0;
  CRM_ObrenneCmd_GetLbMode(0, 1, &mode);
  uint8_t a0[256], a2[256];
  CRM_ObrenneCmd_GetSfpData(0, a0, a2);

  /* The FCF table from a reply of `count` entries' room. */
  const size_t tableBytes = 8 + sizeof(RM_FCOE_FCF_TABLE_ENTRY) * std::max<uint32_t>(count, 1);
  auto table = std::make_unique<uint8_t[]>(tableBytes);
  auto* fcf = reinterpret_cast<RM_FCOE_FCF_TABLE*>(table.get());
  const uint32_t replyBytes = std::min<uint32_t>(gReported, 16 + 44 * count);
  const uint32_t copied = CopyFcfTable(fcf, count, gReply.data(), replyBytes);
  if (copied > count) fuzz_support::Fail("%u FCF entries copied into a table of %u", copied, count);

  RegisterObrenneExchange(nullptr);
  gHostEndian = 0;
  return 0;
}
