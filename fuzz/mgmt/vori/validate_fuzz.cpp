/* Value validation of the property model (mgmt/vori/core/validate.cpp):
 * the input gives the datatype, the bounds, the allowed-values list and the
 * value, which lies in a buffer of 256 bytes as the model keeps it. Every
 * answer must be one of the four results; an IPv4 address that passes has
 * digits in each of its four fields; an IPv6 address that passes comes back
 * in its full form, which passes again unchanged. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "vori/core/validate.h"
#include "vori/vori_api.h"

namespace {

constexpr int kDatatypes = VORI_DATATYPE_LIST + 2;  // one past the checked ones
constexpr std::size_t kFullIpv6 = 39;

[[noreturn]] void Fail(const char* what, const char* value) { fuzz_support::Fail("value \"%s\": %s", value, what); }

bool KnownResult(VORI_status_t s) {
  return s == VORI_STATUS_SUCCESS || s == VORI_STATUS_INVALID_VALUE || s == VORI_STATUS_VALUE_OUT_OF_RANGE ||
         s == VORI_STATUS_INVALID_SIZE;
}

/* Eight groups of four upper-case hexadecimal digits joined by ":". */
bool FullIpv6(const char* text) {
  if (std::strlen(text) != kFullIpv6) return false;
  for (std::size_t i = 0; i < kFullIpv6; ++i) {
    const bool colon_place = i % 5 == 4;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (colon_place ? c != ':' : !(std::isdigit(c) || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

/* Four fields separated by ".", each with a digit. */
bool DigitsInFourFields(const std::string& text) {
  std::size_t fields = 0, start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string field = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (field.find_first_of("0123456789") == std::string::npos) return false;
    ++fields;
    if (dot == std::string::npos) return fields == 4;
    start = dot + 1;
  }
}

void CheckIpv4(char* value) {
  const std::string text = value;
  if (text.find(':') != std::string::npos) return;
  if (vori_validate_ip(value) == VORI_STATUS_SUCCESS && !DigitsInFourFields(text))
    Fail("passes as IPv4 with a field that has no digits", text.c_str());
}

void CheckIpv6(char* value) {
  const std::string before = value;
  if (vori_validate_ipv6(value) != VORI_STATUS_SUCCESS) return;
  if (!FullIpv6(value)) Fail("passes as IPv6 but is not rewritten in full form", before.c_str());
  const std::string full = value;
  if (vori_validate_ipv6(value) != VORI_STATUS_SUCCESS || full != value)
    Fail("full IPv6 form does not pass unchanged", full.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int datatype = input.ConsumeIntegralInRange<int>(0, kDatatypes);
  const auto min = input.ConsumeIntegral<std::int32_t>();
  const auto max = input.ConsumeIntegral<std::int32_t>();
  const std::string list = input.ConsumeRandomLengthString(VORI_VALUE_SIZE);
  const std::string text = input.ConsumeRemainingBytesAsString().substr(0, VORI_VALUE_SIZE - 1);

  const auto value = std::make_unique<char[]>(VORI_VALUE_SIZE);
  std::snprintf(value.get(), VORI_VALUE_SIZE, "%s", text.c_str());
  const VORI_status_t result = vori_validate(value.get(), list.c_str(), datatype, min, max);
  if (!KnownResult(result)) Fail("an unknown result", text.c_str());

  std::snprintf(value.get(), VORI_VALUE_SIZE, "%s", text.c_str());
  CheckIpv4(value.get());
  std::snprintf(value.get(), VORI_VALUE_SIZE, "%s", text.c_str());
  CheckIpv6(value.get());
  return 0;
}
