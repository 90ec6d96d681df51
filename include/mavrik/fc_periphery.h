/*
 * Host-side services around the Fibre Channel ports: transceiver data, the
 * dump settings and dump files, the text form of IP addresses, the list of
 * managed hosts, the NIC ports of dead converged controllers, and thin
 * forwarders to the dump code, the converged adapter operations and the
 * model access layer.
 */
#ifndef MAVRIK_FC_PERIPHERY_H
#define MAVRIK_FC_PERIPHERY_H

#include <stdint.h>
#include <stdio.h>
#include <wchar.h>

#include "mavrik/export.h"
#include "mavrik/status.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A host's IP address (20 bytes). */
typedef struct _RM_IP_INFO {
  uint8_t address[16]; /* IPv6 in network order; IPv4 in bytes 0 to 3 */
  uint16_t port;
  uint8_t flags;       /* RM_IP_FLAG_IPV6 set: IPv6 */
  uint8_t reserved;
} _RM_IP_INFO;
enum { RM_IP_FLAG_IPV6 = 0x1 };

/* Transceiver record, version 1: the version word, page A0 and page A2
 * (256 bytes written of 288 each) and the decoded values. */
enum {
  RM_SFF_DATA_VERSION = 1,
  RM_SFF_DATA_SIZE = 948,
  RM_SFF_PAGE_A0_OFFSET = 8,
  RM_SFF_PAGE_A2_OFFSET = 296,
  RM_SFF_DECODED_OFFSET = 584,
  RM_SFF_PAGE_SIZE = 256,
  RM_SFF_DECODED_SIZE = 364
};

/* Dump file name list: u32 count, u32 zero, then slots of 256 bytes each
 * holding a terminated name. */
enum { RM_DUMP_LIST_HEADER_SIZE = 8, RM_DUMP_NAME_SLOT_SIZE = 256 };

/* One NIC port of a dead converged controller (102 bytes). The texts are
 * zero-padded; one that fills its field has no terminating zero. */
typedef struct RM_DEAD_NIC_PORT {
  uint8_t mac[6];
  char serial_number[64];
  char model_number[32];
} RM_DEAD_NIC_PORT;

/* A virtual function's MAC address: 6 bytes used of 8. */
typedef struct RM_VF_MAC {
  uint8_t bytes[8];
} RM_VF_MAC;

/* The file of the dump-file transfer open between calls of
 * CRM_GetDumpFile; null when none is open. */
RM_API extern FILE *pFile;

/*
 * Reads the transceiver data of `port` into the 948-byte record `data`;
 * `length` holds the buffer size and gets 948 (0 when the read fails).
 *
 * Return:
 *   RM_STATUS_OK (0)                              read.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)            unknown port.
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFF (29)        the buffer is below 948
 *                                                 bytes (nothing written).
 *   RM_STATUS_ERROR_NULL_BUFFER (186)             `data` or `length` is null.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  the port has no
 *                                                 transceiver data.
 *   otherwise                                     the reader's failure.
 */
RM_API uint32_t CRM_GetSffData(HBA_NAME port, void *data, uint32_t *length);

/*
 * The number of dump files to retain (default 10, stored when missing).
 *
 * Return:
 *   RM_STATUS_OK (0)                       stored in `count`.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)   `count` is null.
 *   RM_STATUS_ERROR_OPENING_RESOURCE (200) the preference file cannot be
 *                                          examined, read or written.
 */
RM_API uint32_t CRM_GetDumpRetentionCount(uint32_t *count);

/*
 * Stores the number of dump files to retain; the preference file holds
 * that key alone afterwards.
 *
 * Return:
 *   RM_STATUS_OK (0)                        stored.
 *   RM_STATUS_ERROR_OPENING_RESOURCE (200)  the file cannot be examined or
 *                                           rewritten (left as it was).
 */
RM_API uint32_t CRM_SetDumpRetentionCount(int count);

/*
 * The dump directory into `directory` (cut to `size` - 1 characters,
 * terminated); the empty text when the configuration file cannot be
 * opened.
 *
 * Return:
 *   RM_STATUS_OK (0)                      copied.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `directory` is null or `size` 0.
 *   70                                    no "DumpDir:" line with a value.
 */
