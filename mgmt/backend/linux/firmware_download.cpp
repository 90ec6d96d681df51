/* Host-driven firmware download of a NIC function: the file goes into
 * /lib/firmware and the NIC driver flashes it, through ethtool's flash
 * option or the interface's sysfs flash file. Tools get the interface and
 * file names as separate arguments; files are written with plain file
 * operations, nothing through a command interpreter or /tmp. */
#include "backend/linux/firmware_download.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "backend/linux/host_probes.h"
#include "backend/drivers/host_tool.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr const char* kFirmwareDir = "/lib/firmware/";
constexpr mode_t kFirmwareDirMode = 0755;
constexpr mode_t kFirmwareFileMode = 0644;
constexpr const char* kLoaderTimeout = "/sys/class/firmware/timeout";
constexpr const char* kFlashTimeout = "360";
constexpr int kEthtoolRefused = 255;

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

/* Replaces the text of an existing file (a sysfs attribute). */
bool WriteText(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text.data(), text.size());
  return ::close(fd) == 0 && ok;
}

std::optional<std::string> ReadText(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[256];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

/* Copies `from` into /lib/firmware as `name`, an earlier entry of that
 * name removed first (a directory stays, and the copy then fails). */
bool CopyIntoFirmwareDir(const char* from, const std::string& name) {
  if (::access(kFirmwareDir, R_OK) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO,
           "%s:/lib/firmware directory doesn't exist. VORI creating /lib/firmware directory.\n",
           "VORI_firmware_download");
    ::mkdir(kFirmwareDir, kFirmwareDirMode);
  }
  const std::string to = std::string(kFirmwareDir) + name;
  ::unlink(to.c_str());
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kFirmwareFileMode);
  bool ok = out >= 0;
  char chunk[65536];
  while (ok) {
    const ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(out, chunk, static_cast<std::size_t>(n));
  }
  ::close(in);
  if (out >= 0 && ::close(out) != 0) ok = false;
  return ok;
}

bool InterfaceUp(const std::string& ifname) {
  std::string out;
  return vori_run_host_tool({"ifconfig", ifname}, &out) == 0 && out.find("UP") != std::string::npos;
}

void SetInterface(const std::string& ifname, const char* state) {
  std::string out;
  vori_run_host_tool({"ifconfig", ifname, state}, &out);
}

bool EthtoolCanFlash() {
  std::string usage;
  vori_run_host_tool({"ethtool", "-h"}, &usage);
  return usage.find("ethtool -f") != std::string::npos;
}

/* The flash name of `file`, logged when there is none. */
bool FlashName(const char* file, char* name) {
  if (get_flash_name(file, name) == 0) return true;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Failed to get the name of the flash file\n", "VORI_firmware_download");
  return false;
}

/* The sysfs road. Return: 0; 1 with `*named` false when the file has no
 * flash name; 1 when the flash file is missing or not written. */
