/*
 * Driver parameters of a Solaris host: the lists of a port (from the
 * running driver) and of the driver (from the running driver and its
 * configuration files), and the change of one parameter in the running
 * driver, in the configuration files, or both. Exported for the hosting
 * programs; no entry point of the library leads here.
 *
 * The driver's kind comes from its driver-information record: driver type
 * 20 is kind 6, 22 kind 9, any other kind 3. Kinds 6 and 9 take the driver
 * name of the record, kind 3 the name "brfc"; a driver's legacy name is
 * its name followed by "_legacy". Configuration file by kind and name:
 *   kind 3                       /kernel/drv/brfc.conf
 *   kind 6 or 9, "cvnfc"         /etc/driver/drv/cvnfc.conf
 *   kind 6 or 9, "cvnfc_legacy"  /kernel/drv/cvnfc.conf
 *   kind 6 or 9, "cvnxs_legacy"  /kernel/drv/cvnxs.conf
 *   kind 6 or 9, any other name  /etc/driver/drv/cvnxs.conf
 * An OS version text holding "5.10" means the legacy layout: one file,
 * under the legacy name. Otherwise the driver has file A under its name
 * and file B under its legacy name (one file when both are the same).
 *
 * Lines: a global entry "name=value;", a per-instance entry
 * "<driver><instance>-name=value;". A line is of a parameter when its key
 * (the text before its first '=', blanks around it left out; for a
 * per-instance entry the part after the instance's '-') is the name
 * whole; an instance is matched by its whole number.
 *
 * A file is rewritten into a work file of its own beside it (<path>.%
 * and six random characters, made exclusively), the file kept as a copy
 * at <path>.old, and then the work file renamed to <path>: the driver
 * always finds a file, and nothing planted beside it is written through.
 */
#ifndef MAVRIK_SOLARIS_DRIVER_FILES_H
#define MAVRIK_SOLARIS_DRIVER_FILES_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Slot states of a file image. */
#define SOLARIS_LINE_EMPTY 0u
#define SOLARIS_LINE_PENDING 1u /* to be written */
#define SOLARIS_LINE_DROPPED 2u
#define SOLARIS_LINE_WRITTEN 3u

/*
 * The port's adapter-scope list into gDriverParamsBuf1: its driver's
 * visible records of adapter scope, in order, their change class as 1
 * (raw 1), 5 (raw 2 or 3) or 0 (any other).
 *
 * Return:
 *   RM_STATUS_OK (0)                       *count the records stored.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)   a null count.
 *   the driver table read's 3, 5, 164 (*count 0).
 */
RM_API uint32_t GetDriverParamsSolaris(HBA_NAME portName, uint32_t *count);

/*
 * The driver's global list into gDriverParamsBuf1: its visible records of
 * global scope, each current value the value of the parameter's last
 * global entry in file A, else in file B (hexadecimal when "0x" follows
 * the '='), else its default.
 *
 * Return:
 *   RM_STATUS_OK (0)                          also when file A cannot be opened or
 *                                             made (the defaults stand).
 *   RM_STATUS_ERROR (1)                       the driver information cannot be read.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)        the port has no board.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null count.
 *   RM_STATUS_ERROR_DRVPARAM_CONF_OPEN (160)  file B cannot be opened or made.
 *   the driver table read's 3, 5, 164.
 *   With 1, 3 and 160 *count holds the records stored, with their defaults.
 */
RM_API uint32_t GetDriverParamsGlobalSolaris(HBA_NAME portName, uint32_t *count);

/*
 * Sets one parameter: `text` is "name=value" (hexadecimal after "0x",
 * else decimal), `flags` the DP_SET_ bits. The running driver is changed
 * first; with DP_SET_PERMANENT the configuration then takes the value
 * (for every instance with DP_SET_ALL_ADAPTERS, else for the port's), also
 * when the running driver cannot change the parameter.
 *
 * Return: SdpSolarisDynamic's failures (157 only without
 * DP_SET_PERMANENT); else with DP_SET_PERMANENT SdpSolarisPermGlobal's or
 * SdpSolarisPermSpecific's result; else RM_STATUS_OK (0).
 */
RM_API uint32_t SetDriverParamSolaris(HBA_NAME portName, const char *text, uint32_t flags);

