/*
 * PCI configuration space, control registers and adapter memory. PCI
 * access works on every board; register and memory access only below SLI-4.
 */
#ifndef VRK_REGISTERS_H
#define VRK_REGISTERS_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

#define VRK_PCI_CONFIG_BYTES 4096

/* Reads `length` bytes of configuration space from `offset` (each at most
 * 4096 and a multiple of 4); ReadPciCfg forwards to VRK_ReadPciCfg.
 *
 * Return (each):
 *   VRK_SUCCESS (0)         the bytes read
 *   VRK_ERR_FAILED (1)      a bad offset, length, board index or buffer
 *                           (nothing sent), or the command failed
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_ReadPciCfg(int board, void *data, uint32_t offset, uint32_t length);
VRK_API int ReadPciCfg(int board, void *data, uint32_t offset, uint32_t length);

/* Writes `length` bytes (at most 4096) at `offset` (at most 4096, a
 * multiple of 4).
 *
 * Return:
 *   VRK_SUCCESS (0)         the bytes written
 *   VRK_ERR_FAILED (1)      a bad offset, length, board index or buffer
 *                           (nothing sent)
 *   VRK_ERR_NO_MEMORY (12)
 *   VRK_ERR_REFUSED (22)    refused by the driver
 */
VRK_API int WritePciCfg(int board, const void *data, uint32_t offset, uint32_t length);

/* Configuration data on its way to and from the driver: left unchanged. */
VRK_API void SwapPciData(void *data, uint32_t length);

/* Reads / writes one 32-bit control register.
 *
 * Return (each):
 *   VRK_SUCCESS (0)            the register read or written
 *   VRK_ERR_FAILED (1)         the SLI mode unreadable
 *   VRK_ERR_NOT_SUPPORTED (2)  an SLI-4 board (nothing sent)
 *   VRK_ERR_BAD_ARGUMENT (3)   a bad board index or a null value
 *   VRK_ERR_REFUSED (22)       refused by the driver
 */
VRK_API int ReadCtlReg(int board, uint32_t *value, uint32_t offset);
VRK_API int WriteCtlReg(int board, const uint32_t *value, uint32_t offset);

/* Reads / writes `length` bytes (at most 4096) of adapter memory.
 *
 * Return (each):
 *   VRK_SUCCESS (0)           the bytes read or written
 *   VRK_ERR_FAILED (1)        the SLI mode unreadable
 *   VRK_ERR_BAD_ARGUMENT (3)  a length above 4096, a bad board index or a
 *                             null buffer (nothing sent)
 *   VRK_ERR_BAD_TYPE (4)      an SLI-4 board (nothing sent)
 *   VRK_ERR_NO_MEMORY (12)
 *   VRK_ERR_REFUSED (22)      refused by the driver
 */
VRK_API int ReadMem(int board, void *data, uint32_t offset, uint32_t length);
VRK_API int WriteMem(int board, const void *data, uint32_t offset, uint32_t length);

VRK_EXTERN_C_END

#endif
