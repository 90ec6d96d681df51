/* The simulators' state directory. */
#include "state_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sim::state {

namespace fs = std::filesystem;

std::string Dir() {
  const char* dir = std::getenv(kDirEnv);
  // A variable set to the empty string counts as unset.
  return dir != nullptr && *dir != '\0' ? dir : kDefaultDir;
}

bool WriteWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  // A failure here is not tested: without the directory the stream below cannot open, and the
  // write returns false. The rename then sets ec anew.
  fs::create_directories(fs::path(path).parent_path(), ec);
  /* A temporary name of this process: two writers never share one. */
  const std::string tmp = path + ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        !out.flush())
      return false;
  }
  // The stream's scope has ended, so the file is closed before it takes the final name; a reader
  // finds the old content or the whole new one.
  fs::rename(tmp, path, ec);
  return !ec;
}

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty vector, distinct from nullopt for one that cannot be opened.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sim::state
