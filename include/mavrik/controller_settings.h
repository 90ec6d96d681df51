/*
 * Controller-level settings of a converged adapter that callers change by
 * action, through the model access layer: the ports' diagnostic loopback
 * (group "Diagnostics"), the adapter personality (group "Personality":
 * the protocols its functions present) and the link configuration it uses
 * from its next start (group "LinkReconfiguration"). Every operation takes
 * the tag of a controller group ("Vortigen" instance).
 */
#ifndef MAVRIK_CONTROLLER_SETTINGS_H
#define MAVRIK_CONTROLLER_SETTINGS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loopback types: the MAC's transmit fed back to its receive (bypassing
 * the PHY), the PHY's, and one port's external loop. */
enum { MAL_LOOPBACK_MAC = 1, MAL_LOOPBACK_PHY = 2, MAL_LOOPBACK_ONE_PORT = 3 };

enum {
  MAL_PERSONALITY_TEXT_SIZE = 20,  /* a personality text, NUL included */
  MAL_PERSONALITY_MAX = 48,        /* available personalities kept */
  MAL_LINK_CONFIG_MAX = 32,        /* link configurations kept */
  MAL_LINK_CONFIG_TEXT_SIZE = 32   /* a description, NUL included */
};

/* The adapter's personalities (1,004 bytes): the one it runs, the one it
 * runs from its next start, and those it may run. */
typedef struct MAL_PERSONALITY_INFO {
  char current_personality[MAL_PERSONALITY_TEXT_SIZE];
  char configured_personality[MAL_PERSONALITY_TEXT_SIZE];
  uint32_t count;
  char available_personalities[MAL_PERSONALITY_MAX][MAL_PERSONALITY_TEXT_SIZE];
} MAL_PERSONALITY_INFO;

/* One link configuration (36 bytes). */
typedef struct MAL_LINK_CONFIG_ENTRY {
  int32_t id;
  char description[MAL_LINK_CONFIG_TEXT_SIZE];
} MAL_LINK_CONFIG_ENTRY;

/* The adapter's link configurations (1,164 bytes): the active and the
 * configured id (0 for none), the number of entries whose id is not 0,
 * and an entry per "LinkConfig" instance. */
typedef struct MAL_LINK_RECONFIG_INFO {
  int32_t active_id;
  int32_t configured_id;
  uint32_t count;
  MAL_LINK_CONFIG_ENTRY entries[MAL_LINK_CONFIG_MAX];
} MAL_LINK_RECONFIG_INFO;

/* Puts ports `source` and `destination` (0 to 3) in loopback of type `type`.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a type other than 1 to 3; nothing is run.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or action is missing, or the action failed. */
RM_API uint32_t MAL_EnterLoopbackMode(uint32_t controllerTag, int32_t source, int32_t destination, int32_t type);

/* Takes ports `source` and `destination` out of loopback.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or action is missing, or the action failed. */
RM_API uint32_t MAL_ExitLoopbackMode(uint32_t controllerTag, int32_t source, int32_t destination);

/* The adapter's personalities into `info`: the available ones split at
 * "/" (empty pieces skipped, at most 48, each cut to 19 characters).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_GET_PERSONALITIES (311) the available personalities could not be read.
 * Return: RM_STATUS_ERROR_GET_CONFIGURED_PERSONALITY (312) the configured personality could not be read.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the group is missing, or another failure; the record is
 *         then left as it was. */
RM_API uint32_t MAL_GetAdapterPersonalityInfo(uint32_t controllerTag, MAL_PERSONALITY_INFO* info);

/* Configures personality `personality` ("NIC", "iSCSI", "FCoE") for the
 * adapter's next start.
 * Return: RM_STATUS_OK (0) configured.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null text.
 * Return: RM_STATUS_ERROR_INVALID_PERSONALITY (320) a text the model refuses, or a change the adapter
 *         does not support.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the group or action is missing, or any other failure. */
RM_API uint32_t MAL_ChangeAdapterPersonality(uint32_t controllerTag, const char* personality);

/* The adapter's link configurations into `info` (a text "N/A" of an id
 * reads as 0).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a group or property is missing or unreadable; the entries
 *         read before it stay. */
RM_API uint32_t MAL_GetPortLinkReconfigInfo(uint32_t controllerTag, MAL_LINK_RECONFIG_INFO* info);

/* Chooses link configuration `id` for the adapter's next start, or the
 * factory one when `factoryDefaults` is not 0 (the id is then ignored).
 * Return: RM_STATUS_OK (0) chosen.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the group or action is missing, or the action failed. */
RM_API uint32_t MAL_SetPortLinkReConfigInfo(uint32_t controllerTag, int32_t id, uint8_t factoryDefaults);

#ifdef __cplusplus
}
#endif

#endif
