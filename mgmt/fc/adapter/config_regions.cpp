/* Config regions: reads and writes by adapter kind, the NV parameters,
 * the wake-up parameters, the rebuild of a missing region and the timed
 * driver services they go through. */
#include "mavrik/config_regions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "base/call_timer.h"
#include "base/log.h"
#include "fc/adapter/adapter_wwn.h"
#include "fc/adapter/config_region_routes.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/config_region_layout.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/port_facts.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "vrk/board_env.h"
#include "vrk/regions.h"

namespace {

namespace cr = fc::config_region;
using Kind = fc::RegionAdapterKind;

/* Every region mailbox starts from a cleared 256-byte image. */
using RegionMailbox = fc::Mailbox<sizeof(VRK_MAILBOX)>;
using DataArea = std::array<uint8_t, cr::kDataAreaBytes>;

constexpr int kResultRetriesOver = VRK_MBOX_RETRIES_OVER;
constexpr int kResultFailed = -1;

/* One row per adapter kind. */
constexpr fc::RegionRoute kRoutes[] = {
    // kind                      sli4Reg nvWake nvCmd  bootCfg update sli4Mbx empty
    {Kind::kMarlowen,            true,   false, false, false,  false, false,  false},
    {Kind::kTessalyFc,           true,   true,  true,  true,   true,  true,   true},
    {Kind::kTessalyConverged,    false,  true,  false, false,  true,  true,   false},
    {Kind::kFerrant,             false,  true,  false, false,  false, false,  false},
    {Kind::kOther,               false,  true,  false, false,  true,  false,  false},
};

const fc::RegionRoute& RouteOfKind(Kind kind) {
  for (const auto& r : kRoutes)
    if (r.kind == kind) return r;
  return kRoutes[std::size(kRoutes) - 1];
}

Kind KindOf(uint32_t board) {
  if (IsMarlowenUsingBoardNum(board) != 0) return Kind::kMarlowen;
  if (isTessalyFC(board) != 0) return Kind::kTessalyFc;
  if (isTessalyCnaUsingBoardNum(board) != 0) return Kind::kTessalyConverged;
  uint32_t family = 0;
  if (IsFerrant(board, &family) != 0) return Kind::kFerrant;
  return Kind::kOther;
}

/* Region ids travel in a 16-bit field: a larger id would name another
 * region, so it is refused. */
bool RegionIdFits(uint32_t region) { return region <= std::numeric_limits<uint16_t>::max(); }

/* The 32-bit words of a buffer byte-reversed in place. */
void ReverseWords(uint8_t* bytes, uint32_t words) {
  for (uint32_t w = 0; w < words; ++w) std::reverse(bytes + 4 * w, bytes + 4 * w + 4);
}

/* One attempt of a write, and the write with one rebuild of a region the
 * adapter reports missing. */
template <class Write>
uint32_t WriteRebuildingOnce(uint32_t board, uint32_t region, uint32_t length, Write write) {
  const uint32_t status = write();
  if (status != RM_STATUS_ERROR_CONFIG_REGION_MISSING) return status;
  const uint32_t rebuilt = BFS_ReconstructRegion(board, region, length);
  return rebuilt == RM_STATUS_OK ? write() : rebuilt;
}

/* The SLI-2/3 road of a region read: the data area, cut at its size. */
uint32_t DumpThroughDataArea(uint32_t board, uint32_t type, uint32_t region, uint32_t length, uint32_t* outLength,
                             void* buffer) {
  namespace d = cr::dump_region;
  const uint32_t wanted = std::min(length, cr::kDataAreaBytes);
  RegionMailbox mb;
  DataArea area{};
  mb.SetCommand(d::kCode);
  mb.Set<cr::kRequest>(cr::RequestByte(static_cast<uint8_t>(type), d::kRequestBits));
  mb.Set<d::kRegion>(static_cast<uint16_t>(region));
  mb.Set<d::kWordsRequested>(wanted / 4);
  mb.Set<d::kWord5>(0);
  const int result = BFS_IssueMboxWithRetryEx(board, mb.Record(), area.data(), d::kDataSelector, wanted / 4,
                                              wanted / 4, cr::kMailboxTries, cr::kMailboxDelayMs);
  if (result != VRK_SUCCESS) return fc::RegionMailboxFailure(result, mb.Status(), true);
  const uint32_t delivered = std::min(mb.Get<d::kReplyDelivered>(), wanted);
  std::memcpy(buffer, area.data(), delivered);
  *outLength = delivered;
  return RM_STATUS_OK;
}

/* A fixed reader of `bytes` bytes of `region`. */
uint32_t ReadFixed(uint32_t board, uint32_t region, uint32_t bytes, uint8_t* buffer) {
  if (buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t delivered = bytes;
  const uint32_t status = BFS_ReadConfigRegion(board, region, bytes, &delivered, buffer);
  if (status == RM_STATUS_ERROR_CONFIG_REGION_UNREADABLE && fc::RegionRouteOf(board).unreadableIsEmpty)
    return RM_STATUS_OK;
  return status;
}

/* A fixed writer: the SLI-4 update on the boards that take it, else
 * update-config with one rebuild. */
uint32_t WriteFixed(uint32_t board, uint32_t region, uint32_t bytes, const uint8_t* data) {
  if (data == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return fc::RegionRouteOf(board).sli4Regions ? BFS_WriteConfigRegionSLI4(board, region, bytes, data)
                                              : BFS_WriteConfigRegion(board, region, bytes, data);
}

/* A plain region mailbox of the rebuild, through the timed service. */
int IssueRebuildStep(uint32_t board, RegionMailbox& mb) {
  return BFS_IssueMboxWithRetry(board, mb.Record(), Options.INSIZER, Options.OUTSIZER);
}

/* Words of adapter memory at `address` by dump memory; the reply stays in
 * the mailbox. */
int DumpMemoryWords(uint32_t board, RegionMailbox& mb, uint32_t address, uint32_t words) {
  namespace m = cr::dump_memory_words;
  mb.Clear();
  mb.SetCommand(m::kCode);
  mb.Set<cr::kRequest>(m::kRequestValue);
  mb.Set<m::kAddress>(address);
  mb.Set<m::kWords>(words);
  return IssueRebuildStep(board, mb);
}

/* The flash address of region 0 for a layout word; false for a layout the
 * library does not know. */
bool RegionBaseOf(uint32_t layoutWord, uint32_t* base) {
  const uint32_t masked = layoutWord & cr::dump_memory_words::kLayoutMask;
  for (const cr::FlashLayout& l : cr::kFlashLayouts)
    if (l.word == masked) {
      *base = l.regionBase;
      return true;
    }
  return false;
}

int ClearRegionSector(uint32_t board, RegionMailbox& mb, uint32_t address) {
  namespace f = cr::flash_write;
  mb.Clear();
  mb.SetCommand(f::kCode);
  mb.Set<cr::kRequest>(f::kRequestValue);
  const uint8_t guard[f::kGuard.bytes] = {static_cast<uint8_t>(f::kGuardValue), static_cast<uint8_t>(f::kGuardValue >> 8),
                                          static_cast<uint8_t>(f::kGuardValue >> 16)};
  mb.CopyIn<f::kGuard>(guard, sizeof guard);
  mb.Set<f::kAddress>(address);
  mb.Set<f::kLength>(f::kLengthValue);
  mb.Set<f::kDataOffset>(f::kDataOffsetValue);
  return IssueRebuildStep(board, mb);
}

int UpdateRequest(uint32_t board, RegionMailbox& mb, uint8_t request, uint32_t region, uint32_t size) {
  namespace u = cr::update_region;
  mb.Clear();
  mb.SetCommand(u::kCode);
  mb.Set<cr::kRequest>(request);
  mb.Set<u::kRegion>(static_cast<uint16_t>(region));
  mb.Set<u::kLength>(static_cast<uint16_t>(size));
  mb.Set<u::kByteCount>(size);
  return IssueRebuildStep(board, mb);
}

/* The rebuild on the mailbox road: the flash layout, the region's sector
 * cleared, the region configuration cleaned up and the region initialised. */
uint32_t RebuildByMailbox(uint32_t board, uint32_t region, uint32_t size) {
  namespace m = cr::dump_memory_words;
  RegionMailbox mb;
  if (const int r = DumpMemoryWords(board, mb, m::kDescriptorPointer, m::kPointerWords); r != VRK_SUCCESS)
    return static_cast<uint32_t>(r);
  const uint32_t descriptor = mb.Get<m::kReplyWord0>();
  if (const int r = DumpMemoryWords(board, mb, descriptor, m::kDescriptorWords); r != VRK_SUCCESS)
    return static_cast<uint32_t>(r);
  uint32_t base = 0;
  if (!RegionBaseOf(mb.Get<m::kReplyLayout>(), &base)) return RM_STATUS_ERROR_CONFIG_REGION_NOT_REBUILT;
  if (const int r = ClearRegionSector(board, mb, base + region * cr::kRegionSectorBytes); r != VRK_SUCCESS)
    return static_cast<uint32_t>(r);
  if (const int r = UpdateRequest(board, mb, cr::update_region::kCleanupValue, 0, 0); r != VRK_SUCCESS)
    return static_cast<uint32_t>(r);
  return static_cast<uint32_t>(UpdateRequest(board, mb, cr::update_region::kInitialiseValue, region, size));
}

/* One NV-parameter command over the 20 bytes at byte 20. */
uint32_t IssueNvCommand(uint32_t board, RegionMailbox& mb) {
  const int result = BFS_IssueMboxWithRetry(board, mb.Record(), Options.INSIZER, Options.OUTSIZER);
  return result == VRK_SUCCESS ? uint32_t{RM_STATUS_OK} : fc::RegionMailboxFailure(result, mb.Status(), false);
}

}  // namespace

namespace fc {

const RegionRoute& RegionRouteOf(uint32_t board) { return RouteOfKind(KindOf(board)); }

uint32_t RegionMailboxFailure(int result, uint16_t mbxStatus, bool notSupported) {
  const bool mailboxFailed = result == kResultRetriesOver || result == kResultFailed;
  if (mailboxFailed && (mbxStatus == cr::kStatusNotInitialised || mbxStatus == cr::kStatusNotFound))
    return RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED;
  if (notSupported && result == kResultRetriesOver && mbxStatus == cr::kStatusNotSupported)
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  return RM_STATUS_ERROR;
}

uint32_t Sli4RegionReadStatus(int code, uint32_t type, uint32_t delivered) {
  constexpr uint32_t kWholePage = 256;
  switch (code) {
    case VRK_SUCCESS:
      return type == cr::dump_region::kTypeTransceiverPage && delivered < kWholePage ? uint32_t{RM_STATUS_ERROR_BAD_DATA}
                                                                                      : uint32_t{RM_STATUS_OK};
    case VRK_ERR_NOT_SUPPORTED: return RM_STATUS_ERROR_NOT_SUPPORTED;
    case VRK_ERR_BAD_ARGUMENT:
    case VRK_REGION_STATUS_FFF7:
    case VRK_REGION_STATUS_FFF6: return RM_STATUS_ERROR_CONFIG_REGION_UNREADABLE;
    case VRK_REGION_STATUS_FFFD: return RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED;
    default: return RM_STATUS_ERROR;
  }
}

}  // namespace fc

extern "C" {

int BFS_IssueMboxWithRetry(uint32_t board, VRK_MAILBOX* mailbox, uint32_t, uint32_t) {
  const bool sli4 = fc::RegionRouteOf(board).sli4Mailbox;
  const int b = static_cast<int>(board);
  return LogServiceTime(board, "VRK_IssueMboxWithRetry", [&] {
    return sli4 ? VRK_IssueMboxWithRetryV2(b, mailbox, cr::kSli4MailboxWords, cr::kMailboxTries, cr::kMailboxDelayMs)
                : VRK_IssueMboxWithRetry(b, mailbox, Options.INSIZER, Options.OUTSIZER, cr::kMailboxTries,
                                         cr::kMailboxDelayMs);
  });
}

int BFS_IssueMboxWithRetryEx(uint32_t board, VRK_MAILBOX* mailbox, void* data, uint8_t selector, uint32_t inWords,
                             uint32_t outWords, uint32_t attempts, uint32_t delayMs) {
  return LogServiceTime(board, "VRK_IssueMboxWithRetryEx", [&] {
    return VRK_IssueMboxWithRetryEx(static_cast<int>(board), mailbox, data, selector, inWords, outWords, attempts,
                                    delayMs);
  });
}

int BFS_IssueDumpMBox(uint32_t board, uint32_t type, uint32_t region, uint32_t port, void* buffer,
                      uint32_t* lengthInOut) {
  return LogServiceTime(board, "VRK_IssueDumpMBox", [&] {
    return VRK_IssueDumpMBox(static_cast<int>(board), type, port, region, 0, buffer, lengthInOut);
  });
}

uint32_t BFS_IssueUpdateCfgMBox(uint32_t board, uint32_t type, uint32_t region, const void* data, uint32_t length,
                                uint32_t* result) {
  const int status = LogServiceTime(board, "VRK_IssueUpdateCfgMBox", [&] {
    return VRK_IssueUpdateCfgMBox(static_cast<int>(board), type, region, data, length, result);
  });
  return status == VRK_SUCCESS ? uint32_t{RM_STATUS_OK} : uint32_t{RM_STATUS_ERROR_CONFIG_REGION_NOT_REBUILT};
}

uint32_t BFS_GenericDumpV3(uint32_t board, uint32_t type, uint32_t region, uint32_t port, uint32_t length,
                           uint32_t* outLength, void* buffer) {
  if (outLength == nullptr || buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *outLength = std::min(*outLength, length);
  const int code = BFS_IssueDumpMBox(board, type, region, port, buffer, outLength);
  return fc::Sli4RegionReadStatus(code, type, *outLength);
}

uint32_t BFS_GenericDumpV2(uint32_t board, uint32_t type, uint32_t region, uint32_t length, uint32_t* outLength,
                           void* buffer) {
  if (outLength == nullptr || buffer == nullptr || !RegionIdFits(region)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (fc::RegionRouteOf(board).sli4Regions) {
    const int32_t port = BoardPortNumber(board);
    return BFS_GenericDumpV3(board, type, region, port == -1 ? 0u : static_cast<uint32_t>(port), length, outLength,
                             buffer);
  }
  return DumpThroughDataArea(board, type, region, length, outLength, buffer);
}

uint32_t BFS_ReadConfigRegion(uint32_t board, uint32_t region, uint32_t length, uint32_t* outLength, void* buffer) {
  return BFS_GenericDumpV2(board, cr::dump_region::kTypeConfigRegion, region, length, outLength, buffer);
}

uint32_t BFS_ReadNvParms(uint32_t board, uint8_t* region0) {
  if (region0 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  RegionMailbox mb;
  mb.SetCommand(cr::nv_command::kReadCode);
  const uint32_t status = IssueNvCommand(board, mb);
  if (status == RM_STATUS_OK) mb.CopyOut<cr::nv_command::kRecord>(region0);
  return status;
}

uint32_t BFS_WriteNvParms(uint32_t board, const uint8_t* region0) {
  if (region0 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (fc::RegionRouteOf(board).nvByCommand &&
      std::all_of(region0, region0 + cr::nv::kBytes, [](uint8_t b) { return b == 0; }))
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  RegionMailbox mb;
  mb.SetCommand(cr::nv_command::kWriteCode);
  mb.CopyIn<cr::nv_command::kRecord>(region0, cr::nv::kBytes);
  return IssueNvCommand(board, mb);
}

uint32_t BFS_ReadConfigRegion0(uint32_t board, uint8_t* region0) {
  if (region0 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const fc::RegionRoute& route = fc::RegionRouteOf(board);
  if (!route.keepsNvAndWakeup) return RM_STATUS_OK;
  if (route.nvByCommand) return BFS_ReadNvParms(board, region0);
  return ReadFixed(board, CONFIG_REGION_NV_PARAMS, cr::nv::kBytes, region0);
}

uint32_t BFS_ReadConfigRegion8_X86(uint32_t board, uint8_t* region8) {
  return ReadFixed(board, CONFIG_REGION_BOOT_X86, cr::x86::kBytes, region8);
}

uint32_t BFS_ReadConfigRegion8_OB(uint32_t board, uint8_t* region8) {
  if (region8 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t delivered = cr::open_boot::kBytes;
  uint32_t status = BFS_ReadConfigRegion(board, CONFIG_REGION_BOOT_X86, cr::open_boot::kBytes, &delivered, region8);
  if (status == RM_STATUS_OK) ReverseWords(region8, cr::open_boot::kWords);
  if (status == RM_STATUS_ERROR_CONFIG_REGION_UNREADABLE && fc::RegionRouteOf(board).unreadableIsEmpty)
    status = RM_STATUS_OK;
  return status;
}

uint32_t BFS_ReadConfigRegion9(uint32_t board, uint8_t* region9) {
  return ReadFixed(board, CONFIG_REGION_BOOT_X86_EXTENDED, cr::extended::kBytes, region9);
}

uint32_t BFS_ReadConfigRegion10(uint32_t board, uint8_t* region10) {
  return ReadFixed(board, CONFIG_REGION_BOOT_EFI, cr::efi::kBytes, region10);
}

uint32_t BFS_ReadWakeupParams(uint32_t board, uint8_t* wakeup) {
  if (wakeup == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const fc::RegionRoute& route = fc::RegionRouteOf(board);
  if (!route.keepsNvAndWakeup) return RM_STATUS_OK;
  if (!route.wakeupByBootConfig) return ReadFixed(board, CONFIG_REGION_WAKEUP_PARAMS, cr::wakeup::kBytes, wakeup);
  uint8_t state = 0;
  const uint32_t status = SC_PerformCommonGetBootConfig(board, &state);
  if (status == RM_STATUS_OK && state != 0) wakeup[cr::wakeup::kBootEnabledMark] = cr::wakeup::kBootEnabledValue;
  return status;
}

uint32_t BFS_WriteConfigRegionV2(uint32_t board, uint32_t region, uint32_t length, const uint8_t* data) {
  namespace u = cr::update_region;
  if (data == nullptr || length > cr::kDataAreaBytes || !RegionIdFits(region)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  RegionMailbox mb;
  DataArea area{};
  mb.SetCommand(u::kCode);
  mb.Set<cr::kRequest>(u::kWriteValue);
  mb.Set<u::kRegion>(static_cast<uint16_t>(region));
  mb.Set<u::kLength>(static_cast<uint16_t>(length));
  mb.Set<u::kByteCount>(length);
  std::memcpy(area.data(), data, length);
  const int result = BFS_IssueMboxWithRetryEx(board, mb.Record(), area.data(), u::kDataSelector, length / 4,
                                              length / 4, cr::kMailboxTries, cr::kMailboxDelayMs);
  if (result == kResultRetriesOver && mb.Status() == cr::kStatusCommandError &&
      mb.Get<u::kReplyWord3>() == u::kMissingRegion)
    return RM_STATUS_ERROR_CONFIG_REGION_MISSING;
  return result == VRK_SUCCESS ? uint32_t{RM_STATUS_OK} : uint32_t{RM_STATUS_ERROR};
}

uint32_t BFS_WriteConfigRegion(uint32_t board, uint32_t region, uint32_t length, const uint8_t* data) {
  return WriteRebuildingOnce(board, region, length,
                             [&] { return BFS_WriteConfigRegionV2(board, region, length, data); });
}

uint32_t BFS_WriteConfigRegionSLI4(uint32_t board, uint32_t region, uint32_t length, const uint8_t* data) {
  if (data == nullptr || length > cr::kDataAreaBytes || !RegionIdFits(region)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  /* The update reports every failure as 219, so the rebuild is not
   * reached; the retry stays for an update that reports a missing region. */
  return WriteRebuildingOnce(board, region, length, [&] {
    uint32_t result = 0;
    return BFS_IssueUpdateCfgMBox(board, cr::kSli4UpdateRegion, region, data, length, &result);
  });
}

uint32_t BFS_WriteConfigRegion0(uint32_t board, const uint8_t* region0) {
  if (region0 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (!fc::RegionRouteOf(board).keepsNvAndWakeup) return RM_STATUS_OK;
  const uint32_t status = BFS_WriteNvParms(board, region0);
  if (status != RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED) return status;
  const uint32_t rebuilt = BFS_ReconstructRegion(board, CONFIG_REGION_NV_PARAMS, cr::nv::kRebuildBytes);
  return rebuilt == RM_STATUS_OK ? BFS_WriteNvParms(board, region0) : rebuilt;
}

uint32_t BFS_WriteConfigRegion8_X86(uint32_t board, const uint8_t* region8) {
  return WriteFixed(board, CONFIG_REGION_BOOT_X86, cr::x86::kBytes, region8);
}

uint32_t BFS_WriteConfigRegion8_OB(uint32_t board, uint8_t* region8) {
  if (region8 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  ReverseWords(region8, cr::open_boot::kWords);
  return WriteFixed(board, CONFIG_REGION_BOOT_X86, cr::open_boot::kBytes, region8);
}

uint32_t BFS_WriteConfigRegion9(uint32_t board, const uint8_t* region9) {
  return WriteFixed(board, CONFIG_REGION_BOOT_X86_EXTENDED, cr::extended::kBytes, region9);
}

uint32_t BFS_WriteConfigRegion10(uint32_t board, const uint8_t* region10) {
  return WriteFixed(board, CONFIG_REGION_BOOT_EFI, cr::efi::kBytes, region10);
}

uint32_t BFS_ReconstructRegionSLI4(uint32_t board, uint32_t region, uint32_t size) {
  if (region == CONFIG_REGION_NV_PARAMS) return RM_STATUS_OK;
  /* The initialise request carries an empty region of `size` bytes, which
   * must fit the data area. */
  if (size > cr::kDataAreaBytes) return RM_STATUS_ERROR_CONFIG_REGION_NOT_REBUILT;
  const DataArea empty{};
  uint32_t result = 0;
  if (BFS_IssueUpdateCfgMBox(board, cr::kSli4UpdateErase, region, nullptr, 0, &result) != RM_STATUS_OK ||
      BFS_IssueUpdateCfgMBox(board, cr::kSli4UpdateInitialise, region, empty.data(), size, &result) != RM_STATUS_OK)
    return RM_STATUS_ERROR_CONFIG_REGION_NOT_REBUILT;
  return RM_STATUS_OK;
}

uint32_t BFS_ReconstructRegion(uint32_t board, uint32_t region, uint32_t size) {
  if (!RegionIdFits(region)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (fc::RegionRouteOf(board).kind == Kind::kMarlowen) return BFS_ReconstructRegionSLI4(board, region, size);
  return RebuildByMailbox(board, region, size);
}

void BFS_InitConfigRegion0Data(uint32_t board, uint8_t* region0) {
  namespace n = cr::nv;
  if (region0 == nullptr) return;
  std::memset(region0, Options.FILLBYTE, n::kBytes);
  const fc::RegionRoute& route = fc::RegionRouteOf(board);
  if (route.kind == Kind::kMarlowen) return;
  HBA_NAME name{};
  CvnGetWwpn(board, &name);
  rm_printf("\n Using current wwpn.");
  uint8_t* port = region0 + n::kPortName.offset;
  uint8_t* node = region0 + n::kNodeName.offset;
  if (route.kind == Kind::kTessalyFc) {
    std::memcpy(port, name.wwn, n::kPortName.bytes);
    std::memcpy(node, name.wwn, n::kNodeName.bytes);
    node[0] = n::kNodeNameFirstByte;
  } else {
    fc::SwapNameHalves(name.wwn, port);
    fc::SwapNameHalves(name.wwn, node);
    node[3] = n::kNodeNameFirstByte;  // the first name byte, stored reversed
  }
}

uint32_t BFS_BuildConfigRegion0(uint32_t board, uint8_t alpa, uint8_t* region0) {
  if (region0 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memset(region0, 0, cr::nv::kBytes);
  const uint32_t status = BFS_ReadConfigRegion0(board, region0);
  if (status != RM_STATUS_OK && status != RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED) return status;
  region0[cr::nv::kAlpa.offset] = alpa;
  return status;
}

void BFS_PrintConfigRegion8_X86(uint32_t, const uint8_t*) {}
void BFS_PrintConfigRegion10(uint32_t, const uint8_t*) {}

}  // extern "C"
