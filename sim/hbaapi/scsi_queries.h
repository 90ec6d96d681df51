/*
 * SCSI queries of the simulated HBA API vendor library: INQUIRY and READ
 * CAPACITY sent to the boards' remote ports' LUNs, and the FCP target
 * mapping of a board (one entry per LUN of every remote port, named
 * "vmhba<instance>:C0:T<target id>:L<lun>" as the driver names them).
 */
#ifndef SIM_HBAAPI_SCSI_QUERIES_H
#define SIM_HBAAPI_SCSI_QUERIES_H

#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <cstdint>

namespace sim::hbaapi {

HBA_STATUS SendScsiInquiry(HBA_HANDLE handle, HBA_WWN port, HBA_UINT64 lun, HBA_UINT8 evpd, HBA_UINT32 page,
                           void* response, HBA_UINT32 responseSize, void* sense, HBA_UINT32 senseSize);
HBA_STATUS SendReadCapacity(HBA_HANDLE handle, HBA_WWN port, HBA_UINT64 lun, void* response, HBA_UINT32 responseSize,
                            void* sense, HBA_UINT32 senseSize);
HBA_STATUS GetFcpTargetMapping(HBA_HANDLE handle, HBA_FCPTARGETMAPPING* mapping);

/* The next `count` INQUIRY commands to any LUN of the board fail (status
 * HBA_STATUS_ERROR). */
void FailInquiries(std::uint32_t instance, unsigned count);
/* Target-mapping reads since the last ClearScsiCounts, per instance. */
unsigned MappingReads(std::uint32_t instance);
void ClearScsiCounts();

}  // namespace sim::hbaapi

#endif
