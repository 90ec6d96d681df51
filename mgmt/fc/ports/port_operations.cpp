/* Operations on one port: boot and physical state, clearing counters,
 * enable and disable, the transceiver pages of a converged port. */
#include "mavrik/port_operations.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/attributes.h"
#include "base/log.h"
#include "base/options.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/adapter/adapter_reset.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_settings.h"
#include "fc/attributes/hba_attributes.h"
#include "fc/ports/port_attributes.h"
#include "fc/attributes/port_calls.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/features.h"
#include "mavrik/port_attributes.h"
#include "mavrik/status.h"
#include "vrk/driver_info.h"
#include "vrk/fcoe.h"
#include "vrk/vrk_status.h"

namespace {

constexpr uint16_t kListBytes = 4096;
constexpr uint32_t kCountWordBytes = 4;
constexpr uint16_t kAttrBootBiosState = 532;
constexpr uint8_t kDriverInfoVersion = 4;
constexpr uint32_t kResetType = 1;

bool Traced(uint32_t bit) { return (Options.LOG_MODE & bit) != 0; }

void Trace(uint32_t bit, const char* text) {
  if (Traced(bit)) rm_fprintf(LogFp, "%s", text);
}

/* The first value of `id` in a list as a u32 (shorter values zero-extended);
 * false when the list has none. */
bool FindU32(const uint8_t* list, uint16_t id, uint32_t* value) {
  uint32_t count = 0;
  std::memcpy(&count, list, sizeof count);
  const uint8_t* record = list + kCountWordBytes;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t found = 0, length = 0;
    uint8_t* bytes = nullptr;
    const uint8_t* next = getNextAttr(record, &found, &bytes, &length);
    if (found == id) {
      *value = 0;
      std::memcpy(value, bytes, length < sizeof *value ? length : sizeof *value);
      return true;
    }
    record = next;
  }
  return false;
}

using ListBuilder = uint32_t (*)(const HBA_NAME*, uint8_t*, uint32_t*, uint16_t*, uint16_t);

/* Builds a list into a fresh 4096-byte buffer with its count word set. */
uint32_t BuildInto(ListBuilder build, const HBA_NAME& name, std::unique_ptr<uint8_t[]>* buffer) {
  buffer->reset(new (std::nothrow) uint8_t[kListBytes]());
  if (!*buffer) return RM_STATUS_ERROR_STALE_DATA;
  uint32_t count = 0;
  uint16_t used = 0;
  const uint32_t status = build(&name, buffer->get() + kCountWordBytes, &count, &used, kListBytes);
  std::memcpy(buffer->get(), &count, sizeof count);
  return status;
}

/* The library status of a result of the persistent link-down setter. */
uint32_t LinkDownSetStatus(int result) {
  switch (result) {
    case VRK_SUCCESS: return RM_STATUS_OK;
    case VRK_ERR_NOT_SUPPORTED: return RM_STATUS_ERROR_NOT_SUPPORTED;
    case VRK_ERR_BAD_ARGUMENT: return RM_STATUS_ERROR_INVALID_HANDLE;
    case VRK_ERR_BAD_TYPE: return RM_STATUS_ERROR_INVALID_STATE;
    default: return RM_STATUS_ERROR_LIBVRK;
  }
}

/* What enabling or disabling a Fibre Channel port in `state` needs. */
enum class FcStep { kNothing, kSet, kSetAndReset };

FcStep FibreChannelStep(bool enable, uint8_t state) {
  const bool heldDown = state == RM_PORT_STATE_HELD_DOWN_ONLINE || state == RM_PORT_STATE_HELD_DOWN_LINKDOWN ||
                        state == RM_PORT_STATE_HELD_DOWN;
  if (!enable) return heldDown ? FcStep::kNothing : FcStep::kSet;
  if (state == RM_PORT_STATE_HELD_DOWN) return FcStep::kSetAndReset;
  return heldDown ? FcStep::kSet : FcStep::kNothing;
}

void ReleaseAfterEnable(uint32_t board) {
  if (releaseHbaSemaphoreByBoardNumber(board) != RM_STATUS_OK)
    Trace(kLogLockTrace, "CRM_SetPortEnabled: error, unable to release HBA semaphore ");
}

/* Sets or clears the persistent link-down value of a Fibre Channel port
 * under its lock (the state and boot checks are done). */
