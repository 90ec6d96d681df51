/* Least forms of the converged dumps (api/stand_ins.h). */
#include "api/stand_ins.h"
#include "mavrik/status.h"

// Replaced by the converged adapters' FAT dump (mgmt/diag).
uint32_t Dump_GenerateFATDump(HBA_NAME) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
// Replaced by the core dump of a dead board (mgmt/diag).
uint32_t Dump_RetrieveCoreFromDeadBoard(HBA_NAME, const char*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
// Replaced by the FAT logs of every function (mgmt/diag).
void Dump_Marlowens() {}