VORI_status_t FlashBySysfs(const std::string& ifname, const char* file, bool brought_up, bool* named) {
  const std::string flash_file = "/sys/class/net/" + ifname + "/flash_fw";
  if (::access(flash_file.c_str(), F_OK) != 0) return VORI_STATUS_FAILURE;
  char name[VORI_VALUE_SIZE] = {};
  if (!(*named = FlashName(file, name))) return VORI_STATUS_FAILURE;
  const std::optional<std::string> timeout = ReadText(kLoaderTimeout);
  WriteText(kLoaderTimeout, kFlashTimeout);
  const bool written = CopyIntoFirmwareDir(file, name) && WriteText(flash_file, name);
  if (timeout) WriteText(kLoaderTimeout, *timeout);
  if (written && brought_up) SetInterface(ifname, "down");
  return written ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

/* The ethtool road. Return: 0; 1 (`*named` false when the file has no
 * flash name); 318, 336 or 337. */
VORI_status_t FlashByEthtool(const std::string& ifname, const char* file, bool brought_up, bool* named) {
  char name[VORI_VALUE_SIZE] = {};
  if (!(*named = FlashName(file, name))) return VORI_STATUS_FAILURE;
  if (!CopyIntoFirmwareDir(file, name)) return VORI_STATUS_FAILURE;
  std::string mode, ignored, errors;
  const bool enforcing = vori_run_host_tool({"getenforce"}, &mode) == 0 && mode.find("Enforcing") != std::string::npos;
  if (enforcing) vori_run_host_tool({"setenforce", "0"}, &ignored);
  const int exit_status = vori_run_host_tool_errors({"ethtool", "-f", ifname, name}, &errors);
  if (enforcing) vori_run_host_tool({"setenforce", "1"}, &ignored);
  if (exit_status != 0 && exit_status != kEthtoolRefused) return VORI_STATUS_FAILURE;
  if (brought_up) SetInterface(ifname, "down");
  return exit_status == 0 ? VORI_STATUS_SUCCESS : vori_flash_error_status(errors);
}

/* Generation 4: the versions after a flash decide its status. */
void CheckVersions(node* context) {
  char active[VORI_VALUE_SIZE] = {}, flashed[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(context, "ActiveFirmwareVersion", active) ||
      !vori_props::Read(context, "FirmwareVersionOnFlash", flashed)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "Flash Succeeded but failed to get the Firmware Versions and status = %d\n",
           VORI_STATUS_FAILURE);
    vori_set_backend_status(VORI_STATUS_FAILED_GET_FIRMWARE_VERSION);
    return;
  }
  if (strcasecmp(active, flashed) != 0) vori_set_backend_status(VORI_STATUS_REBOOT_REQUIRED);
}

}  // namespace

VORI_status_t vori_flash_error_status(std::string_view errors) {
  const std::string_view line = errors.substr(0, errors.find('\n'));
  if (line.empty()) return VORI_STATUS_SUCCESS;
  static constexpr struct {
    const char* text;
    VORI_status_t status;
  } kRefusals[] = {{"Resource temporarily unavailable", VORI_STATUS_INT_REBOOT_REQ},
                   {"Required key not available", VORI_STATUS_DIGITAL_SIGNATURE_MISSING},
                   {"Key was rejected by service", VORI_STATUS_INVALID_DIGITAL_SIGNATURE}};
  for (const auto& r : kRefusals)
    if (line.find(r.text) != std::string_view::npos) return r.status;
  return VORI_STATUS_FAILURE;
}

VORI_status_t VORI_firmware_download(node* context, std::int32_t vg_port_number, std::int32_t vg_type,
                                     const char* FileName) {
  if (context == nullptr || FileName == nullptr || vg_port_number < 1 || vg_port_number > VORI_MAX_FUNCTIONS)
    return VORI_STATUS_FAILURE;
  const std::string ifname = vori_glob.nic.ifnames[vg_port_number - 1];
  bool brought_up = false;
  if (!InterfaceUp(ifname)) {
    std::string out;
    if (ifname.empty() || vori_run_host_tool({"ifconfig", ifname, "up"}, &out) != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: There is no such interface to bring up.\n", __func__);
      return VORI_STATUS_FAILURE;
    }
    brought_up = true;
  }
  bool named = true;
  const VORI_status_t rc = EthtoolCanFlash() ? FlashByEthtool(ifname, FileName, brought_up, &named)
                                             : FlashBySysfs(ifname, FileName, brought_up, &named);
  if (!named) return VORI_STATUS_FAILURE;
  if (rc != VORI_STATUS_SUCCESS && rc != VORI_STATUS_FAILURE) return vori_set_backend_status(rc);
  if (rc != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_FAILED_FLASH);
    return VORI_STATUS_FAILURE;
  }
  if (vg_type == VORI_VG_TYPE_TESSALY) CheckVersions(context);
  else vori_set_backend_status(VORI_STATUS_REBOOT_REQUIRED);
  return VORI_STATUS_SUCCESS;
}
