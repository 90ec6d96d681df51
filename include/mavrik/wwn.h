/*
 * WWN management of libmavrik: reading, changing and restoring the port and
 * node names (WWPN, WWNN) of the Fibre Channel ports.
 *
 * Changes and restores are polled: the caller repeats the same call while
 * it answers RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS (97); the first call after
 * the manager's worker made the change answers its final status once, with
 * an RM_WWN_STATUS saying what the change needs to take effect.
 *
 * Each function first asks the port's feature answers: a port in target
 * mode (tag 104) answers RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9), a
 * port without the change-WWN feature (tag 4) answers
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251); nothing is written then. A
 * failed feature query passes the gate.
 */
#ifndef MAVRIK_WWN_H
#define MAVRIK_WWN_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a read, change or restore says of the names (a u32). */
typedef uint32_t RM_WWN_STATUS;
enum {
  RM_WWN_STATUS_NONE = 0,                 /* nothing to report */
  RM_WWN_STATUS_IN_USE = 1,               /* the names returned are in use */
  RM_WWN_STATUS_NV_NOT_IN_USE = 2,        /* non-volatile names returned, volatile names run */
  RM_WWN_STATUS_CURRENT_VOLATILE = 3,     /* the current names are volatile names */
  RM_WWN_STATUS_CURRENT_NON_VOLATILE = 4, /* the current names are the non-volatile ones */
  RM_WWN_STATUS_VOLATILE_REBOOT = 5,      /* volatile change configured, waits for a reboot */
  RM_WWN_STATUS_NON_VOLATILE_REBOOT = 6,  /* non-volatile change configured, waits for a reboot */
  RM_WWN_STATUS_VOLATILE_RESTART = 7,     /* volatile change configured, waits for a port restart */
  RM_WWN_STATUS_NON_VOLATILE_RESTART = 8, /* non-volatile change configured, waits for a port restart */
  RM_WWN_STATUS_NOT_CONFIGURED = 9,       /* no volatile names run / no change configured */
  RM_WWN_STATUS_DUPLICATE = 10,           /* the new port name is in use elsewhere */
  RM_WWN_STATUS_NV_RESTORE_VOLATILE = 12, /* non-volatile names cannot be restored by a volatile change */
  RM_WWN_STATUS_FACTORY_RESTORE_VOLATILE = 13 /* factory names cannot be restored by a volatile change */
};

/* Read types of _IntWWNMgmtRead. */
enum {
  RM_WWN_READ_VOLATILE = 0,
  RM_WWN_READ_NON_VOLATILE = 1,
  RM_WWN_READ_FACTORY = 2,
  RM_WWN_READ_CURRENT = 3,
  RM_WWN_READ_CONFIGURED = 4
};

/* Change type word: low 16 bits the kind; bit 31 skips both duplicate
 * checks (the name format is checked all the same). */
#define RM_WWN_CHANGE_VOLATILE 0u
#define RM_WWN_CHANGE_NON_VOLATILE 1u
#define RM_WWN_CHANGE_NO_DUPLICATE_CHECK 0x80000000u
/* Restore type word: low 16 bits 0 factory names, 1 non-volatile names. */
#define RM_WWN_RESTORE_FACTORY 0u
#define RM_WWN_RESTORE_NON_VOLATILE 1u

/* Capability word bits. */
#define RM_WWN_CAP_CHANGEABLE 0x4u
#define RM_WWN_CAP_VOLATILE 0x8u
#define RM_WWN_CAP_REBOOT 0x1000u
#define RM_WWN_CAP_RESTART 0x2000u
#define RM_WWN_CAP_READ_ONLY 0x8000u

/*
 * Whether WWN management is available on the port; *version (when not
 * null) receives the management version, 1. Only the change-WWN gate runs.
 *
 * Return:
 *   RM_STATUS_OK (0)                          available.
 *   RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL (92)   not available on this port.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)    no port has this name.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no change-WWN feature.
 */
