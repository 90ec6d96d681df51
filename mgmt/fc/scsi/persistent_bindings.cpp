#include "fc/scsi/persistent_bindings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "base/lock_files.h"
#include "base/log.h"
#include "base/safe_file.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_settings.h"
#include "fc/scsi/lun_attributes.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/host.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/hba_queries.h"

namespace {

constexpr uint32_t kLogLocks = 0x1000;

/* Driver binding-list entries: bind types and flags. */
constexpr uint32_t kDriverByWwnn = 1, kDriverByWwpn = 2, kDriverByDid = 3, kDriverByAlpa = 4;
constexpr uint32_t kFlagMapped = 0x01, kFlagBound = 0x04, kFlag08 = 0x08, kFlag10 = 0x10, kFlagNoScsiId = 0x20,
                   kFlag40 = 0x40;
/* D_IDs of well-known fabric services, never nodes of the port. */
constexpr uint32_t kFabricDid = 0xFFFFFE, kNameServerDid = 0xFFFFFC;
/* Node-list types. */
constexpr uint32_t kNodeByDid = 0, kNodeByWwnn = 1, kNodeByWwpn = 2, kNodeByAlpa = 0x20, kNodeNoScsiId = 8;
constexpr uint32_t kNodeStateOwnPort = 0x08;

/* The current-bindings fetch asks for 255 entries in a list with room for
 * 256 (8,196 bytes); the node list's first fetch asks for one in room for
 * two (68 bytes). */
constexpr uint32_t kDriverListEntries = 255;
constexpr uint32_t kFirstNodeFetchEntries = 1;
constexpr uint32_t kMaxTargetId = 254;
constexpr uint32_t kAutoPbState = 4;
constexpr size_t kConfigChunk = 128;  // lines are read 127 characters at a time

std::mutex gConfigRewrite;

uint32_t DriverTypeOf(const HBA_NAME& port, HBA_HANDLE handle, uint32_t* type) {
  return GetDriverType(port, handle, type);
}

/* A driver binding list asking for `count` entries in room for `room`, or
 * null. `asked` bounds every walk of what the driver delivered. */
struct BindListBuffer {
  std::unique_ptr<uint8_t[]> bytes;
  FcpBindList* list = nullptr;
  uint32_t asked = 0;