/*
 * Changes the parameter in the running driver: of the given port only, or
 * with DP_SET_ALL_ADAPTERS on every board the HBA API lists that the
 * port's driver serves (a board without a port name is logged and
 * skipped), each against its own table.
 *
 * Return:
 *   RM_STATUS_OK (0)                              also for a port of another vendor.
 *   RM_STATUS_ERROR (1)                           the port's driver information cannot be
 *                                                 read (DP_SET_ALL_ADAPTERS).
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)            the port has no board (DP_SET_ALL_ADAPTERS).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)          a null text.
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)      no '=' or no number after it.
 *   RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE (156)   outside the parameter's range.
 *   RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC (157)    the running driver cannot change it.
 *   RM_STATUS_ERROR_DRVPARAM_BAD_NAME (208)       no such parameter (also for a name of 32
 *                                                 characters or more).
 *   the table read's and change's 3, 5, 163, 164. A failure on one board
 *   ends the change.
 */
RM_API uint32_t SdpSolarisDynamic(HBA_NAME portName, const char *text, uint32_t flags);

/*
 * Makes the value permanent for every instance: file A's first global
 * entry takes it (under the newer layout it is removed when the value is
 * the default), or a global entry is added (in decimal); every other line
 * of the parameter in file A goes. Under the newer layout file B's first
 * global entry takes the default and its other lines of the parameter go.
 * A rewritten value is hexadecimal when the text's was. "ddi-forceattach"
 * needs no table entry (default 0, any value).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                           the driver information cannot be read.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)            the port has no board.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)          a null text, or one holding a control
 *                                                 character.
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)      no '=' or no number after it.
 *   RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE (156)   outside the parameter's range.
 *   RM_STATUS_ERROR_DRVPARAM_CONF_WRITE (159)     a file cannot be written or put in place
 *                                                 (file A's failure first, then file B's).
 *   RM_STATUS_ERROR_DRVPARAM_CONF_OPEN (160)      a file cannot be opened or made.
 *   RM_STATUS_ERROR_DRVPARAM_BAD_NAME (208)       no such parameter.
 *   the driver table read's 3, 5, 164.
 */
RM_API uint32_t SdpSolarisPermGlobal(HBA_NAME portName, const char *text);

/*
 * Makes the value permanent for the port's driver instance (byte 43 of its
 * `adapters` record): the instance's entry in file A takes the value, or
 * goes when the value equals the effective global value (file A's global
 * entry when it differs from the default, else the default); without an
 * entry one is added when the value differs. Later duplicates of the
 * global and the instance entry go, as do the instance's lines in file B
 * under the newer layout. Values are hexadecimal when file A's global
 * entry is.
 *
 * Return: as SdpSolarisPermGlobal (no "ddi-forceattach"), and
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)   no HBA API handle for the port.
 */
RM_API uint32_t SdpSolarisPermSpecific(HBA_NAME portName, const char *text);

/*
 * Loads the image of the configuration file of `kind` and `name` (a
 * missing file of kind 6 or 9 is made empty): *lines gets
 * (*lineCount + extraSlots) zeroed slots of *slotLength bytes (the
 * longest line with its newline + 1), the file's lines in the first ones;
 * *states one state byte per slot, SOLARIS_LINE_PENDING for the file's
 * lines. Both belong to the caller until SolarisWriteConfFile releases
 * them (or free()).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      a null output or name.
 *   RM_STATUS_ERROR_DRVPARAM_CONF_OPEN (160)  no file can be opened or made (or a kind
 *                                             other than 3, 6 and 9).
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)   nothing stays allocated.
 */
RM_API uint32_t SolarisReadConfFile(uint32_t *lineCount, uint32_t *slotLength, char **lines, uint8_t **states,
                                    uint32_t extraSlots, uint32_t kind, const char *name);

/*
 * Writes an image back and releases both arrays (in every case). Dropped
 * lines are left out. A pending added line (an extra slot) of an entry's
 * parameter is merged at that entry: a global one replaces a global
 * entry, and stands before a per-instance entry; a per-instance one
 * follows the entry. Added lines merged nowhere are appended. Blank and
 * comment lines, lines without '=' and lines holding ":brfc" are copied.
 * A slot is read up to its first NUL, within its length.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)      null arrays with slots, a null name, or a
 *                                             size past the address space.
 *   RM_STATUS_ERROR_DRVPARAM_CONF_WRITE (159) the work file cannot be made or written,
 *                                             or the copy at <path>.old or the rename
 *                                             fails (the file unchanged).
 */
RM_API uint32_t SolarisWriteConfFile(uint32_t lineCount, uint32_t extraSlots, uint32_t slotLength, char *lines,
                                     uint8_t *states, uint32_t kind, const char *name);

#ifdef __cplusplus
}
#endif

#endif
