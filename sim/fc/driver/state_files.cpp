/* The simulators' state directory. */
#include "state_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace sim::state {

namespace fs = std::filesystem;

// Picks the state directory, counting an empty variable as unset, and reads or replaces whole
// files at full paths that the caller supplies.
std::string Dir() {
  const char* dir = std::getenv(kDirEnv);
  return dir != nullptr && *dir != '\0' ? dir : kDefaultDir;
}

bool WriteWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  // The error code is not looked at here: if the directory is missing, opening the temporary file
  // fails and the write below returns false.
  fs::create_directories(fs::path(path).parent_path(), ec);
  /* A temporary name of this process: two writers never share one. */
  const std::string tmp = path + ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        !out.flush())
      return false;
  }
  // The inner scope has closed the stream, so the rename replaces any older file in one step.
  fs::rename(tmp, path, ec);
  return !ec;
}

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // Opening at the end makes tellg the file's size.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
}

}  // namespace sim::state
