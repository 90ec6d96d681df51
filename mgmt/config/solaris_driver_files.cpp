/* The Solaris driver's parameters: its lists, the change in the running
 * driver and the permanent changes in its configuration files. */
#include "config/solaris_driver_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/registered_table.h"
#include "base/shared_services.h"
#include "config/driver_param_lists.h"
#include "config/driver_param_text.h"
#include "config/driver_params.h"
#include "config/linux_driver_files.h"
#include "config/running_driver_params.h"
#include "config/solaris_conf_image.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/os_version.h"
#include "fc/params/driver_params_table.h"
#include "fc/params/driver_settings.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/log.h"
#include "mavrik/status.h"

namespace {

using namespace config;
using namespace config::solaris;

/* The driver-information record as the Solaris driver interface fills
 * it: the driver type at 1, the driver name at 24 (16 characters, over
 * the record's name and the first driver bytes). */
constexpr size_t kRecordType = 1, kRecordName = 24, kRecordNameBytes = 16;
constexpr uint8_t kRecordVersion = 2;
constexpr uint8_t kTypeFc = 20, kTypeXs = 22;
static_assert(sizeof(VRK_DRV_INFO) == 148);
static_assert(offsetof(VRK_DRV_INFO, recordTag) == kRecordType);
static_assert(offsetof(VRK_DRV_INFO, drvName) == kRecordName);
static_assert(kRecordName + kRecordNameBytes <= sizeof(VRK_DRV_INFO));

constexpr const char* kLegacyRelease = "5.10";
constexpr size_t kOsTextBytes = 64;
/* The one setting taken without an entry in the driver's table. */
constexpr std::string_view kForceAttach = "ddi-forceattach";

constexpr SolarisHostServices kLibraryServices = {.driverInfo = VRK_GetDrvInfo, .osVersion = CRM_GetOsVersionStr};
constinit RegisteredTable<SolarisHostServices> registered(kLibraryServices);

/* The driver of a board as its driver-information record names it. */
struct DriverName {
  uint32_t kind = kKindDefault;
  std::string reported; /* the record's name */
};

bool ReadDriverName(int board, DriverName* driver) {
  VRK_DRV_INFO info{};
  info.version = kRecordVersion;
  if (registered.Get().driverInfo(board, &info) != 0) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
  const uint8_t type = bytes[kRecordType];
  driver->kind = type == kTypeFc ? kKindFc : type == kTypeXs ? kKindXs : kKindDefault;
  const char* name = reinterpret_cast<const char*>(bytes + kRecordName);
  driver->reported.assign(name, strnlen(name, kRecordNameBytes));
  return true;
}

/* The port's driver, its files and their layout. */
struct DriverFiles {
  int board = -1;
  uint32_t kind = kKindDefault;
  std::string name, legacy;
  bool legacyLayout = false;

