/*
 * Port link settings: forward error correction and the forced link speed
 * of SLI-4 Fibre Channel ports (SLI-config feature settings), the link
 * configurations and the firmware command line of converged adapters
 * (through the model), and the SmartSAN priority of Tessaly Fibre Channel
 * ports (driver parameters, then the fabric).
 */
#include "cna/port/port_link.h"

#include <array>
#include <cstring>

#include "base/log.h"
#include "base/log_line.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/hardware_queries.h"
#include "fc/params/driver_param_lookup.h"
#include "mavrik/cna_config.h"
#include "mavrik/controller_settings.h"
#include "mavrik/converged.h"
#include "mavrik/ct_passthru.h"
#include "mavrik/features.h"
#include "mavrik/phy_channels.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"

namespace {

/* The topology block and its FEC bit. */
constexpr size_t kTopologyBytes = 24;
constexpr size_t kTopologyFecByte = 5;
constexpr uint8_t kTopologyFecOn = 0x20;

constexpr char kEnableSmartSan[] = "enable-SmartSAN";
constexpr char kXLanePriority[] = "XLanePriority";

/* A feature the port clearly lacks: the query answered, and answered 0. A
 * failed query does not refuse. */
bool Lacks(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 1;
  return _IntGetHBAFeature(port, tag, &answer) == RM_STATUS_OK && answer == 0;
}

uint32_t SetFeatureWord(int32_t board, uint32_t feature, uint32_t word) {
  const std::array<uint8_t, 4> params = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                         static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
  return SC_CommonSetFeature(static_cast<uint32_t>(board), feature, params.size(), params.data());
}

/* The controller (ASIC) tag of the converged adapter of `port`. */
uint32_t ControllerTag(HBA_NAME port, uint32_t* controller) {
  uint32_t portTag = 0;
  return CvnGetCNAPortDiscoConfigTags(port, controller, &portTag);
}

bool Lists(const RM_PORT_LINK_RECONFIG_INFO& info, uint32_t id) {
  for (uint32_t i = 0; i < info.Count && i < RM_LINK_CONFIG_MAX; ++i)
    if (info.Entries[i].linkConfigID == id) return true;
  return false;
}

}  // namespace

uint32_t FecParameterWord(int32_t portNumber, bool enable) {
  uint32_t word = fec_word::kAlways;
  if (portNumber >= 0 && portNumber <= fec_word::kHighestPort)
    word |= static_cast<uint32_t>(portNumber) & fec_word::kPortMask;
  if (enable) word |= fec_word::kEnable;
  return word;
}

extern "C" {

uint32_t CRM_GetFecEnable(HBA_NAME port, uint8_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (Lacks(port, FEATURE_TAG_FEC_ENABLE)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  std::array<uint8_t, kTopologyBytes> topology{};
  const uint32_t status = ReadTopology(static_cast<uint32_t>(board), topology.data());
  if (status == RM_STATUS_OK) *enabled = (topology[kTopologyFecByte] & kTopologyFecOn) != 0 ? 1 : 0;
  return status;
}

uint32_t CRM_SetFecEnable(HBA_NAME port, uint8_t enable) {
  if (Lacks(port, FEATURE_TAG_FEC_ENABLE)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  // The current state is 0 or 1; the request is read the same way.
  const bool wanted = enable != 0;
  uint8_t current = 0;
  if (const uint32_t st = CRM_GetFecEnable(port, &current); st != RM_STATUS_OK) return st;
  if ((current != 0) == wanted) return RM_STATUS_OK;
  const int32_t board = CvnGetBoardNumber(&port);
  return SetFeatureWord(board, kFeatureFec, FecParameterWord(CvnGetPortNumber(static_cast<uint32_t>(board)), wanted));
}

uint32_t CRM_SetForcedLinkSpeed(HBA_NAME port, uint16_t speedCode) {
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  return SetFeatureWord(board, kFeatureForcedLinkSpeed, speedCode);
}

uint32_t CRM_GetPortLinkReConfigInfo(HBA_NAME port, RM_PORT_LINK_RECONFIG_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t controller = 0;
  if (const uint32_t st = ControllerTag(port, &controller); st != RM_STATUS_OK) return st;
  MAL_LINK_RECONFIG_INFO work;
  work.active_id = 0;
  work.configured_id = 0;
  work.count = 0;
  if (const uint32_t st = MAL_GetPortLinkReconfigInfo(controller, &work); st != RM_STATUS_OK) return st;
  info->ActiveLinkConfigID = static_cast<uint32_t>(work.active_id);
  info->ConfiguredLinkConfigID = static_cast<uint32_t>(work.configured_id);
  info->Count = work.count;
  /* The model lists its configurations by position, an id-0 one among them,
   * and counts only those with an id: the caller gets the counted ones, so
   * that an id-0 entry never pushes an offered configuration out. */
  uint32_t copied = 0;
  for (uint32_t i = 0; i < RM_LINK_CONFIG_MAX && copied < work.count; ++i) {
    if (work.entries[i].id == 0) continue;
    RM_LINK_CONFIG_ENTRY& out = info->Entries[copied++];
    out.linkConfigID = static_cast<uint32_t>(work.entries[i].id);
    static_assert(sizeof out.LinkConfigDescription == sizeof work.entries[i].description);
    std::memcpy(out.LinkConfigDescription, work.entries[i].description, sizeof out.LinkConfigDescription);
  }
  return work.count == 0 ? RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED : RM_STATUS_OK;
}

uint32_t CRM_SetPortLinkReConfigInfo(HBA_NAME port, uint32_t id, uint8_t factory) {
  RM_PORT_LINK_RECONFIG_INFO offered{};
  if (const uint32_t st = CRM_GetPortLinkReConfigInfo(port, &offered); st != RM_STATUS_OK) return st;
  if (factory == 0 && (id == 0 || !Lists(offered, id))) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t controller = 0;
  if (const uint32_t st = ControllerTag(port, &controller); st != RM_STATUS_OK) return st;
  return MAL_SetPortLinkReConfigInfo(controller, static_cast<int32_t>(id), factory);
}

uint32_t CRM_RunFwCli(HBA_NAME port, const char* command, char* outputFile) {
  LogLineIf(kLogEntryTrace, "CRM_RunFwCli:");
  uint32_t controller = 0;
  if (const uint32_t st = ControllerTag(port, &controller); st != RM_STATUS_OK) return st;
  return MAL_Run_FwCli(controller, command, outputFile);
}

uint32_t CRM_GetSmartSanPriority(HBA_NAME port, RM_SMARTSAN_PRIORITY* priority) {
  if (priority == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (Lacks(port, FEATURE_TAG_IS_TESSALY_FC)) return RM_STATUS_ERROR_HW_NOT_SUPPORTED;
  uint32_t xlane = 0;
  bool enableSeen = false, xlaneSeen = false, disabled = false;
  const uint32_t status = WalkAdapterDriverParams(port, [&](const DriverParam& record) {
    if (NamedExactly(record, kEnableSmartSan)) {
      enableSeen = true;
      disabled = record.cur != 1;
    } else if (NamedExactly(record, kXLanePriority)) {
      xlaneSeen = true;
      xlane = record.cur;
    }
    return !disabled && !(enableSeen && xlaneSeen);
  });
  if (status != RM_STATUS_OK) return status;
  priority->XLanePriority = xlane;
  priority->Count = 0;
  if (disabled) return RM_STATUS_ERROR_SMARTSAN_DISABLED;
  return GetFabricObject(port, priority);
}

}  // extern "C"
