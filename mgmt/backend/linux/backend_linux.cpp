/* The back end's host services (see backend_linux.h). */
#include "backend/linux/backend_linux.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <ctime>
#include <string_view>

#include "port/clock.h"
#include "port/shared_files.h"
#include "backend/command/ioctl_builders.h"
#include "backend/drivers/driver_channels.h"
#include "backend/command/node_context.h"
#include "backend/schema/builders.h"
#include "backend/command/startup_steps.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

// Opens, locks and protects the back end's files, reads host facts, times adapters, wraps zlib and
// fills NIC, driver and PCI properties on model nodes. Opens go through port::OpenInOwnDirectory,
// so a stream handed out has passed its ownership checks before any data moves. The property
// getters check the one-based function number before using it to index vori_glob, read those
// tables under vori_tables_mutex, and pick the callback or the device request from the driver type
// found there. VORI_config_dir_permssions prepares the directories and also clears the stopwatch
// slots that VORI_start_clock and VORI_stop_clock share, so a run begun before it is lost.
char VORI_NIC_INBOX_DRIVER_LOADED = 0;
char VORI_NIC_LEGACY_DRIVER_LOADED = 0;
char VORI_ISCSI_INBOX_DRIVER_LOADED = 0;
char OPEN_ISCSI_DRIVER_LOADED = 0;

