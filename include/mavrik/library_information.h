/*
 * Library information and pass-through services: versions and the install
 * directory, copying a file into the repository directory, services handed
 * on to other parts of the library, and the stubs of the exported interface
 * that this platform does not provide.
 */
#ifndef MAVRIK_LIBRARY_INFORMATION_H
#define MAVRIK_LIBRARY_INFORMATION_H

#include <stdint.h>
#include <stdio.h>
#include <wchar.h>

#include "mavrik/export.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/status.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Version kinds of RM_GetVersion. */
#define RM_VERSION_MANAGEMENT_APP 101u /* the former management application */
#define RM_VERSION_LIBRARY 102u
#define RM_VERSION_DISCOVERY 103u
#define RM_VERSION_VRK_LIBRARY 104u
#define RM_VERSION_VORI_SERVICE 105u
#define RM_VERSION_VORI_LIBRARY 106u
#define RM_VERSION_AGENT 107u
#define RM_VERSION_INSTALLER 108u

/* Writes the four parts of the library version. Null pointers are skipped. */
RM_API void RM_Revision(uint32_t *major, uint32_t *minor, uint8_t *revision, uint32_t *build);

/*
 * The version text of `kind` into `text`; `length` in: the buffer's size,
 * out: the text's length without its NUL (unchanged for kinds without text).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)       kinds 106 and 107.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)    a null text or length.
 *   RM_STATUS_ERROR_BAD_VERSION_TYPE (11)   a kind outside 101 to 108.
 *   RM_STATUS_ERROR_BUFFER_OVERFLOW (255)   the text and its NUL do not fit;
 *                                           nothing copied.
 */
RM_API uint32_t RM_GetVersion(uint32_t kind, char *text, uint32_t *length);

/*
 * The driver-interface library's version text (at most 31 characters and
 * the NUL; `text` holds 32 bytes).
 *
 * Return:
 *   RM_STATUS_OK (0)                      (RM_STATUS_ERROR_INVALID_ARGUMENT (4)
 *                                         for a null text).
 */
RM_API uint32_t RM_GetVrkLibVer(char *text);

/*
 * The property model's service version text into `text` of `size` bytes.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)   a null text.
 *   RM_STATUS_ERROR_BUFFER_OVERFLOW (255)  the text is `size` characters or
 *                                          longer.
 */
RM_API uint32_t RM_VoriVersion(char *text, uint32_t size);

/*
 * The install directory "/etc/cim/corvane/" with its NUL (18 bytes).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)   a null buffer.
 *   RM_STATUS_ERROR_BUFFER_OVERFLOW (255)  `size` below 18; nothing written.
 */
RM_API uint32_t RM_GetAppInstallDirA(char *buffer, uint32_t size);

/*
 * Return:
 *   RM_STATUS_ERROR_INSTALL_DIR_NOT_FOUND (30)  always: not provided.
 */
RM_API uint32_t RM_GetAppInstallDirW(wchar_t *buffer, uint32_t size);

/*
 * Copies the file `path` into the repository directory under its repository
 * name (blanks made "_"), mode 0660, never through a link planted there.
 * Nothing is copied on a read-only root or when `path` already is that file.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                   `path` cannot be opened, its size or
 *                                         contents read, or the copy written.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)     a null path.
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)  no memory for the contents.
 *   RM_STATUS_ERROR_OPENING_RESOURCE (200)  the repository directory or file
 *                                         cannot be made or opened.
 */
RM_API uint32_t RM_ImportHBAFileUNIX(const char *path);
/* RM_ImportHBAFileUNIX, with its statuses. */
RM_API uint32_t RM_ImportHBAFileA(const char *path);
/* Does nothing. Return: RM_STATUS_OK (0) always. */
RM_API uint32_t RM_ImportHBAFileW(const wchar_t *path);

/*
 * The next entry of a VPD entry sequence (see GetNextVpdEntry): the position
 * after the entry, or null at the end or for buffers too small (keyword
 * below 4 bytes, value below 256).
 */
RM_API const uint8_t *RM_GetNextVpdEntry(const uint8_t *position, char *keyword, uint32_t keywordSize,
                                         uint8_t *value, uint32_t valueSize);

/*
 * Return:
 *   RM_STATUS_OK (0)                      the name's form is one adapters accept.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5) otherwise, or a null name.
 */
RM_API uint32_t RM_ValidateWwn(const uint8_t *name);

/* The address text of an address record (byte 18 bit 0: IPv6) into `text`
 * (at least 40 bytes); returns `text`. */
RM_API char *RM_IPtoStrA(const _RM_IP_INFO *address, char *text);
/* Writes an empty wide text; returns `text`. */
RM_API uint16_t *RM_IPtoStrW(const _RM_IP_INFO *address, uint16_t *text);

/* 1 when the library runs inside a virtual machine, else 0. */
RM_API int RM_RunningInVM(void);

/*
 * Return:
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)    authentication is not available on
 *                                        this platform.
 *   RM_STATUS_ERROR_BAD_CREDENTIALS (165) an empty (or null) user name or
 *                                        password.
 */
RM_API uint32_t RM_AuthenticateUser(const char *user, const char *password, uint32_t *group);

/*
 * The NIC ports whose controller is dead; `count` in:
 * room, out: entries filled.
 *
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NULL_BUFFER (186) for a null
 * list; the controller enumeration's failure.
 */
RM_API uint32_t RM_ListDeadNicPorts(RM_DEAD_NIC_PORT *ports, uint32_t *count);

/* Property-model access by path; the model's own status in the last
 * argument. Return: the model access layer's status. */
RM_API uint32_t RM_GetVoriPropValFromPath(const char *path, char *value, uint32_t *length, uint32_t *modelStatus);
RM_API uint32_t RM_SetVoriPropValFromPath(const char *path, const char *value, uint32_t length, uint32_t *modelStatus);
RM_API uint32_t RM_DoVoriActionFromPath(const char *path, uint32_t count, char **arguments, uint32_t *modelStatus);

/*
 * *enabled = 1 when secure management is enabled, else 0.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null pointer.
 */
RM_API uint32_t RM_GetSecureMgmtConfig(uint32_t *enabled);

/*
 * Writes the property-model tree report to `stream` (standard output when
 * null), then "Total nodes: N" on standard output.
 *
 * Return: RM_STATUS_OK (0) always.
 */
RM_API uint32_t RM_VoriReport(uint32_t option, FILE *stream);

/*
 * Return:
 *   RM_STATUS_OK (0)                            the port is local (nothing
 *                                               changes).
 *   RM_STATUS_ERROR_LOCAL_ADAPTERS_ONLY (122)   the port is not local.
 */
RM_API uint32_t RM_UpdateTargetMode(HBA_NAME port);

/* Stubs of the exported interface. RM_CloseAdapter: RM_STATUS_OK (0).
 * RM_GenerateSANReport: RM_STATUS_ERROR_NOT_SUPPORTED (2). The thread
 * calls do nothing. */
RM_API uint32_t RM_CloseAdapter(void);
RM_API uint32_t RM_GenerateSANReport(uint32_t host, uint8_t option);
RM_API void RM_NewThread(void);
RM_API void RM_ThreadExit(void);

#ifdef __cplusplus
}
#endif

#endif
