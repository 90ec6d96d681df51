/* A port's "ANSpeedsSupported" list as the converged port extends it with
 * its speed combinations (mgmt/cna/model/speed_lists.cpp): any text the model
 * can hold, digit runs of any length included. */
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cna/model/speed_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 255) return 0;  // a model value holds 255 characters
  const std::string list(reinterpret_cast<const char*>(data), size);
  const std::string extended = ExtendSpeedList(list);
  if (extended.compare(0, list.size(), list) != 0) std::abort();  // the list as read comes first
  if (SpeedListEntries(list) < 2) {
    if (extended != list) std::abort();
  } else if (extended.size() <= list.size() || extended[list.size()] != ',') {
    std::abort();
  }
  return 0;
}