namespace {

constexpr const char* kScratchDir = "/scratch/";
// Lies inside kScratchDir. mkdir makes one level only, so the parent has to be handled first.
constexpr const char* kBackendDir = "/scratch/Corvane/";
constexpr const char* kSavedFiles[] = {"/scratch/Corvane/savetgt.txt", "/scratch/Corvane/savestp.txt"};
constexpr mode_t kDirectoryMode = 0644;
// Serves twice: ProtectSavedFile puts it on files that already exist, and VORI_file_open passes it
// as the mode of files it creates.
constexpr mode_t kSavedFileMode = 0600;

/* Stopwatch slots: monotonic milliseconds of each adapter's start, 0 for
 * none. Written only from the model's serialised calls. */
struct vori_global_timer {
  // The first index is the instance that AdapterInstance returns, which is already checked against
  // VORI_MAX_ADAPTERS_GLOB.
  std::uint64_t time_start[VORI_MAX_ADAPTERS_GLOB][2];
};
vori_global_timer vori_glob_timer{};

/* Makes `dir` with the back end's directory mode when it cannot be read,
 * then sets that mode on the directory itself (never through a link). */
void ConfigureDirectory(const char* dir) {
  const char* fn = "VORI_config_dir_permssions";
  // EEXIST is no error here: a directory that exists but cannot be read fails the access test, and
  // another process may make it between the two calls.
  if (::access(dir, R_OK) != 0 && ::mkdir(dir, kDirectoryMode) != 0 && errno != EEXIST)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:cannot create %s: %s\n", fn, dir, std::strerror(errno));
  // Runs for a directory just made as well, because mkdir's mode is cut down by the process's
  // umask. A failure is logged and the caller goes on.
  if (port::SetModeNoFollow(dir, kDirectoryMode) != 0)
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:cannot set the mode of %s: %s\n", fn, dir, std::strerror(errno));
}

/* Makes a saved file owner-only when it can be opened for reading where
 * only root can have put it (no link followed, root's own file with one
 * name in root's own directory); the mode is set on the descriptor. */
void ProtectSavedFile(const char* path) {
  // O_NONBLOCK keeps the open from hanging if the name belongs to a FIFO, where a plain read-only
  // open would wait for a writer.
  const int fd = port::OpenInOwnDirectory(path, O_RDONLY | O_NONBLOCK, 0);
  // A missing or refused file is passed over silently, since a host without saved targets is a
  // normal case.
  if (fd < 0) return;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:File %s found.\n", "VORI_config_dir_permssions", path);
  ::fchmod(fd, kSavedFileMode);
  ::close(fd);
}

/* The open flags of an fopen mode; -1 for a mode that is none. */
int OpenFlagsOf(std::string_view mode) {
  if (mode.empty()) return -1;
  int flags = 0;
  switch (mode[0]) {
    case 'r': flags = O_RDONLY; break;
    case 'w': flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: return -1;
  }
  for (const char c : mode.substr(1)) {
    if (c == '+') {
      // The access mode is a small field, not a set of independent bits, so O_WRONLY has to be
      // cleared before O_RDWR is put in. For "r+" the clearing changes nothing, as O_RDONLY has no
      // bit set.
      flags = (flags & ~O_WRONLY) | O_RDWR;
    } else if (c == 'x') {
      // With O_CREAT from "w" or "a" this makes the open fail when the file already exists.
      flags |= O_EXCL;
    } else if (c != 'b' && c != 'e') {
      // An unknown letter refuses the whole mode, so -1 reaches VORI_file_open before any file is
      // touched or truncated.
      return -1;
    }
  }
  return flags;
}

/* The instance of the adapter group `adapter`, or -1 when it is none. */
int AdapterInstance(const node* adapter) {
  // Each pointer is tested before it is followed, so any node may be passed in. The name is
  // compared without regard to case.
  if (adapter == nullptr || adapter->node_type != VORI_NODE_GROUP || adapter->u.grp == nullptr ||
      adapter->u.grp->multi_instance == nullptr || adapter->node_name == nullptr ||
      strcasecmp(adapter->node_name, "Vortigen") != 0)
    return -1;
  const int instance = adapter->u.grp->multi_instance->instance;
  // The range check guards the stopwatch array: callers index it with this result and test only
  // for a negative value.
  return instance >= 0 && instance < VORI_MAX_ADAPTERS_GLOB ? instance : -1;
}

/* Locks or unlocks the whole file of `stream`. */
int RecordLock(std::FILE* stream, short type, int command) {
  if (stream == nullptr) return 1;
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // A length of 0 from offset 0 means up to the end of the file wherever that moves, so data
  // appended later is covered too.
  lock.l_len = 0;
  int rc = 0;
  // A signal can interrupt the wait of F_SETLKW. The call is then repeated, so EINTR is never
  // reported as a refused lock.
  do rc = ::fcntl(::fileno(stream), command, &lock);
  while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : 1;
}

/* The MAC query (72 bytes): request type u8 at 0, permanent u8 at 1,
 * if_id u16 at 2, pmac_id u32 at 4; reply: the address record at 0 (its
 * size u16 at 0, the six address bytes at 2). */
constexpr std::size_t kMacQuerySize = 72;
constexpr std::size_t kMacQueryType = 0;
constexpr std::size_t kMacQueryPermanent = 1;
// The reply overwrites the request in the same buffer, so this offset holds if_id on the way out
// and the first address byte on the way back.
constexpr std::size_t kMacQueryAddress = 2;
constexpr std::uint8_t kMacTypeNic = 1;

constexpr std::uint32_t kPciExpressLinkOffset = 0xD0;

/* The PCI Express link word of a function by the firmware: the word the
 * reply's offset names, when it lies inside the reply. */
bool ReadLinkWordByMailbox(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                           std::int32_t driver_type, std::uint32_t* word) {
  // Request and reply share this record: after the call, offset holds what the firmware answered
  // and no longer what was asked.
  IOCTL_COMMON_READ_PCI_CONFIG_SPACE_PARAMS params{};
  params.offset = kPciExpressLinkOffset;
  params.data_length = sizeof(std::uint32_t);
  if (ioctl_read_pci_conf(vg_port_number, &params, domainid, phba_port, driver_type) != VORI_STATUS_SUCCESS)
    return false;
  // Turns the byte offset into a word index. The requested 0xD0 is 208, and 208 / 4 gives word 52
  // of 64; a reply offset of 256 would give 64 and is refused below.
  const std::uint32_t index = params.offset / sizeof(std::uint32_t);
  if (index >= std::size(params.pci_data)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:reply offset %u lies outside the reply\n",
           "VORI_get_pci_express_data", static_cast<unsigned>(params.offset));
    return false;
  }
  *word = params.pci_data[index];
  return true;
}