RM_API uint32_t CRM_GetDumpDirectoryA(char *directory, uint32_t size);

/*
 * The wide-character form is not provided.
 *
 * Return:
 *   RM_STATUS_ERROR (1)  always.
 */
RM_API uint32_t CRM_GetDumpDirectoryW(wchar_t *directory, uint32_t size);

/*
 * Makes the folder `datastore` of /vmfs/volumes the dump directory: every
 * "DumpDir:" line of the configuration file is replaced (one is added when
 * there is none); the file is rewritten whole, so a crash leaves the old
 * file or the new one.
 *
 * Return:
 *   RM_STATUS_OK (0)                       stored.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)   null, or not one directory name
 *                                          (empty, "/", a line break, "." or
 *                                          "..").
 *   RM_STATUS_ERROR_TARGET_NOT_FOUND (27)  the folder does not exist.
 *   RM_STATUS_ERROR_DRVPARAM_CONF_OPEN (160) the configuration file cannot
 *                                          be opened.
 *   RM_STATUS_ERROR_FILE_NOT_FOUND (178)   the new file cannot be written,
 *                                          or the lock every process takes
 *                                          around its writes of the file
 *                                          cannot be taken (the old one
 *                                          stays).
 */
RM_API uint32_t CRM_SetDumpDirectory(const char *datastore);

/*
 * Lists the files of the dump directory into `list` (`slots` name slots),
 * skipping the first `skip`; the list's count gets the number of files,
 * `copied` the number of names copied. The port is not used.
 *
 * Return:
 *   RM_STATUS_OK (0)                      listed.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `list` is null.
 *   RM_STATUS_ERROR_FILE_NOT_FOUND (178)  the directory cannot be opened.
 *   otherwise                             CRM_GetDumpDirectoryA's failure.
 */
RM_API uint32_t CRM_GetDumpFileNames(HBA_NAME port, void *list, uint32_t slots, uint32_t skip,
                                     uint32_t *copied);

/*
 * Hands out a dump file in chunks: offset 0 opens `name` of the dump
 * directory and stores its size (network byte order) in `size`; every call
 * reads up to `length` bytes into `buffer` in sequence and stores the
 * number read (network byte order) in `length`. One transfer runs at a
 * time in a process.
 *
 * Return:
 *   RM_STATUS_OK (0)                      read.
 *   RM_STATUS_ERROR (1)                   a read error (the file is
 *                                         closed), or a nonzero offset with
 *                                         no transfer open (nothing read).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null argument, or a name that
 *                                         is not a plain file name.
 *   RM_STATUS_ERROR_FILE_NOT_FOUND (178)  the file cannot be opened.
 *   otherwise                             CRM_GetDumpDirectoryA's failure.
 */
RM_API uint32_t CRM_GetDumpFile(const char *name, uint32_t offset, uint8_t *buffer, uint32_t *length,
                                uint32_t *size);

/*
 * Deletes the dump files of `port`.
 *
 * Return: the dump code's status.
 */
RM_API uint32_t CRM_DeleteDumpFiles(HBA_NAME port);

/*
 * Runs a user-requested dump of the adapter of `port`; `unused` is passed
 * on.
 *
 * Return:
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9)       `port` is in target mode.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  the port has no dumps.
 *   otherwise                                     the dump code's status.
 */
RM_API uint32_t CRM_GenerateDump(HBA_NAME unused, HBA_NAME port);

/*
 * The text of `address` into `text` (at least 40 bytes): dotted decimal,
 * or IPv6 words in lower-case hexadecimal with the first run of zero words
 * compressed.
 *
 * Return: `text` (null `address`: the empty text).
 */
RM_API char *CRM_IPtoStrA(const _RM_IP_INFO *address, char *text);

/*
 * The wide-character form is not provided: `text` gets the empty text.
 *
 * Return: `text`.
 */
RM_API uint16_t *CRM_IPtoStrW(const _RM_IP_INFO *address, uint16_t *text);

/*
 * Parses one line of the managed-host list in place; `name` and `host`
 * point into it, `port` is set only when the line gives a port.
 *
 * Return:
 *   RM_STATUS_OK (0)                      parsed.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  not an entry, or a null argument.
 */
