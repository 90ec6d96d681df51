/*
 * The engineers' console of the object-flash (Tessaly) adapters: numbered
 * commands that count, list, size, read, write and delete flash objects,
 * force a firmware dump into the flash, and drive the FCoE link-diagnostic
 * state and the D_Port test, each printing its result on standard output
 * (rm_printf). CRM_TessalyTest (mavrik/firmware.h) checks the adapter's
 * family, converts the parameter texts and dispatches by the table below.
 *
 * The forced dump belongs to the dump collection, an area above this one:
 * it registers its routine here at start-up (RegisterForcedFlashDump).
 */
#ifndef MGMT_FIRMWARE_FLASH_OBJECT_CONSOLE_H
#define MGMT_FIRMWARE_FLASH_OBJECT_CONSOLE_H

#include <cstddef>
#include <cstdint>

/* Names the console accepts are shorter than this; the count and list
 * commands of the adapter refuse one character less already. */
inline constexpr std::size_t kConsoleNameLimit = 104;

/* The five parameters of a command: each text as given (the empty text
 * when missing) and its number ("%d", or "%x" after "0x" or "0X"; 0 when
 * missing or not a number). */
struct TessalyTestParams {
  const char* text[5];
  uint32_t number[5];
};

/* The number of parameter text `text` (null counts as the empty text). */
uint32_t TessalyTestNumber(const char* text);

/* One row of the dispatch table: the command number, its routine's name
 * and a call of the routine with the parameters it uses. */
struct TessalyTestCommand {
  uint32_t command;
  const char* routine;
  uint32_t (*run)(uint32_t board, const TessalyTestParams& params);
};
extern const TessalyTestCommand kTessalyTestCommands[11];

/* The well-known objects the quick list sizes, ended by an empty text. */
extern const char* const quickList[28];

/* The syntax line of commands 1, 2, 4, 5, 6 and 7; null for the others. */
const char* TessalyTestSyntax(uint32_t command);

/*
 * The routines, one per command. Names are checked first: 104 characters
 * or more print "Error: ObjectName too big, limit 103" and give 4; a
 * missing name prints its error and the command's syntax line and gives 4.
 * An object failure prints "Error: Cannot find object: <name>" for 3 and
 * "Error reading|writing|deleting <name>: status <n>" otherwise.
 */

/* Prints "ObjectCount for /<name> is <n>" ("/" added when missing).
 * Return: SLI_CFG_GetObjectListCount's status; 4 a bad name. */
uint32_t TESSALYTST_GetObjectListCount(uint32_t board, const char* directory);

/* Prints "ObjectSize for <name> is <n>".
 * Return: SLI_CFG_GetObjectSize's status; 4 a bad name. */
uint32_t TESSALYTST_GetObjectSize(uint32_t board, const char* name);

/* "Size\t\tName", a row for each quickList object whose size can be read,
 * an empty line. Return: 0 always. */
uint32_t TESSALYTST_ListObjects_Quick(uint32_t board);

/* The directory's count, then each of its entries (TESSALYTST_PrintObject).
 * Return: the listing's status (SLI_CFG_ListObjects); 4 a bad name; 8 no
 * memory for the entries. */
uint32_t TESSALYTST_ListObjects(uint32_t board, const char* directory);

/* Object `name` whole into a new file `outputPath`, made owner-only (0600)
 * and never through a link or over a file another user left there.
 * Return:
 *   0  the object's bytes are in the file.
 *   1  the file cannot be made ("Error opening file"), or fewer bytes were
 *      written than read.
 *   4  a bad object name or no output name.
 *   8  no memory for the object.
 *   otherwise the status of the object's size query or read (3 no such
 *   object). */
uint32_t TESSALYTST_ReadObject(uint32_t board, const char* name, const char* outputPath);

/* The host file `inputPath` into object `name` (FFS_DownloadFile). The
 * firmware object "/prg" takes only a GRP file (FFS_DownloadFirmware).
 * Return: the write's status (0, 0xFFE80000, 0xFFE90000 written); 194 a
 * file for "/prg" that is not a GRP file, nothing sent; 4 a bad name or
 * no input name. */
uint32_t TESSALYTST_WriteObject(uint32_t board, const char* name, const char* inputPath);

/* Return: SLI_CFG_DeleteObject's status; 4 a bad name. */
uint32_t TESSALYTST_DeleteObject(uint32_t board, const char* name);

/* Return: the registered forced dump's status (0 done, 37 not done); 37
 * while none is registered. */
uint32_t TESSALYTST_ForceDump(uint32_t board);

/* Return: SC_Perform_FcoeSetLinkDiagState's status; 4 bits outside 0x01 to
 * 0x0F (nothing sent). */
uint32_t TESSALYTST_FcoeSetLinkDiagState(uint32_t board, uint32_t bits);

/* Return: SC_Perform_FcoeSetDPortMode's status; 4 a mode other than 0 or a
 * stop other than 0 and 1 (nothing sent). */
uint32_t TESSALYTST_FcoeSetDPortMode(uint32_t board, uint32_t mode, uint32_t stop);

/* Prints the adapter's D_Port results and a row per phase.
 * Return: SC_Perform_FcoeGetDPortResults's status. */
uint32_t TESSALYTST_FcoeGetDPortResults(uint32_t board);

/* Prints one 160-byte directory entry of `directory`.
 * Return: 0; 4 a null argument. */
uint32_t TESSALYTST_PrintObject(const char* directory, const uint8_t* entry);

/* Registers the forced firmware dump into the flash dump object (the dump
 * collection's Dump_ForceFFSDump); nullptr goes back to none. Called at
 * start-up, or by a test that restores the earlier routine after. */
using ForcedFlashDump = uint32_t (*)(uint32_t board);
void RegisterForcedFlashDump(ForcedFlashDump dump);
/* The routine registered, or nullptr. */
ForcedFlashDump RegisteredForcedFlashDump();

#endif