  bool Allocate(uint32_t count, uint32_t room) {
    const size_t size = offsetof(FcpBindList, entry) + size_t{room} * sizeof(FcpBindListEntry);
    bytes.reset(new (std::nothrow) uint8_t[size]());
    list = reinterpret_cast<FcpBindList*>(bytes.get());
    asked = list != nullptr ? std::min(count, room) : 0;
    if (list != nullptr) list->count = count;
    return list != nullptr;
  }
  /* The entries delivered: the count the driver gave, never past the room. */
  uint32_t Delivered() const { return std::min(list->count, asked); }
};

void FillBinding(const FcpBindListEntry& d, FcpBindingEntry* e) {
  switch (d.bindType) {
    case kDriverByDid: e->Type = RM_BIND_BY_DID; e->d_id = d.did; break;
    case kDriverByWwnn: e->Type = RM_BIND_BY_WWNN; std::memcpy(e->wwnn, d.wwnn, 8); break;
    case kDriverByWwpn: e->Type = RM_BIND_BY_WWPN; std::memcpy(e->wwpn, d.wwpn, 8); break;
    case kDriverByAlpa: e->Type = RM_BIND_BY_ALPA; e->d_id = d.did; break;
    default: break;
  }
  e->targetID = d.scsiTargetId;
  e->pathID = e->lun = e->nodeState = 0;
}

bool IsNode(const FcpBindListEntry& d) {
  return (d.flags & (kFlagNoScsiId | kFlagBound)) != 0 && d.did != kFabricDid && d.did != kNameServerDid;
}

uint32_t NodeType(const FcpBindListEntry& d) {
  if ((d.flags & kFlagNoScsiId) != 0) return kNodeNoScsiId;
  switch (d.bindType) {
    case kDriverByWwnn: return kNodeByWwnn;
    case kDriverByWwpn: return kNodeByWwpn;
    case kDriverByAlpa: return kNodeByAlpa;
    default: return kNodeByDid;
  }
}

/* `text` into a 256-byte field, cut there and terminated. */
void PutCut(char (&field)[256], const std::string& text) {
  const size_t n = std::min(text.size(), sizeof field - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

/* The OS device path of a node. */
void NodeDevicePath(const char* portName, uint32_t driverType, FcpBindingEntry* e) {
  constexpr char kHostPrefix[] = "/sys/class/scsi_host/host";
  const std::string base(portName);
  const std::string bus = std::to_string(e->pathID), target = std::to_string(e->targetID);
  if ((e->nodeState & kNodeStateOwnPort) != 0) return PutCut(e->OSDeviceName, base);
  unsigned host = 0;
  const bool sysfs = driverType != fc::kDriverTypeDefault && base.rfind(kHostPrefix, 0) == 0 &&
                     std::sscanf(portName + sizeof kHostPrefix - 1, "%u", &host) == 1;
  if (!sysfs) return PutCut(e->OSDeviceName, base + bus + "," + target);
  char remote[fc::kOsDeviceNameBytes] = {};
  if (getSysfsTargetOSDeviceName(host, e->pathID, e->targetID, remote) == RM_STATUS_OK)
    return PutCut(e->OSDeviceName, base + "/device/" + remote);
  PutCut(e->OSDeviceName, base + "/device/target" + std::to_string(host) + ":" + bus + ":" + target);
}

/* The port's OS device name, read under its short-task lock. */
uint32_t PortDeviceName(const HBA_NAME& port, HBA_HANDLE handle, char (&name)[256]) {
  if (acquireHbaSemaphore(&port) != RM_STATUS_OK) {
    if ((Options.LOG_MODE & kLogLocks) != 0) rm_fprintf(LogFp, "GetAllNodeInfo: acquireHbaSemaphore failed ");
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  HBA_PORTATTRIBUTES attributes = {};
  HBA_STATUS status = HBA_GetAdapterPortAttributes(handle, 0, &attributes);
  if (status == HBA_STATUS_ERROR_STALE_DATA) {
    HBA_RefreshInformation(handle);
    status = HBA_GetAdapterPortAttributes(handle, 0, &attributes);
  }
  releaseHbaSemaphore(&port);
  if (status != HBA_STATUS_OK) return status;
  std::memcpy(name, attributes.OSDeviceName, sizeof name);
  name[sizeof name - 1] = '\0';
  return RM_STATUS_OK;
}

/* The driver's whole binding list: one entry's room first, then room for
 * what the driver reported and one more. */
uint32_t ReadDriverList(uint32_t board, BindListBuffer& buffer, FcpBindingList* callerList) {
  if (!buffer.Allocate(kFirstNodeFetchEntries, kFirstNodeFetchEntries + 1)) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  if (GetFcpBindList(static_cast<int>(board), buffer.list) == HBA_STATUS_OK) return RM_STATUS_OK;
  const uint32_t reported = buffer.list->count;
  if (reported >= fc::kMaxDriverBindEntries || !buffer.Allocate(reported + 1, reported + 1))
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  const HBA_STATUS status = GetFcpBindList(static_cast<int>(board), buffer.list);
  if (status == HBA_STATUS_OK) return RM_STATUS_OK;
  callerList->count = buffer.list->count;
  return status;
}

/* Bind-method bits to the driver's method number ("fcp-bind-method" counts
 * as the driver's bind types do), 0 for none. */
constexpr uint32_t kNoDriverMethod = 0;
uint32_t DriverMethod(uint32_t method) {
  switch (method) {
    case RM_BINDING_SUPPORT_WWNN: return kDriverByWwnn;
    case RM_BINDING_SUPPORT_WWPN: return kDriverByWwpn;
    case RM_BINDING_SUPPORT_DID: return kDriverByDid;
    case RM_BINDING_SUPPORT_ALPA: return kDriverByAlpa;
    default: return kNoDriverMethod;
  }
}

/* The file /etc/brfc.conf points to, a relative target taken from /etc. */
bool ConfigTarget(std::string* target) {
  char link[256] = {};
  const ssize_t n = readlink(fc::kDriverConfigLink, link, sizeof link - 1);
  if (n <= 0) return false;
  const std::string stored(link, static_cast<size_t>(n));
  *target = stored.front() == '/' ? stored : "/etc/" + stored;
  return true;
}

struct RewrittenConfig {
  std::string text;
  bool methodSeen = false, automapSeen = false;
};

/* The configuration with the board's two lines replaced. */
bool RewriteLines(FILE* in, uint32_t instance, uint32_t support, RewrittenConfig* out) {
  char methodName[64], automapName[64];
  std::snprintf(methodName, sizeof methodName, "brfc%u_fcp_bind_method", instance);
  std::snprintf(automapName, sizeof automapName, "brfc%u_automap", instance);
  const uint32_t method = DriverMethod(support & ~RM_BINDING_SUPPORT_AUTOMAP);
  const int automap = (support & RM_BINDING_SUPPORT_AUTOMAP) != 0 ? 1 : 0;
  char line[kConfigChunk];
  while (std::fgets(line, sizeof line, in) != nullptr) {
    const bool assignment = std::strchr(line, '=') != nullptr;
    char replaced[kConfigChunk + 64];
    const char* kept = line;
    if (IsCommentLine(line) || (out->methodSeen && out->automapSeen) || !assignment) {
    } else if (std::strstr(line, methodName) != nullptr) {
      out->methodSeen = true;
      if (method != kNoDriverMethod) {
        std::snprintf(replaced, sizeof replaced, "int %s = %u;\n", methodName, method);
        kept = replaced;
      }
    } else if (std::strstr(line, automapName) != nullptr) {
      out->automapSeen = true;
      std::snprintf(replaced, sizeof replaced, "int %s = %d;\n", automapName, automap);
      kept = replaced;
    }
    out->text += kept;
  }
  return std::ferror(in) == 0;
}

bool WriteText(const std::string& path, mode_t mode, const std::string& text) {
  return safe_file::Rewrite(path.c_str(), mode, [&](FILE* f) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}

/* The named lock all processes' rewrites of the configuration share. */
class ConfigLock : public lock_files::NamedLock {
 public:
  ConfigLock() : NamedLock(fc::kDriverConfigLock) {}
};

}  // namespace

bool IsCommentLine(const char* line) {
  if (line == nullptr) return false;
  line += std::strspn(line, " \t");
  return *line == '#';
}

uint32_t GetCurrentBindingSupport(HBA_NAME port, HBA_HANDLE handle, uint32_t* support) {
  if (support == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *support = 0;
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (IsTargetModeUsingBoardNum(board) != 0) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  uint32_t type = 0;
  uint32_t status = DriverTypeOf(port, handle, &type);
  if (status != RM_STATUS_OK) return status;
  uint32_t automap = 0, method = 0;
  if ((status = GetDriverParamValue(port, "automap", &automap)) != RM_STATUS_OK) return status;
  if ((status = GetDriverParamValue(port, "fcp-bind-method", &method)) != RM_STATUS_OK) return status;
  uint32_t bits = automap != 0 ? RM_BINDING_SUPPORT_AUTOMAP : 0;
  switch (method) {
    case kDriverByWwnn: bits |= RM_BINDING_SUPPORT_WWNN; break;
    case kDriverByWwpn: bits |= RM_BINDING_SUPPORT_WWPN; break;
    case kDriverByDid: bits |= RM_BINDING_SUPPORT_DID; break;
    case kDriverByAlpa: bits |= RM_BINDING_SUPPORT_ALPA; break;
    default: break;
  }
  *support = bits;
  return RM_STATUS_OK;
}

uint32_t GetLinuxBindingSupport() { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t Cvn_GetBindingSupport() { return RM_STATUS_OK; }
uint32_t Cvn_SetBindingSupport() { return RM_STATUS_OK; }

uint32_t SetLinuxBindingSupport(HBA_HANDLE, HBA_NAME port, uint32_t support) {
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  const uint32_t method = support & ~RM_BINDING_SUPPORT_AUTOMAP;
  if (method != 0 && DriverMethod(method) == kNoDriverMethod) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::string target;
  if (!ConfigTarget(&target)) return RM_STATUS_ERROR;

  std::lock_guard<std::mutex> inProcess(gConfigRewrite);
  ConfigLock acrossProcesses;
  if (!acrossProcesses.Held()) return RM_STATUS_ERROR;
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(fc::kDriverConfigLink, "r"), std::fclose);
  struct stat st {};
  if (!in || fstat(fileno(in.get()), &st) != 0) return RM_STATUS_ERROR;
  RewrittenConfig config;
  std::string old;
  {
    std::rewind(in.get());
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) old.append(chunk, n);
    std::rewind(in.get());
  }
  if (!RewriteLines(in.get(), adapters[board].brfcInstance, support, &config)) return RM_STATUS_ERROR;
  in.reset();
  const mode_t mode = st.st_mode & 07777;
  if (!WriteText(target + ".old", mode, old) || !WriteText(target, mode, config.text)) return RM_STATUS_ERROR;
  return config.methodSeen && config.automapSeen ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t GetCurrentPersistentBindings(HBA_NAME port, HBA_HANDLE handle, FcpBindingList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  uint32_t type = 0;
  const uint32_t status = DriverTypeOf(port, handle, &type);
  if (status != RM_STATUS_OK) return status;
  return GetUnixCurPersistentBindings(static_cast<uint32_t>(board), list);
}

uint32_t GetUnixCurPersistentBindings(uint32_t board, FcpBindingList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  BindListBuffer buffer;
  if (!buffer.Allocate(kDriverListEntries, kDriverListEntries + 1)) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  const HBA_STATUS status = GetFcpBindList(static_cast<int>(board), buffer.list);
  if (status != HBA_STATUS_OK) return status;
  const uint32_t delivered = buffer.Delivered();
  uint32_t taken = 0;
  for (uint32_t i = 0; i < delivered; ++i) {
    const FcpBindListEntry& d = buffer.list->entry[i];
    if ((d.flags & kFlagBound) == 0 || (d.flags & kFlagMapped) != 0) continue;
    if (taken < list->count) FillBinding(d, &list->entry[taken]);
    ++taken;
  }
  const bool fitted = taken <= list->count;
  list->count = taken;
  return fitted ? RM_STATUS_OK : RM_STATUS_ERROR_MORE_DATA;
}

void SetNodeState(uint32_t flags, uint32_t* state) {
  if (state == nullptr) return;
  if ((flags & kFlag40) != 0) *state |= 0x02;
  if ((flags & kFlag10) != 0) *state |= 0x04;
  if ((flags & kFlag08) != 0) *state |= 0x01 | 0x08;
  if ((flags & kFlagBound) != 0) *state |= 0x01 | 0x02 | ((flags & kFlagMapped) == 0 ? 0x10 : 0);
}

uint32_t GetAllNodeInfo(HBA_NAME port, HBA_HANDLE handle, FcpBindingList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  uint32_t type = 0;
  if (DriverTypeOf(port, handle, &type) != RM_STATUS_OK) return RM_STATUS_ERROR_GET_DRIVER_TYPE;
  return GetSolarisAllNodeInfo(port, static_cast<uint32_t>(board), list);
}

uint32_t GetSolarisAllNodeInfo(HBA_NAME port, uint32_t board, FcpBindingList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const HBA_HANDLE handle = findHbaByWwn(&port, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  char portName[256] = {};
  uint32_t status = PortDeviceName(port, handle, portName);
  uint32_t type = 0;
  if (status == RM_STATUS_OK) status = DriverTypeOf(port, handle, &type);
  CloseLocalAdapter(handle);
  if (status != RM_STATUS_OK) return status;

  BindListBuffer buffer;
  if ((status = ReadDriverList(board, buffer, list)) != RM_STATUS_OK) return status;
  const uint32_t delivered = buffer.Delivered();
  uint32_t nodes = 0;
  for (uint32_t i = 0; i < delivered; ++i) nodes += IsNode(buffer.list->entry[i]) ? 1 : 0;
  if (list->count < nodes) {
    list->count = nodes;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  uint32_t filled = 0;
  for (uint32_t i = 0; i < delivered; ++i) {
    const FcpBindListEntry& d = buffer.list->entry[i];
    if (!IsNode(d)) continue;
    FcpBindingEntry& e = list->entry[filled++];
    e.Type = NodeType(d);
    e.targetID = (d.flags & kFlagNoScsiId) != 0 ? 0 : d.scsiTargetId;
    e.pathID = e.lun = 0;
    e.d_id = d.did;
    std::memcpy(e.wwnn, d.wwnn, sizeof e.wwnn);
    std::memcpy(e.wwpn, d.wwpn, sizeof e.wwpn);
    e.nodeState = 0;
    SetNodeState(d.flags, &e.nodeState);
    NodeDevicePath(portName, type, &e);
  }
  list->count = filled;
  return RM_STATUS_OK;
}

uint32_t SetPersistentBindingsImmediate(HBA_NAME port, FcpBindingList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const HBA_HANDLE handle = findHbaByWwn(&port, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const uint32_t status = SetUnixPbindingsImmediate(port, handle, list);
  CloseLocalAdapter(handle);
  return status;
}

uint32_t SetUnixPbindingsImmediate(HBA_NAME port, HBA_HANDLE handle, FcpBindingList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t type = 0;
  const uint32_t status = DriverTypeOf(port, handle, &type);
  if (status != RM_STATUS_OK) return status;
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  for (uint32_t i = 0; i < list->count; ++i) {
    FcpBindingEntry& e = list->entry[i];
    char kind = 0;
    const void* id = nullptr;
    switch (e.Type) {
      case RM_BIND_BY_DID: kind = 'D'; id = &e.d_id; break;
      case RM_BIND_BY_WWNN: kind = 'N'; id = e.wwnn; break;
      case RM_BIND_BY_WWPN: kind = 'P'; id = e.wwpn; break;
      case RM_BIND_BY_ALPA: kind = 'A'; id = &e.d_id; break;
      default: break;
    }
    if (id == nullptr) {
      e.nodeState = RM_STATUS_ERROR;
      continue;
    }
    errno = 0;
    if (AddBind(board, kind, id, e.targetID) == 0) {
      e.nodeState = RM_STATUS_OK;
      continue;
    }
    /* A failure without an error number we know (the driver's bind call
     * answers "not supported" without one) leaves the entry's result as it
     * was, so a result the stored part gives is not overwritten by it. */
    switch (errno) {
      case EBUSY: e.nodeState = RM_STATUS_ERROR_BOUND_TO_DIFF_SCSI_ID; break;
      case ENOENT: e.nodeState = RM_STATUS_ERROR_SCSI_ID_BOUND; break;
      case EIO: e.nodeState = RM_STATUS_ERROR_RESOURCE_ALLOCATION; break;
      case EINVAL: e.nodeState = RM_STATUS_ERROR_WRONG_BIND_TYPE; break;
      default: break;
    }
  }
  return RM_STATUS_OK;
}

uint32_t GetRangeValue(HBA_NAME port, HBA_HANDLE handle, BindingRange* range) {
  if (range == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  uint32_t type = 0;
  const uint32_t status = DriverTypeOf(port, handle, &type);
  if (status != RM_STATUS_OK) return status;
  if (type == fc::kDriverTypeDefault || type == fc::kDriverTypeNewer || type == fc::kDriverTypeNewerOnOlderHost)
    *range = BindingRange{{0, 0, 0, kMaxTargetId, 0, 0, 0}};
  return RM_STATUS_OK;
}

uint32_t AutoPBState(uint32_t* state) {
  if (state == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *state = kAutoPbState;
  return RM_STATUS_OK;
}

uint32_t AutoPBConfigure() { return RM_STATUS_ERROR_NOT_SUPPORTED; }

namespace {
constexpr uint32_t kLogBindings = 0x2;

void LogBindingEntry(const char* side, const FcpBindingEntry& e) {
  rm_fprintf(LogFp,
             "\nSwapBindingData(%s): Type=%08lx, pathID=%08lx, targetID=%08lx, lun=%08lx,nodeState=%08lx, d_id=%08lx",
             side, static_cast<unsigned long>(e.Type), static_cast<unsigned long>(e.pathID),
             static_cast<unsigned long>(e.targetID), static_cast<unsigned long>(e.lun),
             static_cast<unsigned long>(e.nodeState), static_cast<unsigned long>(e.d_id));
  rm_fprintf(LogFp, "\n");
  for (uint8_t b : e.wwnn) rm_fprintf(LogFp, "%02x:", b);
  rm_fprintf(LogFp, "\n");
  for (uint8_t b : e.wwpn) rm_fprintf(LogFp, "%02x:", b);
}

HBA_WWN WwnOf(const HBA_NAME& port) {
  HBA_WWN wwn;
  std::memcpy(wwn.wwn, port.wwn, sizeof wwn.wwn);
  return wwn;
}
bool TargetMode(HBA_NAME port) { return IsTargetModeUsingWWN(&port) != 0; }
}  // namespace

uint32_t Cvn_GetBindingCapability(HBA_HANDLE handle, HBA_NAME port, HBA_BIND_CAPABILITY* capability) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_GetBindingCapability(handle, WwnOf(port), capability);
}

uint32_t Cvn_GetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME port, HBA_FCPBINDING2* list) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_GetPersistentBindingV2(handle, WwnOf(port), list);
}

uint32_t Cvn_SetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME port, const HBA_FCPBINDING2* list) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_SetPersistentBindingV2(handle, WwnOf(port), list);
}

uint32_t Cvn_RemovePersistentBinding(HBA_HANDLE handle, HBA_NAME port, const HBA_FCPBINDING2* list) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_RemovePersistentBinding(handle, WwnOf(port), list);
}

uint32_t Cvn_RemoveAllPersistentBindings(HBA_HANDLE handle, HBA_NAME port) {
  if (TargetMode(port)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  return HBA_RemoveAllPersistentBindings(handle, WwnOf(port));
}

extern "C" uint32_t SwapBindingData(FcpBindingEntry* destination, const FcpBindingEntry* source, uint32_t length) {
  constexpr uint32_t kSwapped = 1;
  if (destination == nullptr || source == nullptr) return kSwapped;
  const uint32_t entries = length / sizeof(FcpBindingEntry);
  const bool swap = gHostEndian == 0;
  const bool log = (Options.LOG_MODE & kLogBindings) != 0;
  const auto word = [swap](uint32_t v) { return swap ? __builtin_bswap32(v) : v; };
  if (log)
    rm_fprintf(LogFp, "\nSwapBindingData: nLength = %08lx, NumEntries=%08lx", static_cast<unsigned long>(length),
               static_cast<unsigned long>(entries));
  for (uint32_t i = 0; i < entries; ++i) {
    const FcpBindingEntry s = source[i];
    FcpBindingEntry d = s;
    d.Type = word(s.Type);
    d.pathID = word(s.pathID);
    d.targetID = word(s.targetID);
    d.lun = word(s.lun);
    d.d_id = word(s.d_id);
    d.nodeState = word(s.nodeState);
    if (swap) std::reverse_copy(s.fcpLun, s.fcpLun + 8, d.fcpLun);
    if (log) {
      LogBindingEntry("SOURCE", s);
      LogBindingEntry("DEST", d);
    }
    destination[i] = d;
  }
  return kSwapped;
}
