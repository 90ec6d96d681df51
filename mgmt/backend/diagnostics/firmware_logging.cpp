/* The firmware's extended trace facility (the ExtFATData group: its
 * capabilities, logging modules and modes, the logging actions and the
 * ARM log) and the FAT data (the FATData group). Mode settings live in the
 * firmware: every read and write fetches the current configuration. */
#include "backend/diagnostics/firmware_logging.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "backend/diagnostics/extfat_records.h"
#include "backend/command/fat_records.h"
#include "backend/firmware/flash_upgrade.h"
#include "backend/command/ioctl_builders.h"
#include "backend/drivers/driver_channels.h"
#include "base/output_file.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/command/startup_steps.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_api.h"
#include "vori/vori_backend_status.h"

using vori_props::Allocate;
using vori_props::AnswerText;
using vori_props::Buffer;
using vori_props::FieldText;
using vori_props::Group;
using vori_props::Le32;
using vori_props::PutLe32;
using vori_props::Read;
using vori_props::Write;

namespace {

// Byte sizes of the firmware records, held at 20, 40, 16 and 64 by the assertions in
// extfat_records.h. The first module record starts at byte 20, and a module's first mode record 40
// bytes after the module's own start.
constexpr std::size_t kConfigHeader = sizeof(EXT_FAT_CONFIG_PARAMS);
constexpr std::size_t kModuleHeader = sizeof(EXT_FAT_MODULE);
constexpr std::size_t kModeSize = sizeof(EXT_FAT_MODE);
constexpr std::size_t kTraceRecord = sizeof(ARM_TRACE_RECORD);
/* The mode instances the tree keeps per module. */
constexpr std::uint32_t kModeInstances = 2;
// Disabling is a trace level like any other: set_extfat_modes writes this value into the selected
// mode records in place of the caller's level.
constexpr std::uint32_t kTraceDisabled = 255;
// Data bytes asked for in one FAT read. CopyFatLog sizes its record once for this many, so no
// piece may be larger.
constexpr std::uint32_t kFatPiece = 64000;
/* A manage-FAT record of `n` data bytes: the command sends 20 + n bytes. */
constexpr std::size_t FatRecordSize(std::uint32_t n) { return sizeof(IOCTL_COMMON_MANAGE_FAT_PARAMS) + n; }
/* The first bytes of a FAT log that its file leaves out. */
constexpr std::uint32_t kFatSkipped = 4;
// The flash object whose size tells whether a VORI_VG_TYPE_TESSALY adapter holds FAT data; other
// adapters are asked for the size of their FAT log.
constexpr char kDumpObject[] = "/dbg/dump.bin";
/* Ceilings on what the firmware's answers may make a call read: a
 * misbehaving adapter that never says "done", or claims a size of
 * gigabytes, ends the action with its failure status instead of keeping
 * the model's lock and filling memory or the disk. */
constexpr std::uint32_t kMaxTraceRecords = 256 * 1024;        // 16 MiB of trace records
// Checked before each piece is appended. Passing it fails the read and empties the table, so no
// partial table is handed on.
constexpr std::size_t kMaxStringTable = 4 * 1024 * 1024;      // bytes
// Unlike the two ceilings above, this one does not fail the action: do_RetrieveFATData cuts a
// larger size down to it and copies that much of the log.
constexpr std::uint32_t kMaxFatLog = 16 * 1024 * 1024;        // bytes
// Indexed by the mode byte of a record. set_extfat_modes selects records by comparing "UART" and
// "RAM" with the Mode property written from here, so the spellings must stay in step.
constexpr const char* kModeNames[] = {"UART", "RAM", "NVRAM", "TFTP"};

/* Where the commands of an adapter go. */
struct Target {
  node* vg = nullptr;
  // Port number of the iSCSI or NIC function that was found, even when the domain and port below
  // belong to another group.
  std::int32_t vg_port_number = 0;
  // This and phba_port come from the routing group: `own` when the caller gave one, else the
  // function itself.
  std::uint32_t domain = 0;
  std::uint32_t phba_port = 0;
  std::int32_t chip = 0;
};

/* The adapter's first iSCSI function, else its first NIC function, with
 * that group's domain and port, or those of `own` when it is given.
 * Return: false when the adapter has neither. */
bool TargetOf(node* vg, node* own, Target* t) {
  if (vg == nullptr) return false;
  node* f = get_first_instance(vg, "iSCSIPhysicalHBA");
  if (f == nullptr) f = get_first_instance(vg, "NICPhysicalHBA");
  if (f == nullptr) return false;
  // `own` replaces the domain and the port, not the port number, so the adapter needs an iSCSI or
  // NIC function even when `own` is given.
  node* route = own != nullptr ? own : f;
  *t = Target{vg, get_port_number(f), get_domain_id(route), get_phba_port_number(route), get_vg_instance(vg)};
  return true;
}

/* The instance's group name without its number (ExtFATMode3 names
 * ExtFATMode). */
std::string TypeOf(node* instance) {
  // Strips digits from the end until another character is met, so a number of several digits goes
  // too: ExtFATMode12 gives ExtFATMode.
  std::string name = instance->node_name;
  while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
  return name;
}

// The zero-based place of an instance among the siblings of its type, found by walking from the
// parent's first one; the third ExtFATMode gives 2. It serves as the index of the firmware record,
// which holds because BuildModules creates the instances in record order. A null or parentless
// node gives 0, and one the walk does not meet gives the number of siblings.
std::uint32_t PositionIn(node* instance) {
  if (instance == nullptr || instance->parent == nullptr) return 0;
  const std::string type = TypeOf(instance);
  std::uint32_t k = 0;
  for (node* n = get_first_instance(instance->parent, type.c_str()); n != nullptr && n != instance;
       n = vori_next_instance(n))
    ++k;
  return k;
}

/* The capabilities record of `parameter_type` into a new buffer.
 * Return: 0, else the command's status (nothing set). */
VORI_status_t GetCapabilities(const Target& t, std::uint32_t parameter_type, Buffer* out) {
  Buffer buf = Allocate(VORI_EXTFAT_BUFFER_SIZE);
  if (buf == nullptr) return VORI_STATUS_FAILURE;
  // One buffer carries both request and reply: the first word names the wanted configuration, and
  // after the command the record is read from byte 0 of the same memory.
  PutLe32(buf.get(), parameter_type);
  const VORI_status_t rc =
      ioctl_get_extfat_capabilites(t.vg_port_number, buf.get(), VORI_EXTFAT_BUFFER_SIZE, t.domain, t.phba_port, t.chip);
  // The buffer changes hands on success alone, so after a failure the caller's pointer is what it
  // was before.
  if (rc == VORI_STATUS_SUCCESS) *out = std::move(buf);
  return rc;
}

// Sends the whole 64,000-byte record, not a single mode. `config` must therefore be a complete
// record from GetCapabilities, changed in place where needed, or the settings of the other modules
// would be overwritten as well.
VORI_status_t SetCapabilities(const Target& t, std::uint8_t* config) {
  return ioctl_set_extfat_capabilites(t.vg_port_number, config, VORI_EXTFAT_BUFFER_SIZE, t.domain, t.phba_port,
                                      t.chip);
}

// The caller must have checked that j is below the module's num_modes and that the record lies
// inside the buffer. The bytes are copied out because mode records need not be aligned for their
// 64-bit field: module 0 starts at byte 20, so its mode 1 is at 20 + 40 + 16 = 76.
EXT_FAT_MODE ModeAt(const std::uint8_t* config, std::size_t module_offset, std::uint32_t j) {
  EXT_FAT_MODE m{};
  std::memcpy(&m, config + module_offset + kModuleHeader + j * kModeSize, sizeof m);
  return m;
}

std::string SupportedModesText(std::uint32_t modes) {
  // The two low bits alone decide, so further bits do not disturb the text: 7 still gives
  // "UART,RAM", while 4 gives "Unknown".
  switch (modes & 3u) {
    case 1:
      return "UART";
    case 2:
      return "RAM";
    case 3:
      return "UART,RAM";
    default:
      return "Unknown";
  }
}

/* The ExtFATData values of a capabilities record. */
int WriteCapabilities(node* ext, const std::uint8_t* config, bool with_module_count) {
  EXT_FAT_CONFIG_PARAMS c{};
  std::memcpy(&c, config, sizeof c);
  // The results are OR-ed together, so a write that fails does not keep the later properties from
  // being written.
  int rc = 0;
  rc |= set_prop_val(ext, "MaxLogEntries", "%" PRIu32, c.max_log_entries);
  rc |= set_prop_val(ext, "LogEntrySize", "%" PRIu32, c.log_entry_size);
  rc |= Write(ext, "LoggingType",
              c.logging_type == 0   ? "synchronous"
              : c.logging_type == 1 ? "asynchronous"
                                    : "Unknown");
  rc |= set_prop_val(ext, "MaxLoggingFunctions", "%u", static_cast<unsigned>(c.max_logging_functions));
  rc |= set_prop_val(ext, "MaxLoggingPorts", "%u", static_cast<unsigned>(c.max_logging_ports));
  rc |= Write(ext, "SupportedModes", SupportedModesText(c.supported_modes));
  // BuildModules creates instances to go with the count, so the count is written along with it;
  // WriteDefaults touches existing instances alone and leaves the count as it is.
  if (with_module_count) rc |= set_prop_val(ext, "NumberOfModules", "%" PRIu32, c.num_modules);
  return rc;
}

/* TraceLevel, PortMask and PCIFunctionMask (and, with `with_mode`, Mode)
 * of a mode instance from its record. */
int WriteMode(node* mode_group, const EXT_FAT_MODE& m, bool with_mode) {
  int rc = 0;
  // A mode byte of 4 or more has no name here: Mode keeps its old text while the three settings
  // below are still written.
  if (with_mode && m.mode < std::size(kModeNames)) rc |= Write(mode_group, "Mode", kModeNames[m.mode]);
  rc |= set_prop_val(mode_group, "TraceLevel", "%" PRIu32, m.trace_level);
  // Both masks are written as "0x" and hexadecimal digits, the form MaskTextOk demands of a
  // written value; a port mask of 10 reads "0xa".
  rc |= set_prop_val(mode_group, "PortMask", "0x%x", static_cast<unsigned>(m.port_mask));
  rc |= set_prop_val(mode_group, "PCIFunctionMask", "0x%llx", static_cast<unsigned long long>(m.function_mask));
  return rc;
}

// Fills a module instance from the record at `offset`, whose 40 header bytes the caller must have
// checked to lie inside the buffer. The results of the two writes are dropped, so a failed one
// does not stop the caller's walk.
void WriteModule(node* module, const std::uint8_t* config, std::size_t offset) {
  EXT_FAT_MODULE m{};
  std::memcpy(&m, config + offset, sizeof m);
  Write(module, "ModuleString", FieldText(reinterpret_cast<const std::uint8_t*>(m.module_str), sizeof m.module_str));
  set_prop_val(module, "ModuleId", "%" PRIu32, m.module_id);
}

// The step from one module record to the next. A module without modes still takes the room of one:
// 0 or 1 modes give 56 bytes, 2 give 72 and 4 give 104. Callers test num_modes against
// VORI_EXTFAT_MAX_MODES first, so a wild count never reaches the sum.
std::size_t RecordLength(std::uint32_t num_modes) { return kModuleHeader + kModeSize * std::max<std::uint32_t>(num_modes, 1); }

/* The module and mode instances from the default configuration. */
VORI_status_t BuildModules(node* ext, const std::uint8_t* config) {
  // The count is the firmware's word, so the loop below is also bounded by the buffer and not by
  // this number alone.
  const std::uint32_t modules = Le32(config + offsetof(EXT_FAT_CONFIG_PARAMS, num_modules));
  std::size_t offset = kConfigHeader;
  for (std::uint32_t i = 0; i < modules; ++i) {
    // Running out of buffer ends the walk without an error; the instances made so far stay, and
    // the result is success.
    if (offset + kModuleHeader > VORI_EXTFAT_BUFFER_SIZE) break;
    node* module = initialize_ExtFATModule(ext, nullptr, nullptr, nullptr);
    if (module == nullptr) return VORI_STATUS_FAILURE;
    WriteModule(module, config, offset);
    const std::uint32_t n = Le32(config + offset + offsetof(EXT_FAT_MODULE, num_modes));
    // The module instance already exists at this point. With an unusable mode count it stays
    // without mode instances, and the walk ends because the next record's place cannot be worked
    // out.
    if (n > VORI_EXTFAT_MAX_MODES || offset + RecordLength(n) > VORI_EXTFAT_BUFFER_SIZE) break;
    // The number of instances is fixed, whatever the record holds: with n = 1 the second instance
    // exists but gets no values, and with n = 4 the last two mode records have no instance.
    for (std::uint32_t j = 0; j < kModeInstances; ++j) {
      node* mode = initialize_ExtFATMode(module, nullptr, nullptr, nullptr);
      if (mode == nullptr) return VORI_STATUS_FAILURE;
      if (j < n) WriteMode(mode, ModeAt(config, offset, j), true);
    }
    // A module without modes is the last one built; its two mode instances are there, without
    // values.
    if (n == 0) break;
    // With two modes in each module the records start at 20, 92 and 164.
    offset += RecordLength(n);
  }
  return VORI_STATUS_SUCCESS;
}

/* The groups above a mode instance. */
struct ModePath {
  // Filled from the bottom up: the mode's parent is the module, the module's parent ExtFATData,
  // and the parent of that the adapter that commands are sent to.
  node* mode = nullptr;
  node* module = nullptr;
  node* ext = nullptr;
  node* vg = nullptr;
};
// The first test covers the levels that are dereferenced, the last one the adapter. *p may already
// be partly filled when the result is false, so it is to be used after a true result alone.
bool PathOf(node* mode_group, ModePath* p) {
  if (mode_group == nullptr || mode_group->parent == nullptr || mode_group->parent->parent == nullptr) return false;
  p->mode = mode_group;
  p->module = mode_group->parent;
  p->ext = p->module->parent;
  p->vg = p->ext->parent;
  return p->vg != nullptr;
}

bool Given(const char* param) {
  // A parameter counts as left out when it is empty or starts with the marker byte. The cast keeps
  // the comparison right where char is signed, since a byte above 127 would otherwise turn
  // negative.
  return param[0] != '\0' && static_cast<unsigned char>(param[0]) != VORI_PARAM_ABSENT;
}

/* A mask text: "0x" or "0X" and hexadecimal digits. Return: false with
 * status 6 and its message. */
bool MaskTextOk(const char* value) {
  if (std::strncmp(value, "0x", 2) != 0 && std::strncmp(value, "0X", 2) != 0) {
    vori_set_last_status(VORI_STATUS_INVALID_VALUE, "Invalid value. Value should be in hex-decimal format.");
    return false;
  }
  const char* digits = value + 2;
  if (is_hex(digits, static_cast<int>(std::strlen(digits))) == 0) {
    vori_set_last_status(VORI_STATUS_INVALID_VALUE, "Invalid value. The valid values are 0-9, a-f and A-F.");
    return false;
  }
  return true;
}

/* 2 to the power `bits`, minus 1. */
std::uint64_t AllOnes(unsigned long bits) { return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1; }

/* The change a mode property write makes to its record. */
struct ModeChange {
  enum class Field : std::uint8_t { kTraceLevel, kPortMask, kFunctionMask } field = Field::kTraceLevel;
  // Wide enough for the function mask; Apply narrows it to the width of the field it changes.
  std::uint64_t value = 0;
};

/* Checks a written value against the limits of ExtFATData. Return: 0
 * with *change set; 1; 6 (message set). */
VORI_status_t ParseModeValue(node* ext, const char* property_name, const char* value, ModeChange* change) {
  char functions_text[VORI_VALUE_SIZE] = {}, ports_text[VORI_VALUE_SIZE] = {};
  // The limits are the texts WriteCapabilities stored in the tree. They are read before the
  // property name is looked at, so a write of TraceLevel also fails when one of them cannot be
  // read, although it is not held to either.
  if (!Read(ext, "MaxLoggingFunctions", functions_text) || !Read(ext, "MaxLoggingPorts", ports_text))
    return VORI_STATUS_FAILURE;
  const unsigned long functions = std::strtoul(functions_text, nullptr, 10);
  const unsigned long ports = std::strtoul(ports_text, nullptr, 10);
  if (strcasecmp(property_name, "TraceLevel") == 0) {
    *change = {ModeChange::Field::kTraceLevel, std::strtoul(value, nullptr, 10) & 0xFFFFFFFFu};
    return VORI_STATUS_SUCCESS;
  }
  const bool port_mask = strcasecmp(property_name, "PortMask") == 0;
  // Past this line the property is one of the two masks, which share the check of the text's form.
  if (!port_mask && strcasecmp(property_name, "PCIFunctionMask") != 0) return VORI_STATUS_FAILURE;
  if (!MaskTextOk(value)) return VORI_STATUS_INVALID_VALUE;
  if (port_mask) {
    const auto mask = static_cast<std::uint16_t>(std::strtoul(value, nullptr, 0));
    // AllOnes gives the highest mask allowed: with MaxLoggingPorts 4 that is 0xf, so 0x10 is
    // refused.
    if (mask > AllOnes(ports)) {
      vori_set_last_status(VORI_STATUS_INVALID_VALUE,
                           "Invalid value. Please check MaxLoggingPorts property for valid PortMask.");
      return VORI_STATUS_INVALID_VALUE;
    }
    *change = {ModeChange::Field::kPortMask, mask};
    return VORI_STATUS_SUCCESS;
  }
  /* Read as hexadecimal whatever its length: a text of 16 digits sets
   * exactly the bits it names (zeros set none); only shorter texts are
   * held to MaxLoggingFunctions. */
  errno = 0;
  std::uint64_t mask = std::strtoull(value, nullptr, 16);
  // errno is cleared before the conversion because strtoull leaves it alone on success; a stale
  // ERANGE would otherwise turn a good mask into all ones.
  if (errno == ERANGE) mask = ~std::uint64_t{0};
  // The length includes the "0x", so the limit holds for texts of up to 14 digits. With
  // MaxLoggingFunctions 8, 0xff is accepted and 0x1ff refused.
  if (std::strlen(value) <= 16 && mask > AllOnes(functions)) {
    vori_set_last_status(VORI_STATUS_INVALID_VALUE,
                         "Invalid value. Please check MaxLoggingFunctions property for valid PCIFunctionMask.");
    return VORI_STATUS_INVALID_VALUE;
  }
  *change = {ModeChange::Field::kFunctionMask, mask};
  return VORI_STATUS_SUCCESS;
}

// Copies the 16 bytes out, changes one field and copies them back. The other fields keep what the
// firmware reported, and the record need not be aligned. `record` must point at a mode record
// already found to be inside the buffer.
void Apply(const ModeChange& c, std::uint8_t* record) {
  EXT_FAT_MODE m{};
  std::memcpy(&m, record, sizeof m);
  switch (c.field) {
    case ModeChange::Field::kTraceLevel:
      m.trace_level = static_cast<std::uint32_t>(c.value);
      break;
    case ModeChange::Field::kPortMask:
      m.port_mask = static_cast<std::uint16_t>(c.value);
      break;
    case ModeChange::Field::kFunctionMask:
      m.function_mask = c.value;
      break;
  }
  std::memcpy(record, &m, sizeof m);
}

// The caller passes its own __func__, so the log names the function that met the record and not
// this helper.
VORI_status_t BadRecord(const char* fn) {
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: module record out of bounds\n", fn);
  return vori_set_backend_status(VORI_STATUS_GET_EXTFAT_CAPABILTES);
}

/* The default configuration's values and records onto the existing
 * instances. Return: 0; 1 for no module or a module without modes; 201. */
VORI_status_t WriteDefaults(node* ext, const std::uint8_t* config) {
  WriteCapabilities(ext, config, false);
  node* module = get_first_instance(ext, "ExtFATModule");
  if (module == nullptr) return VORI_STATUS_FAILURE;
  // Instance k takes record k. The offset is looked up anew for each module, because records
  // differ in length and must be walked from the first.
  for (std::uint32_t k = 0; module != nullptr; module = vori_next_instance(module), ++k) {
    std::size_t offset = 0;
    std::uint32_t n = 0;
    const VoriModuleWalk w = vori_extfat_find_module(config, VORI_EXTFAT_BUFFER_SIZE, k, &offset, &n);
    // Modules before the bad record have their new values by now and keep them.
    if (w == VoriModuleWalk::kBad) return BadRecord(__func__);
    // The tree has more modules than the configuration; the remaining instances keep their values,
    // and the result is still success.
    if (w == VoriModuleWalk::kBeyond) break;
    WriteModule(module, config, offset);
    node* mode = get_first_instance(module, "ExtFATMode");
    if (mode == nullptr) return VORI_STATUS_FAILURE;
    // Mode instances past the record's n keep their old values. j advances for them too, so
    // instance and record stay paired.
    for (std::uint32_t j = 0; mode != nullptr; mode = vori_next_instance(mode), ++j)
      if (j < n) WriteMode(mode, ModeAt(config, offset, j), true);
  }
  return VORI_STATUS_SUCCESS;
}

// A step returns nothing, so the result of VORI_extfat_modules is dropped here.
void ExtendedFatStep(node* vg) { VORI_extfat_modules(vg); }

// Registers the step while this file's static objects are initialised. The comma expression makes
// the call for its effect and yields true; the constant exists to give the call a place to run.
[[maybe_unused]] const bool kStepRegistered =
    (vori_register_adapter_step(VoriAdapterStep::kExtendedFat, ExtendedFatStep), true);

/* ---- ARM log ---- */

/* Sends one snapshot retrieve from `start`. Return: 0 with *count set;
 * 1 with status 206 for a failed command or more records than asked. */
VORI_status_t RetrieveRecords(const Target& t, std::uint8_t* buf, std::uint32_t mode, std::uint32_t start,
                              std::uint32_t* count) {
  // Request and reply share the buffer, so the records of the previous reply are cleared before
  // the next request is written.
  std::memset(buf, 0, VORI_EXTFAT_BUFFER_SIZE);
  PutLe32(buf + VORI_SNAPSHOT_MODE, mode);
  PutLe32(buf + VORI_SNAPSHOT_START, start);
  // A full batch is asked for even when fewer records remain, so a reply may hold more than the
  // caller still expects; RetrieveSnapshot allows for that.
  PutLe32(buf + VORI_SNAPSHOT_COUNT, VORI_EXTFAT_RECORDS_PER_READ);
  if (ioctl_retrieve_extfat_snapshot(t.vg_port_number, buf, VORI_EXTFAT_BUFFER_SIZE, t.domain, t.phba_port, t.chip) !=
      VORI_STATUS_SUCCESS)
    return vori_set_backend_status(VORI_STATUS_RETRIEVE_EXTFAT_DATA);
  *count = Le32(buf + VORI_SNAPSHOT_REPLY_COUNT);
  // AppendRecords trusts this count. At the limit it reads 4 + 998 * 64 = 63,876 bytes, still
  // inside the 64,000; a larger count could take it past the end.
  if (*count > VORI_EXTFAT_RECORDS_PER_READ) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: %u records answered of %u asked\n", __func__, *count,
           VORI_EXTFAT_RECORDS_PER_READ);
    return vori_set_backend_status(VORI_STATUS_RETRIEVE_EXTFAT_DATA);
  }
  return VORI_STATUS_SUCCESS;
}