RM_API uint32_t _IntWWNMgmtAvailable(HBA_NAME portName, uint32_t *version);

/*
 * The capability word: RM_WWN_CAP_CHANGEABLE | RM_WWN_CAP_REBOOT (0x1004),
 * with RM_WWN_CAP_VOLATILE where volatile names are supported (0x100C).
 *
 * Return:
 *   RM_STATUS_OK (0)                             *capability set.
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9) the port is in target mode.
 *   RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL (92)      not available on this port.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)            capability is null.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)       no port has this name.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)    no change-WWN feature.
 */
uint32_t _IntWWNMgmtGetCapability(HBA_NAME portName, uint32_t *capability);

/*
 * Reads one pair of names (readType: RM_WWN_READ_*) into *wwpn and *wwnn;
 * *wwnStatus says what they are. An unknown read type answers 0 with
 * nothing written but the status (0).
 *
 * Return:
 *   RM_STATUS_OK (0)                             read.
 *   RM_STATUS_ERROR (1), RM_STATUS_ERROR_MAILBOX_FAILED (148),
 *   RM_STATUS_ERROR_MAILBOX_TIMEOUT (149), RM_STATUS_ERROR_MAILBOX_BUSY_RETRY (150),
 *   RM_STATUS_ERROR_ADAPTER_STOPPED (231)        the adapter read failed.
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9) the port is in target mode.
 *   RM_STATUS_ERROR_WWN_NOT_SUPPORTED (89)       volatile read without volatile support.
 *   RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL (92)      not available on this port.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)            wwnStatus, wwpn or wwnn is null.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)       no port has this name.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)    no change-WWN feature.
 */
uint32_t _IntWWNMgmtRead(HBA_NAME portName, uint32_t readType, HBA_NAME *wwpn, HBA_NAME *wwnn,
                         RM_WWN_STATUS *wwnStatus);

/*
 * Changes the port's names (changeType: RM_WWN_CHANGE_* with, optionally,
 * RM_WWN_CHANGE_NO_DUPLICATE_CHECK). Polled: repeat the same call while it
 * answers 97. A poll whose names or kind differ from the pending request's
 * is a new request.
 *
 * Return:
 *   RM_STATUS_OK (0)                             changed; *wwnStatus 5 (volatile) or 6.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)       a new name is malformed.
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9) the port is in target mode.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)            the port's lock was busy.
 *   RM_STATUS_ERROR_WWN_NOT_SUPPORTED (89)       volatile change not possible
 *                                                (*wwnStatus 12 or 13 for a restore).
 *   RM_STATUS_ERROR_WWN_NOT_VALID (90)           new port name equals new node name.
 *   RM_STATUS_ERROR_WWN_DUPLICATE (91)           the port name is in use (*wwnStatus 10).
 *   RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL (92)      not available on this port.
 *   RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS (97)    call again.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)            wwnStatus is null.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)       no port has this name.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)    no change-WWN feature.
 *   RM_STATUS_ERROR (1), 148, 149, 150, 231      the adapter refused the change.
 */
uint32_t _IntWWNMgmtChange(HBA_NAME portName, HBA_NAME newWwpn, HBA_NAME newWwnn, uint32_t changeType,
                           RM_WWN_STATUS *wwnStatus);

/*
 * Restores the factory (restoreType 0) or the non-volatile names (1) as a
 * non-volatile change; bit 31 is passed on. Polled like a change. Another
 * restore type answers 0 and does nothing.
 *
 * Return: as _IntWWNMgmtChange, and the adapter read's failure (1, 148,
 * 149, 150, 231) when the names to restore cannot be read.
 */
uint32_t _IntWWNMgmtRestore(HBA_NAME portName, uint32_t restoreType, RM_WWN_STATUS *wwnStatus);

#ifdef __cplusplus
}
#endif

#endif
