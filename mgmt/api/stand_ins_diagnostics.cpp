/* Least forms of the diagnostic engine and of the converged dumps
 * (api/stand_ins.h). */
#include "api/stand_ins.h"
#include "mavrik/status.h"

#define API_DIAGNOSTIC_ANSWER(name, params) \
  uint32_t name params { return RM_STATUS_ERROR_DIAG_NOT_AVAILABLE; }
API_DIAGNOSTIC_STAND_INS(API_DIAGNOSTIC_ANSWER)
#undef API_DIAGNOSTIC_ANSWER

uint32_t Dump_GenerateFATDump(HBA_NAME) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t Dump_RetrieveCoreFromDeadBoard(HBA_NAME, const char*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
void Dump_Marlowens() {}