// Writes the records just as the firmware sent them, starting after the reply's count word.
// `count` must have passed the check in RetrieveRecords.
bool AppendRecords(VoriOutputFile& file, const std::uint8_t* buf, std::uint32_t count) {
  return file.Write(buf + VORI_SNAPSHOT_REPLY_RECORDS, static_cast<std::size_t>(count) * kTraceRecord);
}

VORI_status_t TooManyRecords(std::uint32_t records) {
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "ARM log: more than %u records (%u)\n", kMaxTraceRecords, records);
  return vori_set_backend_status(VORI_STATUS_RETRIEVE_EXTFAT_DATA);
}

/* The flash log: records until a reply holds none; a first reply of
 * fewer than two records is no log. */
VORI_status_t RetrieveFlashLog(const Target& t, VoriOutputFile& file, std::uint8_t* buf) {
  // Index of the next record to ask for, and at the same time the number of records written so
  // far.
  std::uint32_t start = 0;
  for (bool first = true;; first = false) {
    std::uint32_t count = 0;
    if (const VORI_status_t rc = RetrieveRecords(t, buf, VORI_SNAPSHOT_FLASH, start, &count); rc != 0) return rc;
    // Tested before the empty reply below, so that an empty first reply reports no data instead of
    // ending as a success.
    if (first && count < 2) return vori_set_backend_status(VORI_STATUS_NO_EXTFAT_DATA);
    if (count == 0) return VORI_STATUS_SUCCESS;
    // Compared with the room left, not by adding first. `start` never passes the ceiling, so the
    // subtraction cannot wrap: at 262,000 records there is room for 144 more.
    if (count > kMaxTraceRecords - start) return TooManyRecords(start + count);
    if (!AppendRecords(file, buf, count)) return VORI_STATUS_FAILURE;
    start += count;
  }
}

