/* The bridge ASIC's test console (mgmt/config) over replies it did not
 * expect: the log table, a log's ring and the panic record printed from
 * heap blocks of exactly the reply's size, with counts, entry sizes and
 * heads from the input; then the log queries through a sender answering
 * from the input, with the sizes the configuration gives (kept small, as
 * the buffers they ask for are real). Output goes to /dev/null. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "config/obrenne_commands.h"
#include "config/obrenne_console.h"
#include "fuzz_support.h"
#include "mavrik/host.h"

namespace {

std::vector<uint8_t> gReply;
uint16_t gSizeMask = 0;

/* The configuration reply with its two sizes masked; every other reply
 * from the input, its log descriptions' entries and sizes masked too. */
int Answer(uint32_t, const void* command, uint32_t, void* reply, uint32_t* replyBytes) {
  uint32_t code;
  std::memcpy(&code, command, sizeof code);
  std::vector<uint8_t> answer(gReply);
  answer.resize(std::max<size_t>(answer.size(), *replyBytes));
  if (code == OBRENNE_CMD_GET_CONFIG) {
    for (size_t at : {offsetof(ObrenneConfig, LogConfigSize), offsetof(ObrenneConfig, PanicLogSize)})
      answer[at + 1] &= 0x0F, answer[at + 2] = answer[at + 3] = 0;
  }
  if (code == OBRENNE_CMD_GET_LOG_CONFIG) {
    for (size_t at = offsetof(ObrenneLogConfig, Logs); at + sizeof(ObrenneLogDesc) <= answer.size();
         at += sizeof(ObrenneLogDesc))
      for (size_t field : {offsetof(ObrenneLogDesc, Entries), offsetof(ObrenneLogDesc, Size)})
        answer[at + field] &= static_cast<uint8_t>(gSizeMask), answer[at + field + 1] = 0;
  }
  answer[0] = answer[1] = answer[2] = answer[3] = 0;
  std::memcpy(reply, answer.data(), *replyBytes);
  return 0;
}
const ObrenneExchange kAnswer{Answer};

std::unique_ptr<uint8_t[]> Exactly(const std::vector<uint8_t>& bytes) {
  auto block = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.get());
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const uint16_t entries = input.ConsumeIntegral<uint16_t>();
  const uint16_t entrySize = input.ConsumeIntegral<uint16_t>();
  gSizeMask = input.ConsumeIntegral<uint8_t>();
  const uint32_t logNumber = input.ConsumeBool() ? 99 : input.ConsumeIntegralInRange<uint32_t>(0, 8);
  gReply = input.ConsumeRemainingBytes<uint8_t>();

  const auto reply = Exactly(gReply);
  const std::span<const uint8_t> bytes(reply.get(), gReply.size());
  PrintObrenneLogTable(bytes);
  if (ObrenneLogCount(bytes) * sizeof(ObrenneLogDesc) + 8 > std::max<size_t>(bytes.size(), 8))
    fuzz_support::Fail("%u logs counted in %zu bytes", ObrenneLogCount(bytes), bytes.size());
  PrintObrenneLogSlots(bytes, entries, entrySize);
  PrintObrennePanicRecord(bytes);

  RegisterObrenneExchange(&kAnswer);
  for (uint32_t number : {28u, 29u, 30u}) CRM_ObrenneTest(0, number, logNumber, 0, 0, 0, 0, 0);
  RegisterObrenneExchange(nullptr);
  std::fflush(stdout);
  return 0;
}
