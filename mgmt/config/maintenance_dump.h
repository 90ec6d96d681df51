/*
 * The read-only maintenance dump: a stretch of adapter memory, one config
 * region (with the NV parameters for regions 0 and 32), the transceiver
 * pages and their decoded values, or every config region, printed to
 * standard output for service engineers. It changes nothing on the adapter.
 */
#ifndef MGMT_CONFIG_MAINTENANCE_DUMP_H
#define MGMT_CONFIG_MAINTENANCE_DUMP_H

#include <cstdint>

/* Kinds of BFS_SecretCommandDump. */
inline constexpr uint32_t kSecretDumpMemory = 1, kSecretDumpRegion = 2, kSecretDumpTransceiver = 3;
/* The most bytes one dump asks for. */
inline constexpr uint32_t kSecretDumpMaxBytes = 1024;
/* Regions BFS_SecretCommandDumpCfg prints. */
inline constexpr uint32_t kSecretDumpLastRegion = 32;

/*
 * Command 1: BFS_SecretCommandDump(board, argument1, argument2, argument3);
 * command 2: BFS_SecretCommandDumpCfg(board).
 * Return:
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)  any other command
 *   RM_STATUS_ERROR_INVALID_HANDLE            a negative board number
 *   the command's status
 */
uint32_t CRM_SecretCommand(int32_t board, uint32_t command, uint32_t argument1, uint32_t argument2,
                           uint32_t argument3);

/*
 * Prints `words` 32-bit words (at most 256: 1024 bytes) of adapter memory
 * at address `id` (kind 1), config region `id` (kind 2), or the
 * transceiver pages and summary (kind 3; `id` and `words` not read).
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                                 a failed read
 *                                                       (nothing printed)
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)                   any other kind
 *                                                       (nothing printed)
 *   RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED (217)   kind 1: the memory
 *                                                       dump completed
 *                                                       0xFFF7 or 0xFFFD
 */
uint32_t BFS_SecretCommandDump(uint32_t board, uint32_t kind, uint32_t id, uint32_t words);

/*
 * Prints "\n\nRegion N" for every region 0 to 32 and, for each one read,
 * its bytes as words and as bytes with their characters.
 * Return: region 32's read status (as BFS_ReadConfigRegion).
 */
uint32_t BFS_SecretCommandDumpCfg(uint32_t board);

#endif
