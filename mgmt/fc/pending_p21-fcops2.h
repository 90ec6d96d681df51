/*
 * Functions another branch builds now, in their least forms until they
 * land (the lead deletes this file and its .cpp then).
 */
#ifndef MGMT_FC_PENDING_P21_FCOPS2_H
#define MGMT_FC_PENDING_P21_FCOPS2_H

#include <cstdint>

#include "mavrik/types.h"

/* Converged model: no model, so 2. */
uint32_t CvnRefreshCNAAttrs(HBA_NAME port, uint32_t scope);
uint32_t CvnGetCNAAttrString(HBA_NAME port, uint32_t attributeId, char* text, uint32_t size);

/* The current value of the driver parameter named exactly `parameter`:
 * 0 with *value; 2 the port has no such parameter; 4 null arguments; the
 * parameter table read's failure. */
uint32_t getDriverParamVal(HBA_NAME name, const char* parameter, uint32_t* value);

#endif
