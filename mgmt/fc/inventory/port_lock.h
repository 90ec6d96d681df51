/*
 * An HBA API read of a port under the port's lock, as the list builders
 * make it: the port's adapter opened, the lock taken, the read, the lock
 * released and the adapter closed, with the lock traces between.
 */
#ifndef MGMT_FC_PORT_LOCK_H
#define MGMT_FC_PORT_LOCK_H

#include <cstdint>

#include "fc/inventory/board_map.h"
#include "fc/inventory/lock_trace.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/status.h"

/* Runs `read(handle, &releasePoint)` (an HBA_STATUS) under the lock of the
 * port whose adapter `handle` has open, and closes the handle; the release
 * is traced with the number `read` gives, and a lock that cannot be taken
 * is logged whatever LOG_MODE says. `builder` names the caller in the log.
 * Return:
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)  the lock is taken
 *   otherwise                          what `read` answers */
template <class Read>
uint32_t UnderPortLock(const char* builder, const HBA_NAME* name, HBA_HANDLE handle, Read read) {
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling acquireHbaSemaphore: ", builder);
  if (acquireHbaSemaphore(name) != RM_STATUS_OK) {
    WriteLockBusy(builder, handle);
    CloseLocalAdapter(handle);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  uint32_t releasePoint = 0;
  const HBA_STATUS status = read(handle, &releasePoint);
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling releaseHbaSemaphore(%u): ", builder, releasePoint);
  releaseHbaSemaphore(name);
  CloseLocalAdapter(handle);
  return static_cast<uint32_t>(status);
}

/* The same with the port's adapter opened here.
 * Return: RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND (72) no HBA API adapter;
 * else as above. */
template <class Read>
uint32_t UnderPortLock(const char* builder, const HBA_NAME* name, Read read) {
  const HBA_HANDLE handle = findHbaByWwn(name, 1);
  if (handle == 0) return RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND;
  return UnderPortLock(builder, name, handle, read);
}

#endif
