/* Least forms of the diagnostic engine and of the converged dumps
 * (api/stand_ins.h). */
#include "api/stand_ins.h"
#include "mavrik/status.h"

// Replaced by the diagnostics: beacon, POST, loopback, echo, PCI, MDIO, TDR and D-Port tests (mgmt/diag).
#define API_DIAGNOSTIC_ANSWER(name, params) \
  uint32_t name params { return RM_STATUS_ERROR_DIAG_NOT_AVAILABLE; }
API_DIAGNOSTIC_STAND_INS(API_DIAGNOSTIC_ANSWER)
#undef API_DIAGNOSTIC_ANSWER

// Replaced by the converged adapters' FAT dump (mgmt/diag).
uint32_t Dump_GenerateFATDump(HBA_NAME) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
// Replaced by the core dump of a dead board (mgmt/diag).
uint32_t Dump_RetrieveCoreFromDeadBoard(HBA_NAME, const char*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
// Replaced by the FAT logs of every function (mgmt/diag).
void Dump_Marlowens() {}
