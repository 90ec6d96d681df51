/*
 * The boot BIOS of SLI-2/3 Fibre Channel adapters and the programs their
 * wakeup parameters select: the 60-byte wakeup record of config region 4
 * (one program id per role), its slot assignment and write-back, the copy
 * of a boot BIOS into the expansion ROM, the walk of the flash load list,
 * and whether a boot BIOS is present and enabled.
 *
 * Functions take the board number first and return a status of
 * mavrik/status.h unless said otherwise. No locks: callers hold the port's
 * short-task lock. Mailbox failures leave the command and its completion
 * status in gErrorData (fc/mailbox/adapter_mailbox.h). Log lines go to the library
 * log under LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FC_BOOT_BIOS_H
#define MGMT_FC_BOOT_BIOS_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace fc {

/* A flash program's id: word 0 bits 24-31 the program type. */
struct ProgramId {
  uint32_t word[2];
};
static_assert(sizeof(ProgramId) == 8);

inline constexpr uint32_t ProgramType(const ProgramId& id) { return id.word[0] >> 24; }
/* A load-list entry with word 0 of 0 or all ones holds no program. */
inline constexpr bool IsEmptyProgram(const ProgramId& id) { return id.word[0] == 0 || id.word[0] == 0xFFFFFFFF; }
/* A wakeup slot is empty only when its word 0 is 0. */
inline constexpr bool IsEmptySlot(const ProgramId& id) { return id.word[0] == 0; }

inline constexpr uint32_t kProgramFunctional = 2;
inline constexpr uint32_t kProgramBootBios = 3;
inline constexpr uint32_t kProgramSli1 = 6;
inline constexpr uint32_t kProgramSli2 = 7;
inline constexpr uint32_t kProgramSli3 = 11;

/* Config region 4: one program id per role, in host order. */
struct WakeupParms {
  ProgramId initialLoad;
  uint32_t flags;  // carried unchanged
  ProgramId boot_bios_wd;
  ProgramId sli1_prog_id;
  ProgramId sli2_prog_id;
  ProgramId sli3_prog_id;
  ProgramId sli4_prog_id;
  ProgramId EROM_prog_wd;
};
static_assert(sizeof(WakeupParms) == 60);
static_assert(offsetof(WakeupParms, boot_bios_wd) == 12 && offsetof(WakeupParms, sli3_prog_id) == 36 &&
              offsetof(WakeupParms, EROM_prog_wd) == 52);

/* The boot BIOS images the queries found: how many are enabled and how many
 * present but not, then one entry per image. */
struct BootBiosEntry {
  ProgramId id;
  uint8_t enabled;
  uint8_t reserved[3];
};
static_assert(sizeof(BootBiosEntry) == 12);

/* The most entries a flash load list walk delivers. */
inline constexpr size_t kLoadListEntries = 20;

struct BootBiosState {
  uint32_t enabledCount;
  uint32_t disabledCount;
  BootBiosEntry entries[kLoadListEntries];
};
static_assert(offsetof(BootBiosState, entries) == 8 && sizeof(BootBiosState) == 8 + 12 * kLoadListEntries);

/* One flash load list entry: words 0-3 of the adapter's entry (next
 * address, a carried word, the image's flash address and length), the
 * program id and a short description text. */
struct LoadListEntry {
  uint32_t next;
  uint32_t carried;
  uint32_t imageAddress;
  uint32_t imageLength;
  ProgramId id;
  char description[24];
};
static_assert(sizeof(LoadListEntry) == 48 && offsetof(LoadListEntry, description) == 24);

struct LoadList {
  uint32_t untouched[2];
  uint32_t count;
  LoadListEntry entries[kLoadListEntries];
};
static_assert(offsetof(LoadList, entries) == 12);

/* Results of the boot-BIOS queries. */
inline constexpr uint32_t kBootBiosDisabled = 0;
inline constexpr uint32_t kBootBiosEnabled = 1;
inline constexpr uint32_t kBootBiosAbsent = 2;

/* Results of the load list walk. */
inline constexpr uint32_t kLoadListEmpty = 1;
inline constexpr uint32_t kLoadListEnd = 2;

/* Each repeated LOAD_EXP_ROM step (continue erase, copy) is sent at most
 * this often before the copy counts as failed. */
inline constexpr uint32_t kMaxRomStepRepeats = 4096;

/* The record's slot for a program type, or null for a type without one. */
ProgramId* WakeupSlot(WakeupParms& record, uint32_t type);

}  // namespace fc

/* The wakeup record (region 4, 15 words). Return: RM_STATUS_OK,
 * RM_STATUS_ERROR_INVALID_ARGUMENT for a null record, or the read's failure. */
uint32_t ReadWakeupParms(uint32_t board, fc::WakeupParms* out);
/* Writes the record whole to region 4. Return: RM_STATUS_OK,
 * RM_STATUS_ERROR_INVALID_ARGUMENT, or the mailbox's failure. */
