/* The engine's synchronous reads: PCI configuration registers, the flash
 * load list, the wakeup parameters, the loop map and the beacon. */
#include <algorithm>
#include <cstring>
#include <functional>

#include "base/feature_query.h"
#include "mavrik/converged.h"
#include "diag/engine/diag_engine.h"
#include "diag/fc/fc_tests.h"
#include "diag/engine/loop_map.h"
#include "fc/adapter/boot_bios.h"
#include "fc/adapter/program_texts.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/hardware_queries.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "vrk/registers.h"

namespace {

// Answers a port's synchronous read requests and drives its locate beacon. Every Diag method goes
// through RefuseRead, which turns the port name into its adapter object and stops at an unknown
// port, an unavailable diagnostic or a running test. The hardware work then runs as a lambda
// inside UnderShortTaskLock, which hands it the board number and can check the temperature first;
// ReadUnderLock joins both steps for the plain cases. Some ports branch off to CvnCNA calls
// outside that lock. Lambdas write their results through reference captures, and the RM status
// they return goes back to the caller.
constexpr uint32_t kClassicImageBytes = 256;
constexpr uint32_t kExpressImageBytes = 316;
constexpr uint32_t kPcieMinBytes = 64;
constexpr uint32_t kConvergedPciBytes = 256;
constexpr uint32_t kNoAlpa = 0xFF;
constexpr int32_t kUnknownPciClass = -1;
constexpr uint8_t kBeaconAdapterUnknown = 1;

/* The port's short-task lock, released when this goes. */
class ShortTaskLock {
 public:
  // Keeps the pointer, not a copy, so the HBA_NAME must outlive the lock. A failed acquire is only
  // remembered in held_: the user must ask Held() before touching the hardware, and the destructor
  // then releases nothing.
  explicit ShortTaskLock(const HBA_NAME* port) : port_(port), held_(acquireHbaSemaphore(port) == RM_STATUS_OK) {}
  ~ShortTaskLock() {
    if (held_) releaseHbaSemaphore(port_);
  }
  // A copy would release the same semaphore a second time.
  ShortTaskLock(const ShortTaskLock&) = delete;
  ShortTaskLock& operator=(const ShortTaskLock&) = delete;
  bool Held() const { return held_; }

 private:
  const HBA_NAME* port_;
  bool held_;
};

// Only a reading equal to kTemperatureCritical counts; the zero start keeps the comparison defined
// if GetBoardTemp writes nothing.
bool Overheated(uint32_t board) {
  uint32_t temperature = 0;
  GetBoardTemp(board, &temperature);
  return temperature == kTemperatureCritical;
}

enum class Temperature { kChecked, kNotChecked };

/* `work(board)` under the port's short-task lock (64 when it cannot be
 * had), after the temperature check where asked (231 at the critical
 * threshold); the lock is released on every path. */
uint32_t UnderShortTaskLock(const CCvnAdapterDiagnostic& adapter, Temperature check,
                            const std::function<uint32_t(uint32_t)>& work) {
  ShortTaskLock lock(adapter.GetAdapterAddress());
  if (!lock.Held()) return RM_STATUS_ERROR_ADAPTER_BUSY;
  const uint32_t board = adapter.GetBoardNumber();
  // Like the busy refusal, this returns before `work` is called, so whatever the lambda would fill
  // is still as it was.
  if (check == Temperature::kChecked && Overheated(board)) return RM_STATUS_ERROR_ADAPTER_STOPPED;
  return work(board);
}

/* Bytes of the classic image: 316 for PCI Express classes 4 and 5 (asked
 * only above 256 bytes), else 256; kUnknownPciClass in *pciClass when the
 * class cannot be told. */
uint32_t ClassicImageBytes(uint32_t board, uint32_t length, int32_t* pciClass) {
  *pciClass = length > kClassicImageBytes ? IsPCIExpressUsingBoardNum(static_cast<int32_t>(board)) : 0;
  // Length 300 gives 316 on class 4 and 256 on class 1; length 200 never asks for the class and
  // gives 256. An unknown class also yields 256, so callers must test *pciClass before using the
  // size.
  return *pciClass == 4 || *pciClass == 5 ? kExpressImageBytes : kClassicImageBytes;
}

/* Reads the image and copies at most `length` bytes of it. */
uint32_t ReadClassicImage(uint32_t board, uint32_t offset, uint32_t imageBytes, uint8_t* buffer, uint32_t length) {
  // Sized for the larger image, so `bytes` fits in either case. The caller's buffer is written
  // only after the read worked; asking for 1000 bytes of a 256-byte image copies 256, returns OK
  // and leaves the rest of the buffer untouched.
  uint8_t image[kExpressImageBytes] = {};
  const uint32_t bytes = std::min(length, imageBytes);
  if (VRK_ReadPciCfg(static_cast<int>(board), image, offset, bytes) != VRK_SUCCESS) return RM_STATUS_ERROR;
  std::memcpy(buffer, image, bytes);
  return RM_STATUS_OK;
}

// False covers both a zero answer and a failed query, so a port whose feature cannot be read takes
// the ordinary path.
bool FeatureSet(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 0;
  return AskHbaFeature(port, tag, &answer) == RM_STATUS_OK && answer != 0;
}

/* Copies a program text of up to kProgramTextBytes into a field of
 * `size` bytes, cut short and terminated. */
void CopyText(const char* text, char* field, size_t size) {
  // `size` must be at least 1, since size - 1 would wrap at 0. A 10-character text in an 8-byte
  // field keeps 7 characters and one zero; a 3-character text keeps 3 and clears the other 5
  // bytes, so nothing old stays in the field.
  const size_t length = strnlen(text, kProgramTextBytes);
  const size_t kept = std::min(length, size - 1);
  std::memcpy(field, text, kept);
  std::memset(field + kept, 0, size - kept);
}

void FillLoadListEntry(uint32_t board, const fc::LoadListEntry& from, RM_FLASHLOADLIST_ENTRY* to) {
  to->words[0] = from.next;
  to->words[1] = from.carried;
  to->words[2] = from.imageAddress;
  to->words[3] = from.imageLength;
  // The destination sizes govern this copy and the next, so neither field may grow beyond its
  // source.
  std::memcpy(to->programId, &from.id, sizeof to->programId);
  std::memcpy(to->further, from.description, sizeof to->further);
  to->isWakeupImage = IsWakeupImage(board, &from.id) == 1 ? 1 : 0;
  // Zeroed first, so the field comes out empty if the helper writes nothing.
  char text[kProgramTextBytes] = {};
  GetProgramTypeString(&from.id, text);
  CopyText(text, to->programType, sizeof to->programType);
  char revision[kProgramTextBytes] = {};
  ShowEncodedRevHelper(&from.id, revision);
  CopyText(revision, to->revision, sizeof to->revision);
}

}  // namespace

