/*
 * The port parameters of the FCoE bridge ASIC (Obrenne): the record of
 * LRM_GetObrenneParams (declared in mavrik/entry_points.h) and the
 * conversion of it to and from its transfer form.
 */
#ifndef MAVRIK_OBRENNE_H
#define MAVRIK_OBRENNE_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The view of one port (the board's channel) in host order (72 bytes).
 * Words 0-3 come from the ASIC's init record (FwVersion in the byte order
 * received), words 4-17 from its configuration, the channel's element
 * where the configuration holds two. The meanings of the values are the
 * ASIC's. */
typedef struct ObrenneParams {
  uint32_t FwVersion;
  uint32_t ResetStatus;
  uint32_t MaintStatus;
  uint32_t FwType;
  uint32_t DcxPresent;
  uint32_t LogConfigSize;
  uint32_t PanicLogSize;
  uint32_t FcoeFormatSupported;
  uint32_t DefaultPauseType;
  uint32_t DefaultPriority;
  uint32_t DefaultFcoeCos;
  uint32_t DefaultUifPortType;
  uint32_t FcoeFormat;
  uint32_t PauseType;
  uint32_t Priority;
  uint32_t FcoeCos;
  uint32_t UifPortType;
  uint32_t FcoeFormatCurrent;
} ObrenneParams;
#define OBRENNE_PARAMS_WORDS 18

#ifdef __cplusplus
static_assert(sizeof(ObrenneParams) == 72 && offsetof(ObrenneParams, DcxPresent) == 16 &&
                  offsetof(ObrenneParams, DefaultPauseType) == 32 &&
                  offsetof(ObrenneParams, FcoeFormatCurrent) == 68,
              "the record's layout");
#endif

/* Host form to transfer form (the 18 words big-endian, FwVersion with the
 * version's byte 3 most significant) and back: the same conversion does
 * both. `to` may be `from`; nothing is done for a null pointer. */
RM_API void CRM_XfrObrenneParams(ObrenneParams* to, const ObrenneParams* from);

#ifdef __cplusplus
}
#endif

#endif
