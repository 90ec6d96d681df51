/*
 * CEE and FCoE settings of the bridge ASIC on phase-2 firmware. Every
 * operation but CRM_GetBramwickSfpData runs in one frame: the board must
 * carry the ASIC (else 251) and, when its port name is known, answer the
 * CEE configuration feature (a successful answer of 0: 251); the
 * maintenance rule of SetObrenneModeForCmd (its failure returned as it
 * is); the version the record gets; phase-2 firmware (else 248); the
 * operation's commands; the return to normal mode when the port is not
 * online. The records are mavrik/cee_fcoe.h's.
 *
 * Each returns, besides what is said with it:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                          a command failed
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         a null record
 *   RM_STATUS_ERROR_HW_NOT_SUPPORTED (248)       no phase-2 firmware
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) no such ASIC or feature
 *   the maintenance switch's failure
 */
#ifndef MGMT_CONFIG_CEE_FCOE_SETTINGS_H
#define MGMT_CONFIG_CEE_FCOE_SETTINGS_H

#include <cstdint>

#include "mavrik/cee_fcoe.h"

/* Leaves version 1 in the record, also when the firmware is no phase-2
 * one; a failed second command leaves param2 as it was. */
uint32_t CRM_GetAddlParams(uint32_t board, RM_CEE_ADDL_PARAMS* record);
/* The flag is not checked. */
uint32_t CRM_SetCEEParamPfcFlag(uint32_t board, uint32_t flag);
uint32_t CRM_GetEtsPgInfo(uint32_t board, RM_ETS_PG_INFO* record);
/* Also 4, nothing sent: a version other than 3, bandwidths of groups 0-2
 * not adding up to 100, or a priority in all three of their bitmaps. */
uint32_t CRM_SetEtsPgInfo(uint32_t board, const RM_ETS_PG_INFO* record);
/* Leaves version 1 in the record. */
uint32_t CRM_GetFcoeFipParams(uint32_t board, RM_FCOE_FIP_INFO* record);
/* Also RM_STATUS_ERROR_NOT_SUPPORTED (2), nothing sent: a version above 1;
 * otherwise the record's version is set to 1. */
uint32_t CRM_SetFcoeFipParams(uint32_t board, RM_FCOE_FIP_INFO* record);
/* Also RM_STATUS_ERROR_MORE_DATA (7): the table's count is below the
 * forwarders' total, which is stored in count; RM_STATUS_ERROR_STALE_DATA
 * (8): the reply buffer for count entries cannot be had. On success count
 * is the number of entries copied. */
uint32_t CRM_GetFcfList(uint32_t board, RM_FCOE_FCF_TABLE* table);
/* The transceiver pages A0h and A2h, 256 bytes each, outside the frame:
 * as CRM_ObrenneCmd_GetSfpData. */
uint32_t CRM_GetBramwickSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2);

/* Copies the entries of a command-36 reply of `replyBytes` bytes into a
 * table that holds `capacity` entries: as many as the reply says it
 * returned, no more than the table holds or the reply carries. Sets count
 * (to the entries copied) and value4; the number copied. */
uint32_t CopyFcfTable(RM_FCOE_FCF_TABLE* table, uint32_t capacity, const uint8_t* reply, uint32_t replyBytes);

#endif
