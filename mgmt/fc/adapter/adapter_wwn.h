/*
 * The adapter's port and node names: the factory pair, the non-volatile
 * pair kept in flash and the volatile pair the firmware runs on, read and
 * changed on SLI-2/3 and SLI-4 boards. Names are 8 bytes in network order.
 * The caller of ChangeAdapterWWN holds the per-adapter lock.
 */
#ifndef MGMT_FC_ADAPTER_WWN_H
#define MGMT_FC_ADAPTER_WWN_H

#include <cstdint>

#include "mavrik/types.h"

inline constexpr uint32_t CVN_READ_WWN_VOLATILE = 0;
inline constexpr uint32_t CVN_READ_WWN_NON_VOLATILE = 1;
inline constexpr uint32_t CVN_READ_WWN_DEFAULT = 2;
inline constexpr uint32_t CVN_WRITE_WWN_VOLATILE = 0;
inline constexpr uint32_t CVN_WRITE_WWN_NON_VOLATILE = 1;

/* Reads one pair (mode: CVN_READ_WWN_*) into the two 8-byte outputs.
 * Return:
 *   RM_STATUS_OK  the pair stored; also an unknown mode, outputs untouched
 *   the failure of the region or NV-parameter read (outputs untouched) */
uint32_t ReadAdapterWWN(uint32_t board, uint32_t mode, uint8_t* wwpn, uint8_t* wwnn);

/* Writes a new non-volatile or volatile pair (low 16 bits of kind:
 * CVN_WRITE_WWN_*); the rest of the NV parameters stay as the adapter had
 * them. All-zero names with kind 0 clear the volatile pair.
 * Return:
 *   RM_STATUS_OK                      the adapter took the names
 *   RM_STATUS_ERROR_INVALID_ARGUMENT  an unknown kind (nothing sent)
 *   the mailbox layer's status of the NV-parameter read or write
 *   the board state VRK_SetDumpEnv gave when the board would not go offline
 *   or into warm start
 *   RM_STATUS_ERROR_ADAPTER_STOPPED, RM_STATUS_ERROR_MAILBOX_FAILED,
 *   RM_STATUS_ERROR_RESPONSE_TIMEOUT, RM_STATUS_ERROR_MAILBOX_BUSY_RETRY or
 *   the raw completion status of a failed restart */
uint32_t ChangeAdapterWWN(uint32_t board, HBA_NAME wwpn, HBA_NAME wwnn, uint32_t kind);

/* The NV-parameter record: 256 bytes (SLI-2/3) or 384 bytes (SLI-4).
 * Return: RM_STATUS_OK, RM_STATUS_ERROR_INVALID_ARGUMENT for a null record,
 * or the mailbox layer's status (gErrorData set). */
uint32_t ReadNvramParams(uint32_t board, uint8_t* record);
uint32_t ReadNvramParamsSLI4(uint32_t board, uint8_t* record);

namespace fc {
/* Between network order and the SLI-2/3 stored order (each 4-byte half
 * reversed); the same operation both ways. */
void SwapNameHalves(const uint8_t in[8], uint8_t out[8]);
}  // namespace fc

#endif
