/*
 * Port link settings of Fibre Channel and converged adapters: forward error
 * correction and the forced link speed of an SLI-4 Fibre Channel port, the
 * link configurations a converged adapter offers, the adapter's
 * field-replaceable-unit VPD in keyword form, the firmware command line of
 * a converged adapter and the SmartSAN priority of a Fibre Channel port.
 *
 * Port names are 8-byte names passed by value. None of these operations
 * keeps state of its own; all may be called from any thread.
 */
#ifndef MAVRIK_CNA_CONFIG_H
#define MAVRIK_CNA_CONFIG_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The most link configurations an adapter lists, and a description's size. */
#define RM_LINK_CONFIG_MAX 32
#define RM_LINK_CONFIG_DESCRIPTION_SIZE 32

/* One link configuration (36 bytes). */
typedef struct RM_LINK_CONFIG_ENTRY {
  uint32_t linkConfigID;
  char LinkConfigDescription[RM_LINK_CONFIG_DESCRIPTION_SIZE];
} RM_LINK_CONFIG_ENTRY;

/* The link configurations of a converged adapter (1,164 bytes). */
typedef struct RM_PORT_LINK_RECONFIG_INFO {
  uint32_t ActiveLinkConfigID;     /* in force now */
  uint32_t ConfiguredLinkConfigID; /* in force after the next reset */
  uint32_t Count;                  /* entries with a non-zero id */
  RM_LINK_CONFIG_ENTRY Entries[RM_LINK_CONFIG_MAX];
} RM_PORT_LINK_RECONFIG_INFO;

/* The SmartSAN priority of a port (24 bytes). Bytes 8 to 15 are not
 * written; each entry holds the two bytes the fabric sent, high byte
 * first. */
#define RM_SMARTSAN_PRIORITY_ENTRIES 4
typedef struct RM_SMARTSAN_PRIORITY {
  uint32_t XLanePriority; /* the driver parameter "XLanePriority" */
  uint32_t Count;         /* fabric entries stored, 0 to 4 */
  uint8_t Reserved[8];
  uint8_t Entries[RM_SMARTSAN_PRIORITY_ENTRIES][2];
} RM_SMARTSAN_PRIORITY;

/* Bytes of the raw FRU VPD image, and of its keyword form. */
#define RM_FRU_VPD_RAW_BYTES 1536
#define RM_FRU_VPD_CONVERTED_BYTES 256

/*
 * Whether forward error correction is on for the SLI-4 Fibre Channel port
 * `port`: *enabled 1 when it is, 0 when not (bit 0x20 of byte 5 of the
 * port's topology block). A feature query that fails does not refuse.
 *
 * Return:
 *   RM_STATUS_OK (0)                             *enabled set.
 *   RM_STATUS_ERROR (1)                          not an SLI-4 port, or the
 *                                                topology read failed.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)           no board has the name.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         `enabled` is null.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no FEC.
 *   otherwise the topology read's status.
 */
RM_API uint32_t CRM_GetFecEnable(HBA_NAME port, uint8_t* enabled);

/*
 * Switches forward error correction on (`enable` not 0) or off. Nothing is
 * sent when it already is as asked.
 *
 * Return:
 *   RM_STATUS_OK (0)                             done, or already so.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no FEC.
 *   as CRM_GetFecEnable                          the state cannot be read.
 *   otherwise the feature setting's status (SC_CommonSetFeature).
 */
RM_API uint32_t CRM_SetFecEnable(HBA_NAME port, uint8_t enable);

/*
 * Forces the link speed of an SLI-4 Fibre Channel port to the init-link
 * speed code `speedCode`.
 *
 * Return:
 *   RM_STATUS_OK (0)                    sent and accepted.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)  no board has the name.
 *   otherwise the feature setting's status (SC_CommonSetFeature).
 */
RM_API uint32_t CRM_SetForcedLinkSpeed(HBA_NAME port, uint16_t speedCode);

/*
 * The link configurations of the converged adapter of `port` into `info`:
 * the two ids, the count and the first Count entries (the rest untouched).
 *
 * Return:
 *   RM_STATUS_OK (0)                             read.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)            no converged model, or the
 *                                                name has no adapter port.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         `info` is null.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the adapter offers none
 *                                                (`info` holds the read).
 *   otherwise the model's status (64, 114).
 */
