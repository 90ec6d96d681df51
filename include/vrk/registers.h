/*
 * PCI configuration space, control registers and adapter memory. PCI
 * access works on every board; register and memory access only below SLI-4.
 */
#ifndef VRK_REGISTERS_H
#define VRK_REGISTERS_H

#include <stdint.h>

#include "vrk/vrk_api.h"

VRK_EXTERN_C_BEGIN

#define VRK_PCI_CONFIG_BYTES 4096

/* Reads `length` bytes of configuration space from `offset` (each at most
 * 4096 and a multiple of 4). Returns 0; 1 bad offset, length, board or
 * buffer (nothing sent) or a failed command. */
VRK_API int VRK_ReadPciCfg(int board, void *data, uint32_t offset, uint32_t length);
/* Forwards to VRK_ReadPciCfg. */
VRK_API int ReadPciCfg(int board, void *data, uint32_t offset, uint32_t length);

/* Writes `length` bytes (at most 4096) at `offset` (at most 4096, a
 * multiple of 4). Returns 0; 1 bad offset, length, board or buffer (nothing
 * sent); 22 refused by the driver. */
VRK_API int WritePciCfg(int board, const void *data, uint32_t offset, uint32_t length);

/* Configuration data on its way to and from the driver: left unchanged. */
VRK_API void SwapPciData(void *data, uint32_t length);

/* Reads / writes one 32-bit control register. Returns 0; 1 SLI mode
 * unreadable; 2 SLI-4 board; 22 refused; 3 bad board or null value. */
VRK_API int ReadCtlReg(int board, uint32_t *value, uint32_t offset);
VRK_API int WriteCtlReg(int board, const uint32_t *value, uint32_t offset);

/* Reads / writes `length` bytes (at most 4096) of adapter memory. Returns
 * 0; 1 SLI mode unreadable; 4 SLI-4 board; 22 refused; 3 a length above
 * 4096, bad board or null buffer (nothing sent). */
VRK_API int ReadMem(int board, void *data, uint32_t offset, uint32_t length);
VRK_API int WriteMem(int board, const void *data, uint32_t offset, uint32_t length);

VRK_EXTERN_C_END

#endif