/* The group child `name` of `parent`, or none. */
node* ChildGroup(node* parent, const char* name) {
  return parent != nullptr ? internal_get_node(parent, name, VORI_NODE_GROUP) : nullptr;
}

}  // namespace

/* ---- files ---- */

std::FILE* VORI_file_open(const char* file_name, const char* mode) {
  if (file_name == nullptr || mode == nullptr) return nullptr;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s: opening %s in %s mode\n", "VORI_file_open", file_name, mode);
  // Parsed before the open because the flags, not fdopen, do the creating and truncating: fdopen
  // with "w" does not empty a file.
  const int flags = OpenFlagsOf(mode);
  if (flags < 0) return nullptr;
  const int fd = port::OpenInOwnDirectory(file_name, flags, kSavedFileMode);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, mode);
  // fdopen takes over the descriptor only when it succeeds. On failure it is still ours to close;
  // on success VORI_file_close releases both.
  if (stream == nullptr) ::close(fd);
  return stream;
}

void VORI_file_close(std::FILE* stream) {
  if (stream != nullptr) std::fclose(stream);
}

void VORI_delete_file(const char* file_name) {
  if (file_name == nullptr || ::access(file_name, R_OK) != 0) return;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s: %s deleted\n", "VORI_delete_file", file_name);
  ::unlink(file_name);
}

int vori_lock_file(std::FILE* stream) {
  // F_SETLKW waits until other processes let go, so this call can block without limit. A write
  // lock needs a stream opened for writing; on a read-only one fcntl fails and 1 is returned.
  if (RecordLock(stream, F_WRLCK, F_SETLKW) == 0) return 0;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s Failed to get file lock\n", "vori_lock_file");
  return 1;
}

int vori_unlock_file(std::FILE* stream) {
  // Releasing the lock does not flush the stream. Data still in the stdio buffer must be flushed
  // beforehand, or it reaches the file after another process may have taken the lock.
  if (RecordLock(stream, F_UNLCK, F_SETLK) == 0) return 0;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s Failed to unlock file\n", "vori_unlock_file");
  return 1;
}

int VORI_config_dir_permssions() {
  const int kind = VORI_get_esx_version();
  // On ESXi the mode of the scratch directory is left alone; only the back end's own directory
  // below it is set.
  if (kind != VORI_HOST_ESXI) ConfigureDirectory(kScratchDir);
  ConfigureDirectory(kBackendDir);
  vori_glob_timer = vori_global_timer{};
  /* The saved-target consistency check of the iSCSI back end. */
  vori_run_host_step(VoriHostStep::kCorruptedDatabaseCheck);
  // Comes after the consistency check, so the modes are put on the files as that step leaves them.
  for (const char* path : kSavedFiles) ProtectSavedFile(path);
  return kind;
}

/* ---- host identity and time ---- */

int VORI_get_system_name(char* system_name) {
  if (system_name == nullptr) return 1;
  // A failed call gives an empty name and still returns 0, so callers that need a name must test
  // the text.
  if (::gethostname(system_name, VORI_VALUE_SIZE) != 0) system_name[0] = '\0';
  // gethostname need not write a NUL when it cuts a long name. This line ends the text in any case
  // and requires the full VORI_VALUE_SIZE bytes from the caller.
  system_name[VORI_VALUE_SIZE - 1] = '\0';
  return 0;
}

int VORI_get_esx_version() {
  if (std::FILE* f = std::fopen("/etc/issue.net", "r")) {
    char line[512];
    bool esxi = false;
    while (!esxi && std::fgets(line, sizeof line, f) != nullptr) esxi = std::strstr(line, "ESXi") != nullptr;
    std::fclose(f);
    if (esxi) return VORI_HOST_ESXI;
  }
  // Opening the file is the whole test; its content is not read. It is reached when /etc/issue.net
  // is missing or has no line with the name.
  if (std::FILE* f = std::fopen("/etc/banner", "r")) {
    std::fclose(f);
    return VORI_HOST_ESXI;
  }
  return VORI_HOST_ESX;
}