// Element 0 of a_alpaMap is the count, so the list starts at 1, and the cap on `positions` bounds
// both the reads and the entries written. Count 3 with 0x01, 0xFF, 0xEF and an address ending in
// 0xEF gives two entries, 0x01 as another port and 0xEF as the own port. Entries past map->count
// keep their former contents.
void BuildLoopMap(const VRK_LINK_INFO& info, _RM_LOOPMAP* map) {
  const uint8_t ownAlpa = static_cast<uint8_t>(info.a_DID & 0xFF);
  const uint32_t positions = std::min<uint32_t>(info.a_alpaMap[0], RM_LOOPMAP_MAX_ENTRIES);
  uint32_t count = 0;
  for (uint32_t i = 1; i <= positions; ++i) {
    const uint8_t alpa = info.a_alpaMap[i];
    if (alpa == kNoAlpa) continue;
    RM_LOOPMAP_ENTRY& entry = map->entries[count++];
    entry.kind = alpa == ownAlpa ? RM_LOOPMAP_OWN_PORT : RM_LOOPMAP_OTHER_PORT;
    entry.alpa = alpa;
    entry.reserved = 0;
  }
  map->count = count;
}

// The lookup must come first because the other checks need the object it finds. `unknown` and
// `unavailable` let each caller choose its own codes for the first two refusals. No lock is held
// here, and *adapter may be used only after RM_STATUS_OK.
uint32_t CCvnDiagnostics::RefuseRead(HBA_NAME port, uint32_t unknown, uint32_t unavailable,
                                     CCvnAdapterDiagnostic** adapter) {
  *adapter = AdapterDiagnosticLookup(port);
  if (*adapter == nullptr) return unknown;
  if ((*adapter)->IsDiagnosticAvailable() == 0) return unavailable;
  if ((*adapter)->IsRunningDiagnostic()) return RM_STATUS_ERROR_RESULTS_NOT_READY;
  return RM_STATUS_OK;
}

// For reads with nothing to do between the refusals and the lock. Methods that need the adapter
// object or branch in between call the two steps themselves.
uint32_t CCvnDiagnostics::ReadUnderLock(HBA_NAME port, uint32_t unavailable,
                                        const std::function<uint32_t(uint32_t)>& work) {
  CCvnAdapterDiagnostic* adapter = nullptr;
  if (const uint32_t status = RefuseRead(port, RM_STATUS_ERROR_NOT_CORVANE_PORT, unavailable, &adapter);
      status != RM_STATUS_OK)
    return status;
  return UnderShortTaskLock(*adapter, Temperature::kChecked, work);
}

