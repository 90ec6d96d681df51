/* Least forms of the boot-from-SAN operations (api/stand_ins.h). */
#include "api/stand_ins.h"
#include "mavrik/status.h"

namespace {

uint32_t ForBoard(int32_t board, uint32_t answer) {
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  return answer;
}

}  // namespace

// Replaced by the boot parameters' Get and Set of x86 BIOS, EFI and OpenBoot records (mgmt/config).
#define API_BOOT_ANSWER(name, rest) \
  uint32_t name(int32_t board, API_UNPAREN rest) { return ForBoard(board, RM_STATUS_ERROR_NOT_SUPPORTED); }
API_BOOT_STAND_INS(API_BOOT_ANSWER)
#undef API_BOOT_ANSWER

// Replaced by the boot parameters' validation (mgmt/config).
uint32_t BFS_ValidateBootParamsX86(HBA_NAME, const void*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t BFS_ValidateBootParamsEFI(HBA_NAME, const void*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
uint32_t BFS_ValidateBootParamsOB(HBA_NAME, const void*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