RM_API uint32_t CRM_GetPortLinkReConfigInfo(HBA_NAME port, RM_PORT_LINK_RECONFIG_INFO* info);

/*
 * Chooses link configuration `id` for the adapter's next start, or the
 * factory configuration when `factory` is not 0 (the id is then not
 * checked).
 *
 * Return:
 *   RM_STATUS_OK (0)                             chosen.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         `id` is 0 or not listed.
 *   as CRM_GetPortLinkReConfigInfo               the list cannot be read,
 *                                                or is empty (251).
 *   otherwise the model's status.
 */
RM_API uint32_t CRM_SetPortLinkReConfigInfo(HBA_NAME port, uint32_t id, uint8_t factory);

/*
 * The FRU VPD of the adapter of `port` in keyword form, read through PCI
 * function 0 of the port's ASIC. *length is the buffer's size on entry
 * (the buffer is cleared over it) and RM_FRU_VPD_CONVERTED_BYTES on
 * success; the raw readers need room for the whole raw image (1,508 bytes
 * by mailbox, 1,536 otherwise).
 *
 * Return:
 *   RM_STATUS_OK (0)                          converted.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      `buffer` or `length` is null.
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFF (29)    the raw image read is too
 *                                             short to convert.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)    no board has the name.
 *   otherwise the raw reader's status (GetFRUVPD, SC_GetFRUVPD or
 *   MAL_GetFRUVPD), or the converged lookup's.
 */
RM_API uint32_t CRM_GetFRUVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length);

/*
 * Converts the raw FRU VPD image in `buffer` (*length bytes) in place: ten
 * keyword records (two keyword bytes, a length byte, the bytes) over its
 * first 256 bytes; the bytes after them keep the raw image. The image must
 * reach the end of the last keyword's field (byte 1,066); a shorter one is
 * not read at all.
 *
 * Return:
 *   RM_STATUS_OK (0)                        converted, *length 256.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)    `buffer` or `length` is null.
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFF (29)  *length below 1,066; the
 *                                           buffer is as it was.
 */
RM_API uint32_t CRM_ConvertFRUVPD(uint8_t* buffer, uint32_t* length);

/*
 * Runs the firmware command text `command` on the converged adapter of
 * `port`; the adapter's model writes the output to `outputFile`. Each text
 * is passed as at most 255 characters.
 *
 * Return:
 *   RM_STATUS_OK (0)                     run.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)    no converged model, or the name
 *                                        has no adapter port.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null or empty text.
 *   otherwise the model's status.
 */
RM_API uint32_t CRM_RunFwCli(HBA_NAME port, const char* command, char* outputFile);

/*
 * The SmartSAN priority of the Fibre Channel port `port` into `priority`:
 * the XLane priority from the driver's parameters, then the fabric's
 * priority entries.
 *
 * Return:
 *   RM_STATUS_OK (0)                              read.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)          `priority` is null.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)        no HBA API adapter for the port.
 *   RM_STATUS_ERROR_GET_DRIVER_TYPE (185)         the driver type cannot be read.
 *   RM_STATUS_ERROR_HW_NOT_SUPPORTED (248)        not a Tessaly Fibre Channel port.
 *   RM_STATUS_ERROR_SMARTSAN_NOT_SUPPORTED (376)  the switch has no SmartSAN.
 *   RM_STATUS_ERROR_SMARTSAN_DISABLED (377)       "enable-SmartSAN" is not 1.
 *   otherwise the driver-parameter list's or the fabric query's status
 *   (GetFabricObject).
 */
RM_API uint32_t CRM_GetSmartSanPriority(HBA_NAME port, RM_SMARTSAN_PRIORITY* priority);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_LINK_CONFIG_ENTRY) == 36 && offsetof(RM_LINK_CONFIG_ENTRY, LinkConfigDescription) == 4);
static_assert(sizeof(RM_PORT_LINK_RECONFIG_INFO) == 1164 && offsetof(RM_PORT_LINK_RECONFIG_INFO, Count) == 8 &&
              offsetof(RM_PORT_LINK_RECONFIG_INFO, Entries) == 12);
static_assert(sizeof(RM_SMARTSAN_PRIORITY) == 24 && offsetof(RM_SMARTSAN_PRIORITY, Count) == 4 &&
              offsetof(RM_SMARTSAN_PRIORITY, Entries) == 16);
#endif

#endif
