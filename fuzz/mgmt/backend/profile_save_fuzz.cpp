/* Fuzz target: the SaveProfile request built from a census and an active
 * configuration reply. The first two bytes give where the census ends;
 * the census is the input up to there and the active configuration the
 * rest, each exactly its size, so that a read past either shows. */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/port/channels/profile_save.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t split = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
  const std::vector<std::uint8_t> census(data + 2, data + 2 + split);
  const std::vector<std::uint8_t> active(data + 2 + split, data + size);
  const auto templates = profile_save::Templates(census, active);
  if (!templates) return 0;
  std::vector<profile_save::ConfiguredFunction> functions;
  for (std::size_t i = 0; i < templates->size(); i += 2)
    functions.push_back({(*templates)[i].func_number, static_cast<std::uint8_t>(i % 16), (i % 3) == 0});
  std::vector<std::uint8_t> request(profile_save::RequestSize(templates->size()));
  profile_save::FillRequest(request, *templates, functions, {1, 2, 3, 4}, data[0] % 5, data[1]);
  return 0;
}
