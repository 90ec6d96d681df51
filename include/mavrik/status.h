/*
 * The library-wide status codes and their messages.
 *
 * Every operation of libmavrik returns an unsigned 32-bit status, 0
 * (RM_STATUS_OK) for success. Each code has one name, RM_STATUS_*, listed
 * with its message in mavrik/status_codes.def; a few results lie outside
 * the table (the RM_STATUS_NO_ROW lines there and the #defines below).
 */
#ifndef MAVRIK_STATUS_H
#define MAVRIK_STATUS_H

#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The codes of the status table and the small codes without a message. */
enum RM_STATUS_CODE {
#define RM_STATUS_ROW(name, code, message) name = code,
#define RM_STATUS_NO_ROW(name, code) name = code,
#include "mavrik/status_codes.def"
};

/*
 * Codes outside the table, returned by the adapter mailbox and register
 * helpers and passed on by the operations built on them.
 */
/* -1: a failure without a code of its own (bad arguments, a mailbox
 * completion the library does not know), or a plain "no". */
#define RM_STATUS_FAILED 0xFFFFFFFFu
/* A mailbox command of a builder failed (READ_REV, DUMP_MEMORY). */
#define RM_STATUS_ERROR_MAILBOX_COMMAND 0xFFFF0000u
/* A control register could not be read. */
#define RM_STATUS_ERROR_CTLREG_READ 0xFFFE0000u
/* A control register could not be written. */
#define RM_STATUS_ERROR_CTLREG_WRITE 0xFFFD0000u
/* Adapter memory could not be read. */
#define RM_STATUS_ERROR_MEMORY_READ 0xFFFC0000u
/* The adapter's power-on self-test failed: or-ed with its 16-bit error
 * code. */
#define RM_STATUS_ERROR_POST 0xFFF40000u
/* A program id whose type has no slot in the wakeup parameters. */
#define RM_STATUS_ERROR_WAKEUP_PROGRAM_TYPE 0xFFF10000u
/* The expansion ROM's erase did not start; a flash area's erase or
 * download the adapter did not finish. */
#define RM_STATUS_ERROR_EXP_ROM_ERASE 0xFFEC0000u
/* A config region without a known image length: or-ed with the region. */
#define RM_STATUS_ERROR_CONFIG_REGION_LENGTH 0xFFF30000u

/*
 * Codes of the firmware image checks and download engines, returned next
 * to the library statuses; the download engine maps them for the adapters
 * it resets.
 */
/* The file name was refused, or the file could not be opened. */
#define RM_STATUS_ERROR_FW_FILE_OPEN 0xFFFA0000u
/* The file holds fewer words than its checksum covers. */
#define RM_STATUS_ERROR_FW_SHORT_CHECKSUM 0xFFF90000u
/* A read or seek of the file failed. */
#define RM_STATUS_ERROR_FW_FILE_READ 0xFFF90001u
/* The file ended inside an image. */
#define RM_STATUS_ERROR_FW_IMAGE_EOF 0xFFF90002u
/* A file offset an image gives cannot be reached. */
#define RM_STATUS_ERROR_FW_FILE_OFFSET 0xFFF90003u
/* An absolute image's load address the adapter family has no region at. */
#define RM_STATUS_ERROR_FW_IMAGE_BASE 0xFFF90004u
/* The checksum fold of an image is not 0. */
#define RM_STATUS_ERROR_FW_CHECKSUM 0xFFF80000u
/* The program type is not one that can be downloaded. */
#define RM_STATUS_ERROR_FW_PROGRAM_TYPE 0xFFF70000u
/* The image does not fit the adapter. */
#define RM_STATUS_ERROR_FW_INCOMPATIBLE 0xFFF70001u
/* The image's version is not allowed on the adapter. */
#define RM_STATUS_ERROR_FW_VERSION 0xFFF70002u
/* The adapter has no flash memory. */
#define RM_STATUS_ERROR_FW_NO_FLASH 0xFFF60000u
/* The image is not digitally signed. */
#define RM_STATUS_ERROR_FW_UNSIGNED 0xFFEB0000u
/* The image's signature check failed. */
#define RM_STATUS_ERROR_FW_SIGNATURE_CHECK 0xFFEA0000u
/* The adapter memory word naming the running AWC could not be read. */
#define RM_STATUS_ERROR_FW_AWC_VERSION_READ 0xFFEE0000u
/* Written; the new firmware needs a reboot. */
#define RM_STATUS_FW_REBOOT_REQUIRED 0xFFE80000u
/* Written; the new firmware needs an adapter reset. */
#define RM_STATUS_FW_RESET_REQUIRED 0xFFE90000u

/*
 * Copies the message of `status` into `buffer` (`length` bytes). A message
 * shorter than `length` is padded with NUL bytes up to `length`; a longer
 * one is cut at `length` bytes without a terminator. A `length` of 0 writes
 * nothing.
 *
 * Return:
 *   RM_STATUS_OK (0)                      the message was copied.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  the code has no message (the
 *                                         buffer then holds an empty
 *                                         string), or `buffer` is null.
 */
RM_API uint32_t RM_StatusString(uint32_t status, char* buffer, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
