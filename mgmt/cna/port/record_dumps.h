/*
 * Log dumps of the records the DCB and FCoE operations exchange: each
 * routine writes its record as a block of lines through LogMessage, and
 * only while LOG_MODE bit 0x2 is set. A record is taken by value, so the
 * caller's copy is never changed.
 */
#ifndef MGMT_CNA_RECORD_DUMPS_H
#define MGMT_CNA_RECORD_DUMPS_H

#include <stdint.h>

#include "mavrik/dcb_access.h"
#include "vrk/fcoe.h"

/* The model-side DCB records. */
void printMALLLDP(const char* title, uint32_t status, MAL_LLDP_PROPERTIES record);
void printMALDCBX(const char* title, uint32_t status, MAL_DCBX_PORT_VARS record);
void printMALPFC(const char* title, uint32_t status, MAL_PFC_PROPERTIES record);
void printMALQCN(const char* title, uint32_t status, MAL_QCN_PROPERTIES record);
/* The whole priority-group record, administrator and operational parts. */
void printMALGetProp(const char* title, uint32_t status, const MAL_PG_PROPERTIES& record);
/* The administrator part of the priority-group record. */
void printMALSetProp(const char* title, uint32_t status, const MAL_PG_PROPERTIES& record);
/* Entry 0 of the administrator and of the operational TLVs. */
void printMALTLVProp(const char* title, uint32_t status, const MAL_APP_TLV_PROPERTIES& record);

/* The driver-interface FCoE records. */
void printVRKParams(const char* title, uint32_t status, VRK_FIP_PARAMS record);
/* The list's header and its first entry. */
void printVRKConnectListParams(const char* title, uint32_t status, const VRK_FCF_CONNECT_LIST& record);
/* The entries the list reports, at most `slots` (the entries its buffer holds). */
void printFCFList(const char* title, uint32_t status, const VRK_FCF_LIST* list, uint32_t slots);

#endif
