/* Sizes of the configuration regions the library reads and writes, one row
 * per region. */
#include <cstddef>
#include <cstdint>

#include "trace.h"
#include "vrk/board_env.h"
#include "vrk/vrk_status.h"

namespace {

struct RegionSize {
  std::uint32_t region;
  std::uint32_t bytes;
};

constexpr RegionSize kRegions[] = {
    {0, 60},    {8, 60},     {4, 120},    {5, 200},   {6, 200},   {7, 200},   {21, 200},
    {9, 256},   {10, 256},   {14, 1000},  {17, 100},  {18, 20},   {19, 2028}, {22, 512},  {23, 1024},
    {30, 12},   {32, 8},     {160, 4096}, {162, 4096},
};

}  // namespace

extern "C" std::uint32_t valid_region(std::uint32_t region) {
  for (const RegionSize& r : kRegions)
    if (r.region == region) return r.bytes;
  if (vrk::LogEnabled(vrk::kLogErr))
    vrk::LogLine("valid_region", __LINE__, "ERROR: Invalid region %d\n\n", static_cast<int>(region));
  return VRK_REGION_UNKNOWN;
}