  const std::string& FileA() const { return legacyLayout ? legacy : name; }
  /* File B, under the newer layout, when it is not file A itself. */
  bool HasFileB() const {
    return !legacyLayout && std::strcmp(PathOf(kind, name), PathOf(kind, legacy)) != 0;
  }
};

uint32_t LearnDriver(HBA_NAME port, DriverFiles* files) {
  files->board = CvnGetBoardNumber(&port);
  if (files->board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  DriverName driver;
  if (!ReadDriverName(files->board, &driver)) return RM_STATUS_ERROR;
  files->kind = driver.kind;
  files->name = driver.kind == kKindDefault ? std::string(kDefaultDriver) : driver.reported;
  files->legacy = files->name + std::string(kLegacySuffix);
  char text[kOsTextBytes] = {};
  const uint32_t os = registered.Get().osVersion(text, sizeof text);
  files->legacyLayout = os == 0 || std::strstr(text, kLegacyRelease) != nullptr;
  return RM_STATUS_OK;
}

/* File A's image and, when the driver has one, file B's. */
struct Images {
  ConfImage a, b;
  bool haveB = false;
};

uint32_t LoadImages(const DriverFiles& files, Images* images) {
  if (const uint32_t status = ReadImage(files.kind, files.FileA(), &images->a); status != RM_STATUS_OK)
    return status;
  images->haveB = files.HasFileB();
  if (!images->haveB) return RM_STATUS_OK;
  return ReadImage(files.kind, files.legacy, &images->b);
}

/* Writes file B when it changed, then file A: file A's failure, else
 * file B's, else RM_STATUS_OK. */
uint32_t WriteImages(const DriverFiles& files, const Images& images, bool changedB) {
  uint32_t statusB = RM_STATUS_OK;
  if (changedB) statusB = WriteImage(images.b, files.kind, files.legacy);
  const uint32_t statusA = WriteImage(images.a, files.kind, files.FileA());
  return statusA != RM_STATUS_OK ? statusA : statusB;
}

/* Whether the text's value was written with "0x". */
bool TextHasHex(const char* text) {
  const char* equals = std::strchr(text, '=');
  return equals != nullptr && equals[1] == '0' && equals[2] == 'x';
}

/* The change on one board (-1: on the port), against its own table. */
uint32_t ChangeOnBoard(int board, HBA_NAME port, const char* text) {
  std::vector<DriverParam> table(fc::kMaxDriverParams);
  uint32_t count = 0;
  if (const uint32_t status = GetCfgParamUnix(board, port, table.data(), &count); status != RM_STATUS_OK)
    return status;
  const std::optional<uint32_t> value = ParamValue(text);
  if (!value) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  const int at = FindParam(table.data(), count, ParamName(text));
  if (at < 0) return RM_STATUS_ERROR_DRVPARAM_BAD_NAME;
  const DriverParam& record = table[static_cast<size_t>(at)];
  if (SolarisClass(record.dyn) == 0) return RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC;
  if (*value < record.low || *value > record.high) return RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE;
  return SetCfgParamUnix(board, port, static_cast<uint32_t>(at), *value);
}

/* Whether board `board` is served by the driver named `driver`. */
bool SameDriver(int board, const std::string& driver) {
  DriverName other;
  return ReadDriverName(board, &other) && other.reported == driver;
}

uint32_t ChangeOnBoardsOfTheDriver(HBA_NAME port, const char* text) {
  const int own = CvnGetBoardNumber(&port);
  if (own < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  DriverName driver;
  if (!ReadDriverName(own, &driver)) return RM_STATUS_ERROR;
  return ChangeOnEveryBoard("SdpSolarisDynamic", [&](int board) {
    if (board != own && !SameDriver(board, driver.reported)) return uint32_t{RM_STATUS_OK};
    return ChangeOnBoard(board, port, text);
  });
}

/* The change of a permanent operation, with the table it was checked
 * against. */
struct FileChange {
  NamedChange named;
  ParamChange change;
};

uint32_t ReadFileChange(HBA_NAME port, const char* text, std::string_view withoutRecord, FileChange* change) {
  if (const uint32_t status = ReadChange(port, text, &change->named, withoutRecord); status != RM_STATUS_OK)
    return status;
  ParamChange& to = change->change;
  to.value = change->named.value;
  to.hex = TextHasHex(text);
  if (change->named.record == nullptr) {
    to.param = withoutRecord;
  } else {
    to.param = RecordName(*change->named.record);
    to.def = change->named.record->def;
  }
  return RM_STATUS_OK;
}

/* The port's table into gDriverParamsBuf1 as `list` keeps it. */
uint32_t StoreList(ParamList list, HBA_NAME port, uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::vector<DriverParam> table(fc::kMaxDriverParams);
  uint32_t read = 0;
  if (const uint32_t status = GetCfgParamUnix(-1, port, table.data(), &read); status != RM_STATUS_OK) {
    *count = 0;
    return status;
  }
  *count = StoreParamList(list, table.data(), read);
  return RM_STATUS_OK;
}

/* The slots of an exported image as lines (each up to its NUL, within its
 * slot). */
ConfImage ImageOfSlots(uint32_t lineCount, size_t slots, uint32_t slotLength, const char* lines,
                       const uint8_t* states) {
  ConfImage image;
  image.fileLines = lineCount;
  for (size_t i = 0; i < slots; ++i) {
    const char* at = lines + i * slotLength;
    image.lines.emplace_back(at, strnlen(at, slotLength));
    image.states.push_back(states[i]);
  }
  return image;
}

}  // namespace

void RegisterSolarisHostServices(const SolarisHostServices* services) { registered.Register(services); }

uint32_t GetDriverParamsSolaris(HBA_NAME portName, uint32_t* count) {
  return StoreList(ParamList::kSolarisAdapter, portName, count);
}

uint32_t GetDriverParamsGlobalSolaris(HBA_NAME portName, uint32_t* count) {
  if (const uint32_t status = StoreList(ParamList::kSolarisGlobal, portName, count); status != RM_STATUS_OK)
    return status;
  DriverFiles files;
  if (const uint32_t status = LearnDriver(portName, &files); status != RM_STATUS_OK) return status;
  Images images;
  if (ReadImage(files.kind, files.FileA(), &images.a) != RM_STATUS_OK) return RM_STATUS_OK;  // the defaults stand
  images.haveB = files.HasFileB();
  if (images.haveB) {
    if (const uint32_t status = ReadImage(files.kind, files.legacy, &images.b); status != RM_STATUS_OK) return status;
  }
  const auto lock = LockDriverParamTable();
  for (uint32_t i = 0; i < *count; ++i) {
    DriverParam& record = gDriverParamsBuf1[i];
    const std::string_view param = RecordName(record);
    std::optional<uint32_t> value = GlobalValue(images.a, files.name, param);
    if (!value && images.haveB) value = GlobalValue(images.b, files.name, param);
    if (value) record.cur = *value;
  }
  return RM_STATUS_OK;
}

uint32_t SetDriverParamSolaris(HBA_NAME portName, const char* text, uint32_t flags) {
  const uint32_t status = SdpSolarisDynamic(portName, text, flags);
  const bool permanent = (flags & DP_SET_PERMANENT) != 0;
  /* A parameter the running driver cannot change can still be made
   * permanent. */
  if (status != RM_STATUS_OK && !(status == RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC && permanent)) return status;
  if (!permanent) return status;
  return (flags & DP_SET_ALL_ADAPTERS) != 0 ? SdpSolarisPermGlobal(portName, text)
                                            : SdpSolarisPermSpecific(portName, text);
}

uint32_t SdpSolarisDynamic(HBA_NAME portName, const char* text, uint32_t flags) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if ((flags & DP_SET_ALL_ADAPTERS) != 0) return ChangeOnBoardsOfTheDriver(portName, text);
  /* One port: its own table, whatever the other boards hold. */
  if (IsCorvaneHBA(portName) == 0) return RM_STATUS_OK;
  return ChangeOnBoard(-1, portName, text);
}

uint32_t SdpSolarisPermGlobal(HBA_NAME portName, const char* text) {
  FileChange change;
  if (const uint32_t status = ReadFileChange(portName, text, kForceAttach, &change); status != RM_STATUS_OK)
    return status;
  DriverFiles files;
  if (const uint32_t status = LearnDriver(portName, &files); status != RM_STATUS_OK) return status;
  Images images;
  if (const uint32_t status = LoadImages(files, &images); status != RM_STATUS_OK) return status;
  const bool changedB = images.haveB && ResetToDefault(&images.b, files.name, change.change);
  SetGlobal(&images.a, files.name, change.change, !files.legacyLayout);
  return WriteImages(files, images, changedB);
}

uint32_t SdpSolarisPermSpecific(HBA_NAME portName, const char* text) {
  FileChange change;
  if (const uint32_t status = ReadFileChange(portName, text, {}, &change); status != RM_STATUS_OK) return status;
  DriverFiles files;
  if (const uint32_t status = LearnDriver(portName, &files); status != RM_STATUS_OK) return status;
  Images images;
  if (const uint32_t status = LoadImages(files, &images); status != RM_STATUS_OK) return status;
  const HBA_HANDLE handle = findHbaByWwn(&portName, 1);
  if (handle == 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  CloseLocalAdapter(handle);
  if (static_cast<size_t>(files.board) >= std::size(adapters)) return RM_STATUS_ERROR_INVALID_HANDLE;
  const uint64_t instance = adapters[files.board].brfcInstance;
  const bool changedB = images.haveB && DropInstance(&images.b, files.name, change.change.param, instance);
  SetInstance(&images.a, files.name, change.change, instance);
  return WriteImages(files, images, changedB);
}

uint32_t SolarisReadConfFile(uint32_t* lineCount, uint32_t* slotLength, char** lines, uint8_t** states,
                             uint32_t extraSlots, uint32_t kind, const char* name) {
  if (lineCount == nullptr || slotLength == nullptr || lines == nullptr || states == nullptr || name == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  ConfImage image;
  if (const uint32_t status = ReadImage(kind, name, &image); status != RM_STATUS_OK) return status;
  uint32_t status = RM_STATUS_OK, count = 0, slot = 0;
  char* buffer = ToLineArray(image.lines, 1, &count, &slot, &status, extraSlots);
  if (buffer == nullptr) return status;
  auto* bytes = static_cast<uint8_t*>(std::calloc(std::max<size_t>(size_t{count} + extraSlots, 1), 1));
  if (bytes == nullptr) {
    std::free(buffer);
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }
  std::memset(bytes, SOLARIS_LINE_PENDING, count);
  *lineCount = count;
  *slotLength = slot;
  *lines = buffer;
  *states = bytes;
  return RM_STATUS_OK;
}

uint32_t SolarisWriteConfFile(uint32_t lineCount, uint32_t extraSlots, uint32_t slotLength, char* lines,
                              uint8_t* states, uint32_t kind, const char* name) {
  const std::unique_ptr<char, void (*)(void*)> ownedLines(lines, std::free);
  const std::unique_ptr<uint8_t, void (*)(void*)> ownedStates(states, std::free);
  const uint64_t slots = uint64_t{lineCount} + extraSlots;
  if (name == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (slots > 0 && (lines == nullptr || states == nullptr || slotLength == 0 ||
                    slots > std::numeric_limits<size_t>::max() / slotLength))
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return WriteImage(ImageOfSlots(lineCount, static_cast<size_t>(slots), slotLength, lines, states), kind, name);
}
