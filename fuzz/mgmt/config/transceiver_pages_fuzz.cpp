/* The transceiver pages' decoding and byte order (mgmt/config): two
 * 256-byte pages of the input's bytes, each page's read status, the
 * adapter family and the host order flag taken from the input. The
 * outputs are exactly as large as the reader may write, so any byte
 * written past them shows. */
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstring>
#include <memory>

#include "config/transceiver_pages.h"

namespace {

/* Families that reach each byte-order row, and one of no kind. */
constexpr uint32_t kFamilies[] = {0xFE05, 0xFED5, 0x0704, 0xE220, 0xE200, 0xE260, 0xF100, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const uint32_t family = kFamilies[in.ConsumeIntegralInRange<size_t>(0, std::size(kFamilies) - 1)];
  const uint32_t hostEndian = in.ConsumeIntegralInRange<uint32_t>(0, 2);
  const uint32_t statusA0 = in.ConsumeBool() ? 0 : 1;
  const uint32_t statusA2 = in.ConsumeBool() ? 0 : 188;
  std::array<uint8_t, kTransceiverPageBytes> a0{}, a2{};
  in.ConsumeData(a0.data(), a0.size());
  in.ConsumeData(a2.data(), a2.size());
  auto outA0 = std::make_unique<uint8_t[]>(kTransceiverPageBytes);
  auto outA2 = std::make_unique<uint8_t[]>(kTransceiverPageBytes);
  auto summary = std::make_unique<uint8_t[]>(kTransceiverSummaryBytes);
  std::memset(summary.get(), 0, kTransceiverSummaryBytes);
  DecodeTransceiverPages(family, hostEndian, statusA0, statusA2, a0.data(), a2.data(), outA0.get(), outA2.get(),
                         summary.get());
  return 0;
}
