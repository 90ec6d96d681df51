/*
 * Operations that other parts of the library bring, declared as those parts
 * give them, with least forms (pending_p18-frame.cpp) that answer "not
 * supported" until the real ones are in: the WWN manager's entry points,
 * the Fibre Channel port operations (statistics reset, port enable,
 * attribute setting, port state), NPIV virtual ports, LUN lists and OAS,
 * VPD, fabric priorities and VM-identifier mapping, transceiver data, dump
 * settings and files and the converged forwarders for dumps, firmware
 * logging and SR-IOV. The records are those parts' own.
 */
#ifndef MGMT_API_PENDING_P18_FRAME_H
#define MGMT_API_PENDING_P18_FRAME_H

#include <cstdint>
#include <cwchar>

#include "mavrik/export.h"
#include "mavrik/types.h"

struct RM_WWN_STATUS;
struct VPortList;
struct VPortAttributes;
struct OasLunList;
struct OasLunListV2;
struct OasLunInfo;
struct QfpaPriorityList;
struct VmidMappingList;

extern "C" {
RM_API uint32_t _IntWWNMgmtAvailable(HBA_NAME port, uint32_t* version);
RM_API uint32_t _IntWWNMgmtGetCapability(HBA_NAME port, uint32_t* capability);
RM_API uint32_t _IntWWNMgmtRead(HBA_NAME port, uint32_t readType, HBA_NAME* wwpn, HBA_NAME* wwnn,
                                RM_WWN_STATUS* wwnStatus);
RM_API uint32_t _IntWWNMgmtChange(HBA_NAME port, HBA_NAME newWwpn, HBA_NAME newWwnn, uint32_t changeType,
                                  RM_WWN_STATUS* wwnStatus);
RM_API uint32_t _IntWWNMgmtRestore(HBA_NAME port, uint32_t restoreType, RM_WWN_STATUS* wwnStatus);
}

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

uint32_t CRM_GetSffData(HBA_NAME port, void* record, uint32_t* length);
uint32_t CRM_GetDumpRetentionCount(uint32_t* count);
uint32_t CRM_SetDumpRetentionCount(int count);
uint32_t CRM_GetDumpDirectoryA(char* buffer, uint32_t size);
uint32_t CRM_GetDumpDirectoryW(wchar_t* buffer, uint32_t size);
uint32_t CRM_SetDumpDirectory(const char* datastore);
uint32_t CRM_GetDumpFileNames(HBA_NAME port, void* list, uint32_t slots, uint32_t skip, uint32_t* copied);
uint32_t CRM_DeleteDumpFiles(HBA_NAME port);
uint32_t CRM_GenerateDump(HBA_NAME unused, HBA_NAME port);
uint32_t CRM_Get_VG_EventLogConfigDataAll(HBA_NAME port, void* record);
uint32_t CRM_Set_VG_EventLogConfigDataModule(HBA_NAME port, const char* module);
uint32_t CRM_Set_VG_EventLogTraceLevel(HBA_NAME port, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
uint32_t CRM_Set_VG_DefaultLoggingConfig(HBA_NAME port);
uint32_t CRM_GenerateEfdDump(HBA_NAME port, uint32_t a, uint32_t b);
uint32_t CRM_GenerateCoreDump(HBA_NAME port, const char* fileName);
uint32_t CRM_GetSriovVfAddrList(HBA_NAME port, void* list);
uint32_t CRM_GetSriovVfProps(HBA_NAME port, HBA_NAME vfMac, void* properties);

#endif
