/*
 * Operations that other parts of the library bring, declared as those parts
 * give them, with least forms (pending_p18-frame.cpp) that answer "not
 * supported" until the real ones are in: the Fibre Channel port operations
 * (statistics reset, port enable, attribute setting, port state), NPIV
 * virtual ports, LUN lists and OAS, VPD, fabric priorities and
 * VM-identifier mapping. The records are those parts' own.
 */
#ifndef MGMT_API_PENDING_P18_FRAME_H
#define MGMT_API_PENDING_P18_FRAME_H

#include <cstdint>

#include "mavrik/types.h"

struct VPortList;
struct VPortAttributes;
struct OasLunList;
struct OasLunListV2;
struct OasLunInfo;
struct QfpaPriorityList;
struct VmidMappingList;

uint32_t CRM_ResetPortStatistics(HBA_NAME port);
uint32_t CRM_Clear10GBaseTCounters(HBA_NAME port);
uint32_t CRM_SetPortEnabled(HBA_NAME port, uint8_t enable, uint8_t* result);
uint32_t LocalSetAdapterAttribute(HBA_NAME port, uint16_t id, const void* value, uint32_t length);
uint32_t CvnCNAGetPortState(HBA_NAME port, void* area, uint32_t* count, uint32_t limit);

uint32_t VPList(HBA_NAME port, VPortList* list);
uint32_t VPListTargets(HBA_NAME port, HBA_NAME vport, void* targets);
uint32_t VPGetAttributes(HBA_NAME port, HBA_NAME vport, VPortAttributes* attributes);
uint32_t VPCreate(HBA_NAME port, void* a, void* b);
uint32_t VPAutoGenCreate(HBA_NAME port, void* a, void* b);
uint32_t VPDelete(HBA_NAME port, HBA_NAME vport);
uint32_t VPAutoGenGetNext(HBA_NAME port, uint8_t* wwpn, uint8_t* wwnn);
uint32_t VPReadyStatus(HBA_NAME port, uint32_t* checklist, uint32_t* status);
uint32_t CVN_GetOASLunList(HBA_NAME port, HBA_NAME vport, HBA_NAME target, uint32_t mode, OasLunList* list);
uint32_t CVN_GetOASLunListV2(HBA_NAME port, HBA_NAME vport, HBA_NAME target, uint32_t mode, OasLunListV2* list);
uint32_t CVN_SetOASLunState(HBA_NAME port, HBA_NAME vport, HBA_NAME target, uint32_t lun, uint32_t state,
                            uint32_t option);
uint32_t CVN_SetOASLunInfo(HBA_NAME port, HBA_NAME vport, HBA_NAME target, uint32_t option, OasLunInfo* info);
uint32_t CVN_GetLunList(HBA_NAME port, void* a, void* b, void* c, void* d);
uint32_t CVN_SetLunMask(HBA_NAME port, void* a, void* b, void* c, void* d);
uint32_t CVN_GetLunUnMaskByHba(HBA_NAME port, void* a, void* b, void* c, void* d);
uint32_t CVN_GetLunUnMaskByTarget(HBA_NAME port, void* a, void* b, void* c, void* d);
uint32_t CVN_RescanLuns(HBA_NAME port, void* a, void* b, void* c, void* d);
uint32_t CRM_GetVPD(HBA_NAME port, uint8_t* buffer, uint32_t* length);

uint32_t CRM_GetQFPAPriorityList(HBA_NAME port, QfpaPriorityList* list);
uint32_t CRM_GetVMIDMapping(HBA_NAME port, VmidMappingList* table);
uint32_t CRM_UpdateVMIDMapping(HBA_NAME port, VmidMappingList* table);

#endif
