/*
 * Transceiver (SFF) data of a Fibre Channel port as a versioned record.
 */
#include <cstring>

#include "base/log.h"
#include "base/log_line.h"
#include "fc/inventory/board_map.h"
#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

/* True when the feature list says the port lacks `tag`; a query that
 * fails itself lets the operation go on. */
bool FeatureRefused(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 1;
  return _IntGetHBAFeature(port, tag, &answer) == RM_STATUS_OK && answer == 0;
}

}  // namespace

uint32_t CRM_GetSffData(HBA_NAME port, void* data, uint32_t* length) {
  if (FeatureRefused(port, FEATURE_TAG_TRANSCEIVER)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (data == nullptr || length == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  // The size is tested before anything is written: a record under 4 bytes
  // cannot even hold the version.
  if (*length < RM_SFF_DATA_SIZE) {
    if ((Options.LOG_MODE & kLogErrorDetail) != 0)
      LogMessage(LogFp, "CRM_GetSffData: : not enough memory allocated for buffer passed in.");
    return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  }
  auto* record = static_cast<uint8_t*>(data);
  const uint32_t version = RM_SFF_DATA_VERSION;
  std::memcpy(record, &version, sizeof version);
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) {
    LogMessage(LogFp, "CRM_GetSffData : bad status back from attempt to get HBA board number.");
    return RM_STATUS_ERROR_INVALID_HANDLE;
  }
  const uint32_t st = ThePeripheryNeighbours().Get().read_lmsd(
      static_cast<uint32_t>(board), record + RM_SFF_PAGE_A0_OFFSET, record + RM_SFF_PAGE_A2_OFFSET,
      record + RM_SFF_DECODED_OFFSET);
  if (st != RM_STATUS_OK) {
    *length = 0;
    if ((Options.LOG_MODE & kLogErrorDetail) != 0)
      LogMessage(LogFp, "CRM_GetSffData: bad status back from dump link module data.\n");
    return st;
  }
  *length = RM_SFF_DATA_SIZE;
  return RM_STATUS_OK;
}
