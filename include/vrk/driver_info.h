/* Driver and library information. */
#ifndef VRK_DRIVER_INFO_H
#define VRK_DRIVER_INFO_H

#include <stdint.h>

#include "vrk/vrk_api.h"

VRK_EXTERN_C_BEGIN

/* Writes the library version "11.2.156.19" into `text`, which must hold 31
 * bytes (at most 30 characters and the terminating zero are written).
 * Returns the length of the full text; writes nothing when text is null. */
VRK_API int VRK_GetLibVer(char *text);

/* Reads the board's PCI location (segment, bus, device and function) into
 * the caller's 48-byte buffer, as the driver lays it out. Returns 0; 1 when
 * the driver call fails; 3 for a bad board index or a null buffer. */
VRK_API int VRK_GetPCIIds(int board, void *location);

VRK_EXTERN_C_END

#endif
