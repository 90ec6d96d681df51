/* Fuzz target: the generation-4 object file check
 * (mgmt/backend/object_file.cpp, process_obj_file): the input is
 * the file. A file taken must hold a whole header whose size is the
 * file's and whose type is a firmware image; the data itself is never
 * changed. */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backend/firmware/flash_upgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  TESSALY_OBJ_HEADER header{};
  const int rc = process_obj_file(file.empty() ? nullptr : file.data(), file.size(), &header);
  if (rc != 0 && rc != 1) std::abort();
  if (rc == 0 && (size < sizeof header || header.filesize != size || header.id_word >> 24 != VORI_OBJ_FILETYPE_FIRMWARE))
    std::abort();
  if (size > 0 && std::memcmp(file.data(), data, size) != 0) std::abort();
  return 0;
}
