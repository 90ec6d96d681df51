/*
 * The port parameters of the FCoE bridge ASIC (Obrenne): one 18-word
 * record read whole from the init and configuration replies, and written
 * one parameter at a time.
 *
 * Every operation checks the board first: it must carry the ASIC and, when
 * its port name is known, not answer the CEE configuration feature with 0.
 * Parameter values are handed to the ASIC as given; what it refuses comes
 * back as RM_STATUS_ERROR (1).
 */
#ifndef MGMT_CONFIG_OBRENNE_PARAMS_H
#define MGMT_CONFIG_OBRENNE_PARAMS_H

#include <cstdint>

#include "mavrik/obrenne.h"

/* Parameter codes of CRM_SetObrenneParam. */
enum ObrenneParamCode : uint32_t {
  OBRENNE_PARAM_PAUSE_TYPE = 1,
  OBRENNE_PARAM_PRIORITY = 2,
  OBRENNE_PARAM_FCOE_COS = 3,
  OBRENNE_PARAM_UIF_PORT_TYPE = 4,
  OBRENNE_PARAM_FCOE_FORMAT = 5,
  OBRENNE_PARAM_PFC_FLAG = 6,
};

/* Reads the record of the board's port. With enterMaintenance non-zero the
 * reads run under SetObrenneModeForCmd's rule and the ASIC goes back to
 * normal mode after them (also after a failure) unless the port is online.
 * A failed configuration read leaves the record untouched; a failed init
 * read leaves words 0-3 untouched.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                          a command failed
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         a null record, nothing sent
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)       the board has no port name
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) no such ASIC or feature
 *   the maintenance switch's failure */
uint32_t CRM_GetObrenneParams(uint32_t board, ObrenneParams* params, uint32_t enterMaintenance);

/* Sets one parameter by code (ObrenneParamCode): 1 and 2 by
 * CRM_SetObrenneParamPause, 3 to 5 by their setters, 6 by
 * CRM_SetCEEParamPfcFlag. An unknown port name skips the feature question.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)     an unknown code, nothing sent
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) no such ASIC or feature
 *   the setter's status */
uint32_t CRM_SetObrenneParam(uint32_t board, uint32_t code, uint32_t value);

/* Pause type (code 1) or priority (code 2): command 16 with the value and
 * the channel's default of the other one, read first.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                   a command failed
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a code other than 1 and 2
 *   the parameter read's or the maintenance switch's failure */
uint32_t CRM_SetObrenneParamPause(uint32_t board, uint32_t code, uint32_t value);

/* Commands 17, 18 and 25 with the value, in maintenance mode unless the
 * port is online.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)  the command failed
 *   the maintenance switch's failure */
uint32_t CRM_SetObrenneParamFcoeCos(uint32_t board, uint32_t value);
uint32_t CRM_SetObrenneParamUifPortType(uint32_t board, uint32_t value);
uint32_t CRM_SetObrenneParamFcoeFormat(uint32_t board, uint32_t value);

#endif
