/*
 * DH-CHAP authentication entry points: each takes the port's short-task
 * lock around one call into the driver interface and maps the driver's
 * result. Records pass through unchanged; a password record is never
 * logged, only the password types are looked at.
 */
#include <cinttypes>
#include <cstring>

#include "api/dhchap.h"
#include "api/entry_frame.h"
#include "api/forwarding_targets.h"
#include "base/log.h"
#include "base/options.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/status.h"

namespace {

struct DhchapMapping {
  uint32_t driverCode;
  uint32_t status;
};

/* Driver DH-CHAP results and the library statuses they stand for. */
constexpr DhchapMapping kDhchapStatuses[] = {
    {0x0000, RM_STATUS_OK},
    {0x8001, RM_STATUS_ERROR_DHCHAP_8001},
    {0x8002, RM_STATUS_ERROR_DHCHAP_8002},
    {0x8003, RM_STATUS_ERROR_DHCHAP_8003},
    {0x8004, RM_STATUS_ERROR_DHCHAP_8004},
    {0x8005, RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND},
    {0x8006, RM_STATUS_ERROR_DHCHAP_8006},
    {0x8007, RM_STATUS_ERROR_DHCHAP_8007},
    {0x8008, RM_STATUS_ERROR_DHCHAP_8008},
    {0x8009, RM_STATUS_ERROR_DHCHAP_8009},
    {0x800A, RM_STATUS_ERROR_DHCHAP_800A},
    {0x800B, RM_STATUS_ERROR_DHCHAP_800B},
    {0x800C, RM_STATUS_ERROR_DHCHAP_800C},
    {0x800D, RM_STATUS_ERROR_DHCHAP_800D},
    {0x800E, RM_STATUS_ERROR_DHCHAP_800E},
    {0x800F, RM_STATUS_ERROR_DHCHAP_800F},
    {0x8010, RM_STATUS_ERROR_DHCHAP_8010},
    {0x8011, RM_STATUS_ERROR_DHCHAP_8011},
    {0x8030, RM_STATUS_ERROR_DHCHAP_8030},
    {0x8031, RM_STATUS_ERROR_DHCHAP_8031},
    {0x8032, RM_STATUS_ERROR_DHCHAP_8032},
    {0x8033, RM_STATUS_ERROR_DHCHAP_8033},
    {0x8034, RM_STATUS_ERROR_DHCHAP_8034},
    {0x8040, RM_STATUS_ERROR_NOT_SUPERUSER},
};

constexpr uint32_t kDhchapPasswordNotSet = 0x8001;

/* Fields the entry points read of the driver's records. */
constexpr size_t kLocalPasswordTypeAt = 18;
constexpr size_t kRemotePasswordTypeAt = 150;
constexpr uint16_t kPasswordTypeNone = 3;
constexpr size_t kAuthStateAt = 16;
constexpr size_t kFailureReasonAt = 17;
constexpr size_t kDirectionsAt = 21;

uint16_t HalfAt(const void* record, size_t at) {
  uint16_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + at, sizeof value);
  return value;
}

uint8_t ByteAt(const void* record, size_t at) { return static_cast<const uint8_t*>(record)[at]; }

HBA_WWN WwnOf(HBA_NAME name) {
  HBA_WWN wwn;
  std::memcpy(wwn.wwn, name.wwn, sizeof wwn.wwn);
  return wwn;
}

bool LockTrace() { return (Options.LOG_MODE & kLogLockTrace) != 0; }
bool AuthenticationTrace() { return (Options.LOG_MODE & kLogAuthentication) != 0; }

/* The frame of every DH-CHAP entry point up to the driver call: board,
 * feature gate, lock. `driverCall` runs under the lock with the board
 * number and gives the driver's result in `working`. Returns false with
 * the entry point's result in `working` when the call cannot be made. */
template <class DriverCall>
bool CallUnderLock(const char* entry, const char* driverCallName, HBA_NAME port, uint32_t* working,
                   DriverCall driverCall, bool traceDriverResult = true) {
  *working = RM_STATUS_ERROR;
  const int32_t board = BoardOf(port);
  if (board < 0) {
    *working = RM_STATUS_ERROR_INVALID_HANDLE;
    return false;
  }
  uint32_t feature = 0;
  if (Targets()._IntGetHBAFeature(port, FEATURE_TAG_DHCHAP, &feature) == RM_STATUS_OK && feature == 0) {
    *working = RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
    return false;
  }
  if (LockTrace()) rm_fprintf(LogFp, "\n%s: calling acquireHbaSemaphoreByBoardNumber", entry);
  const uint32_t locked = acquireHbaSemaphoreByBoardNumber(static_cast<uint32_t>(board));
  if (locked != RM_STATUS_OK) {
    if (LockTrace()) rm_fprintf(LogFp, "\n%s: error, unable to acquire HBA semaphore ", entry);
    *working = locked;
    return false;
  }
  *working = static_cast<uint32_t>(driverCall(board));
  releaseHbaSemaphoreByBoardNumber(static_cast<uint32_t>(board));
  if (traceDriverResult && AuthenticationTrace())
    rm_fprintf(LogFp, "\n%s: back from %s, status = %" PRIx32 ".", entry, driverCallName, *working);
  return true;
}

