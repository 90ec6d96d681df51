/* The dump's version gate over a driver-interface library's version text
 * (mgmt/diag/dumps/dump_steps.cpp): the input gives a driver type, then the
 * text. The reader takes any text; the gate never passes a type it has no
 * row for, and types 3, 6 and 9 read nothing past the first lowercase
 * letter after the first ".". */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "diag/dumps/dump_steps.h"
#include "fuzz_support.h"

namespace {
bool NoDriverInfo(uint32_t, uint8_t*) { return false; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto type = input.ConsumeIntegralInRange<std::uint32_t>(0, 20);
  const std::string text = input.ConsumeRemainingBytesAsString();
  const auto numbers = DumpReadVersion(type, text);
  const bool passes = DumpVersionPasses(type, text, 0, NoDriverInfo);
  if (type > 14 && passes) fuzz_support::Fail("type %u passed", type);
  if ((type == 6 || type == 9) && passes) fuzz_support::Fail("type %u passed without driver information", type);
  if (type == 3 || type == 6 || type == 9) {
    if (numbers[2] != 0 || numbers[3] != 0) fuzz_support::Fail("more than two numbers read");
    const size_t dot = text.find('.');
    if (dot != std::string::npos) {
      size_t lower = text.find_first_of("abcdefghijklmnopqrstuvwxyz", dot + 1);
      if (lower == dot + 1 && numbers[1] != 0) fuzz_support::Fail("a number read past the lowercase cut");
    }
  }
  return 0;
}
