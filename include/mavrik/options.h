/*
 * The options block of libmavrik: the switches that choose which messages
 * are logged, and tuning values of the boot-configuration commands. Start-up
 * sets the defaults, then reads rm.conf into it.
 */
#ifndef MAVRIK_OPTIONS_H
#define MAVRIK_OPTIONS_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "mavrik/export.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Each field is named by its rm.conf key. */
typedef struct RM_OPTIONS {
  uint32_t DBG_MODE;  /* debug switches */
  uint32_t LOG_MODE;  /* kinds of library-log messages */
  uint32_t PARAM01;
  uint32_t PARAM02;
  uint32_t PARAM03;
  uint32_t PARAM04;
  uint32_t INSIZER;   /* mailbox words sent by the config-region commands */
  uint32_t OUTSIZER;  /* reply bytes copied back for them */
  uint32_t INSIZEW;
  uint32_t OUTSIZEW;
  uint8_t FILLBYTE;   /* fill byte of a new config-region buffer */
} RM_OPTIONS;

/* The options block; zero at load. A front end may set DBG_MODE, LOG_MODE
 * and the PARAM words before start-up; rm.conf overrides what it names. */
RM_API extern RM_OPTIONS Options;

/*
 * Copies the install directory "/etc/cim/corvane/" with its terminator
 * (17 bytes) into `buffer`.
 *
 * Return:
 *   RM_STATUS_OK (0)                      copied.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  `buffer` is null.
 */
RM_API uint32_t GetAppInstallDirA(char* buffer);

/*
 * The wide-character form is not provided: writes nothing.
 *
 * Return:
 *   RM_STATUS_ERROR_INSTALL_DIR_NOT_FOUND (30)  always.
 */
RM_API uint32_t GetAppInstallDirW(wchar_t* buffer);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(offsetof(RM_OPTIONS, INSIZER) == 24);
static_assert(offsetof(RM_OPTIONS, FILLBYTE) == 40);
static_assert(sizeof(RM_OPTIONS) == 44);
#endif

#endif
