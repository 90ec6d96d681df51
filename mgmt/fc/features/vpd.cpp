/* The VPD of a port: its source by adapter kind (config region 14, the
 * SLI-4 region dump of Vortigen FCoE functions, the flash VPD files of
 * Tessaly ports, the converged model), then the readable form. */
#include <algorithm>
#include <array>
#include <cstring>

#include "base/board_kind.h"
#include "base/log.h"
#include "base/registered_table.h"
#include "base/shared_services.h"
#include "fc/adapter/adapter_vpd.h"
#include "fc/inventory/board_map.h"
#include "fc/features/feature_list.h"
#include "fc/adapter/flash_objects.h"
#include "fc/features/converged_vpd.h"
#include "fc/inventory/hardware_queries.h"
#include "fc/mailbox/region_reads.h"
#include "mavrik/config_regions.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/board_env.h"

namespace {

constexpr uint32_t kVpdRegion = 14;
constexpr uint32_t kRegionBytes = 1000;
constexpr uint32_t kConvergedBoardBit = 0x100;
constexpr uint32_t kDumpTries = 3;
constexpr uint32_t kDumpRetryPauseUs = 200000;
constexpr char kFibreChannelVpdFile[] = "/vpd/fc_pf.vpd";
constexpr char kFcoeVpdFile[] = "/vpd/fcoe_pf.vpd";

/* Until the converged area registers its read: no model entities. */
uint32_t NoConvergedVpd(HBA_NAME, uint8_t* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memset(buffer, 0, *length);
  return RM_STATUS_ERROR_ILLEGAL_MAC;
}

constexpr ConvergedVpdCalls kNoConvergedVpd = {.read_vpd = NoConvergedVpd};
constinit RegisteredTable<ConvergedVpdCalls> registeredVpd(kNoConvergedVpd);

bool VpdLogOn() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

/* A Vortigen FCoE function: the SLI-4 region dump, three tries 200 ms
 * apart, both buffers cleared before each. */
uint32_t ReadVortigenVpd(uint32_t board, uint8_t* out, uint32_t* length) {
  for (uint32_t attempt = 0; attempt < kDumpTries; ++attempt) {
    if (attempt != 0) cvn_usleep(kDumpRetryPauseUs);
    *length = kVpdMaxBytes;
    std::memset(out, 0, kVpdMaxBytes);
    if (VRK_IssueDumpMBox(static_cast<int>(board), kDumpTypeConfigRegion, 0, kVpdRegion, 0, out, length) == 0)
      return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR;
}

/* Other Fibre Channel adapters: config region 14, unless the adapter has
 * stopped over its temperature limit. */
uint32_t ReadFibreChannelVpd(uint32_t board, uint8_t* out, uint32_t* length) {
  uint32_t temperature = 0;
  if (GetBoardTemp(board, &temperature) == RM_STATUS_ERROR_ADAPTER_STOPPED) return RM_STATUS_ERROR;
  if (VpdLogOn()) {
    rm_fprintf(LogFp, "\nEPT: CRM_GetVPD: ");
    rm_fprintf(LogFp, "Board=%d, Region=14", static_cast<int>(board));
  }
  return BFS_ReadConfigRegion(board, kVpdRegion, kRegionBytes, length, out);
}

/* The raw VPD of a board into `out` (1536 bytes); *length its length. */
uint32_t ReadRawVpd(HBA_NAME port, uint32_t board, uint8_t* out, uint32_t* length) {
  if ((board & kConvergedBoardBit) != 0) return registeredVpd.Get().read_vpd(port, out, length);
  const VRK_BOARD_INFO* record = gMainFeatureList.DriverBoardRecord(board);
  const uint32_t device = record != nullptr ? record->pciIds >> 16 : 0;
  if (isVortigenFCoEBoard(device)) return ReadVortigenVpd(board, out, length);
  if (isTessalyFCBoard(device) || isTessalyFCoEBoard(device))
    return FFS_ReadVPD(board, isTessalyFCBoard(device) ? kFibreChannelVpdFile : kFcoeVpdFile, out, kVpdMaxBytes,
                       length);
  return ReadFibreChannelVpd(board, out, length);
}

}  // namespace

void RegisterConvergedVpd(const ConvergedVpdCalls* calls) { registeredVpd.Register(calls); }

extern "C" uint32_t GetVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length) {
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memset(buffer, 0, *length);
  std::array<uint8_t, kVpdMaxBytes> raw{};
  uint32_t vpdLength = kVpdMaxBytes;
  if (ReadRawVpd(port, static_cast<uint32_t>(board), raw.data(), &vpdLength) != RM_STATUS_OK) return RM_STATUS_ERROR;
  vpdLength = std::min(vpdLength, kVpdMaxBytes);
  if (*length < vpdLength) return RM_STATUS_ERROR_MORE_DATA;
  std::memcpy(buffer, raw.data(), vpdLength);
  *length = vpdLength;
  return CRM_ConvertVPD(buffer, vpdLength);
}

extern "C" uint32_t CRM_GetVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length) {
  uint32_t supported = 1;
  if (_IntGetHBAFeature(port, FEATURE_TAG_VPD, &supported) == RM_STATUS_OK && supported == 0)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  return GetVPD(port, buffer, length);
}
