/* The download-key file (mgmt/firmware/download_keys.cpp): the fuzzer's
 * bytes as its text. A text taken gives three entries whose ids are
 * their own, at most 60 characters, and whose parents name an entry. */
#include <cstring>

#include "firmware/signed_images.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  KekEntry entries[kKekEntries];
  char ids[kKekEntries][kKekIdMax + 1];
  if (!firmware::ParseDownloadKeys(std::string_view(reinterpret_cast<const char*>(data), size), entries, ids))
    return 0;
  for (std::size_t i = 0; i < kKekEntries; ++i) {
    if (entries[i].id != ids[i] || entries[i].idLength != std::strlen(ids[i]) || entries[i].idLength > kKekIdMax ||
        entries[i].idLength == 0)
      fuzz_support::Fail("entry %zu id", i);
    if ((entries[i].parent & 0xFF) >= kKekEntries) fuzz_support::Fail("entry %zu parent", i);
  }
  return 0;
}
