/* Boot parameters of the three boot environments: Get and Set of a
 * record, their null-record forms (raw print, default regions), the
 * validators and the link speed checks. */
#include "mavrik/boot_params.h"

#include <array>
#include <cstring>

#include "base/feature_query.h"
#include "base/log.h"
#include "base/shared_services.h"
#include "config/boot_param_tables.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/lock_trace.h"
#include "fc/mailbox/config_region_layout.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/config_regions.h"
#include "mavrik/features.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

namespace cr = fc::config_region;

/* DBG_MODE: rebuild the boot regions before writing their defaults. */
constexpr uint32_t kDebugRebuildRegions = 0x1000;

template <std::size_t N>
using Region = std::array<uint8_t, N>;

bool Tolerated(uint32_t status) {
  return status == RM_STATUS_OK || status == RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED;
}

bool Marlowen(uint32_t board) { return IsMarlowenUsingBoardNum(board) != 0; }

/* The first failure of a series of steps that all run. */
uint32_t FirstFailure(std::initializer_list<uint32_t> statuses) {
  for (uint32_t s : statuses)
    if (s != RM_STATUS_OK) return s;
  return RM_STATUS_OK;
}

/* What every Get and Set checks first: a known board not in target mode
 * and, with a record, a port that does not refuse boot from SAN. */
uint32_t CommonStart(int32_t board, bool withRecord) {
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (IsTargetModeUsingBoardNum(static_cast<uint32_t>(board)) == 1) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  if (!withRecord) return RM_STATUS_OK;
  HBA_NAME name{};
  uint32_t answer = 1;
  if (CvnGetWwpn(static_cast<uint32_t>(board), &name) == 0 &&
      AskHbaFeature(name, FEATURE_TAG_BOOTFROMSAN, &answer) == RM_STATUS_OK && answer == 0)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return RM_STATUS_OK;
}

/* Feature tag 202: the newest Tessaly FC generation, whose defaults set
 * slot 3 to 3. */
bool NewestTessaly(uint32_t board) {
  HBA_NAME name{};
  uint32_t answer = 0;
  return CvnGetWwpn(board, &name) == 0 && AskHbaFeature(name, FEATURE_TAG_IS_TESSALY_G6, &answer) == RM_STATUS_OK &&
         answer == 1;
}

bool DebugRebuild() { return (Options.DBG_MODE & kDebugRebuildRegions) != 0; }

/* Region 0 for a Set: the adapter's with the record's AL_PA, or the
 * default NV parameters when the adapter has none yet. */
uint32_t Region0ForSet(uint32_t board, uint32_t alpa, uint8_t* region0) {
  const uint32_t s = BFS_BuildConfigRegion0(board, static_cast<uint8_t>(alpa), region0);
  if (s == RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED || s == RM_STATUS_ERROR_CONFIG_REGION_MISSING) {
    (void)BFS_ReconstructRegion(board, CONFIG_REGION_NV_PARAMS, BFS_REGION0_BYTES);
    BFS_InitConfigRegion0Data(board, region0);
    return RM_STATUS_OK;
  }
  return s;
}

/* Raw prints. */
void PrintRegion(const char* title, const uint8_t* bytes, uint32_t words, uint32_t byteCount) {
  rm_printf("%s", title);
  std::array<uint32_t, cr::kDataAreaBytes / 4> w{};
  std::memcpy(w.data(), bytes, 4 * words);
  DumpWords(w.data(), words);
  if (byteCount != 0) DumpBytesAscii(bytes, byteCount);
}

uint32_t PrintRegion0(uint32_t board) {
  Region<BFS_REGION0_BYTES> r0{};
  const uint32_t s = BFS_ReadConfigRegion0(board, r0.data());
  if (s == RM_STATUS_OK) PrintRegion("\n\nRegion 0 Dump:", r0.data(), 5, BFS_REGION0_BYTES);
  return s;
}

