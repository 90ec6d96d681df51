/*
 * Permanent driver-parameter changes in the Linux driver's files: the
 * configuration file /etc/brfc.conf (a symbolic link to the file that is
 * rewritten, with a backup beside it) and the modprobe options file, and
 * the target-mode check of the Solaris driver configuration. The running
 * driver is not touched.
 */
#ifndef MAVRIK_DRIVER_FILES_H
#define MAVRIK_DRIVER_FILES_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Makes the driver-wide value of a parameter permanent: in /etc/brfc.conf
 * the line of its driver-wide key brfc_<name> ('-' as '_') gets the value
 * (in hexadecimal when the line holds "0x"), and each per-adapter line
 * brfc<instance>_<name> of it gets -1. `text` is "name=value", the value
 * hexadecimal after "0x", else decimal. No line is added.
 *
 * Return:
 *   RM_STATUS_OK (0)                              written (also with no line of the parameter).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)          a null text, or one holding a control character.
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)      no number after "=".
 *   RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE (156)   outside the parameter's range.
 *   RM_STATUS_ERROR_DRVPARAM_CONF_WRITE (159)     /etc/brfc.conf is no symbolic link, its target
 *                                                 is longer than 255 characters, or the backup or
 *                                                 the file cannot be written (the file unchanged).
 *   RM_STATUS_ERROR_DRVPARAM_CONF_OPEN (160)      /etc/brfc.conf cannot be read.
 *   RM_STATUS_ERROR_DRVPARAM_BAD_NAME (208)       no parameter of that name.
 *   the driver table read's 3, 5, 164.
 */
RM_API uint32_t SdpLinuxPermGlobalV1(HBA_NAME port, const char *text);

/*
 * Makes the value of a parameter permanent for the port's adapter: each
 * line brfc<instance>_<name> of the adapter's driver instance gets the
 * value, in hexadecimal when the last driver-wide line of the parameter
 * above it holds "0x", else in decimal. No line is added.
 *
 * Return: as SdpLinuxPermGlobalV1, and
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)   no adapter handle for the port.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)       the port has no board number.
 */
RM_API uint32_t SdpLinuxPermSpecific(HBA_NAME port, const char *text);

/*
 * Whether the Solaris driver configuration enables target mode: for the
 * driver name "cvnfc" /etc/driver/drv/cvnfc.conf, for any other (or null)
 * /etc/driver/drv/cvnxs.conf; an entry target-mode=<number> other than 0
 * in a line that is no comment enables it.
 *
 * Return: 1 enabled, or the file cannot be opened; 0 otherwise.
 */
RM_API int isTargetModeParamEnabled(const char *driver);

/*
 * Writes a new modprobe options file from a line array as the file's
 * reader gives it (`count` slots of `slot` bytes; empty slots left out)
 * and puts it in place with a backup: /etc/modprobe.d/cvn-brfc.conf (its
 * backup /etc/cvn-brfc.conf.old) or /etc/modprobe.conf (its backup
 * /etc/modprobe.conf.old). With `section` 0 the comment line
 * "# Corvane brfc options" and then `options` follow the slots; with
 * `section` set, `options` follows the first slot holding the comment
 * line. A comment line left without an options line is removed, the text
 * before that clean-up kept as /etc/modprobe.conf.old. `options` (may be
 * null) is one line "options brfc ..." with its newline.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)       an options line not starting with
 *                                              "options brfc ", not ending in its one
 *                                              newline, or holding a control character or
 *                                              a final backslash before it; a negative
 *                                              count; a null buffer with slots; a slot
 *                                              holding a newline before its end or no NUL.
 *   RM_STATUS_ERROR_DRVPARAM_CONF_WRITE (159)  a file cannot be written or put in place (the
 *                                              options file is then unchanged).
 *   RM_STATUS_ERROR_DRVPARAM_CONF_OPEN (160)   no options file can be found or made.
 */
RM_API uint32_t LinuxWriteModprobeFile(int count, uint32_t slot, const char *buffer, int section,
                                       const char *options);

#ifdef __cplusplus
}
#endif

#endif