/* The snapshot's `total` records. */
VORI_status_t RetrieveSnapshot(const Target& t, VoriOutputFile& file, std::uint8_t* buf, std::uint32_t total) {
  // The announced total is refused before any record is fetched, so this loop needs no running
  // check like the one for the flash log.
  if (total > kMaxTraceRecords) return TooManyRecords(total);
  std::uint32_t start = 0;
  while (total > 0) {
    std::uint32_t count = 0;
    if (const VORI_status_t rc = RetrieveRecords(t, buf, VORI_SNAPSHOT_RAM, start, &count); rc != 0) return rc;
    // An empty reply before the total is reached ends the log with what has arrived, as a success;
    // without this test the loop would never end.
    if (count == 0) break;
    if (!AppendRecords(file, buf, count)) return VORI_STATUS_FAILURE;
    start += count;
    // The last reply can exceed what is left, since each request asks for 998. With a total of
    // 1,000 the first full reply leaves 2; a second one of 998 must bring that to 0, not wrap the
    // unsigned count.
    total -= std::min(count, total);
  }
  return VORI_STATUS_SUCCESS;
}

/* Creates the log file with the string table in it. `no_table` is the
 * result when there is no table. */
VORI_status_t StartLog(const char* path, const std::vector<std::uint8_t>& table, bool have_table,
                       VORI_status_t no_file, VORI_status_t no_table, VoriOutputFile* file) {
  *file = VoriOutputFile::Create(path);
  // An unopened file is reported ahead of a missing table. VORI_STATUS_FAILURE is returned as it
  // is, so no new backend status is set; any other value is set as the backend status too.
  if (!file->open()) return no_file == VORI_STATUS_FAILURE ? no_file : vori_set_backend_status(no_file);
  if (!have_table) return no_table == VORI_STATUS_FAILURE ? no_table : vori_set_backend_status(no_table);
  return file->Write(table.data(), table.size()) ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

/* ---- FAT data ---- */

/* One manage-FAT command of `operation` for `length` bytes from `offset`
 * into `record` (FatRecordSize(length) bytes at least). */
VORI_status_t ManageFat(const Target& t, std::vector<std::uint8_t>& record, std::uint32_t operation,
                        std::uint32_t offset, std::uint32_t length) {
  // The record is reused from piece to piece, so the last reply, data included, is cleared before
  // the new request is filled in.
  std::fill(record.begin(), record.end(), std::uint8_t{0});
  PutLe32(record.data() + offsetof(MANAGE_FAT_REQUEST, fat_operation), operation);
  PutLe32(record.data() + offsetof(MANAGE_FAT_REQUEST, read_log_offset), offset);
  PutLe32(record.data() + offsetof(MANAGE_FAT_REQUEST, read_log_length), length);
  PutLe32(record.data() + offsetof(MANAGE_FAT_REQUEST, data_buffer_size), length);
  // Clearing has a command of its own; the size query and the read share the retrieve command and
  // differ in fat_operation.
  return operation == VORI_FAT_CLEAR ? ioctl_clear_fat(t.vg_port_number, record.data(), t.domain, t.phba_port, t.chip)
                                     : ioctl_retrieve_fat(t.vg_port_number, record.data(), t.domain, t.phba_port, t.chip);
}

/* The size of the adapter's FAT log. Return: 0; 1 with status 65. */
VORI_status_t FatLogSize(const Target& t, std::uint32_t* size) {
  // The size comes back in the fixed part of the reply, so the record needs no data bytes.
  std::vector<std::uint8_t> record(FatRecordSize(0));
  if (ManageFat(t, record, VORI_FAT_QUERY_SIZE, 0, 0) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_FAT_DATA);
    return VORI_STATUS_FAILURE;
  }
  *size = Le32(record.data() + offsetof(MANAGE_FAT_RESPONSE, log_size));
  return VORI_STATUS_SUCCESS;
}

