/*
 * Builds one port's attribute list as id-tagged records in the caller's buffer, and reads the
 * revision and boot records that feed it. For each attempt buildHbaAttributes makes a fresh
 * builder; Build classifies the port, reads any HBA API data under the port lock, then runs phases
 * that append from the members filled so far or from getters by id. The record readers take the
 * same port lock themselves, so the builder calls them only after ReadHbaApi has released it. A
 * record that does not fit ends the build with kInsufficient, while a getter without a value
 * leaves its record out.
 */
#include "fc/attributes/hba_attributes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "base/log.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/attributes/attribute_list_writer.h"
#include "fc/inventory/board_map.h"
#include "fc/adapter/boot_bios.h"
#include "fc/inventory/converged_model.h"
#include "fc/features/feature_list.h"
#include "fc/attributes/diag_services.h"
#include "fc/inventory/hardware_queries.h"
#include "fc/inventory/lock_trace.h"
#include "fc/attributes/port_reads.h"
#include "fc/adapter/program_texts.h"
#include "fc/mailbox/record_field.h"
#include "fc/mailbox/sli_config.h"
#include "fc/mailbox/sli_config_attributes.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/adapter_models.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "models/model_query.h"

namespace {

constexpr uint32_t kTextBytes = 256;
constexpr uint16_t kNameBytes = 8;
constexpr uint32_t kRefreshAdapterAndFunction = 10;
constexpr uint32_t kListLevel = 3;
// Reported as is for SLI-4 ports of neither Tessaly kind; their boot configuration is not read.
constexpr uint32_t kVortigenBootState = 1;
/* Builds of one list while the converged model is rebuilt under it. */
constexpr int kListAttempts = 3;

/* SLI kinds: the low byte of 556 as the Fibre Channel getter answers it,
 * and 5 for the FCoE function of a Tessaly ASIC. */
constexpr uint8_t kKindClassic = 0, kKindVortigenFcoe = 2, kKindTessalyFc = 4, kKindTessalyFcoe = 5;

/* Attribute ids the builder appends from its own data. */
enum : uint16_t {
  // The values are written out because the ids have gaps (536, 538 to 543). One id both selects
  // the value in a getter and tags the appended record.
  kHostName = 513, kManufacturer = 514, kSerialNumber = 515, kModel = 516, kModelDescription = 517,
  kNodeWwn = 518, kNodeSymbolicName = 519, kHardwareVersion = 520, kOptionRomVersion = 521,
  kFirmwareVersion = 522, kPciVendorId = 523, kNumberOfPorts = 524, kDriverName = 525, kPciDeviceId = 526,
  kAdapterFamily = 527, kOperationalFw = 528, kSli1Fw = 529, kSli2Fw = 530, kIeeeAddress = 531,
  kBootBiosState = 532, kDriverVersion = 533, kBootBiosVersion = 534, kFabricName = 535, kVpdModel = 537,
  kDiagVersion = 544, kOpFwRevision = 545, kKernelFw = 546, kVpdProgramType = 547, kSli3Fw = 548,
  kSliMode = 549, kDriverFeatures = 550, kTemperature = 551, kListLevelId = 552, kVpdPortNumber = 553,
  kTargetMode = 554, kPciBusNumber = 555, kFunctionType = 556, kPciSubsystemId = 557, kInstanceNumber = 558,
  kPortNumber = 559, kPciFunctionNumber = 560, kPciSubsystemVendorId = 561, kFirmwareStatus = 562,
  kSpFwVersion = 563, kSpFwName = 564, kUlpFwVersion = 565, kUlpFwName = 566, kPortControllerName = 567,
  kControllerType = 568, kProtocolSupported = 569, kMaxControllers = 570, kMacAddress = 571,
  kIplFileName = 572, kNcsiVersion = 573, kFcoeUniversal = 574, kFcoeX86Bios = 575, kFcoeEfi = 576,
  kFcoeFcode = 577, kUefiBios = 578, kUefiNic = 579, kUefiFcode = 580, kUefiIscsi = 581, kPcieLinkSpeed = 582,
  kPcieBusWidth = 583, kVnTagState = 584, k10GBaseT = 585, kPortNames = 586, kFcUniversalBios = 587,
  kFcX86Bios = 588, kFcEfiBios = 589, kFcFcode = 590, kFlashFwVersion = 591, kNetBootMethods = 592,
  kNetBootMethod = 593, kPciRevisionId = 594, kPhysicalPortNumber = 595, kPxeBiosVersion = 596,
  kOemIndicator = 597,
};
/* Port attribute of a converged function: its current MAC address text. */
constexpr uint16_t kCurrentMacText = 817;

/* READ_REV record bytes the classic reader decodes. */
namespace read_rev {
constexpr size_t kFlags = 7;
constexpr uint8_t kSli2Valid = 0x40, kSli3Valid = 0x04;
constexpr size_t kOperationalWord = 16, kOperationalType = 19;
constexpr size_t kKernelId = 28, kOpFwId = 32, kSli1Id = 52, kSli2Id = 72;
// Same offset as kSli2Id: which of the two the bytes mean depends on the version asked of ReadRev,
// so the reader makes two separate calls.
constexpr size_t kSli3Id = 72;
}  // namespace read_rev
/* SLI-4 READ_REV record bytes (384-byte record). */
namespace read_rev4 {
constexpr size_t kRecordBytes = 384;
// This kNameBytes (16) hides the file's own kNameBytes (8) inside the namespace only; outside it
// the qualified name is needed.
constexpr size_t kSpId = 32, kSpName = 36, kUlpId = 52, kUlpName = 56, kNameBytes = 16;
}  // namespace read_rev4
/* A text cut to fit `out`, always terminated. */
template <size_t N>
void CopyCut(const char* text, char (&out)[N]) {
  // Looks at no more than N - 1 bytes, which leaves room for the terminator and lets a full-width
  // field without one be passed in.
  const size_t length = strnlen(text, N - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

const char* FirmwareStateName(uint8_t type, bool sli3) {
  switch (type) {
    case 0: return "None (Warm Start Mode)";
    case 2: return "Initial Firmware";
    case 6: return "SLI-1 Overlay";
    case 7: return "SLI-2 Overlay";
    // Type 11 has a name only when the record was read as SLI-3; the SLI-2 read of the same type
    // gives "Unknown".
    case 11: return sli3 ? "SLI-3 Overlay" : "Unknown";
    default: return "Unknown";
  }
}

/* The version text of the operational firmware word of an older READ_REV. */
void OperationalWordText(uint32_t w, char (&out)[32]) {
  char version[16];
  // Major number from the top byte, two digits from the next two nibbles, a letter, then the low
  // byte: 0x03924105 gives "3.92A5" and, with the word in front, "03924105 (3.92A5)". A nibble
  // above 9 prints as two decimal digits; the longest version still fits the 16 bytes.
  std::snprintf(version, sizeof version, "%u.%u%u%c%u", w >> 24, (w >> 20) & 0xFu, (w >> 16) & 0xFu,
                static_cast<char>((w >> 8) & 0xFFu), w & 0xFFu);
  std::snprintf(out, sizeof out, "%08X (%s)", w, version);
}

/* The factory address block with each of its two words byte-reversed. */
void ReversedWords(const uint8_t (&block)[8], uint8_t (&out)[8]) {
  // Bytes 0 1 2 3 4 5 6 7 come out as 3 2 1 0 7 6 5 4.
  for (size_t w = 0; w < 2; ++w)
    for (size_t i = 0; i < 4; ++i) out[4 * w + i] = block[4 * w + 3 - i];
}

/* Six address bytes from byte 2 of `bytes`, then two zero bytes. */
void TakeAddress(const uint8_t* bytes, uint8_t (&out)[8]) {
  std::memcpy(out, bytes + 2, 6);
  // The two zero bytes fill the address up to the eight that Name appends.
  out[6] = out[7] = 0;
}

/* The MAC of a "00-11-22-33-44-55" text: six groups of two hexadecimal
 * digits at 0, 3, 6, ... each cut at the separator behind it. */
std::optional<std::array<uint8_t, kNameBytes>> MacFromText(const std::string& text) {
  constexpr size_t kTextChars = 17, kGroups = 6, kStride = 3;
  // Longer text is accepted and its tail ignored; of the separators only the first is checked.
  if (text.size() < kTextChars || text[2] != '-') return std::nullopt;
  // Starts zeroed so that bytes 6 and 7 pad the MAC to an 8-byte record: "00-11-22-33-44-55"
  // becomes 00 11 22 33 44 55 00 00.
  std::array<uint8_t, kNameBytes> mac{};
  for (size_t g = 0; g < kGroups; ++g) {
    const std::string group = text.substr(kStride * g, 2);
    mac[g] = static_cast<uint8_t>(std::strtoul(group.c_str(), nullptr, 16));
  }
  return mac;
}

/* One port's attribute list. */
class HbaAttributeBuilder {
 public:
  // The name is copied but the list is held by reference, so the writer must outlive the builder.
  HbaAttributeBuilder(const HBA_NAME& name, fc::AttributeListWriter& list) : name_(name), list_(list) {}

  uint32_t Build();

 private:
  enum class Kind { kFibreChannel, kFcoe, kIscsi, kNic };

  // FCoE is in both groups: it has HBA API data and converged model values. Fibre Channel has only
  // the first, iSCSI and NIC only the second.
  bool HbaApiPort() const { return kind_ == Kind::kFibreChannel || kind_ == Kind::kFcoe; }
  bool Converged() const { return kind_ != Kind::kFibreChannel; }
  bool IscsiOrNic() const { return kind_ == Kind::kIscsi || kind_ == Kind::kNic; }

  void Classify();
  uint32_t ReadHbaApi();
  uint32_t ResolveModel();

  // The phases run in this order and depend on it: Phase4 sets sliKind_, by which Phase5 picks its
  // reader. Any status but kOk ends the list, and RM_STATUS_FAILED does so without an error.
  uint32_t Phase2();
  uint32_t Phase3();
  uint32_t Phase4();
  uint32_t Phase5();
  uint32_t ClassicRevision();
  uint32_t Sli4Revision();
  uint32_t Phase7();

  /* Getters by id: nullopt when the source cannot supply the value. */
  std::optional<std::string> FcText(uint16_t id) const;
  std::optional<uint32_t> FcInt32(uint16_t id) const;
  std::optional<uint64_t> FcInt64(uint16_t id) const;
  std::optional<std::string> CnaText(uint16_t id) const;
  std::optional<uint32_t> CnaInt32(uint16_t id) const;

  /* Appenders: false when the record does not fit; a missing value
   * appends nothing and answers true. */
  bool Text(uint16_t id, const std::optional<std::string>& text) { return !text || list_.Text(id, text->c_str()); }
  bool Int32(uint16_t id, std::optional<uint32_t> value) { return !value || list_.Int32(id, *value); }
  // `bytes` must point to at least eight readable bytes; six-byte addresses are padded before they
  // come here.
  bool Name(uint16_t id, const void* bytes) { return list_.Binary(id, bytes, kNameBytes); }
  bool CnaTexts(std::initializer_list<uint16_t> ids);
  bool CnaInt32s(std::initializer_list<uint16_t> ids);
  bool FcTexts(std::initializer_list<uint16_t> ids);
  bool FcInt32s(std::initializer_list<uint16_t> ids);

  const HBA_NAME name_;
  fc::AttributeListWriter& list_;
  Kind kind_ = Kind::kFibreChannel;
  // Stays negative when the port has no board number; the reads that take a board are then skipped
  // and their members keep the defaults.
  int32_t board_ = -1;
  // Filled by ReadHbaApi, so both stay zeroed for iSCSI and NIC, whose values come from the
  // converged model.
  HBA_ADAPTERATTRIBUTES adapter_{};
  HBA_PORTATTRIBUTES port_{};
  ADAPTER_MODEL_DESC model_{};
  // When this is not empty, Phase2 takes the model texts from adapter_; otherwise it takes them
  // from model_.
  char vpdModel_[kTextBytes] = {};
  uint32_t family_ = 0;
  uint32_t temperature_ = 0;
  // Set when the temperature read answers that the adapter is stopped; Phase4 then ends the list
  // early.
  bool critical_ = false;
  // Tells whether the PCI ids below were really read, since 0 alone would not show it.
  bool pciRead_ = false;
  uint16_t deviceId_ = 0, vendorId_ = 0, subsystemId_ = 0, subsystemVendorId_ = 0;
  uint8_t revisionId_ = 0, singleFunction_ = 0;
  uint32_t targetMode_ = 0;
  uint8_t sliKind_ = kKindClassic;
};

constexpr uint32_t kInsufficient = RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
constexpr uint32_t kOk = RM_STATUS_OK;
constexpr uint32_t kStopped = RM_STATUS_ERROR_ADAPTER_STOPPED;

std::optional<std::string> HbaAttributeBuilder::FcText(uint16_t id) const {
  uint8_t buffer[kTextBytes] = {};
  if (CvnGetFCAttrStringByWwn(name_, id, buffer, sizeof buffer) != RM_STATUS_OK) return std::nullopt;
  // The length is bounded by the buffer, so a value that fills all 256 bytes without a terminator
  // is still read within it.
  return std::string(reinterpret_cast<const char*>(buffer), strnlen(reinterpret_cast<const char*>(buffer), kTextBytes));
}

std::optional<uint32_t> HbaAttributeBuilder::FcInt32(uint16_t id) const {
  uint32_t value = 0;
  if (CvnGetFCAttrInt32ByWwn(name_, id, &value) != RM_STATUS_OK) return std::nullopt;
  return value;
}

std::optional<uint64_t> HbaAttributeBuilder::FcInt64(uint16_t id) const {
  uint64_t value = 0;
  if (CvnGetFCAttrInt64ByWwn(name_, id, &value) != RM_STATUS_OK) return std::nullopt;
  return value;
}

std::optional<std::string> HbaAttributeBuilder::CnaText(uint16_t id) const {
  char buffer[kTextBytes] = {};
  if (TheConvergedModel().attribute_string(name_, id, buffer, sizeof buffer) != RM_STATUS_OK) return std::nullopt;
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::optional<uint32_t> HbaAttributeBuilder::CnaInt32(uint16_t id) const {
  uint32_t value = 0;
  if (TheConvergedModel().attribute_int32(name_, id, &value) != RM_STATUS_OK) return std::nullopt;
  return value;
}

bool HbaAttributeBuilder::CnaTexts(std::initializer_list<uint16_t> ids) {
  // Text answers true for a missing value, so the walk stops only at the first record that does
  // not fit. The three helpers below work the same way.
  return std::all_of(ids.begin(), ids.end(), [&](uint16_t id) { return Text(id, CnaText(id)); });
}
bool HbaAttributeBuilder::CnaInt32s(std::initializer_list<uint16_t> ids) {
  return std::all_of(ids.begin(), ids.end(), [&](uint16_t id) { return Int32(id, CnaInt32(id)); });
}
bool HbaAttributeBuilder::FcTexts(std::initializer_list<uint16_t> ids) {
  return std::all_of(ids.begin(), ids.end(), [&](uint16_t id) { return Text(id, FcText(id)); });
}
bool HbaAttributeBuilder::FcInt32s(std::initializer_list<uint16_t> ids) {
  return std::all_of(ids.begin(), ids.end(), [&](uint16_t id) { return Int32(id, FcInt32(id)); });
}

void HbaAttributeBuilder::Classify() {
  // The first yes wins, so a port that answers to several tags becomes iSCSI before NIC and NIC
  // before FCoE. With no yes at all the default, Fibre Channel, stands.
  if (FeatureAnswersYes(name_, FEATURE_TAG_IS_MW_iSCSI))
    kind_ = Kind::kIscsi;
  else if (FeatureAnswersYes(name_, FEATURE_TAG_IS_MW_NIC))
    kind_ = Kind::kNic;
  else if (FeatureAnswersYes(name_, FEATURE_TAG_IS_MW_FCoE))
    kind_ = Kind::kFcoe;
  // Must come before the first CnaText or CnaInt32 call, because those read the values this
  // refreshes.
  if (Converged()) TheConvergedModel().refresh(name_, kRefreshAdapterAndFunction);
}

/* The HBA API reads and the board's facts, under the port lock. */
uint32_t HbaAttributeBuilder::ReadHbaApi() {
  // From here on each way out has to close the handle, including the one where the lock is busy.
  const HBA_HANDLE handle = findHbaByWwn(&name_, 1);
  if (handle == 0) return RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND;
  TraceLock("buildHbaAttributes: calling acquireHbaSemaphore: ");
  if (acquireHbaSemaphore(&name_) != RM_STATUS_OK) {
    TraceLockBusy("buildHbaAttributes", handle);
    CloseLocalAdapter(handle);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  AdapterReadEnd end;
  const uint32_t status = ReadAdapterAndPortZero(handle, &adapter_, &port_, &end);
  // The board's facts are read under the same hold of the lock, and only after a good HBA API
  // read. On a failed read Build returns the status before any record is appended.
  if (status == HBA_STATUS_OK && board_ >= 0) {
    const auto board = static_cast<uint32_t>(board_);
    family_ = AdapterFamily(board);
    // Only the stopped status marks the temperature critical. Other failures are not kept, and
    // Phase7 then reports whatever temperature_ holds, 0 if nothing was written.
    critical_ = GetBoardTemp(board, &temperature_) == RM_STATUS_ERROR_ADAPTER_STOPPED;
    pciRead_ = GetPciIds(board, &deviceId_, &vendorId_, &subsystemId_, &subsystemVendorId_, &revisionId_,
                         &singleFunction_) == RM_STATUS_OK;
  }
  if (LockTraceOn())
    rm_fprintf(LogFp, "buildHbaAttributes: calling releaseHbaSemaphore(%u): ", static_cast<unsigned>(end));
  // Released before the phases start, since the revision and boot readers called in Phase5 acquire
  // this lock on their own.
  releaseHbaSemaphore(&name_);
  CloseLocalAdapter(handle);
  return status;
}

/* The VPD model, or the model row of the PCI ids. */
uint32_t HbaAttributeBuilder::ResolveModel() {
  // Text in the buffer counts as a found model even when the getter reports an error; the PCI
  // lookup is needed only if the read failed and left nothing.
  if (CvnGetFCAttrStringByWwn(name_, kVpdModel, reinterpret_cast<uint8_t*>(vpdModel_), sizeof vpdModel_) ==
          RM_STATUS_OK ||
      vpdModel_[0] != '\0')
    return RM_STATUS_OK;
  uint16_t device = 0, vendor = 0, subsystem = 0, subsystemVendor = 0;
  uint8_t revision = 0, single = 0;
  // Without a board the ids stay 0 and the model query runs on zeros.
  if (board_ >= 0)
    GetPciIds(static_cast<uint32_t>(board_), &device, &vendor, &subsystem, &subsystemVendor, &revision, &single);
  model_ = models::AdapterModelQuery(device, vendor, subsystem, subsystemVendor);
  // Only the low byte of the answer is the status, so 0x0100 would count as RM_STATUS_OK.
  return GetAdapterModelAndDesc(&model_) & 0xFFu;
}

uint32_t HbaAttributeBuilder::Phase2() {
  // An FCoE port passes through this block and the next: node name, symbolic name and driver come
  // from the HBA API, its other identity texts from the converged model.
  if (HbaApiPort()) {
    if (!Name(kNodeWwn, adapter_.NodeWWN.wwn) || !list_.Text(kManufacturer, TextOf(adapter_.Manufacturer).c_str()) ||
        !list_.Text(kNodeSymbolicName, TextOf(adapter_.NodeSymbolicName).c_str()) ||
        !list_.Text(kDriverVersion, TextOf(adapter_.DriverVersion).c_str()) ||
        !list_.Text(kDriverName, TextOf(adapter_.DriverName).c_str()))
      return kInsufficient;
  }
  if (kind_ == Kind::kFcoe) {
    if (!CnaTexts({kSerialNumber, kModel, kModelDescription, kOperationalFw, kFirmwareVersion, kFlashFwVersion,
                   kOptionRomVersion, kBootBiosVersion}))
      return kInsufficient;
    // Read without CnaText because the address is raw bytes: CnaText would cut it at the first
    // zero byte. The buffer's first eight bytes become a binary record.
    char ieee[kTextBytes] = {};
    if (TheConvergedModel().attribute_string(name_, kIeeeAddress, ieee, sizeof ieee) == RM_STATUS_OK &&
        !Name(kIeeeAddress, ieee))
      return kInsufficient;
    if (!CnaInt32s({kFirmwareStatus, kPortNumber, kPhysicalPortNumber}) || !CnaTexts({kHardwareVersion}))
      return kInsufficient;
  } else if (kind_ == Kind::kFibreChannel) {
    const uint32_t model = ResolveModel();
    // A port whose model cannot be resolved ends the list with that status; the host name and node
    // records are already written by then.
    if (model != RM_STATUS_OK) return model;
    if (!Text(kSerialNumber, FcText(kSerialNumber))) return kInsufficient;
    const bool vpdKnown = vpdModel_[0] != '\0';
    // Model and description switch source together, so the two texts never come from different
    // lookups.
    const std::string modelText = vpdKnown ? TextOf(adapter_.Model) : TextOf(model_.model);
    const std::string description =
        vpdKnown ? TextOf(adapter_.ModelDescription) : TextOf(model_.shortDescription);
    if (!list_.Text(kModel, modelText.c_str()) || !list_.Text(kModelDescription, description.c_str()) ||
        !list_.Text(kHardwareVersion, TextOf(adapter_.HardwareVersion).c_str()) ||
        !list_.Text(kOptionRomVersion, TextOf(adapter_.OptionROMVersion).c_str()))
      return kInsufficient;
  } else {
    // Manufacturer and driver texts are asked of the model here because adapter_ was never filled
    // for iSCSI and NIC.
    if (!CnaTexts({kManufacturer, kSerialNumber, kModel, kModelDescription, kOperationalFw, kFirmwareVersion,
                   kFlashFwVersion, kOptionRomVersion, kBootBiosVersion, kDriverName, kDriverVersion,
                   kHardwareVersion}))
      return kInsufficient;
    if (kind_ == Kind::kNic && (!CnaTexts({kNetBootMethods, kNetBootMethod}) || !CnaInt32s({kBootBiosState})))
      return kInsufficient;
  }
  return RM_STATUS_OK;
}

uint32_t HbaAttributeBuilder::Phase3() {
  // Fibre Channel adds just its port names; the remaining records of this phase exist only in the
  // converged model.
  if (!Converged()) return FcTexts({kPortNames}) ? kOk : kInsufficient;
  // The && chain fixes the record order and stops at the first group that does not fit, so moving
  // a group changes the list a caller sees.
  const bool fits = CnaTexts({kIplFileName, kNcsiVersion, kFcoeUniversal, kFcoeX86Bios, kFcoeEfi, kFcoeFcode,
                              kUefiBios, kUefiNic, kUefiFcode, kUefiIscsi}) &&
                    CnaInt32s({kOemIndicator}) && CnaTexts({kPxeBiosVersion}) && CnaInt32s({kVnTagState}) &&
                    CnaTexts({kPcieLinkSpeed, kPcieBusWidth}) && CnaInt32s({kTemperature}) &&
                    CnaTexts({kPortNames});
  return fits ? kOk : kInsufficient;
}

uint32_t HbaAttributeBuilder::Phase4() {
  // Leaves sliKind_ at its default, which has no effect because Phase5 returns at once for iSCSI
  // and NIC.
  if (IscsiOrNic()) return CnaInt32s({kPciVendorId, kNumberOfPorts, kPciDeviceId}) ? kOk : kInsufficient;
  const std::optional<uint32_t> functionType = FcInt32(kFunctionType);
  // The kind is the low byte alone while the record keeps the whole value: 0x0104 is appended in
  // full but selects kKindTessalyFc (4). A missing function type is handled as classic.
  sliKind_ = functionType ? static_cast<uint8_t>(*functionType & 0xFFu) : kKindClassic;
  // Kind 2 covers FCoE on both ASICs, so the feature tag tells them apart. The change from 2 to 5
  // stays internal: the record below still carries the value as read.
  if (sliKind_ == kKindVortigenFcoe && FeatureAnswersYes(name_, FEATURE_TAG_IS_TESSALY_CNA)) sliKind_ = kKindTessalyFcoe;
  if (!Int32(kFunctionType, functionType) || !FcInt32s({kOemIndicator}) ||
      !list_.Int32(kNumberOfPorts, adapter_.NumberOfPorts) || !Name(kFabricName, port_.FabricName.wwn))
    return kInsufficient;
  if (critical_)
    return list_.Int32(kTemperature, kTemperatureCritical) ? kStopped : kInsufficient;
  // When the ids could not be read, the four records are left out rather than filled with zeros.
  if (pciRead_ && (!list_.Int32(kPciSubsystemId, subsystemId_) || !list_.Int32(kPciSubsystemVendorId, subsystemVendorId_) ||
                   !list_.Int32(kPciVendorId, vendorId_) || !list_.Int32(kPciDeviceId, deviceId_)))
    return kInsufficient;
  return RM_STATUS_OK;
}

/* The classic port's revision rows; RM_STATUS_FAILED when the record
 * cannot be read (the list ends there, with status 0). */
uint32_t HbaAttributeBuilder::ClassicRevision() {
  // Comes from the HBA API data and goes in before the reader is called, so it is present even
  // when the revision read fails.
  if (!list_.Text(kFirmwareVersion, TextOf(adapter_.FirmwareVersion).c_str())) return kInsufficient;
  ADDL_HBA_ATTRIBUTES addl{};
  // The handle serves only the busy trace, hence 0. After a failure the list also lacks the VPD,
  // diagnostic and Phase7 records, because Build stops at this status.
  if (getAddlHbaAttributes(&name_, 0, &addl, &adapter_) != RM_STATUS_OK) return RM_STATUS_FAILED;
  // Unlike the getters by id, a field the reader could not fill still gets its record, with the
  // empty text or zero it started with.
  const bool fits = list_.Text(kOperationalFw, addl.operationalFw) && list_.Text(kSli1Fw, addl.sli1Fw) &&
                    list_.Text(kSli2Fw, addl.sli2Fw) && list_.Text(kSli3Fw, addl.sli3Fw) &&
                    Name(kIeeeAddress, addl.ieeeAddress) && list_.Int32(kBootBiosState, addl.bootBiosState) &&
                    list_.Text(kBootBiosVersion, addl.bootBiosVersion) &&
                    list_.Text(kOpFwRevision, addl.opFwRevision) && list_.Text(kKernelFw, addl.kernelFw);
  return fits ? kOk : kInsufficient;
}

/* The SLI-4 port's revision and boot rows; when the revision record cannot
 * be read, all of them are skipped. */
uint32_t HbaAttributeBuilder::Sli4Revision() {
  ADDL_HBA_ATTRIBUTES_SLI4 addl{};
  // OK rather than FAILED lets Phase5 go on to the VPD records, so an SLI-4 port loses only these
  // rows where a classic port's list would end.
  if (getAddlHbaAttributesSLI4(&name_, 0, &addl, &adapter_, sliKind_) != RM_STATUS_OK) return RM_STATUS_OK;
  if (!list_.Text(kSpFwVersion, addl.spFwVersion) || !list_.Text(kSpFwName, addl.spFwName) ||
      !list_.Text(kUlpFwVersion, addl.ulpFwVersion) || !list_.Text(kUlpFwName, addl.ulpFwName))
    return kInsufficient;
  if (sliKind_ != kKindTessalyFc && sliKind_ != kKindTessalyFcoe)
    return list_.Int32(kBootBiosState, kVortigenBootState) ? kOk : kInsufficient;
  char boot[kCntlAddlRecordBytes] = {};
  uint8_t bootState = 0;
  if (sliKind_ == kKindTessalyFcoe) {
    // For FCoE the version and boot image texts came from the converged model in Phase2 and
    // Phase3, so only the boot state is missing here.
    if (getBootAttributesSLI4(&name_, 0, boot, &bootState) != RM_STATUS_OK) return RM_STATUS_OK;
    return list_.Int32(kBootBiosState, bootState) ? kOk : kInsufficient;
  }
  // The running version goes out under two ids, 522 and 528; the version held in flash has its
  // own, 591.
  if (!Name(kIeeeAddress, addl.ieeeAddress) || !list_.Text(kFirmwareVersion, addl.runningFwVersion) ||
      !list_.Text(kOperationalFw, addl.runningFwVersion) || !list_.Text(kFlashFwVersion, addl.flashFwVersion))
    return kInsufficient;
  // A failed boot read drops only the boot records; the revision records above stay in the list.
  if (getBootAttributesSLI4(&name_, 0, boot, &bootState) != RM_STATUS_OK) return RM_STATUS_OK;
  // A field may fill its whole width without a terminator, so the length is bounded by the width
  // and the copy supplies the end.
  auto text = [&](uint32_t offset, uint32_t bytes) { return std::string(boot + offset, strnlen(boot + offset, bytes)); };
  const std::string universal = text(kCntlUniversalBios, kCntlVersionBytes);
  // One universal text serves as both the general boot BIOS version (534) and the Fibre Channel
  // universal BIOS (587).
  const bool fits = list_.Text(kBootBiosVersion, universal.c_str()) && list_.Text(kFcUniversalBios, universal.c_str()) &&
                    list_.Text(kFcX86Bios, text(kCntlX86Bios, kCntlVersionBytes).c_str()) &&
                    list_.Text(kFcEfiBios, text(kCntlEfiBios, kCntlVersionBytes).c_str()) &&
                    list_.Text(kFcFcode, text(kCntlFcode, kCntlVersionBytes).c_str()) &&
                    list_.Int32(kBootBiosState, bootState) &&
                    list_.Text(kIplFileName, text(kCntlIplFileName, kCntlIplFileNameBytes).c_str());
  return fits ? kOk : kInsufficient;
}

uint32_t HbaAttributeBuilder::Phase5() {
  if (!HbaApiPort()) return RM_STATUS_OK;
  if (!FcInt32s({kSliMode})) return kInsufficient;
  // Any kind but 0 goes to the SLI-4 reader, including values that have no name here.
  const uint32_t status = sliKind_ == kKindClassic ? ClassicRevision() : Sli4Revision();
  if (status != RM_STATUS_OK) return status;
  return FcTexts({kVpdModel, kVpdProgramType, kVpdPortNumber}) ? kOk : kInsufficient;
}

uint32_t HbaAttributeBuilder::Phase7() {
  if (HbaApiPort()) {
    // For FCoE the family record carries the PCI device id, which is 0 if the ids could not be
    // read; Fibre Channel carries the family looked up from the board.
    const uint32_t family = kind_ == Kind::kFcoe ? deviceId_ : family_;
    const std::optional<uint64_t> features = FcInt64(kDriverFeatures);
    const bool fits = list_.Int32(kAdapterFamily, family) && (!features || list_.Int64(kDriverFeatures, *features)) &&
                      FcInt32s({kPciFunctionNumber, kPciBusNumber, kPciRevisionId}) &&
                      list_.Int32(kTemperature, temperature_) && list_.Int32(kListLevelId, kListLevel) &&
                      list_.Int32(kTargetMode, targetMode_);
    return fits ? kOk : kInsufficient;
  }
  // The model holds the MAC as text but the list carries it as bytes. Text that does not parse is
  // skipped like a missing value and does not end the list.
  if (const auto text = CnaText(kCurrentMacText)) {
    if (const auto mac = MacFromText(*text); mac && !Name(kMacAddress, mac->data())) return kInsufficient;
  }
  if (!CnaInt32s({kAdapterFamily, kFunctionType, kInstanceNumber, kPciBusNumber, kPciFunctionNumber, kPortNumber,
                  kPhysicalPortNumber, kPciSubsystemId, kPciSubsystemVendorId, kPciRevisionId, kFirmwareStatus}) ||
      !list_.Int32(kListLevelId, kListLevel))
    return kInsufficient;
  if (kind_ == Kind::kNic && (!CnaTexts({kPortControllerName, kControllerType, kProtocolSupported}) ||
                              !CnaInt32s({kMaxControllers})))
    return kInsufficient;
  return RM_STATUS_OK;
}

uint32_t HbaAttributeBuilder::Build() {
  // Needed before ReadHbaApi, which reads the board's facts only when this number is valid.
  board_ = CvnGetBoardNumber(&name_);
  Classify();
  if (HbaApiPort()) {
    const uint32_t status = ReadHbaApi();
    if (status != RM_STATUS_OK) return status;
  }
  if (board_ >= 0) targetMode_ = IsTargetModeUsingBoardNum(static_cast<uint32_t>(board_));
  // The first record of the list; an error returned above leaves the list without records from
  // this builder.
  if (!list_.Text(kHostName, HostNameText().c_str())) return kInsufficient;
  for (auto phase : {&HbaAttributeBuilder::Phase2, &HbaAttributeBuilder::Phase3, &HbaAttributeBuilder::Phase4,
                     &HbaAttributeBuilder::Phase5}) {
    const uint32_t status = (this->*phase)();
    // Turns the early end into success: the caller gets a shorter list, and the diagnostic, Phase7
    // and 10GBASE-T records are not appended.
    if (status == RM_STATUS_FAILED) return RM_STATUS_OK;
    if (status != RM_STATUS_OK) return status;
  }
  uint32_t diagVersion = 0;
  // The record is optional: any answer but OK, such as the one given while no engine is
  // registered, skips it and the list goes on.
  if (_IntDiagAvailable(name_, &diagVersion) == RM_STATUS_OK && !list_.Int32(kDiagVersion, diagVersion))
    return kInsufficient;
  const uint32_t status = Phase7();
  if (status != RM_STATUS_OK) return status;
  // Always written, as 2 for yes and 1 for no, so 0 never appears as a value.
  return list_.Int32(k10GBaseT, FeatureAnswersYes(name_, kTag10GBaseT) ? 2 : 1) ? kOk : kInsufficient;
}

/* Takes the port's lock for one of the record readers: the board number,
 * or -1 with the status to return. */
int32_t LockForReader(const HBA_NAME* name, const char* function, HBA_HANDLE handle, uint32_t* status) {
  // Only a return of 0 or more means the lock is held, and the caller must then pair it with
  // UnlockForReader. On -1 there is nothing to release.
  const int32_t board = CvnGetBoardNumber(name);
  if (board < 0) {
    *status = RM_STATUS_ERROR_INVALID_HANDLE;
    return -1;
  }
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling acquireHbaSemaphore: ", function);
  if (acquireHbaSemaphore(name) != RM_STATUS_OK) {
    TraceLockBusy(function, handle);
    *status = RM_STATUS_ERROR_ADAPTER_BUSY;
    return -1;
  }
  *status = RM_STATUS_OK;
  return board;
}

void UnlockForReader(const HBA_NAME* name, const char* function) {
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling releaseHbaSemaphore: ", function);
  releaseHbaSemaphore(name);
}

/* The version text of the boot image the wakeup parameters select. */
void BootBiosVersion(uint32_t board, const fc::BootBiosState& images, char (&out)[64]) {
  // `out` is written only when a listed image matches, so the caller's text must already be valid,
  // for example empty.
  fc::WakeupParms wakeup{};
  if (ReadWakeupParms(board, &wakeup) != RM_STATUS_OK) return;
  const fc::ProgramId& selected =
      HasExpansionRom(AdapterFamily(board)) == 0 ? wakeup.EROM_prog_wd : wakeup.boot_bios_wd;
  // A zero word selects no image; without this check it would match any zeroed entry of the list.
  if (selected.word[0] == 0) return;
  /* The counts come from the adapter: never look past the list's room. */
  const uint64_t listed = uint64_t{images.enabledCount} + images.disabledCount;
  // Enabled and disabled images share one array, so 3 enabled and 2 disabled search its first 5
  // entries. The sum is taken in 64 bits so that large counts cannot wrap to a small number before
  // the cut.
  const size_t entries = static_cast<size_t>(std::min<uint64_t>(listed, std::size(images.entries)));
  for (size_t i = 0; i < entries; ++i) {
    // Only the first id word is compared, and the first match decides.
    if (images.entries[i].id.word[0] != selected.word[0]) continue;
    char version[kProgramTextBytes] = {};
    GetVersionString(&images.entries[i].id.word[0], version);
    std::snprintf(out, sizeof out, "%s", version);
    return;
  }
}

}  // namespace

uint32_t buildHbaAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                            uint16_t limit) {
  if (name == nullptr || firstRecord == nullptr || count == nullptr || used == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // The list refreshes a converged function's values and then reads them in
  // many short holds of the model. A forced rebuild in between would mix two
  // models, the new one answering before its values are read: the list is
  // built again, and after a few rebuilds in a row the port is busy.
  for (int attempt = 0; attempt < kListAttempts; ++attempt) {
    // Taken before the builder's refresh, so a rebuild at any point of the attempt shows as a
    // changed count.
    const uint32_t builds = gMainFeatureList.CnaBuildCount();
    // Each attempt starts with a new writer on the same buffer and a new builder, so no member
    // filled from the older model is carried over.
    fc::AttributeListWriter list(firstRecord, count, used, limit);
    const uint32_t status = HbaAttributeBuilder(*name, list).Build();
    // With 7 before and 8 after, the result is dropped and the list built again, even if the
    // status was an error. Only an attempt with equal counts may return its status.
    if (gMainFeatureList.CnaBuildCount() == builds) return status;
  }
  return RM_STATUS_ERROR_ADAPTER_BUSY;
}

uint32_t getAddlHbaAttributes(const HBA_NAME* name, HBA_HANDLE handle, ADDL_HBA_ATTRIBUTES* attributes,
                              const HBA_ADAPTERATTRIBUTES*) {
  if (name == nullptr || attributes == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  constexpr const char* kFunction = "getAddlHbaAttributes";
  uint32_t status = RM_STATUS_OK;
  const int32_t found = LockForReader(name, kFunction, handle, &status);
  // The lock was not taken on this path, so there is nothing to release.
  if (found < 0) return status;
  const auto board = static_cast<uint32_t>(found);
  ADDL_HBA_ATTRIBUTES& a = *attributes;
  // Only these six texts are emptied. The address and the boot BIOS version are written on success
  // alone, so the caller should pass a zeroed structure, as ClassicRevision does.
  a.operationalFw[0] = a.sli1Fw[0] = a.sli2Fw[0] = a.sli3Fw[0] = a.opFwRevision[0] = a.kernelFw[0] = '\0';

  alignas(uint32_t) uint8_t record[sizeof(VRK_MAILBOX)] = {};
  auto* mailbox = reinterpret_cast<VRK_MAILBOX*>(record);
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling ReadRev (version SLI2): ", kFunction);
  // A failed read is not an error of the function: its texts stay empty and the later reads still
  // run.
  if (ReadRev(board, mailbox, 0) == RM_STATUS_OK) {
    // Without the valid bit the record has no separate revisions, and only the single operational
    // word is turned into text.
    if ((record[read_rev::kFlags] & read_rev::kSli2Valid) != 0) {
      std::snprintf(a.operationalFw, sizeof a.operationalFw, "%s",
                    FirmwareStateName(record[read_rev::kOperationalType], false));
      ShowEncodedRev(record + read_rev::kSli1Id, a.sli1Fw);
      ShowEncodedRev(record + read_rev::kSli2Id, a.sli2Fw);
      ShowEncodedRev(record + read_rev::kKernelId, a.kernelFw);
      ShowEncodedRev(record + read_rev::kOpFwId, a.opFwRevision);
    } else {
      OperationalWordText(fc::LoadAt<uint32_t>(record, read_rev::kOperationalWord), a.operationalFw);
    }
  }
  // Clears the SLI-2 answer so that none of its bytes, above all those at offset 72, can pass for
  // SLI-3 data.
  std::memset(record, 0, sizeof record);
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling ReadRev (version SLI3): ", kFunction);
  // Replaces the operational firmware name only when the SLI-3 bit is set; otherwise the SLI-2
  // result stands. Type 11 thus goes from "Unknown" to "SLI-3 Overlay".
  if (ReadRev(board, mailbox, 1) == RM_STATUS_OK && (record[read_rev::kFlags] & read_rev::kSli3Valid) != 0) {
    std::snprintf(a.operationalFw, sizeof a.operationalFw, "%s",
                  FirmwareStateName(record[read_rev::kOperationalType], true));
    ShowEncodedRev(record + read_rev::kSli3Id, a.sli3Fw);
  }
  uint8_t block[8] = {};
  if (ReadFlashIEEEAddress(board, block) == RM_STATUS_OK) {
    uint8_t reversed[8];
    // The reversal comes first, then two bytes are dropped: of flash bytes 0 to 7 the address
    // takes 1 0 7 6 5 4, in that order.
    ReversedWords(block, reversed);
    TakeAddress(reversed, a.ieeeAddress);
  }
  // The device id is the upper half of the word: 0x12345678 gives 0x1234.
  a.pciDeviceId = adapters[board].pciIds >> 16;
  fc::BootBiosState images{};
  // Also fills `images`, the list BootBiosVersion searches, so it has to run first.
  a.bootBiosState = IsBootBiosEnabled(board, &images);
  if (a.bootBiosState != fc::kBootBiosAbsent) BootBiosVersion(board, images, a.bootBiosVersion);
  UnlockForReader(name, kFunction);
  return RM_STATUS_OK;
}

uint32_t getAddlHbaAttributesSLI4(const HBA_NAME* name, HBA_HANDLE handle, ADDL_HBA_ATTRIBUTES_SLI4* attributes,
                                  const HBA_ADAPTERATTRIBUTES*, uint8_t kind) {
  if (name == nullptr || attributes == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  constexpr const char* kFunction = "getAddlHbaAttributesSLI4";
  // Checked ahead of the clearing below, so an unknown port leaves the caller's structure as it
  // was; a busy port returns it cleared.
  if (CvnGetBoardNumber(name) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  *attributes = {};
  uint32_t status = RM_STATUS_OK;
  const int32_t found = LockForReader(name, kFunction, handle, &status);
  if (found < 0) return status;
  const auto board = static_cast<uint32_t>(found);
  ADDL_HBA_ATTRIBUTES_SLI4& a = *attributes;
  alignas(uint32_t) uint8_t record[read_rev4::kRecordBytes] = {};
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling ReadRev4: ", kFunction);
  // If this read fails the versions and names stay empty, and the function still answers OK.
  if (ReadRev4(board, reinterpret_cast<VRK_MAILBOX*>(record)) == RM_STATUS_OK) {
    ShowEncodedRev(record + read_rev4::kSpId, a.spFwVersion);
    ShowEncodedRev(record + read_rev4::kUlpId, a.ulpFwVersion);
    std::memcpy(a.spFwName, record + read_rev4::kSpName, read_rev4::kNameBytes);
    std::memcpy(a.ulpFwName, record + read_rev4::kUlpName, read_rev4::kNameBytes);
  }
  // For the other kinds the address and the two firmware texts stay empty, and the flash is not
  // read.
  if (kind == kKindTessalyFc) {
    uint8_t block[8] = {};
    // The block is used as read, without the classic reader's word reversal, so bytes 2 to 7 are
    // the address. A failed read gives six 0xFF bytes and two zero bytes, which tells it from an
    // address of zeros.
    if (ReadFlashIEEEAddress(board, block) == RM_STATUS_OK)
      TakeAddress(block, a.ieeeAddress);
    else
      std::memset(a.ieeeAddress, 0xFF, 6);
    char versions[kFwVersionBytes] = {};
    if (SLI_CFG_GetFwVersion(board, versions) == RM_STATUS_OK) {
      // One answer holds both texts: the running version at its start, the flash version at
      // kFwVersionFlash.
      CopyCut(versions + kFwVersionFlash, a.flashFwVersion);
      CopyCut(versions, a.runningFwVersion);
    }
  }
  UnlockForReader(name, kFunction);
  return RM_STATUS_OK;
}

uint32_t getBootAttributesSLI4(const HBA_NAME* name, HBA_HANDLE handle, char* record, uint8_t* bootState) {
  if (name == nullptr || record == nullptr || bootState == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  constexpr const char* kFunction = "getBootAttributesSLI4";
  if (CvnGetBoardNumber(name) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  // `record` must have room for kCntlAddlRecordBytes. It is cleared before the lock is tried, so a
  // busy port gives back zeros.
  std::memset(record, 0, kCntlAddlRecordBytes);
  uint32_t status = RM_STATUS_OK;
  const int32_t found = LockForReader(name, kFunction, handle, &status);
  if (found < 0) return status;
  const auto board = static_cast<uint32_t>(found);
  status = SC_PerformCommonGetCntlAddlAttributes(board, record);
  // Asked only after the first read succeeded, within the same hold of the lock. If either fails
  // its status is returned, and *bootState counts only when the result is OK.
  if (status == RM_STATUS_OK) status = SC_PerformCommonGetBootConfig(board, bootState);
  UnlockForReader(name, kFunction);
  return status;
}
