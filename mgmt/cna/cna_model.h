/*
 * The converged adapter object model as the board map sees it: building
 * the model, the converged board numbers (256 and up) and the port names
 * and attributes of converged functions. The board map lies below this
 * area and reaches these through the table RegisterCnaModel hands it
 * (fc/inventory/converged_model.h).
 */
#ifndef MGMT_CNA_CNA_MODEL_H
#define MGMT_CNA_CNA_MODEL_H

#include <cstdint>

#include "mavrik/types.h"

/* Builds the model (rebuild 0: only when none exists; 1: afresh).
 * RM_STATUS_OK when a model exists and is initialised, RM_STATUS_ERROR
 * otherwise. */
extern "C" int CvnInitCNAMgmt(uint8_t rebuild);

/* Stores the number of converged board numbers (0 without a model).
 * RM_STATUS_ERROR_NOT_SUPPORTED when a model exists, RM_STATUS_ERROR when it
 * is not initialised; callers use only the count. */
uint32_t CvnGetCNABoardCount(uint32_t* count);

/* Board number of the converged function named `name`. RM_STATUS_OK when
 * found; RM_STATUS_ERROR, or RM_STATUS_ERROR_NOT_SUPPORTED without a model,
 * when not. */
uint32_t CvnGetCNABoardNum(HBA_NAME name, uint32_t* board);

/* 32-bit attribute of a converged function (527: its PCI device id).
 * RM_STATUS_OK; RM_STATUS_ERROR unknown function or id;
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not supported;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model. */
uint32_t CvnGetCNAAttrInt32(HBA_NAME name, uint32_t attribute, uint32_t* value);

/* 64-bit attribute of a converged function (832, 837, 838, 1063).
 * RM_STATUS_OK; RM_STATUS_ERROR unknown function or id;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model. */
uint32_t CvnGetCNAAttrInt64(HBA_NAME name, uint32_t attribute, uint64_t* value);

/* Text attribute of a converged function into `buffer` (`size` bytes, at
 * most 256). RM_STATUS_OK; RM_STATUS_ERROR unknown function or id;
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not supported;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model. */
uint32_t CvnGetCNAAttrString(HBA_NAME name, uint32_t attribute, char* buffer, uint32_t size);

/* Re-reads the model objects of a function: mode 4 adapter, port and
 * function; 8 link states; 10 adapter and function (skipped within 3 s
 * unless forced). RM_STATUS_OK; RM_STATUS_ERROR_NOT_SUPPORTED (2) no
 * model. */
uint32_t CvnRefreshCNAAttrs(HBA_NAME name, uint32_t mode);

/* Port name of the first FCoE function of the adapter owning `name`.
 * RM_STATUS_OK when copied, RM_STATUS_ERROR when there is none. */
uint32_t CvnGetFcoeWwpn(HBA_NAME name, HBA_NAME* fcoeWwpn);

/* Port name of the converged function owning board number `board`. 0 when
 * copied, 2 when there is no model. */
uint32_t CvnGetCNAHbaName(uint32_t board, HBA_NAME* name);

/* Registers the functions above as the board map's converged model; library
 * start calls it before it builds the board map. */
void RegisterCnaModel();

#endif