uint32_t SetFibreChannelPort(HBA_NAME port, bool enable, FcStep step, uint8_t* result) {
  const int32_t signedBoard = CvnGetBoardNumber(&port);
  if (signedBoard < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  const uint32_t board = static_cast<uint32_t>(signedBoard);
  if (!enable) {
    uint8_t boots = 0;
    const uint32_t boot = CRM_isBootEnabled(port, &boots);
    if (boot != RM_STATUS_OK) return boot;
    if (boots != 0) return RM_STATUS_ERROR_PORT_BOOTS_FROM_SAN;
  }
  Trace(kLogLockTrace, "CRM_SetPortEnabled: calling acquireHbaSemaphoreByBoardNumber");
  const uint32_t lock = acquireHbaSemaphoreByBoardNumber(board);
  if (lock != RM_STATUS_OK) {
    Trace(kLogLockTrace, "CRM_SetPortEnabled: error, unable to acquire HBA semaphore ");
    return lock;
  }
  VRK_DRV_INFO info{};
  info.version = kDriverInfoVersion;
  if (VRK_GetDrvInfo(static_cast<int>(board), &info) != VRK_SUCCESS) {
    /* Nothing was changed, and the caller must not read it as success. */
    ReleaseAfterEnable(board);
    return RM_STATUS_ERROR_LIBVRK;
  }
  if ((info.featureList & VRK_FEATURE_PERSIST_LINK_DOWN) == 0) {
    ReleaseAfterEnable(board);
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
  const int set = VRK_SetPersistLinkDown(static_cast<int>(board), enable ? 0 : 1);
  Trace(kLogLockTrace, "CRM_SetPortEnabled: calling releaseHbaSemaphoreByBoardNumber");
  const uint32_t status = LinkDownSetStatus(set);
  if (status == RM_STATUS_OK) {
    if (enable && step == FcStep::kSetAndReset) {
      const ResetRequest reset = {board, kResetType};
      RMDL_Reset(&reset);
    }
    *result = enable ? RM_PORT_ENABLE_ENABLED : RM_PORT_ENABLE_HELD_DOWN;
  }
  ReleaseAfterEnable(board);
  return status;
}

}  // namespace

extern "C" uint32_t CRM_isBootEnabled(HBA_NAME port, uint8_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t converged = 0;
  if (_IntGetHBAFeature(port, FEATURE_TAG_IS_MW, &converged) == RM_STATUS_OK && converged == 1)
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  std::unique_ptr<uint8_t[]> list;
  const uint32_t built = BuildInto(buildHbaAttributes, port, &list);
  if (built != RM_STATUS_OK) return built;
  uint32_t state = 0;
  *enabled = FindU32(list.get(), kAttrBootBiosState, &state) && state == 1 ? 1 : 0;
  return RM_STATUS_OK;
}

extern "C" uint32_t CRM_GetPhysPortState(HBA_NAME port, uint8_t* state) {
  if (state == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::unique_ptr<uint8_t[]> list;
  const uint32_t built = BuildInto(buildPortAttributes, port, &list) & 0xFF;
  if (built != RM_STATUS_OK) return built;
  uint32_t physical = 0;
  FindU32(list.get(), RM_PORT_ATTR_PHYSICAL_STATE, &physical);
  *state = static_cast<uint8_t>(physical);
  return RM_STATUS_OK;
}

extern "C" uint32_t CRM_ResetPortStatistics(HBA_NAME port) {
  /* A negative board number is refused by the lock with 3. */
  const auto board = static_cast<uint32_t>(CvnGetBoardNumber(&port));
  Trace(kLogLockTrace, "CRM_ResetPortStatistics: calling acquireHbaSemaphoreByBoardNumber");
  const uint32_t lock = acquireHbaSemaphoreByBoardNumber(board);
  if (lock != RM_STATUS_OK) {
    Trace(kLogLockTrace, "CRM_ResetPortStatistics: error, unable to acquire HBA semaphore ");
    return lock;
  }
  const uint32_t status = ResetPortStatistics(board);
  if (status != RM_STATUS_OK) Trace(kLogFirmwareWwnDiag, "CRM_ResetPortStatistics: ResetPortStatistics failed ");
  if (releaseHbaSemaphoreByBoardNumber(board) != RM_STATUS_OK)
    Trace(kLogLockTrace, "CRM_ResetPortStatistics: error, unable to release HBA semaphore ");
  return status;
}

extern "C" uint32_t CRM_Clear10GBaseTCounters(HBA_NAME port) {
  uint32_t asicTag = 0, portTag = 0;
  const uint32_t tags = ThePortCalls().port_disco_config_tags(port, &asicTag, &portTag);
  if (tags != RM_STATUS_OK) return tags;
  return ThePortCalls().clear_10gbaset_counters(portTag);
}

extern "C" uint32_t CRM_SetPortEnabled(HBA_NAME port, uint8_t enable, uint8_t* result) {
  if (result == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t answer = 0;
  if (_IntGetHBAFeature(port, FEATURE_TAG_PORTDISABLE, &answer) == RM_STATUS_OK && answer == 0)
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  uint32_t converged = 0;
  const bool isConverged = _IntGetHBAFeature(port, FEATURE_TAG_IS_MW, &converged) == RM_STATUS_OK && converged == 1;
  *result = RM_PORT_ENABLE_NOTHING_CHANGED;
  uint8_t state = 0;
  const uint32_t read = CRM_GetPhysPortState(port, &state);
  if (read != RM_STATUS_OK) return read;
  const bool on = enable != 0;
  if (isConverged) {
    /* On converged ports 22 is the disabled state. */
    if (on != (state == RM_PORT_STATE_HELD_DOWN)) return RM_STATUS_OK;
    const uint32_t status = ThePortCalls().cna_set_port_enabled(port, enable);
    if (status == RM_STATUS_OK) *result = RM_PORT_ENABLE_ENABLED;
    return status;
  }
  const FcStep step = FibreChannelStep(on, state);
  if (step == FcStep::kNothing) return RM_STATUS_OK;
  return SetFibreChannelPort(port, on, step, result);
}

extern "C" uint32_t CRM_GetMarlowenSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2) {
  if (pageA0 == nullptr || pageA2 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  HBA_NAME port{};
  const uint32_t named = CvnGetWwpn(board, &port);
  if (named != RM_STATUS_OK) return named;
  uint32_t asicTag = 0, portTag = 0;
  const uint32_t tags = ThePortCalls().port_disco_config_tags(port, &asicTag, &portTag);
  if (tags != RM_STATUS_OK) return tags;
  auto properties = std::make_unique<MAL_PORT_PROPERTIES>();
  const uint32_t read = ThePortCalls().get_port_physical_properties(portTag, properties.get());
  if (read != RM_STATUS_OK) return read;
  std::memcpy(pageA0, properties->page_a0, MAL_TRANSCEIVER_PAGE_BYTES);
  std::memcpy(pageA2, properties->page_a2, MAL_TRANSCEIVER_PAGE_BYTES);
  return RM_STATUS_OK;
}