uint32_t CCvnDiagnostics::DiagReadPCIRegisters(HBA_NAME port, uint32_t offset, uint8_t* buffer, uint32_t length) {
  if (buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  CCvnAdapterDiagnostic* adapter = nullptr;
  if (const uint32_t status =
          RefuseRead(port, RM_STATUS_ERROR_NOT_CORVANE_PORT, RM_STATUS_ERROR_DIAG_NOT_AVAILABLE, &adapter);
      status != RM_STATUS_OK)
    return status;
  int32_t pciClass = 0;
  // The class is settled before the lock is taken, and this read skips the temperature check.
  // DiagReadPCIRegistersV2 does both under the lock and reports an unknown class with a different
  // status.
  const uint32_t imageBytes = ClassicImageBytes(adapter->GetBoardNumber(), length, &pciClass);
  if (pciClass == kUnknownPciClass) return RM_STATUS_ERROR_INVALID_HANDLE;
  return UnderShortTaskLock(*adapter, Temperature::kNotChecked, [&](uint32_t board) {
    return ReadClassicImage(board, offset, imageBytes, buffer, length);
  });
}

uint32_t CCvnDiagnostics::DiagReadPCIRegistersV2(HBA_NAME port, uint32_t offset, uint8_t* buffer, uint32_t length) {
  if (buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return ReadUnderLock(port, RM_STATUS_ERROR_DIAG_NOT_AVAILABLE, [&](uint32_t board) {
    int32_t pciClass = 0;
    const uint32_t imageBytes = ClassicImageBytes(board, length, &pciClass);
    // The cast gives both returns one type, which the lambda's deduced return type requires.
    if (pciClass == kUnknownPciClass) return static_cast<uint32_t>(RM_STATUS_ERROR_NOT_CORVANE_PORT);
    return ReadClassicImage(board, offset, imageBytes, buffer, length);
  });
}

uint32_t CCvnDiagnostics::DiagReadPCIExpressRegisters(HBA_NAME port, uint32_t offset, uint8_t* record,
                                                      uint32_t length) {
  CCvnAdapterDiagnostic* adapter = nullptr;
  if (const uint32_t status = RefuseRead(port, RM_STATUS_ERROR, RM_STATUS_ERROR_DIAG_NOT_AVAILABLE, &adapter);
      status != RM_STATUS_OK)
    return status;
  // Whole 32-bit words only: 64 and 256 pass, 60 and 70 do not. The check follows RefuseRead, so a
  // null record on an unknown port reports RM_STATUS_ERROR instead.
  if (record == nullptr || length < kPcieMinBytes || length > VRK_PCI_CONFIG_BYTES || length % 4 != 0)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (offset != 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const uint32_t board = adapter->GetBoardNumber();
  uint8_t raw[VRK_PCI_CONFIG_BYTES] = {};
  // This path fills only the first 256 bytes of `raw`, so a longer request is cut to 256 for the
  // copy.
  if (FeatureSet(port, FEATURE_TAG_IS_MW_NIC_OR_iSCSI)) {
    if (CvnCNAReadPCIRegisters(port, raw, kConvergedPciBytes) != RM_STATUS_OK) return RM_STATUS_ERROR;
    return CopyToPcieConfig(board, record, raw, std::min(length, kConvergedPciBytes));
  }
  const uint32_t status = UnderShortTaskLock(*adapter, Temperature::kChecked, [&](uint32_t b) {
    if (VRK_ReadPciCfg(static_cast<int>(b), raw, 0, VRK_PCI_CONFIG_BYTES) == VRK_SUCCESS) return RM_STATUS_OK;
    // Clears what the failed full read may have left, so that after a successful 256-byte retry
    // everything beyond those bytes is zero.
    std::memset(raw, 0, sizeof raw);
    return VRK_ReadPciCfg(static_cast<int>(b), raw, 0, kClassicImageBytes) == VRK_SUCCESS ? RM_STATUS_OK
                                                                                           : RM_STATUS_ERROR;
  });
  return status != RM_STATUS_OK ? status : CopyToPcieConfig(board, record, raw, length);
}

uint32_t CCvnDiagnostics::DiagGetLoadListParams(HBA_NAME port, RM_FLASHLOADLIST_PARAMS* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return ReadUnderLock(port, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, [&](uint32_t board) {
    fc::LoadList list{};
    if (ReadFlashLoadList(board, &list) != RM_STATUS_OK) return static_cast<uint32_t>(RM_STATUS_ERROR);
    // The cap keeps the loop inside record->images. The count is stored last, and a failed read
    // leaves the record untouched.
    const uint32_t count = std::min<uint32_t>(list.count, RM_FLASHLOADLIST_MAX_IMAGES);
    for (uint32_t i = 0; i < count; ++i) FillLoadListEntry(board, list.entries[i], &record->images[i]);
    record->count = count;
    return static_cast<uint32_t>(RM_STATUS_OK);
  });
}

uint32_t CCvnDiagnostics::DiagGetWakeupParams(HBA_NAME port, RM_WAKEUP_PARAMS* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return ReadUnderLock(port, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, [&](uint32_t board) {
    fc::WakeupParms wakeup{};
    if (ReadWakeupParms(board, &wakeup) != RM_STATUS_OK) return static_cast<uint32_t>(RM_STATUS_ERROR);
    // The structure is copied as raw words, so the build must stop if the two sizes ever differ.
    static_assert(sizeof wakeup == sizeof record->words);
    std::memcpy(record->words, &wakeup, sizeof record->words);
    record->hasExpansionRom = HasExpansionRom(AdapterFamily(board)) == RM_STATUS_OK ? 1 : 0;
    return static_cast<uint32_t>(RM_STATUS_OK);
  });
}

uint32_t CCvnDiagnostics::DiagGetLoopMap(HBA_NAME port, _RM_LOOPMAP* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (FeatureSet(port, FEATURE_TAG_IS_TESSALY_FC)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  // Cleared before the refusals and the read, so any failure from here on leaves an empty map. The
  // feature refusal above leaves the record alone.
  record->count = 0;
  VRK_LINK_INFO info{};
  const uint32_t status = ReadUnderLock(port, RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, [&](uint32_t board) {
    return VRK_GetLinkInfo(static_cast<int>(board), &info) == VRK_SUCCESS ? RM_STATUS_OK : RM_STATUS_ERROR;
  });
  if (status == RM_STATUS_OK) BuildLoopMap(info, record);
  return status;
}

uint32_t CCvnDiagnostics::DiagBeacon(HBA_NAME port, RM_BEACON_STATE state) {
  CCvnAdapterDiagnostic* adapter = nullptr;
  if (const uint32_t status =
          RefuseRead(port, RM_STATUS_ERROR_NOT_CORVANE_PORT, RM_STATUS_ERROR_DIAG_NOT_AVAILABLE, &adapter);
      status != RM_STATUS_OK)
    return status;
  // The second argument is 1 to set here and 0 to read in DiagBeaconState.
  if (IsMarlowenUsingHbaName(port) != 0) return CvnCNABeaconing(port, 1, &state);
  return UnderShortTaskLock(*adapter, Temperature::kChecked, [&](uint32_t board) {
    return Diag_SetBeaconState(board, static_cast<uint8_t>(state));
  });
}

uint32_t CCvnDiagnostics::DiagBeaconState(HBA_NAME port, RM_BEACON_STATE* state) {
  if (state == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  CCvnAdapterDiagnostic* adapter = nullptr;
  if (const uint32_t status =
          RefuseRead(port, RM_STATUS_ERROR_NOT_CORVANE_PORT, RM_STATUS_ERROR_DIAG_NOT_AVAILABLE, &adapter);
      status != RM_STATUS_OK)
    return status;
  if (IsMarlowenUsingHbaName(port) != 0) return CvnCNABeaconing(port, 0, state);
  uint32_t status = UnderShortTaskLock(*adapter, Temperature::kChecked, [&](uint32_t board) {
    // *state receives this value even when the read fails; a busy lock or a critical temperature
    // leaves *state unwritten.
    uint8_t beacon = kBeaconAdapterUnknown;
    const uint32_t answer = Diag_GetBeaconState(board, &beacon);
    *state = beacon;
    return answer;
  });
  // A failed read is reported as it is; the blade rule follows one that worked.
  if (status != RM_STATUS_OK || *state == RM_BEACON_UNKNOWN) return status;
  uint32_t blade = 0;
  // From here the status is that of the feature query, so its failure is returned with the state
  // already read still in place.
  status = AskHbaFeature(port, FEATURE_TAG_BLADE, &blade);
  if (status == RM_STATUS_OK && blade != 0 && isBeaconableBlade(adapter->GetBoardNumber()) == 0)
    *state = RM_BEACON_UNKNOWN;
  return status;
}
