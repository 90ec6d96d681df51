/* A caller's WWN text as the virtual-machine information turns it into 8
 * bytes (mgmt/api/vm_information.cpp): any bytes, as a NUL-terminated text,
 * through both converters. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/vm_information.h"
#include "mavrik/status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  uint8_t wwn[8] = {};
  const uint32_t hex = str2vwwn(wwn, text.c_str());
  if (hex == RM_STATUS_OK && std::strlen(text.c_str()) != 16) std::abort();
  uint8_t number[8] = {};
  const uint32_t read = longStr2HexWwn(number, text.c_str());
  if (read != RM_STATUS_OK && read != RM_STATUS_ERROR_WWN_FORMATTING) std::abort();
  return 0;
}