uint32_t UpdateAbsWakeupParms(uint32_t board, const fc::WakeupParms* record);
/* Reads the record, stores `id` in the slot of its program type (a boot
 * BIOS on an adapter with an expansion ROM is first copied there) and writes
 * it back. Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT; 0xFFF10000
 * (RM_STATUS_ERROR_WAKEUP_PROGRAM_TYPE) for a type with no slot, nothing
 * written; a read or write failure. */
uint32_t UpdateWakeupParms(uint32_t board, const fc::ProgramId* id);
/* The same slot assignment into the caller's record, not written; a boot
 * BIOS on an adapter with an expansion ROM is copied there without writing
 * the record. Return: RM_STATUS_OK (also for program type 0, which changes
 * nothing); RM_STATUS_ERROR_INVALID_ARGUMENT; 0xFFF10000
 * (RM_STATUS_ERROR_WAKEUP_PROGRAM_TYPE); the copy's failure. */
uint32_t UpdateTempWakeupParms(uint32_t board, const fc::ProgramId* id, fc::WakeupParms* record);
/* Empties the boot BIOS slot and writes the record. Return: RM_STATUS_OK or
 * the read's or write's failure. */
uint32_t DisableBootBios(uint32_t board);
/* Copies the boot BIOS of the record's expansion-ROM slot into the expansion
 * ROM, then (unless `temporary`) writes the record; a temporary copy writes
 * nothing, also when the ROM holds the copy already. Return: RM_STATUS_OK;
 * 0xFFEC0000 (RM_STATUS_ERROR_EXP_ROM_ERASE) when the erase did not start,
 * or a step was repeated fc::kMaxRomStepRepeats times without the adapter
 * reporting it done; a step's or the write's failure. */
uint32_t processLoadExpRom(uint32_t board, fc::WakeupParms* record, uint8_t temporary);
/* 1 when `id` is the program the record selects for its type (word 0
 * compared), 0 when not or for a type with no slot; the read's failure. */
uint32_t IsWakeupImage(uint32_t board, const fc::ProgramId* id);

/* The flash load list walk: the next used entry after `*cursor` (0 to
 * begin). Return: RM_STATUS_OK with the entry; fc::kLoadListEnd;
 * fc::kLoadListEmpty; a memory read's failure. */
uint32_t GetNextFlashEntry(uint32_t board, fc::LoadListEntry* entry, uint32_t* cursor);
/* Every used entry, at most fc::kLoadListEntries. Return: RM_STATUS_OK;
 * fc::kLoadListEmpty; fc::kLoadListEnd when no entry is used; a memory
 * read's failure. */
uint32_t ReadFlashLoadList(uint32_t board, fc::LoadList* list);
/* The flash load list's entries as they stand (empty ones too, no
 * description), in list order, each handed to `visit` until it returns
 * false. The walk ends at the head, at an entry it read before (a list
 * that loops without coming back to its head) and after 1024 entries.
 * Return: RM_STATUS_OK; the head's or an entry's read failure. */
uint32_t WalkFlashLoadList(uint32_t board, const std::function<bool(const fc::LoadListEntry&)>& visit);
/* The RAM load list walk, as GetNextFlashEntry but no entry skipped.
 * Return: as GetNextFlashEntry. */
uint32_t GetNextRamEntry(uint32_t board, fc::LoadListEntry* entry, uint32_t* cursor);
/* Every RAM list entry, at most fc::kLoadListEntries. Return: as
 * ReadFlashLoadList. */
uint32_t ReadRamLoadList(uint32_t board, fc::LoadList* list);
/* The entry's description text: "<Available>" for an empty slot,
 * "<Unknown>" for a type above 11, the encoded revision for a boot BIOS,
 * else the text the program image points at (`inFlash` 1 for a flash
 * entry, whose image starts with its program header; 0 for a RAM entry).
 * A text of 24 characters without an end is left empty. Return:
 * RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT; RM_STATUS_FAILED when a
 * pointer lies outside the image; a memory read's failure. */
uint32_t GetProgramDescription(uint32_t board, uint16_t inFlash, fc::LoadListEntry* entry);
/* Deletes every flash program of program type `type`. Return: RM_STATUS_OK;
 * the flash list read's failure (fc::kLoadListEmpty for an empty list); the
 * first delete's failure, which ends the deletes. */
uint32_t DeleteImageType(uint32_t board, uint8_t type);

/* The boot BIOS images and whether one is enabled. Return:
 * fc::kBootBiosEnabled, fc::kBootBiosDisabled (images, none selected) or
 * fc::kBootBiosAbsent; RM_STATUS_ERROR_INVALID_ARGUMENT for a null state. */
uint32_t IsBootBiosEnabled(uint32_t board, fc::BootBiosState* out);
/* The same for adapters with an expansion ROM, from the wakeup record. */
uint32_t IsBootBiosEnabled2Mb(uint32_t board, fc::BootBiosState* out);

#endif
