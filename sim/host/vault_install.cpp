/* Placing the stand-in client library inside the sandbox. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "sandbox.h"
#include "vault_client.h"

namespace sim::vault {
namespace {

std::string BuiltFile(Variant variant) {
  return std::string(CVN_VAULT_STAND_IN_DIR) + (variant == Variant::kFull ? "/libvaultcli.so" : "/libvaultcli-partial.so");
}

}  // namespace

void Remove() {
  if (sim::sandbox::Inside()) ::unlink(kLibraryPath);
}

bool Install(Variant variant, mode_t mode, uid_t owner) {
  if (!sim::sandbox::Inside()) return false;
  const std::string staged = std::string(kLibraryPath) + ".new";
  {
    std::ifstream in(BuiltFile(variant), std::ios::binary);
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    out << in.rdbuf();
    if (!out) return false;
  }
  if (::chmod(staged.c_str(), mode) != 0 || ::lchown(staged.c_str(), owner, owner) != 0 ||
      ::rename(staged.c_str(), kLibraryPath) != 0) {
    ::unlink(staged.c_str());
    return false;
  }
  return true;
}

bool InstallLink() {
  if (!sim::sandbox::Inside()) return false;
  Remove();
  return ::symlink(BuiltFile(Variant::kFull).c_str(), kLibraryPath) == 0;
}

}  // namespace sim::vault