/* Whether the adapter holds FAT data. Return: 0; 1 (status 65 where the
 * query failed). */
VORI_status_t FatPresent(node* vg, node* own, bool* present) {
  Target t;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED || !TargetOf(vg, own, &t)) return VORI_STATUS_FAILURE;
  std::uint32_t size = 0;
  // The adapter type picks the question: the size of the dump object in flash, or the size of the
  // FAT log. In both cases 0 means no data, and *present is set after a successful answer alone.
  if (generation == VORI_VG_TYPE_TESSALY) {
    if (vori_flash_object_size(t.vg_port_number, kDumpObject, t.domain, t.phba_port, VORI_DRIVER_NIC, &size) !=
        VORI_STATUS_SUCCESS)
      return VORI_STATUS_FAILURE;
  } else if (FatLogSize(t, &size) != VORI_STATUS_SUCCESS) {
    return VORI_STATUS_FAILURE;
  }
  *present = size != 0;
  return VORI_STATUS_SUCCESS;
}

/* The FAT log of `size` bytes into `file`, in pieces of at most 64,000
 * bytes written as they arrive (the log's first four bytes left out); a
 * reply that carries less than was asked is the log's end. Return: 0; 1
 * with status 16 or 65. */
VORI_status_t CopyFatLog(const Target& t, std::uint32_t size, VoriOutputFile& file) {
  try {
    // Allocated once for the largest piece, 20 + 64,000 bytes, and reused. A failed allocation is
    // caught below and becomes a status.
    std::vector<std::uint8_t> record(FatRecordSize(kFatPiece));
    for (std::uint32_t done = 0; done < size;) {
      // A log of 150,000 bytes is read in pieces of 64,000, 64,000 and 22,000, and the file gets
      // 149,996 bytes.
      const std::uint32_t piece = std::min(size - done, kFatPiece);
      if (ManageFat(t, record, VORI_FAT_READ, done, piece) != VORI_STATUS_SUCCESS) {
        vori_set_backend_status(VORI_STATUS_FAT_DATA);
        return VORI_STATUS_FAILURE;
      }
      // The reply's length is capped at what was asked, which keeps the write below inside the
      // record and `done` from passing `size`.
      const std::uint32_t got =
          std::min(Le32(record.data() + offsetof(MANAGE_FAT_RESPONSE, read_log_length)), piece);
      const std::uint8_t* data = record.data() + offsetof(MANAGE_FAT_RESPONSE, data_buffer);
      // `done` counts bytes of the log, not of the file, so the skip falls on the start of the log
      // alone: a full first piece writes 63,996 bytes. The cap at `got` keeps got - skip from
      // wrapping; a first reply of 2 bytes skips both and writes none.
      const std::uint32_t skip = done < kFatSkipped ? std::min(kFatSkipped - done, got) : 0;
      if (!file.Write(data + skip, got - skip)) return VORI_STATUS_FAILURE;
      done += got;
      if (got < piece) break;
    }
  } catch (const std::bad_alloc&) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

// Having no data is not a failed action: the call succeeds, and the backend status says why there
// is nothing to show.
VORI_status_t NoFatData() {
  vori_set_backend_status(VORI_STATUS_NO_FAT_DATA);
  return VORI_STATUS_SUCCESS;
}

}  // namespace