int VORI_get_os_info(std::int32_t* os_major, std::int32_t* os_minor, char* os_name) {
  if (os_major == nullptr || os_minor == nullptr || os_name == nullptr) return 1;
  std::FILE* f = std::fopen("/etc/banner", "r");
  if (f == nullptr) f = std::fopen("/etc/vmware-release", "r");
  if (f == nullptr) return 1;
  // Written as soon as a file opens, before any version is looked for, so the name is set even
  // when major and minor stay as the caller had them.
  std::strcpy(os_name, "VMWare ESX Server");
  // The order matters because entries are matched as plain substrings and the first hit wins. A
  // line with "5.5.0" also contains "5.0", so 5.5 has to stand before 5.0.
  static constexpr struct {
    const char* text;
    std::int32_t major, minor;
  } kVersions[] = {{"6.0", 6, 0}, {"5.5", 5, 5}, {"5.1", 5, 1}, {"5.0", 5, 0}, {"4.0", 4, 0}, {"4.1", 4, 1}};
  char line[512];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f) != nullptr) {
    for (const auto& v : kVersions) {
      if (std::strstr(line, v.text) == nullptr) continue;
      *os_major = v.major;
      *os_minor = v.minor;
      found = true;
      break;
    }
  }
  std::fclose(f);
  return 0;
}

int VORI_get_system_time(std::uint16_t* month, std::uint16_t* year, std::uint16_t* hour, std::uint16_t* day,
                         std::uint16_t* second, std::uint16_t* minute, std::uint16_t* /*milli_sec*/,
                         std::int16_t* utc_bias) {
  if (month == nullptr || year == nullptr || hour == nullptr || day == nullptr || second == nullptr ||
      minute == nullptr || utc_bias == nullptr)
    return 1;
  const std::time_t now = port::Now();
  std::tm local{};
  std::tm utc{};
  if (::localtime_r(&now, &local) == nullptr || ::gmtime_r(&now, &utc) == nullptr) return 1;
  *month = static_cast<std::uint16_t>(local.tm_mon + 1);
  *year = static_cast<std::uint16_t>(local.tm_year + 1900);
  *hour = static_cast<std::uint16_t>(local.tm_hour);
  *day = static_cast<std::uint16_t>(local.tm_mday);
  *second = static_cast<std::uint16_t>(local.tm_sec);
  *minute = static_cast<std::uint16_t>(local.tm_min);
  std::tm local_copy = local;
  // gmtime_r sets this field to 0, which would make mktime read the UTC fields as standard time
  // and lose the daylight hour from the bias. With -1 mktime works out daylight time for itself.
  utc.tm_isdst = -1;
  const std::time_t l = std::mktime(&local_copy);
  // mktime reads the UTC fields as if they were local time, so the result is off by exactly the
  // host's offset. At 14:00 local and 12:00 UTC, l - g is 7200 seconds and the bias 120 minutes.
  const std::time_t g = std::mktime(&utc);
  *utc_bias = static_cast<std::int16_t>((l - g) / 60);
  return 0;
}

int VORI_start_clock(node* adapter) {
  const int instance = AdapterInstance(adapter);
  if (instance < 0) return 1;
  /* 0 marks a slot never started, so a start reads at least 1 ms. */
  vori_glob_timer.time_start[instance][0] = std::max<std::uint64_t>(port::MonotonicMs(), 1);
  return 0;
}

// The slot is not cleared, so a second stop measures from the same start. A start at 5000 ms and a
// stop at 7250 ms give 2250.
int VORI_stop_clock(node* adapter, std::uint64_t* duration) {
  const int instance = AdapterInstance(adapter);
  if (instance < 0 || duration == nullptr) return 1;
  // A start of 0 or one not before now gives a duration of 0, which also keeps the unsigned
  // subtraction from wrapping.
  const std::uint64_t start = vori_glob_timer.time_start[instance][0];
  const std::uint64_t now = port::MonotonicMs();
  *duration = start != 0 && now > start ? now - start : 0;
  return 0;
}

/* ---- compression ---- */

