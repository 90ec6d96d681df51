/*
 * Asks the driver library for a port's link state and for its persistent link-down setting, and
 * turns the library's results into RM status codes; an output is written only when the driver call
 * succeeded.
 */
#include "fc/ports/link_state.h"

#include "base/log.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/fcoe.h"
#include "vrk/port_info.h"
#include "vrk/vrk_status.h"

namespace {

/* Byte of the link information record that holds the driver's link state. */
constexpr unsigned kLinkStateOffset = 21;
// The build stops if the library's record changes its size or moves the link state byte.
static_assert(offsetof(VRK_LINK_INFO, a_linkState) == kLinkStateOffset);
static_assert(sizeof(VRK_LINK_INFO) == 168);

bool ErrorDetailOn() { return (Options.LOG_MODE & kLogErrorDetail) != 0; }

}  // namespace

uint32_t CRM_GetLinkInfo(uint32_t board, uint8_t* link_state) {
  if (link_state == nullptr) return RM_STATUS_ERROR;
  // Zeroed so that the failure message below has a defined link state to print.
  VRK_LINK_INFO info{};
  const int status = VRK_GetLinkInfo(static_cast<int>(board), &info);
  if (status != VRK_SUCCESS) {
    if (ErrorDetailOn())
      rm_fprintf(LogFp, "CRM_GetLinkInfo: returned status = %d, linkInfo.a_linkState = %d.\n", status,
                 info.a_linkState);
    return RM_STATUS_ERROR;
  }
  *link_state = info.a_linkState;
  return RM_STATUS_OK;
}

uint32_t PersistLinkDownStatus(int vrk_result) {
  switch (vrk_result) {
    case VRK_SUCCESS:
      return RM_STATUS_OK;
    case VRK_ERR_NOT_SUPPORTED:
      return RM_STATUS_ERROR_NOT_SUPPORTED;
    case VRK_ERR_BAD_ARGUMENT:
      return RM_STATUS_ERROR_INVALID_HANDLE;
    case VRK_ERR_BAD_TYPE:
      return RM_STATUS_ERROR_INVALID_STATE;
    default:
      return RM_STATUS_ERROR;
  }
}

uint32_t CRM_GetPersistLinkDownCfg(uint32_t board, uint8_t* link_down) {
  if (link_down == nullptr) return RM_STATUS_ERROR;
  uint16_t value = 0;
  const int result = VRK_GetPersistLinkDown(static_cast<int>(board), &value);
  if (result != VRK_SUCCESS && ErrorDetailOn())
    rm_fprintf(LogFp, "CRM_GetPersistLinkDown: returned status = %d, linkDown = %d.\n", result, value);
  // Any nonzero value becomes 1; a plain cast to a byte would turn 256 into 0.
  if (result == VRK_SUCCESS) *link_down = value != 0 ? 1 : 0;
  return PersistLinkDownStatus(result);
}
