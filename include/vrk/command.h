/* The 48-byte command header, the first parameter of every driver callback. */
#ifndef VRK_COMMAND_H
#define VRK_COMMAND_H

#include <stdint.h>

#include "vrk/vrk_api.h"

VRK_EXTERN_C_BEGIN

/* word[0]: the board's driver instance (0 for driver-wide commands);
 * word[1..10]: per command (by convention word[2] a length sent, word[3] the
 * length the driver sends back); word[11]: the driver's status, 0 success. */
typedef struct VRK_CMD_HEADER {
  uint32_t word[12];
} VRK_CMD_HEADER;

/* The words every command uses alike; the others are named with each
 * command's layout. */
#define VRK_CMD_WORD_INSTANCE 0
#define VRK_CMD_WORD_LENGTH_SENT 2
#define VRK_CMD_WORD_LENGTH_BACK 3
#define VRK_CMD_WORD_STATUS 11

VRK_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(VRK_CMD_HEADER) == 48);
#endif

#endif