int GetMaxCompressedLen(int src_len) {
  if (src_len < 0) return -1;
  constexpr int kBlock = 16384;
  // Rounds up to whole blocks. For 20000 bytes, 36383 / 16384 gives 2 blocks, and the result is
  // 20000 + 6 + 10 = 20016.
  const long long blocks = (static_cast<long long>(src_len) + kBlock - 1) / kBlock;
  // Computed in long long because lengths near the top of int would overflow; a sum that no longer
  // fits an int is answered with -1. The 6 matches zlib's two header bytes and four checksum
  // bytes.
  const long long n = static_cast<long long>(src_len) + 6 + 5 * blocks;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:MaxCompressedLen = %lld\n", "GetMaxCompressedLen", n);
  return n > INT32_MAX ? -1 : static_cast<int>(n);
}

/* One zlib call with the finish flag over the whole input into `dest`:
 * `start` sets the stream up, `step` runs it and `finish` releases it in
 * every case. The output count when the stream ended, else -1. */
namespace {

template <typename Start, typename Step, typename Finish>
int OneShot(const std::uint8_t* src_buf, int src_len, std::uint8_t* dest_buf, int dest_len, Start start, Step step,
            Finish finish) {
  if (src_buf == nullptr || dest_buf == nullptr || src_len < 0 || dest_len < 0) return -1;
  // Zeroing leaves the allocator pointers null, which tells zlib to use its own. This and the
  // input fields must be set before the init call reads them.
  z_stream s{};
  // next_in is not a const pointer in zlib's default declaration, but the library does not write
  // through it.
  s.next_in = const_cast<Bytef*>(src_buf);
  s.avail_in = static_cast<uInt>(src_len);
  s.next_out = dest_buf;
  s.avail_out = static_cast<uInt>(dest_len);
  if (start(&s) != Z_OK) return -1;
  // There is no loop, so all output has to fit in this one call. A destination that is too small
  // ends with another code than Z_STREAM_END, and dest_buf may then hold part of the output.
  const int rc = step(&s, Z_FINISH);
  const uLong total = s.total_out;
  finish(&s);
  // The cast cannot overflow, as total is at most dest_len, which is an int.
  return rc == Z_STREAM_END ? static_cast<int>(total) : -1;
}

}  // namespace

int CompressData(const std::uint8_t* src_buf, int src_len, std::uint8_t* dest_buf, int dest_len) {
  // deflateInit is a macro and cannot be passed as a function, hence the lambda. deflate and
  // deflateEnd are real functions and go in directly.
  const int n = OneShot(
      src_buf, src_len, dest_buf, dest_len, [](z_stream* s) { return deflateInit(s, Z_DEFAULT_COMPRESSION); },
      deflate, deflateEnd);
  if (n >= 0) pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:Compression succeded.\n", "CompressData");
  return n;
}

int UncompressData(const std::uint8_t* src_buf, int src_len, std::uint8_t* dest_buf, int dest_len) {
  // The -1 does not tell a damaged or cut-off stream from a short destination, so the caller has
  // to know the original length. Bytes after the end of the stream are ignored.
  return OneShot(
      src_buf, src_len, dest_buf, dest_len, [](z_stream* s) { return inflateInit(s); }, inflate, inflateEnd);
}

/* ---- NIC, driver and PCI getters ---- */

int VORI_update_nic_ifname(node* nic_phba, std::int32_t vg_port_number) {
  if (vori_valid_function_index(vg_port_number)) {
    // Held while set_prop_val formats the text, because the argument points straight into the
    // shared table.
    std::lock_guard lock(vori_tables_mutex());
    if (set_prop_val(nic_phba, "IfName", "%s", vori_glob.nic.ifnames[vg_port_number - 1]) == 0) return 0;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to update NIC Ifname\n", "VORI_update_nic_ifname");
  return 1;
}

int VORI_get_nic_mtusize(node* nic_phba, std::int32_t vg_port_number) {
  cvnnet_mgmtDrvInfo info{};
  const int rc = VORI_cvnnet_vf_callback(vg_port_number, &info);
  if (rc != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Issue_vf_callback_for_esxop failed with status = %d\n",
           "VORI_get_nic_mtusize", rc);
    return 1;
  }
  return set_prop_val(nic_phba, "MTUSize", "%d", static_cast<int>(info.mtu)) == 0 ? 0 : 1;
}