uint32_t PrintRegion4(uint32_t board) {
  Region<BFS_WAKEUP_PARAMS_BYTES> r4{};
  const uint32_t s = BFS_ReadWakeupParams(board, r4.data());
  if (s == RM_STATUS_OK) PrintRegion("\n\nRegion 4 Dump:", r4.data(), 15, 0);
  return s;
}

/* The link speed and slot 3 checks after the AL_PA: skipped for a port
 * that forces its speed, else the speed against the port's mask. */
bool SpeedAcceptable(HBA_NAME portName, const boot::SlotTable& table, const BootParamEntry* slots) {
  uint8_t forced = 0;
  if (getForcedLinkSpeedSupport(portName, &forced) == RM_STATUS_OK && forced == 1)
    return boot::SlotsWithin(table, slots, boot::Check::kLateLimit);
  const int32_t mask = GetSupportedLinkSpeedv2(portName);
  if (ValidateLinkSpeed(mask, slots[table.speedSlot].value) != 0) return false;
  return boot::SlotsWithin(table, slots, boot::Check::kLateLimit);
}

bool AlpaAcceptable(uint32_t value) { return isValidAlpa(value) == 1; }

/* The checks every record shares, in their order; `devicesOk` the
 * record's own device checks. */
uint32_t Validate(HBA_NAME portName, const boot::SlotTable& table, const BootParamEntry* slots, bool devicesOk) {
  if (!boot::SlotsWithin(table, slots, boot::Check::kLimit) || !devicesOk) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  const uint32_t alpa = slots[table.alpaSlot].value;
  /* "Not applicable" is what a Marlowen board reports and takes back; on
   * any other board it is no AL_PA (it would be written as 0xFF and never
   * read back as itself). */
  if (alpa == BOOT_PARAM_NOT_APPLICABLE && IsMarlowenUsingHbaName(portName) != 0) return RM_STATUS_OK;
  if (!AlpaAcceptable(alpa)) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return SpeedAcceptable(portName, table, slots) ? RM_STATUS_OK : RM_STATUS_ERROR_PARAM_VALUE_INVALID;
}

/* The 127 arbitrated-loop physical addresses: 0x00 (the loop's fabric
 * port) and the 126 NL_Port addresses, ascending. */
constexpr uint8_t kValidAlpas[] = {
    0x00, 0x01, 0x02, 0x04, 0x08, 0x0F, 0x10, 0x17, 0x18, 0x1B, 0x1D, 0x1E, 0x1F, 0x23, 0x25, 0x26,
    0x27, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x39, 0x3A, 0x3C,
    0x43, 0x45, 0x46, 0x47, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56,
    0x59, 0x5A, 0x5C, 0x63, 0x65, 0x66, 0x67, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x71, 0x72, 0x73,
    0x74, 0x75, 0x76, 0x79, 0x7A, 0x7C, 0x80, 0x81, 0x82, 0x84, 0x88, 0x8F, 0x90, 0x97, 0x98, 0x9B,
    0x9D, 0x9E, 0x9F, 0xA3, 0xA5, 0xA6, 0xA7, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xB1, 0xB2, 0xB3,
    0xB4, 0xB5, 0xB6, 0xB9, 0xBA, 0xBC, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,
    0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD9, 0xDA, 0xDC, 0xE0, 0xE1, 0xE2, 0xE4, 0xE8, 0xEF,
};
static_assert(std::size(kValidAlpas) == 127);
constexpr bool Ascending() {
  for (std::size_t i = 1; i < std::size(kValidAlpas); ++i)
    if (kValidAlpas[i] <= kValidAlpas[i - 1]) return false;
  return true;
}
static_assert(Ascending());

/* Speeds in Gbit/s and the HBA API port-speed bit each needs. */
struct SpeedBit {
  uint32_t gbits, bit;
};
constexpr SpeedBit kSpeedBits[] = {{1, 0x01}, {2, 0x02}, {4, 0x08}, {8, 0x10}, {16, 0x20}, {32, 0x40}};
constexpr uint32_t kFastestSpeed = 32;
constexpr int32_t kUnknownMask = -1;
/* Speeds an unknown mask accepts. */
constexpr uint32_t kSpeedsWithoutMask[] = {0, 1, 2, 4, 8, 16};