VoriModuleWalk vori_extfat_find_module(const std::uint8_t* config, std::size_t size, std::uint32_t position,
                                       std::size_t* offset, std::uint32_t* num_modes) {
  // The check on `size` comes first because the count is read from the header, and because every
  // `size - at` below relies on `at` starting within the buffer.
  if (config == nullptr || size < kConfigHeader) return VoriModuleWalk::kBad;
  // Asking past the last module is an answer of its own, kept apart from a damaged record; callers
  // differ in whether they take it as an error.
  if (position >= Le32(config + offsetof(EXT_FAT_CONFIG_PARAMS, num_modules))) return VoriModuleWalk::kBeyond;
  std::size_t at = kConfigHeader;
  for (std::uint32_t i = 0;; ++i) {
    // `at` grows by lengths that were checked to fit, so this subtraction cannot wrap.
    if (size - at < kModuleHeader) return VoriModuleWalk::kBad;
    const std::uint32_t n = Le32(config + at + offsetof(EXT_FAT_MODULE, num_modes));
    // Applied to each record on the way, not just the wanted one: a bad count in an earlier module
    // makes the place of all later ones unknown.
    if (n > VORI_EXTFAT_MAX_MODES || size - at < RecordLength(n)) return VoriModuleWalk::kBad;
    if (i == position) {
      *offset = at;
      *num_modes = n;
      return VoriModuleWalk::kFound;
    }
    // After a module with one mode and a module with none, position 2 is at 20 + 56 + 56 = 132.
    at += RecordLength(n);
  }
}

