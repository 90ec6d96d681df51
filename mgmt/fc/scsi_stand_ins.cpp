#include "fc/scsi_stand_ins.h"

#include "mavrik/status.h"

#define FC_STAND_IN_ANSWER(name, params) \
  uint32_t name params { return RM_STATUS_ERROR_NOT_SUPPORTED; }
FC_SCSI_STAND_INS(FC_STAND_IN_ANSWER)
#undef FC_STAND_IN_ANSWER

uint32_t AutoPBConfigure(uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t AutoPBState(uint32_t* state) {
  constexpr uint32_t kAutoBindingState = 4;
  if (state == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *state = kAutoBindingState;
  return RM_STATUS_OK;
}
