#include "diag/dump_entry_points.h"

#include "mavrik/status.h"

std::mutex& DumpMutex() {
  static std::mutex mutex;
  return mutex;
}

uint32_t UserInitiatedDumpHeld(HBA_NAME, HBA_NAME, FILE*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t Dump_UserInitiatedEpt(HBA_NAME first, HBA_NAME port, FILE* report) {
  const std::lock_guard<std::mutex> hold(DumpMutex());
  return UserInitiatedDumpHeld(first, port, report);
}
