/*
 * The built-in defaults of a port's CEE and QCN sets, chosen by the
 * application TLVs its administrator setting holds (dcb_settings.cpp).
 */
#ifndef MGMT_CNA_DCB_SETTINGS_H
#define MGMT_CNA_DCB_SETTINGS_H

#include <cstdint>

#include "mavrik/dcb.h"

/* The CEE defaults into `params` (zeroed first, also on failure): LLDP and
 * DCBX on, and TLVs, PFC and priority groups by the classes (iSCSI, FCoE,
 * RoCE) of the port's administrator TLVs.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NULL_BUFFER (186) a null record;
 * the failures of the port look-up and of the TLV read. */
uint32_t GetCeeDefaultParams(HBA_NAME port, RM_CNA_CEE_PARAMS* params);
/* The QCN defaults into `params` (zeroed first): the administrator setting
 * on when a TLV of ProtocolID 0x8915 is there, else off; Valid 0.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null
 * record; the failures of the port look-up and of the TLV read. */
uint32_t GetQCNDefaultParams(HBA_NAME port, RM_CNA_QCN_PARAMS* params);

#endif
