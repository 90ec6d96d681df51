/* A port's "PortName" as the converged port reads its label from it
 * (mgmt/cna/model/speed_lists.cpp): any text the model can hold. */
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cna/model/speed_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 255) return 0;  // a model value holds 255 characters
  const std::string name(reinterpret_cast<const char*>(data), size);
  const uint32_t label = PortLabelFromName(name.c_str());
  if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z' && label != static_cast<unsigned char>(name[0])) std::abort();
  return 0;
}
