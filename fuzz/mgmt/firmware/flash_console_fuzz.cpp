/* The object-flash console's texts and entries (mgmt/firmware): a
 * parameter text from the input becomes a number without reading past its
 * end, and a number's own decimal and hexadecimal texts come back as the
 * number; a directory entry of exactly 160 bytes from the input, with a
 * directory text from the input, prints without reading past either.
 * Output goes to /dev/null. */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "firmware/flash_object_console.h"
#include "fuzz_support.h"
#include "mavrik/sli_config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int32_t value = in.ConsumeIntegral<int32_t>();
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId32, value);
  if (TessalyTestNumber(text) != static_cast<uint32_t>(value)) fuzz_support::Fail("decimal %s", text);
  std::snprintf(text, sizeof text, "0x%" PRIx32, static_cast<uint32_t>(value));
  if (TessalyTestNumber(text) != static_cast<uint32_t>(value)) fuzz_support::Fail("hexadecimal %s", text);

  const std::string parameter = in.ConsumeRandomLengthString(64);
  (void)TessalyTestNumber(parameter.c_str());
  const std::string directory = in.ConsumeRandomLengthString(128);
  std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(SLI_CFG_OBJECT_ENTRY_BYTES);
  bytes.resize(SLI_CFG_OBJECT_ENTRY_BYTES);
  auto entry = std::make_unique<uint8_t[]>(SLI_CFG_OBJECT_ENTRY_BYTES);
  std::copy(bytes.begin(), bytes.end(), entry.get());
  if (TESSALYTST_PrintObject(directory.c_str(), entry.get()) != 0) fuzz_support::Fail("entry refused");
  return 0;
}
