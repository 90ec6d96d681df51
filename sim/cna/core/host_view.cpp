/* What the simulated host shows outside its drivers: /etc/vmware/esx.conf,
 * the host view that the host-tool stand-ins read, and adapter flash, all
 * written whole through a temporary file and a rename. */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host_view.h"
#include "state_files.h"

namespace sim::cna {
namespace {

namespace fs = std::filesystem;

bool WriteWhole(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  fs::rename(tmp, path, ec);
  return !ec;
}

std::string EsxConf(const std::vector<HostFunction>& functions) {
  std::ostringstream out;
  out << "/system/uuid = \"00000000-0000-0000-0000-000000000000\"\n";
  for (const HostFunction& h : functions) {
    if (h.function->kind != Kind::kNic) continue;
    char key[32];
    std::snprintf(key, sizeof key, "%03u:%02u.%u", static_cast<unsigned>(h.function->bus),
                  static_cast<unsigned>(h.function->device), static_cast<unsigned>(h.function->function));
    out << "/device/" << key << "/owner = \"vmkernel\"\n";
    out << "/device/" << key << "/vmkname = \"" << h.ifname << "\"\n";
  }
  return out.str();
}

std::string HostView(const std::vector<HostFunction>& functions) {
  std::ostringstream out;
  for (const HostFunction& h : functions) {
    out << h.function->PciName() << ' ' << (h.ifname.empty() ? "-" : h.ifname) << ' ';
    char byte[3];
    for (std::size_t i = 0; i < 64; ++i) {
      std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>(h.function->config[i]));
      out << byte;
    }
    out << '\n';
  }
  return out.str();
}

/* A name as one path component: every byte outside [A-Za-z0-9._-] (and a
 * leading dot) written as %XX. */
std::string Component(std::string_view text) {
  std::string name;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    if (plain && !(name.empty() && c == '.')) {
      name += c;
    } else {
      char esc[4];
      std::snprintf(esc, sizeof esc, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      name += esc;
    }
  }
  return name;
}

/* A flash object's file, one per adapter serial number and object name
 * ("/prg", "/iscsidata/Port0/Instance0/Region1", ...). */
fs::path FlashPath(std::string_view serial, std::string_view object) {
  return fs::path(StateDir()) / "flash" / Component(serial) / Component(object);
}

}  // namespace

/* One state directory for the whole simulated platform. */
std::string StateDir() { return sim::state::Dir(); }

std::string HostViewPath() { return StateDir() + "/host-functions"; }

void WriteHostFiles(const std::vector<HostFunction>& functions) {
  WriteWhole(kEsxConfPath, EsxConf(functions));
  WriteWhole(HostViewPath(), HostView(functions));
}

std::vector<std::uint8_t> ReadFlashObject(std::string_view serial, std::string_view object) {
  // An object name can name a directory of the flash (a "/" at its end, or
  // a prefix of another object's path): such a name holds no object.
  const std::string path = FlashPath(serial, object);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFlashObject(std::string_view serial, std::string_view object, std::span<const std::uint8_t> bytes) {
  return WriteWhole(FlashPath(serial, object),
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> Simulator::ReadFlash(std::uint32_t adapter, std::string_view object) const {
  std::string serial;
  {
    std::lock_guard lock(mu_);
    for (const Adapter& a : adapters_)
      if (a.instance == adapter) serial = a.serial;
  }
  if (serial.empty()) return {};
  return ReadFlashObject(serial, object);
}

bool Simulator::WriteFlash(std::uint32_t adapter, std::string_view object, std::span<const std::uint8_t> bytes) {
  std::string serial;
  {
    std::lock_guard lock(mu_);
    for (const Adapter& a : adapters_)
      if (a.instance == adapter) serial = a.serial;
  }
  if (serial.empty()) return false;
  return WriteFlashObject(serial, object, bytes);
}

}  // namespace sim::cna
