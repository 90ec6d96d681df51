/*
 * Routes the diagnostics query through a registered table, created on first use, whose initial
 * entry refuses each port and leaves the version untouched.
 */
#include "fc/attributes/diag_services.h"

#include "mavrik/status.h"

namespace {

uint32_t NoDiagnostics(HBA_NAME, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

constexpr DiagServices kLeastForm = {NoDiagnostics};

}  // namespace

RegisteredTable<DiagServices>& TheDiagServices() {
  static RegisteredTable<DiagServices> table(kLeastForm);
  return table;
}

uint32_t _IntDiagAvailable(HBA_NAME port, uint32_t* version) { return TheDiagServices().Get().available(port, version); }