RM_API uint32_t CRM_ParseHostFileEntry(char *line, char **name, char **host, uint32_t *port);

/*
 * Lists the host `hostName` at `address` in the managed-host list,
 * replacing every line of that name or address; a listed entry leaves the
 * list as it is.
 *
 * Return:
 *   RM_STATUS_OK (0)     listed.
 *   RM_STATUS_ERROR (1)  the name is empty or holds a blank or a control
 *                        character, the lock cannot be taken, or the list
 *                        cannot be written (it stays as it was).
 */
RM_API uint32_t CRM_AddOrReplaceHostInHostFile(_RM_IP_INFO address, const char *hostName);

/*
 * Removes every line of `address` and every line of `hostName` from the
 * managed-host list, and lines that are not entries.
 *
 * Return:
 *   RM_STATUS_OK (0)     removed, or no list.
 *   RM_STATUS_ERROR (1)  a null name, the lock cannot be taken, or the list
 *                        cannot be rewritten (it stays as it was).
 */
RM_API uint32_t CRM_RemoveHostInHostFile(_RM_IP_INFO address, const char *hostName);

/*
 * Lists the NIC ports of converged controllers that are not alive into
 * `ports` (`count`: in the capacity, out the entries filled).
 *
 * Return:
 *   RM_STATUS_OK (0)                         listed.
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFF (29)   more ports than entries
 *                                            (`count` unchanged).
 *   RM_STATUS_ERROR_PARTIAL_DATA (32)        a function without MAC
 *                                            address was skipped.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)        `ports` or `count` is null.
 *   otherwise                                the model access layer's
 *                                            failure.
 */
RM_API uint32_t CRM_ListDeadNicPorts(RM_DEAD_NIC_PORT *ports, uint32_t *count);

/* Forwarders: each passes its arguments on unchanged.
 *
 * Return: the callee's status; RM_STATUS_ERROR_INVALID_ARGUMENT (4) from
 * the first two when the record or text is null. */
RM_API uint32_t CRM_Get_VG_EventLogConfigDataAll(HBA_NAME port, void *config);
RM_API uint32_t CRM_Set_VG_EventLogConfigDataModule(HBA_NAME port, const char *module);
RM_API uint32_t CRM_Set_VG_EventLogTraceLevel(HBA_NAME port, uint32_t level1, uint32_t level2, uint32_t level3,
                                              uint32_t level4, uint32_t level5);
RM_API uint32_t CRM_Set_VG_DefaultLoggingConfig(HBA_NAME port);
RM_API uint32_t CRM_GenerateEfdDump(HBA_NAME port, uint32_t word1, uint32_t word2);
RM_API uint32_t CRM_GenerateCoreDump(HBA_NAME port, const char *kind);
/* Return: the number of nodes reported (standard output when `out` is
 * null). */
RM_API uint32_t CRM_DumpVoriReport(uint32_t option, FILE *out);
RM_API uint32_t CRM_GetSriovVfAddrList(HBA_NAME port, void *list);
RM_API uint32_t CRM_GetSriovVfProps(HBA_NAME port, RM_VF_MAC mac, void *properties);
/* Return: 1 inside a virtual machine, else 0. */
RM_API uint32_t CRM_RunningInVM(void);
RM_API uint32_t CRM_GetVoriPropValFromPath(const char *path, char *value, uint32_t *length,
                                           uint32_t *modelStatus);
RM_API uint32_t CRM_SetVoriPropValFromPath(const char *path, const char *value, uint32_t length,
                                           uint32_t *modelStatus);
RM_API uint32_t CRM_DoVoriActionFromPath(const char *path, uint32_t argc, char **argv, uint32_t *modelStatus);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(_RM_IP_INFO) == 20);
static_assert(offsetof(_RM_IP_INFO, port) == 16);
static_assert(offsetof(_RM_IP_INFO, flags) == 18);
static_assert(sizeof(RM_DEAD_NIC_PORT) == 102);
static_assert(offsetof(RM_DEAD_NIC_PORT, serial_number) == 6);
static_assert(offsetof(RM_DEAD_NIC_PORT, model_number) == 70);
static_assert(sizeof(RM_VF_MAC) == 8);
#endif

#endif
