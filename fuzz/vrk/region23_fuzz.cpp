/* libFuzzer target: the region 23 record walk of a read image and the
 * record search. A found record must lie whole inside the buffer. */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "region_images.h"
#include "region_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<std::uint8_t> image(data, data + size);
  vrk::Region23Usable(image);
  const std::uint8_t types[] = {vrk::record23::kTypeFcoeParams, vrk::record23::kTypeFcfConnectList,
                                vrk::record23::kTypePersistLinkDown, size > 0 ? data[0] : std::uint8_t{0}};
  for (std::uint8_t type : types) {
    std::uint8_t error = 0;
    const std::uint8_t* found =
        vrk::searchRegion23(image.data(), static_cast<std::uint32_t>(image.size()), type, &error);
    if (found == nullptr) continue;
    const std::size_t at = static_cast<std::size_t>(found - image.data());
    if (error != vrk::kRegion23Found || at + vrk::record23::RecordBytes(found[1]) > image.size()) std::abort();
  }
  return 0;
}
