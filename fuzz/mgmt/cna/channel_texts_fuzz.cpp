/* The model texts of channel management and profiles
 * (mgmt/cna/port/channel_texts.cpp): the mode read by prefix and whole, the
 * supported list's bits and class, the settable-fields mask, the channel
 * type and function protocol texts and the configured-speed check, each
 * over a text from the input. Every answer must be a code of its table. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "cna/port/channel_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string text = in.ConsumeRandomLengthString(300);
  const char* t = text.c_str();
  using namespace channel_texts;
  if (ModeOfPrefix(t) > 8 || ModeOfWhole(t) > 8 || MultichannelClass(t) > 8) std::abort();
  if ((SupportedBits(t) & ~0x3F) != 0 || (SettableMask(t) & ~0x3Cu) != 0) std::abort();
  if (ChannelType(t) > 8 || FunctionProtocol(t) > 4) std::abort();  // 4: NIC+RoCE
  (void)SlowPort(t);
  (void)ListsPrefix(t, "HPQMC");
  const uint32_t code = in.ConsumeIntegral<uint32_t>();
  if (ModeText(code) == nullptr || FunctionProtocolText(code) == nullptr || EnableText(code) == nullptr) std::abort();
  return 0;
}