VORI_status_t VORI_extfat_modules(node* vg) {
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_TESSALY) return vori_set_backend_status(VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY);
  node* ext = Group(vg, "ExtFATData");
  Target t;
  if (ext == nullptr || !TargetOf(vg, nullptr, &t)) return VORI_STATUS_FAILURE;
  Buffer config;
  // The tree is built from the default configuration. Current trace levels and masks are fetched
  // later, when get_extfat_data is asked for a mode property.
  if (const VORI_status_t rc = GetCapabilities(t, VORI_EXTFAT_DEFAULT_CONFIG, &config); rc != 0) {
    vori_set_backend_status(VORI_STATUS_GET_EXTFAT_CAPABILTES);
    return rc;
  }
  // Also supplies MaxLoggingFunctions and MaxLoggingPorts, which ParseModeValue needs before it
  // accepts a property write.
  WriteCapabilities(ext, config.get(), true);
  return BuildModules(ext, config.get());
}

VORI_status_t get_extfat_data(node* extfat_data, node* mode_group) {
  ModePath p;
  Target t;
  if (extfat_data == nullptr || !PathOf(mode_group, &p) || !TargetOf(p.vg, nullptr, &t)) return VORI_STATUS_FAILURE;
  Buffer config;
  if (GetCapabilities(t, VORI_EXTFAT_CURRENT_CONFIG, &config) != VORI_STATUS_SUCCESS)
    return vori_set_backend_status(VORI_STATUS_GET_EXTFAT_CAPABILTES);
  // Module and mode are found by their place in the tree, not by name or id, so the instances must
  // keep the order of the firmware's records.
  std::size_t offset = 0;
  std::uint32_t n = 0;
  switch (vori_extfat_find_module(config.get(), VORI_EXTFAT_BUFFER_SIZE, PositionIn(p.module), &offset, &n)) {
    case VoriModuleWalk::kBeyond:
      // The current configuration has no such module: the properties stay as they are, and the
      // read still succeeds.
      return VORI_STATUS_SUCCESS;
    case VoriModuleWalk::kBad:
      return BadRecord(__func__);
    case VoriModuleWalk::kFound:
      break;
  }
  const std::uint32_t j = PositionIn(p.mode);
  // Mode itself is not rewritten by a read. A mode instance without a record is left untouched,
  // without an error.
  if (j < kModeInstances && j < n) WriteMode(p.mode, ModeAt(config.get(), offset, j), false);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t set_extfat_data(node* extfat_data, node* mode_group, const char* property_name, const char* value) {
  ModePath p;
  Target t;
  if (extfat_data == nullptr || property_name == nullptr || value == nullptr || !PathOf(mode_group, &p) ||
      !TargetOf(p.vg, nullptr, &t))
    return VORI_STATUS_FAILURE;
  ModeChange change;
  // The value is checked before any command goes out, so a refused text costs no traffic and
  // changes nothing in the firmware.
  if (const VORI_status_t rc = ParseModeValue(extfat_data, property_name, value, &change); rc != 0) return rc;
  Buffer config;
  // The set command replaces the whole record, so the current one is fetched first and a single
  // field changed in it; the settings of all other modes go back as they came.
  if (GetCapabilities(t, VORI_EXTFAT_CURRENT_CONFIG, &config) != VORI_STATUS_SUCCESS)
    return vori_set_backend_status(VORI_STATUS_GET_EXTFAT_CAPABILTES);
  std::size_t offset = 0;
  std::uint32_t n = 0;
  const std::uint32_t j = PositionIn(p.mode);
  // Stricter than the read: a module or mode without a record is an error here, because there
  // would be nothing to change.
  if (vori_extfat_find_module(config.get(), VORI_EXTFAT_BUFFER_SIZE, PositionIn(p.module), &offset, &n) !=
          VoriModuleWalk::kFound ||
      j >= n)
    return BadRecord(__func__);
  Apply(change, config.get() + offset + kModuleHeader + j * kModeSize);
  if (SetCapabilities(t, config.get()) != VORI_STATUS_SUCCESS)
    return vori_set_backend_status(VORI_STATUS_SET_EXTFAT_CAPABILTES);
  return VORI_STATUS_SUCCESS;
}

// Changes the records in memory alone; the caller sends them with SetCapabilities. A null
// `mode_name` takes in each mode that has an instance, and mode records without an instance keep
// their level. After a failure the buffer may be partly changed and should not be sent.
VORI_status_t update_trace_level_for_mode(node* extfat_data, const char* mode_name, std::uint8_t* module_records,
                                          std::size_t size, std::uint32_t trace_level) {
  if (extfat_data == nullptr || module_records == nullptr) return VORI_STATUS_FAILURE;
  std::uint32_t k = 0;
  for (node* module = get_first_instance(extfat_data, "ExtFATModule"); module != nullptr;
       module = vori_next_instance(module), ++k) {
    std::size_t offset = 0;
    std::uint32_t n = 0;
    const VoriModuleWalk w = vori_extfat_find_module(module_records, size, k, &offset, &n);
    if (w == VoriModuleWalk::kBeyond) break;
    if (w == VoriModuleWalk::kBad) return BadRecord(__func__);
    std::uint32_t j = 0;
    for (node* mode = get_first_instance(module, "ExtFATMode"); mode != nullptr && j < n;
         mode = vori_next_instance(mode), ++j) {
      char name[VORI_VALUE_SIZE] = {};
      if (!Read(mode, "Mode", name)) return VORI_STATUS_FAILURE;
      // The name compared is the instance's Mode property, not the mode byte of the record.
      // Skipping still advances both the instance and j, which keeps them paired.
      if (mode_name != nullptr && strcasecmp(name, mode_name) != 0) continue;
      std::uint8_t* record = module_records + offset + kModuleHeader + j * kModeSize;
      Apply({ModeChange::Field::kTraceLevel, trace_level}, record);
    }
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t set_extfat_modes(node* extfat_data, char params[][VORI_VALUE_SIZE], int enable) {
  Target t;
  if (extfat_data == nullptr || params == nullptr || !TargetOf(extfat_data->parent, nullptr, &t))
    return VORI_STATUS_FAILURE;
  const std::uint32_t level =
      enable != 0 ? static_cast<std::uint32_t>(std::strtoul(params[0], nullptr, 10)) : kTraceDisabled;
  // Enabling passes level, UART, RAM; disabling has no level, so the two choices move one place
  // forward.
  const char* uart = params[enable != 0 ? 1 : 0];
  const char* ram = params[enable != 0 ? 2 : 1];
  const bool uart_given = Given(uart), ram_given = Given(ram);
  const bool uart_yes = uart_given && strcasecmp(uart, "Yes") == 0;
  const bool ram_yes = ram_given && strcasecmp(ram, "Yes") == 0;
  // Both modes were named and neither with "Yes": nothing is selected, so it ends before any
  // command is sent.
  if (uart_given && ram_given && !uart_yes && !ram_yes) return VORI_STATUS_SUCCESS;
  Buffer config;
  if (const VORI_status_t rc = GetCapabilities(t, VORI_EXTFAT_CURRENT_CONFIG, &config); rc != 0) return rc;
  // Leaving out both choices means all modes, as does "Yes" to both. Both cases use the null name,
  // so modes other than UART and RAM are changed too.
  const bool all = (!uart_given && !ram_given) || (uart_yes && ram_yes);
  // The empty name means no mode: with UART "No" and RAM left out, the update is skipped and the
  // fetched configuration is sent back unchanged.
  const char* mode_name = all ? nullptr : uart_yes ? "UART" : ram_yes ? "RAM" : "";
  if (mode_name == nullptr || *mode_name != '\0') {
    const VORI_status_t rc =
        update_trace_level_for_mode(extfat_data, mode_name, config.get(), VORI_EXTFAT_BUFFER_SIZE, level);
    if (rc != VORI_STATUS_SUCCESS) return rc;
  }
  if (SetCapabilities(t, config.get()) != VORI_STATUS_SUCCESS)
    return vori_set_backend_status(VORI_STATUS_SET_EXTFAT_CAPABILTES);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t read_extfat_string_table(node* vg, node* action, std::vector<std::uint8_t>* table) {
  Target t;
  if (table == nullptr || !TargetOf(vg, action, &t)) return VORI_STATUS_FAILURE;
  // Emptied at the start and again on the failures below, so the caller sees either a complete
  // table or none.
  table->clear();
  Buffer buf = Allocate(VORI_EXTFAT_BUFFER_SIZE);
  if (buf == nullptr) return VORI_STATUS_FAILURE;
  for (std::uint32_t offset = 0;;) {
    std::memset(buf.get(), 0, VORI_EXTFAT_BUFFER_SIZE);
    PutLe32(buf.get() + VORI_TABLE_OFFSET, offset);
    PutLe32(buf.get() + VORI_TABLE_BYTES, VORI_EXTFAT_TABLE_PIECE);
    const VORI_status_t rc = ioctl_read_extfat_string_table(t.vg_port_number, buf.get(), VORI_EXTFAT_BUFFER_SIZE,
                                                            t.domain, t.phba_port, t.chip);
    const std::uint32_t returned = Le32(buf.get() + VORI_TABLE_REPLY_RETURNED);
    // A piece longer than asked is treated as a failed read, because the insert below would copy
    // beyond the reply's data.
    if (rc != VORI_STATUS_SUCCESS || returned > VORI_EXTFAT_TABLE_PIECE) {
      if (rc == VORI_STATUS_SUCCESS)
        pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: %u bytes answered of %u asked\n", __func__, returned,
               VORI_EXTFAT_TABLE_PIECE);
      table->clear();
      vori_set_backend_status(VORI_STATUS_READ_STRING_TABLE);
      return VORI_STATUS_FAILURE;
    }
    // The table never grows past the ceiling, so the room left cannot wrap.
    if (returned > kMaxStringTable - table->size()) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: string table past %zu bytes\n", __func__, kMaxStringTable);
      table->clear();
      vori_set_backend_status(VORI_STATUS_READ_STRING_TABLE);
      return VORI_STATUS_FAILURE;
    }
    const std::uint8_t* data = buf.get() + VORI_TABLE_REPLY_DATA;
    table->insert(table->end(), data, data + returned);
    // Advances by what came back, not by what was asked, so a short piece leaves no gap.
    offset += returned;
    // An empty piece ends the read even if the adapter claims that more remains; otherwise the
    // same offset would be asked for forever. A table of 100,000 bytes takes pieces of 62,992 and
    // 37,008.
    if (returned == 0 || Le32(buf.get() + VORI_TABLE_REPLY_REMAINING) == 0) return VORI_STATUS_SUCCESS;
  }
}

VORI_status_t handle_current_mode_properties(node* property, char* value, int op) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  node* mode = property->parent;
  // The property sits in a mode, the mode in a module, and the module in ExtFATData, hence two
  // steps up from the mode.
  node* ext = mode != nullptr && mode->parent != nullptr ? mode->parent->parent : nullptr;
  if (op == VORI_PROP_GET) {
    // The fetch refreshes the settings of the whole mode group in the tree; the one property asked
    // for is then answered from there.
    if (const VORI_status_t rc = get_extfat_data(ext, mode); rc != 0) return rc;
    return vori_props::Answer(property, value);
  }
  // The node name tells ParseModeValue which field to change. `value` is input here and output for
  // a get.
  if (op == VORI_PROP_SET) return set_extfat_data(ext, mode, property->node_name, value);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t do_EnableLoggingOnAllModules(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  // params holds the trace level, then the UART and RAM choices. Any failure in set_extfat_modes
  // is reported as VORI_STATUS_ENABLELOGGING.
  if (set_extfat_modes(context, params, 1) == VORI_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  return vori_set_backend_status(VORI_STATUS_ENABLELOGGING);
}

VORI_status_t do_DisableLoggingOnAllModules(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  // params holds the UART and RAM choices alone, so it starts one place earlier than for enabling.
  if (set_extfat_modes(context, params, 0) == VORI_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  return vori_set_backend_status(VORI_STATUS_DISABLELOGGING);
}

VORI_status_t do_SetDefaultLoggingConfiguration(node* context, node*, char[][VORI_VALUE_SIZE]) {
  Target t;
  if (context == nullptr || !TargetOf(context->parent, nullptr, &t)) return VORI_STATUS_FAILURE;
  Buffer config;
  if (GetCapabilities(t, VORI_EXTFAT_DEFAULT_CONFIG, &config) != VORI_STATUS_SUCCESS)
    return vori_set_backend_status(VORI_STATUS_GET_EXTFAT_CAPABILTES);
  // The default record is sent back unchanged as the new configuration. The tree is updated after
  // the firmware has accepted it, so a refused set leaves the shown values alone.
  if (SetCapabilities(t, config.get()) != VORI_STATUS_SUCCESS)
    return vori_set_backend_status(VORI_STATUS_SET_EXTFAT_CAPABILTES);
  return WriteDefaults(context, config.get());
}

VORI_status_t do_RetrieveARMLog(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  Target t;
  if (context == nullptr || params == nullptr || !TargetOf(context->parent, action, &t)) return VORI_STATUS_FAILURE;
  /* The string table stays in memory: it heads the log file. */
  std::vector<std::uint8_t> table;
  // A failed read does not end the action yet; the outcome goes to StartLog, which reports it once
  // the file has been opened.
  const bool have_table = read_extfat_string_table(context->parent, action, &table) == VORI_STATUS_SUCCESS;
  const char* path = params[0];
  vori_remove_owned_file(path);
  VoriOutputFile file;
  // "FLASH" in any case reads the stored log; any other text takes a new snapshot.
  if (strcasecmp(params[1], "FLASH") == 0) {
    Buffer buf;
    if (const VORI_status_t rc = StartLog(path, table, have_table, VORI_STATUS_FAILURE,
                                          VORI_STATUS_INVALID_FILE_PATH_NAME, &file);
        rc != 0)
      return rc;
    buf = Allocate(VORI_EXTFAT_BUFFER_SIZE);
    if (buf == nullptr) return vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return RetrieveFlashLog(t, file, buf.get());
  }
  std::uint8_t total_record[4] = {};
  // Must come before the retrieves: its four-byte reply is the number of records that
  // RetrieveSnapshot then counts down.
  if (ioctl_configure_extfat_snapshot(t.vg_port_number, total_record, t.domain, t.phba_port, t.chip) !=
      VORI_STATUS_SUCCESS)
    return vori_set_backend_status(VORI_STATUS_EXTFAT_CONFIGURE_SNAPSHOT);
  const std::uint32_t total = Le32(total_record);
  // Without records this path ends before the log file is created.
  if (total == 0) return vori_set_backend_status(VORI_STATUS_NO_EXTFAT_DATA);
  if (const VORI_status_t rc = StartLog(path, table, have_table, VORI_STATUS_INVALID_FILE_PATH_NAME,
                                        VORI_STATUS_FAILURE, &file);
      rc != 0)
    return rc;
  Buffer buf = Allocate(VORI_EXTFAT_BUFFER_SIZE);
  if (buf == nullptr) return vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
  return RetrieveSnapshot(t, file, buf.get(), total);
}

VORI_status_t handle_FATDataValid(node* property, char* value, int /*op*/) {
  if (property == nullptr || value == nullptr || property->parent == nullptr) return VORI_STATUS_FAILURE;
  bool present = false;
  // The property serves as the route, so the domain and port of the command are its own, while the
  // adapter is two levels up.
  if (FatPresent(property->parent->parent, property, &present) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  return AnswerText(property, value, present ? "Yes" : "No");
}

VORI_status_t do_RetrieveFATData(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  node* vg = context != nullptr ? context->parent : nullptr;
  Target t;
  if (vg == nullptr || params == nullptr || !TargetOf(vg, action, &t)) return VORI_STATUS_FAILURE;
  bool present = false;
  if (FatPresent(vg, action, &present) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  // Tested ahead of the choice by adapter type, so both ways of reading report missing data alike.
  if (!present) return NoFatData();
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  // This type's dump is a flash object: tessaly_get_read_object gets the path and the route, and
  // the piecewise copy below is not used.
  if (generation == VORI_VG_TYPE_TESSALY)
    return tessaly_get_read_object(vg, t.vg_port_number, params[0], t.domain, t.phba_port, VORI_DRIVER_NIC, 1);
  std::uint32_t size = 0;
  // FatPresent answers yes or no, so the size itself has to be asked for again.
  if (FatLogSize(t, &size) != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  /* The file holds the log from its byte 4: a shorter log has nothing. */
  if (size <= kFatSkipped) return NoFatData();
  if (size > kMaxFatLog) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: FAT log of %u bytes read up to %u\n", __func__, size, kMaxFatLog);
    size = kMaxFatLog;
  }
  // Created once the size is known to be worth copying, so a log without content makes no file.
  VoriOutputFile file = VoriOutputFile::Create(params[0]);
  if (!file.open()) return vori_set_backend_status(VORI_STATUS_INVALID_FAT_FILE);
  return CopyFatLog(t, size, file);
}

VORI_status_t do_ClearFATData(node* context, node* action, char[][VORI_VALUE_SIZE]) {
  Target t;
  if (context == nullptr || !TargetOf(context->parent, action, &t)) return VORI_STATUS_FAILURE;
  // A clear carries no data, so the fixed part of the record is enough, with offset and length 0.
  // It is sent without asking first whether the adapter holds any data.
  std::vector<std::uint8_t> record(FatRecordSize(0));
  if (ManageFat(t, record, VORI_FAT_CLEAR, 0, 0) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_FAT_DATA);
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}