/* The common form: the frame, then the mapped driver result. */
template <class DriverCall>
uint32_t DhchapEntry(const char* entry, const char* driverCallName, HBA_NAME port, DriverCall driverCall) {
  uint32_t working = RM_STATUS_ERROR;
  if (!CallUnderLock(entry, driverCallName, port, &working, driverCall)) return working;
  mapDhchapStatus(&working);
  return working;
}

}  // namespace

void mapDhchapStatus(uint32_t* status) {
  for (const DhchapMapping& m : kDhchapStatuses) {
    if (m.driverCode == *status) {
      *status = m.status;
      return;
    }
  }
  *status = RM_STATUS_ERROR;
}

uint32_t LRM_GetAuthenticationConfig(HBA_NAME port, void* configuration) {
  return DhchapEntry("LRM_GetAuthenticationConfig", "VRK_GetAuthConfig", port,
                     [&](int32_t board) { return Targets().VRK_GetAuthConfig(board, configuration); });
}

uint32_t LRM_SetAuthenticationConfig(HBA_NAME port, const void* configuration, const void* password) {
  return DhchapEntry("LRM_SetAuthenticationConfig", "VRK_SetAuthConfig", port,
                     [&](int32_t board) { return Targets().VRK_SetAuthConfig(board, configuration, password); });
}

uint32_t LRM_DeleteAuthenticationConfig(HBA_NAME port, HBA_NAME remote, const void* password) {
  return DhchapEntry("LRM_DeleteAuthenticationConfig", "VRK_DeleteAuthConfig", port, [&](int32_t board) {
    return Targets().VRK_DeleteAuthConfig(board, WwnOf(port), WwnOf(remote), password);
  });
}

uint32_t LRM_InitiateAuthentication(HBA_NAME port, HBA_NAME remote) {
  return DhchapEntry("LRM_InitiateAuthentication", "VRK_InitiateAuthentication", port, [&](int32_t board) {
    return Targets().VRK_InitiateAuthentication(board, WwnOf(port), WwnOf(remote));
  });
}

uint32_t LRM_GetAuthenticationPassWord(HBA_NAME port, void* password) {
  uint32_t working = RM_STATUS_ERROR;
  if (!CallUnderLock("LRM_GetAuthenticationPassWord", "VRK_GetAuthPassword", port, &working,
                     [&](int32_t board) { return Targets().VRK_GetAuthPassword(board, password); }))
    return working;
  /* Neither side has a password: reported as the driver's "not set". */
  if (working == RM_STATUS_OK && password != nullptr && HalfAt(password, kLocalPasswordTypeAt) == kPasswordTypeNone &&
      HalfAt(password, kRemotePasswordTypeAt) == kPasswordTypeNone)
    working = kDhchapPasswordNotSet;
  mapDhchapStatus(&working);
  return working;
}

uint32_t LRM_SetAuthenticationPassWord(HBA_NAME port, const void* password) {
  return DhchapEntry("LRM_SetAuthenticationPassWord", "VRK_SetAuthPassword", port,
                     [&](int32_t board) { return Targets().VRK_SetAuthPassword(board, password); });
}

uint32_t LRM_GetAuthenticationState(HBA_NAME port, void* status) {
  uint32_t working = RM_STATUS_ERROR;
  if (!CallUnderLock("LRM_GetAuthenticationState", "VRK_GetAuthStatus", port, &working,
                     [&](int32_t board) { return Targets().VRK_GetAuthStatus(board, status); }))
    return working;
  if (AuthenticationTrace() && status != nullptr) {
    const uint8_t directions = ByteAt(status, kDirectionsAt);
    rm_fprintf(LogFp, "\nLRM_GetAuthenticationState: auth state = %d, failure reason = %d, local and remote = %d and %d.",
               ByteAt(status, kAuthStateAt), ByteAt(status, kFailureReasonAt), directions & 0x1,
               (directions >> 1) & 0x1);
  }
  mapDhchapStatus(&working);
  return working;
}

uint32_t LRM_GetAuthConfigList(HBA_NAME port, void* list) {
  uint32_t working = RM_STATUS_ERROR;
  /* This one logs its result after mapping it. */
  if (!CallUnderLock(
          "LRM_GetAuthConfigList", "VRK_GetAuthConfigList", port, &working,
          [&](int32_t board) { return Targets().VRK_GetAuthConfigList(board, WwnOf(port), list); }, false))
    return working;
  mapDhchapStatus(&working);
  if (AuthenticationTrace()) {
    rm_fprintf(LogFp, "\nLRM_GetAuthConfigList: back from VRK_GetAuthConfigList, status = %" PRIx32 ".", working);
    uint32_t entries = 0;
    if (list != nullptr) std::memcpy(&entries, list, sizeof entries);
    rm_fprintf(LogFp, "\nLRM_GetAuthConfigList: # of entries returned = %d.", static_cast<int>(entries));
  }
  return working;
}