constexpr const char* kSpeedCaller = "GetSupportedLinkSpeedv2";

}  // namespace

extern "C" {

uint32_t isValidAlpa(uint32_t value) {
  for (uint8_t a : kValidAlpas)
    if (value == a) return 1;
  return 0;
}

uint32_t ValidateLinkSpeed(int32_t supportedMask, uint32_t speed) {
  if (supportedMask == kUnknownMask) {
    for (uint32_t s : kSpeedsWithoutMask)
      if (speed == s) return RM_STATUS_OK;
    return RM_STATUS_ERROR;
  }
  if (speed == 0) return RM_STATUS_OK;
  if (speed > kFastestSpeed) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  for (const SpeedBit& s : kSpeedBits)
    if (s.gbits == speed)
      return (static_cast<uint32_t>(supportedMask) & s.bit) != 0 ? RM_STATUS_OK : RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
}

int32_t GetSupportedLinkSpeedv2(HBA_NAME portName) {
  const HBA_HANDLE handle = findHbaByWwn(&portName, 1);
  if (handle == 0) return -1;
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling acquireHbaSemaphore: ", kSpeedCaller);
  if (acquireHbaSemaphore(&portName) != RM_STATUS_OK) {
    TraceLockBusy(kSpeedCaller, handle);
    CloseLocalAdapter(handle);
    return -1;
  }
  HBA_PORTATTRIBUTES attributes{};
  unsigned releasePoint = 4;
  HBA_STATUS status = HBA_GetAdapterPortAttributes(handle, 0, &attributes);
  if (status == HBA_STATUS_ERROR_STALE_DATA) {
    HBA_RefreshInformation(handle);
    attributes = HBA_PORTATTRIBUTES{};  // judged by the second answer alone
    status = HBA_GetAdapterPortAttributes(handle, 0, &attributes);
    static constexpr uint8_t kZeroName[8] = {};
    if (status == HBA_STATUS_ERROR_STALE_DATA && std::memcmp(attributes.PortWWN.wwn, kZeroName, 8) == 0)
      releasePoint = 2;
    else if (status != HBA_STATUS_OK && status != HBA_STATUS_ERROR_STALE_DATA)
      releasePoint = 1;
  } else if (status != HBA_STATUS_OK) {
    releasePoint = 3;
  }
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling releaseHbaSemaphore(%u): ", kSpeedCaller, releasePoint);
  releaseHbaSemaphore(&portName);
  CloseLocalAdapter(handle);
  if (releasePoint != 4) return -1;
  return static_cast<int32_t>(attributes.PortSupportedSpeed);
}

uint32_t BFS_ValidateBootParamsX86(HBA_NAME portName, const void* record) {
  if (record == nullptr) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  BootParamsX86 r;
  std::memcpy(&r, record, sizeof r);
  bool devicesOk = true;
  for (const BootDeviceX86& d : r.device)
    devicesOk = devicesOk && d.lun <= 255 && AlpaAcceptable(d.did & 0xFF);
  return Validate(portName, boot::kX86Table, r.slot, devicesOk);
}

uint32_t BFS_ValidateBootParamsEFI(HBA_NAME portName, const void* record) {
  if (record == nullptr) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  BootParamsEFI r;
  std::memcpy(&r, record, sizeof r);
  bool devicesOk = true;
  for (const BootDeviceEFI& d : r.device) devicesOk = devicesOk && AlpaAcceptable(d.did & 0xFF);
  return Validate(portName, boot::kEfiTable, r.slot, devicesOk);
}

uint32_t BFS_ValidateBootParamsOB(HBA_NAME portName, const void* record) {
  if (record == nullptr) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  BootParamsOB r;
  std::memcpy(&r, record, sizeof r);
  return Validate(portName, boot::kObTable, r.slot, AlpaAcceptable(r.did & 0xFF));
}

uint32_t XLRM_GetBootParamsX86Raw(uint32_t board) {
  uint32_t s = RM_STATUS_OK;
  if (!Marlowen(board)) {
    s = PrintRegion0(board);
    if (!Tolerated(s)) return s;
  }
  Region<BFS_REGION8_X86_BYTES> r8{};
  s = BFS_ReadConfigRegion8_X86(board, r8.data());
  if (s == RM_STATUS_OK) PrintRegion("\n\nRegion 8 Dump:", r8.data(), 15, BFS_REGION8_X86_BYTES);
  if (!Tolerated(s)) return s;
  Region<BFS_REGION9_BYTES> r9{};
  s = BFS_ReadConfigRegion9(board, r9.data());
  if (s == RM_STATUS_OK) PrintRegion("\n\nRegion 9 Dump:", r9.data(), 22, BFS_REGION9_BYTES);
  if (!Tolerated(s) || Marlowen(board)) return s;
  return PrintRegion4(board);
}

uint32_t XLRM_GetBootParamsEFIRaw(uint32_t board) {
  uint32_t s = RM_STATUS_OK;
  if (!Marlowen(board)) {
    s = PrintRegion0(board);
    if (!Tolerated(s)) return s;
  }
  Region<BFS_REGION10_BYTES> r10{};
  s = BFS_ReadConfigRegion10(board, r10.data());
  if (s == RM_STATUS_OK) PrintRegion("\n\nRegion 10 Dump:", r10.data(), 64, BFS_REGION10_BYTES);
  if (!Tolerated(s) || Marlowen(board)) return s;
  return PrintRegion4(board);
}

uint32_t XLRM_GetBootParamsOBRaw(uint32_t board) {
  Region<BFS_REGION8_OB_BYTES> r8{};
  const uint32_t s = BFS_ReadConfigRegion8_OB(board, r8.data());
  if (s == RM_STATUS_OK) PrintRegion("\n\nRegion 8 Dump:", r8.data(), 10, BFS_REGION8_OB_BYTES);
  if (!Tolerated(s) || Marlowen(board)) return s;
  return PrintRegion4(board);
}

uint32_t CRM_GetBootParamsX86(int32_t board, void* record) {
  const uint32_t start = CommonStart(board, record != nullptr);
  if (start != RM_STATUS_OK) return start;
  const auto b = static_cast<uint32_t>(board);
  if (record == nullptr) return XLRM_GetBootParamsX86Raw(b);
  Region<BFS_REGION0_BYTES> r0{};
  Region<BFS_REGION8_X86_BYTES> r8{};
  Region<BFS_REGION9_BYTES> r9{};
  Region<BFS_WAKEUP_PARAMS_BYTES> r4{};
  uint32_t s = RM_STATUS_OK;
  if (!Marlowen(b) && !Tolerated(s = BFS_ReadConfigRegion0(b, r0.data()))) return s;
  if (!Tolerated(s = BFS_ReadConfigRegion8_X86(b, r8.data()))) return s;
  if (!Tolerated(s = BFS_ReadConfigRegion9(b, r9.data()))) return s;
  if (!Tolerated(s = BFS_ReadWakeupParams(b, r4.data()))) return s;
  BootParamsX86 built;
  BFS_BuildBootStructX86(b, r0.data(), r8.data(), r9.data(), r4.data(), &built);
  std::memcpy(record, &built, sizeof built);
  return RM_STATUS_OK;
}

uint32_t CRM_GetBootParamsEFI(int32_t board, void* record) {
  const uint32_t start = CommonStart(board, record != nullptr);
  if (start != RM_STATUS_OK) return start;
  const auto b = static_cast<uint32_t>(board);
  if (record == nullptr) return XLRM_GetBootParamsEFIRaw(b);
  Region<BFS_REGION0_BYTES> r0{};
  Region<BFS_REGION10_BYTES> r10{};
  Region<BFS_WAKEUP_PARAMS_BYTES> r4{};
  uint32_t s = RM_STATUS_OK;
  if (!Marlowen(b) && !Tolerated(s = BFS_ReadConfigRegion0(b, r0.data()))) return s;
  if (!Tolerated(s = BFS_ReadConfigRegion10(b, r10.data()))) return s;
  if (!Tolerated(s = BFS_ReadWakeupParams(b, r4.data()))) return s;
  BootParamsEFI built;
  BFS_BuildBootStructEFI(b, r0.data(), r10.data(), r4.data(), &built);
  std::memcpy(record, &built, sizeof built);
  return RM_STATUS_OK;
}

uint32_t CRM_GetBootParamsOB(int32_t board, void* record) {
  const uint32_t start = CommonStart(board, record != nullptr);
  if (start != RM_STATUS_OK) return start;
  const auto b = static_cast<uint32_t>(board);
  if (record == nullptr) return XLRM_GetBootParamsOBRaw(b);
  Region<BFS_REGION8_OB_BYTES> r8{};
  Region<BFS_WAKEUP_PARAMS_BYTES> r4{};
  uint32_t s = RM_STATUS_OK;
  if (!Tolerated(s = BFS_ReadConfigRegion8_OB(b, r8.data()))) return s;
  if (!Tolerated(s = BFS_ReadWakeupParams(b, r4.data()))) return s;
  BootParamsOB built;
  BFS_BuildBootStructOB(b, r8.data(), r4.data(), &built);
  std::memcpy(record, &built, sizeof built);
  return RM_STATUS_OK;
}

uint32_t XLRM_SetBootParamsX86Init(uint32_t board) {
  const bool newest = NewestTessaly(board);
  if (DebugRebuild()) {
    uint32_t s = BFS_ReconstructRegion(board, CONFIG_REGION_BOOT_X86, BFS_REGION8_X86_BYTES);
    if (s != RM_STATUS_OK) return s;
    s = BFS_ReconstructRegion(board, CONFIG_REGION_BOOT_X86_EXTENDED, BFS_REGION9_BYTES);
    if (s != RM_STATUS_OK) return s;
  }
  Region<BFS_REGION0_BYTES> r0{};
  BFS_InitConfigRegion0Data(board, r0.data());
  Region<BFS_REGION8_X86_BYTES> r8{};
  std::memcpy(r8.data(), cr::x86::kSignatureText, 4);  // the rest zero
  if (newest) r8[cr::x86::kOptions.offset] = 0x04;  // slot 3 = 3
  Region<BFS_REGION9_BYTES> r9{};
  std::memcpy(r9.data(), cr::extended::kSignatureText, 4);
  // Every write is attempted; the first failure is the one reported.
  const uint32_t s0 = BFS_WriteConfigRegion0(board, r0.data());
  const uint32_t s8 = BFS_WriteConfigRegion8_X86(board, r8.data());
  const uint32_t s9 = BFS_WriteConfigRegion9(board, r9.data());
  return FirstFailure({s0, s8, s9});
}

uint32_t XLRM_SetBootParamsEFIInit(uint32_t board) {
  const bool newest = NewestTessaly(board);
  if (DebugRebuild()) {
    const uint32_t s = BFS_ReconstructRegion(board, CONFIG_REGION_BOOT_EFI, BFS_REGION10_BYTES);
    if (s != RM_STATUS_OK) return s;
  }
  Region<BFS_REGION0_BYTES> r0{};
  BFS_InitConfigRegion0Data(board, r0.data());
  Region<BFS_REGION10_BYTES> r10;
  r10.fill(Options.FILLBYTE);
  std::memcpy(r10.data(), cr::efi::kSignatureText, 4);
  if (newest) r10[cr::efi::kCode204.offset] = 2;  // slot 3 = 3
  const uint32_t s0 = BFS_WriteConfigRegion0(board, r0.data());
  const uint32_t s10 = BFS_WriteConfigRegion10(board, r10.data());
  return FirstFailure({s0, s10});
}

uint32_t XLRM_SetBootParamsOBInit(uint32_t board) {
  if (DebugRebuild()) {
    const uint32_t s = BFS_ReconstructRegion(board, CONFIG_REGION_BOOT_X86, BFS_REGION8_OB_BYTES);
    if (s != RM_STATUS_OK) return s;
  }
  const bool newest = NewestTessaly(board);
  Region<BFS_REGION8_OB_BYTES> r8{};
  std::memcpy(r8.data(), cr::open_boot::kSignatureText, 4);
  if (newest) r8[cr::open_boot::kCode.offset] = 4;  // slot 3 = 3
  return BFS_WriteConfigRegion8_OB(board, r8.data());
}

uint32_t CRM_SetBootParamsX86(int32_t board, const void* record) {
  const uint32_t start = CommonStart(board, record != nullptr);
  if (start != RM_STATUS_OK) return start;
  const auto b = static_cast<uint32_t>(board);
  if (record == nullptr) return XLRM_SetBootParamsX86Init(b);
  BootParamsX86 r;
  std::memcpy(&r, record, sizeof r);
  Region<BFS_REGION0_BYTES> r0{};
  uint32_t s = Region0ForSet(b, r.slot[8].value, r0.data());
  if (s != RM_STATUS_OK) return s;
  if ((s = BFS_WriteConfigRegion0(b, r0.data())) != RM_STATUS_OK) return s;
  Region<BFS_REGION8_X86_BYTES> r8{};
  Region<BFS_REGION9_BYTES> r9{};
  BFS_BuildConfigRegion8_X86(&r, r8.data());
  BFS_BuildConfigRegion9(&r, r9.data());
  if ((s = BFS_WriteConfigRegion8_X86(b, r8.data())) != RM_STATUS_OK) return s;
  if ((s = BFS_WriteConfigRegion9(b, r9.data())) != RM_STATUS_OK) return s;
  uint32_t family = 0;
  if (IsFerrant(b, &family) != 0) return RM_STATUS_OK;
  return BFS_UpdateWakeupParams(b, r.slot[0].value);
}

uint32_t CRM_SetBootParamsEFI(int32_t board, const void* record) {
  const uint32_t start = CommonStart(board, record != nullptr);
  if (start != RM_STATUS_OK) return start;
  const auto b = static_cast<uint32_t>(board);
  if (record == nullptr) return XLRM_SetBootParamsEFIInit(b);
  BootParamsEFI r;
  std::memcpy(&r, record, sizeof r);
  Region<BFS_REGION0_BYTES> r0{};
  uint32_t s = Region0ForSet(b, r.slot[7].value, r0.data());
  if (s != RM_STATUS_OK) return s;
  if ((s = BFS_WriteConfigRegion0(b, r0.data())) != RM_STATUS_OK) return s;
  Region<BFS_REGION10_BYTES> r10{};
  BFS_BuildConfigRegion10(&r, r10.data());
  if ((s = BFS_WriteConfigRegion10(b, r10.data())) != RM_STATUS_OK) return s;
  return BFS_UpdateWakeupParams(b, r.slot[0].value);
}

uint32_t CRM_SetBootParamsOB(int32_t board, const void* record) {
  const uint32_t start = CommonStart(board, record != nullptr);
  if (start != RM_STATUS_OK) return start;
  const auto b = static_cast<uint32_t>(board);
  if (record == nullptr) return XLRM_SetBootParamsOBInit(b);
  BootParamsOB r;
  std::memcpy(&r, record, sizeof r);
  Region<BFS_REGION8_OB_BYTES> r8{};
  BFS_BuildConfigRegion8_OB(&r, r8.data());
  const uint32_t s = BFS_WriteConfigRegion8_OB(b, r8.data());
  if (s != RM_STATUS_OK) return s;
  return BFS_UpdateWakeupParams(b, r.slot[0].value);
}

}  // extern "C"
