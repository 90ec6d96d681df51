/*
 * Operations that other parts of the library bring, declared as those parts
 * give them, with least forms (pending_p18-frame.cpp) that answer "not
 * supported" until the real ones are in: the Fibre Channel port operations
 * (statistics reset, port enable, attribute setting, port state).
 */
#ifndef MGMT_API_PENDING_P18_FRAME_H
#define MGMT_API_PENDING_P18_FRAME_H

#include <cstdint>

#include "mavrik/types.h"

uint32_t CRM_ResetPortStatistics(HBA_NAME port);
uint32_t CRM_Clear10GBaseTCounters(HBA_NAME port);
uint32_t CRM_SetPortEnabled(HBA_NAME port, uint8_t enable, uint8_t* result);
uint32_t LocalSetAdapterAttribute(HBA_NAME port, uint16_t id, const void* value, uint32_t length);
uint32_t CvnCNAGetPortState(HBA_NAME port, void* area, uint32_t* count, uint32_t limit);


#endif