int VORI_get_nic_macaddress(node* nic_phba, char* /*value*/) {
  std::uint8_t query[kMacQuerySize] = {};
  query[kMacQueryType] = kMacTypeNic;
  // Asks for the permanent address.
  query[kMacQueryPermanent] = 1;
  const std::int32_t vg_port_number = get_port_number(nic_phba);
  if (nic_phba != nullptr &&
      ioctl_get_mac_query(vg_port_number, query, get_domain_id(nic_phba), get_phba_port_number(nic_phba),
                          VORI_DRIVER_NIC) == VORI_STATUS_SUCCESS) {
    const std::uint8_t* m = query + kMacQueryAddress;
    if (set_prop_val(nic_phba, "MACAddress", "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]) ==
        0)
      return 0;
  }
  // Reached by a null node, a failed query and a property that could not be set; all three leave
  // the same status.
  vori_set_backend_status(VORI_STATUS_CURRENT_MAC_QUERY);
  return 1;
}

int VORI_set_nic_macaddress(node* /*nic_phba*/, char* /*value*/) {
  vori_set_backend_status(VORI_STATUS_SET_NOT_SUPPORTED);
  return 1;
}

int VORI_get_nic_ipaddress(node* /*phba*/, char* ip_val, int /*if_type*/) {
  // Needs room for four bytes, the NUL included.
  if (ip_val != nullptr) std::strcpy(ip_val, "N/A");
  return 0;
}

// Like the getters below that write "N/A", this one ignores the result of set_prop_val and returns
// 0 even if the property could not be set.
int VORI_get_nic_iftype(node* /*phba*/, node* nic_cim, int /*if_type*/) {
  set_prop_val(nic_cim, "IPProtocolIfType", "N/A");
  return 0;
}

int VORI_get_nic_subnetmask(node* /*phba*/, node* nic_cim) {
  set_prop_val(nic_cim, "SubnetMask", "N/A");
  return 0;
}

int VORI_get_nic_gateway(node* /*phba*/, node* nic_cim) {
  set_prop_val(nic_cim, "Gateway", "N/A");
  return 0;
}

int VORI_get_nic_ipv6gateway(node* /*phba*/, node* nic_cim) {
  set_prop_val(nic_cim, "IPv6GateWay", "N/A");
  return 0;
}

int VORI_get_address_origin(node* parent, const char* /*ifname*/, const char* /*mac*/, const char* /*ipaddress*/) {
  set_prop_val(parent, "AddressOrigin", "N/A");
  return 0;
}

int VORI_get_over_temperature(node* baset, std::int32_t vg_port_number) {
  if (!vori_valid_function_index(vg_port_number)) return 1;
  bool callback = false;
  {
    std::lock_guard lock(vori_tables_mutex());
    // The flag is copied out so that the mutex is free again before the driver request, which then
    // does not hold up other users of the tables.
    callback = (vori_glob.nic.driver_type[vg_port_number - 1] & VORI_CHANNEL_CALLBACK) != 0;
  }
  int reason = 0;
  if (callback) {
    cvnnet_mgmtDrvInfo info{};
    if (VORI_cvnnet_vf_callback(vg_port_number, &info) != 0) return 1;
    reason = info.link_down_reason;
  } else {
    vg_drvinfo info{};
    if (ioctl_get_mtu(vg_port_number, &info) != 0) return 1;
    reason = info.link_down_reason;
  }
  // A property that cannot be set is not reported; only a bad function number or a failed request
  // gives 1.
  set_prop_val(baset, "PHYLinkDownReason", "%d", reason);
  return 0;
}

int VORI_get_driver_name(node* phba, std::int32_t vg_port_number, std::int32_t driver_type) {
  const char* fn = "VORI_get_driver_name";
  node* driver = ChildGroup(phba, "Driver");
  if (driver == nullptr || !vori_valid_function_index(vg_port_number)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%sFailed to get driver details\n", fn);
    return 1;
  }
  // Stays null for a driver type that is neither NIC nor iSCSI, which ends in success with nothing
  // written. The names are literals, so the pointer is still good after the lock is released.
  const char* name = nullptr;
  {
    std::lock_guard lock(vori_tables_mutex());
    if (driver_type == VORI_DRIVER_NIC)
      name = vori_glob.nic.driver_type[vg_port_number - 1] == VORI_CHANNEL_CALLBACK ? "cvnnet.o" : "brnic.o";
    else if (driver_type == VORI_DRIVER_ISCSI)
      name = (vori_glob.iscsi.driver_type[vg_port_number - 1] & VORI_CHANNEL_CALLBACK) != 0 ? "cvniscsi.o"
                                                                                              : "vg2iscsi.o";
  }
  if (name == nullptr) return 0;
  if (set_prop_val(driver, "DriverName", "%s", name) == 0) return 0;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%sFailed to get driver details\n", fn);
  return 1;
}

int VORI_get_driver_version(node* phba, std::int32_t /*vg_port_number*/, std::int32_t /*driver_type*/,
                            const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs, int ioctl_status) {
  node* driver = ChildGroup(phba, "Driver");
  if (ioctl_status == 0 && pcntr_attribs != nullptr && driver != nullptr) {
    const std::string_view version = vori_field_text(pcntr_attribs->hba_attribs.driver_version_string);
    // The precision limits the read to the view's length, since a string_view is not required to
    // end in a NUL.
    if (set_prop_val(driver, "DriverVersion", "%.*s", static_cast<int>(version.size()), version.data()) == 0)
      return 0;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%sFailed to get driver details\n", "VORI_get_driver_version");
  return 1;
}

int VORI_get_pci_bdf(std::int32_t vg_port_number, char* domain, char* bus, char* device, char* function,
                     char* serial_number, std::int32_t driver_type, const MGMT_CONTROLLER_ATTRIBUTES* pcntr_attribs,
                     int ioctl_status) {
  if (pcntr_attribs == nullptr || domain == nullptr || bus == nullptr || device == nullptr || function == nullptr ||
      serial_number == nullptr || !vori_valid_function_index(vg_port_number))
    return 1;
  // The fallback below reads the NIC table, so only a NIC function can go on after a failed
  // command. The record pointer must be non-null even then, though its fields are not read.
  if (ioctl_status != 0 && driver_type != VORI_DRIVER_NIC) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Controller Attributes IOCTL failed.\n", "VORI_get_pci_bdf");
    return 1;
  }
  // Held to the end because pci refers into the shared table and is not a copy.
  std::lock_guard lock(vori_tables_mutex());
  const pci_data& pci = vori_glob.nic.pci_info[vg_port_number - 1];
  // The domain comes from the NIC table on both paths. It is padded to four digits, so 0 reads
  // "0x0000", while bus 5 below reads "0x5".
  std::snprintf(domain, 36, "0x%04x", static_cast<unsigned>(pci.domain_number));
  if (ioctl_status == 0) {
    std::snprintf(bus, VORI_VALUE_SIZE, "0x%x", static_cast<unsigned>(pcntr_attribs->pci_bus_number));
    std::snprintf(device, VORI_VALUE_SIZE, "0x%x", static_cast<unsigned>(pcntr_attribs->pci_device_number));
    std::snprintf(function, VORI_VALUE_SIZE, "0x%x", static_cast<unsigned>(pcntr_attribs->pci_function_number));
    const std::string_view serial = vori_field_text(pcntr_attribs->hba_attribs.controller_serial_number);
    serial.copy(serial_number, serial.size());
    // string_view::copy adds no NUL, so it is written here; serial_number needs one byte more than
    // the serial's length.
    serial_number[serial.size()] = '\0';
  } else {
    std::snprintf(bus, VORI_VALUE_SIZE, "0x%x", static_cast<unsigned>(pci.bus_number));
    std::snprintf(device, VORI_VALUE_SIZE, "0x%x", static_cast<unsigned>(pci.device_number));
    std::snprintf(function, VORI_VALUE_SIZE, "0x%x", static_cast<unsigned>(pci.pf_num));
    std::strcpy(serial_number, "0");
  }
  return 0;
}

void vori_decode_pci_express_word(std::uint32_t word, const char* prop_name, char* prop_value) {
  if (prop_value == nullptr) return;
  if (prop_name != nullptr && strcasecmp(prop_name, "PCIExpressLinkSpeed") == 0) {
    // Bits 16-18 hold the speed in steps of 2.5. For word 0x00820000 they are 2, giving "5.0GT/s".
    const unsigned speed = (word >> 16) & 0x7u;
    std::snprintf(prop_value, VORI_VALUE_SIZE, "%.1fGT/s", speed * 2.5);
  } else {
    // Bits 20-25 hold the width. The same word 0x00820000 gives 8, written as "x8".
    const unsigned width = (word >> 20) & 0x3Fu;
    std::snprintf(prop_value, VORI_VALUE_SIZE, "x%u", width);
  }
}

int VORI_get_pci_express_data(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                              std::int32_t vg_type, node* phba, const char* prop_name, char* prop_value) {
  std::uint32_t word = 0;
  // Both ways of reading report through this flag, so every failure meets in one place that sets
  // the status and leaves prop_value untouched.
  bool read = false;
  if (vg_type == VORI_VG_TYPE_TESSALY) {
    read = ioctl_tessaly_read_pci_conf(vg_port_number, domainid, phba_port, &word) == 0;
  } else if (phba != nullptr && phba->node_name != nullptr) {
    // The node's name selects the driver channel. A name that is neither of the two, like a null
    // phba, leads to the failure path without a request being sent.
    const std::int32_t driver_type = strcasecmp(phba->node_name, "NICPhysicalHBA") == 0     ? VORI_DRIVER_NIC
                                     : strcasecmp(phba->node_name, "iSCSIPhysicalHBA") == 0 ? VORI_DRIVER_ISCSI
                                                                                            : VORI_DRIVER_NONE;
    read = driver_type != VORI_DRIVER_NONE &&
           ReadLinkWordByMailbox(vg_port_number, domainid, phba_port, driver_type, &word);
  }
  if (!read) {
    vori_set_backend_status(VORI_STATUS_CANNOT_READ_PCI_DATA);
    return 1;
  }
  vori_decode_pci_express_word(word, prop_name, prop_value);
  return 0;
}

int VORI_Get_VF_Info(std::int32_t vg_port_number, std::uint8_t* nic_lhba_count, int flag, node* nic_phba) {
  const char* fn = "VORI_Get_VF_Info";
  if (nic_lhba_count == nullptr || !vori_valid_function_index(vg_port_number)) return 1;
  bool callback = false;
  {
    std::lock_guard lock(vori_tables_mutex());
    callback = (vori_glob.nic.driver_type[vg_port_number - 1] & VORI_CHANNEL_CALLBACK) != 0;
  }
  if (callback) {
    cvnnet_mgmtDrvInfo info{};
    if (const int rc = VORI_cvnnet_vf_callback(vg_port_number, &info); rc != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Issue_vf_callback_for_esxop failed with status = %d\n", fn, rc);
      return 1;
    }
    *nic_lhba_count = info.number_vfs;
  } else {
    // The device request writes the count through nic_lhba_count itself, whereas the callback path
    // copies it from the driver's record.
    vg_drvinfo info{};
    if (const int rc = ioctl_get_virt_f_info(vg_port_number, &info, nic_lhba_count); rc != 0) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:ioctl_get_virt_f_info failed with status = %d\n", fn, rc);
      return 1;
    }
  }
  if (flag == 1 && nic_phba != nullptr) {
    // A child that cannot be made is logged and the loop goes on. The count stays the driver's
    // figure and the result is still 0, so fewer nodes than counted may exist.
    for (int i = 0; i < *nic_lhba_count; ++i)
      if (initialize_NICLogicalHBA(nic_phba, nullptr, nullptr, nullptr) == nullptr)
        pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "Failed to initialize NICLogicalHBA.\n");
  }
  return 0;
}

int VORI_update_nic_port_number(node* /*nic_phba*/, std::int32_t /*vg_port_number*/) { return 0; }

int VORI_enumerate_nic_domain(std::int32_t /*vg_port_number*/) { return 0; }
