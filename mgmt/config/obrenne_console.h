/*
 * The maintenance console of the FCoE bridge ASIC (Obrenne): numbered
 * actions (1-10) and queries (21-32) on a board, each one command (the log
 * queries 28-30 two or more), printed to standard output. Each number has
 * a function of its own; CRM_ObrenneTest checks the number and the
 * arguments, prints the announcement and runs it.
 *
 * Texts the ASIC sends (log names, log and panic slots) are printed to
 * their field's width; only what lies within a reply buffer is read.
 */
#ifndef MGMT_CONFIG_OBRENNE_CONSOLE_H
#define MGMT_CONFIG_OBRENNE_CONSOLE_H

#include <cstddef>
#include <cstdint>
#include <span>

/* The six argument words of a console number. */
struct ObrenneTestArgs {
  uint32_t a, b, c, d, e, f;
};

/* Runs console number `number` on the board.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                      the command failed
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)       no such board (nothing printed)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)     an unknown number, a write of
 *                                            more than 4 words or a
 *                                            loopback port above 1 (nothing
 *                                            printed), or a buffer the
 *                                            command cannot use
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a read of more than 1024
 *                                            words, a LIF above 3, a port
 *                                            above 5 (nothing printed), a
 *                                            log number neither 99 nor in
 *                                            the log table
 *   RM_STATUS_ERROR_NO_MEMORY (35)           a buffer cannot be had
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) a board without the bridge
 *                                            ASIC (nothing printed) */
uint32_t CRM_ObrenneTest(uint32_t board, uint32_t number, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                         uint32_t f);

/* The functions of the numbers, in number order (arguments as checked by
 * CRM_ObrenneTest, announcement already printed). Return: as
 * CRM_ObrenneTest. */
uint32_t CRM_ObrenneTest_ResetOp(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTestResetGold(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_SetMaintMode(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_SetNormMode(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_ReadMem(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_WriteMem(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_SetFruData(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_Loopback(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_Diag(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_Panic(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetAsicStats(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetConfig(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetDiagLog(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetFruData(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetInit(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetLbMode(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetLifStats(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetLogConfig(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetLogData(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetPanicLog(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetPortStats(uint32_t board, const ObrenneTestArgs& args);
uint32_t CRM_ObrenneTest_GetSfpData(uint32_t board, const ObrenneTestArgs& args);

/* The printers of the log replies, over a reply buffer as received and
 * converted (the whole buffer, however much the ASIC filled):
 * the log table's lines (one per description within the buffer); the
 * number of descriptions the buffer holds of those the table counts; a
 * log's slots in ring order from offset 8; the panic record's fields that
 * lie within the buffer and its slots in ring order from offset 160. */
void PrintObrenneLogTable(std::span<const uint8_t> table);
uint32_t ObrenneLogCount(std::span<const uint8_t> table);
void PrintObrenneLogSlots(std::span<const uint8_t> log, uint32_t entries, uint32_t entrySize);
void PrintObrennePanicRecord(std::span<const uint8_t> record);

/* Counter names of the statistics records, in record order. */
extern const char* const kObrenneAsicCounterNames[191];
extern const char* const kObrenneEthernetCounterNames[51];
extern const char* const kObrenneFcCounterNames[24];

#endif
