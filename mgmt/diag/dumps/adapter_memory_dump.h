/*
 * The adapter's own memory dump: the dump table the firmware keeps in
 * adapter memory (memory_dump_layout.h) is read with DUMP_MEMORY
 * commands, written as text into the .txt file, and every data area it
 * lists is read and written as a port record into the .dmp file.
 *
 * The three walks of the table (its size, its words with their text, its
 * areas) go through one walker, so that they agree on what an entry is
 * and where the table ends. No lock is taken here: the dump entry points
 * hold the port's lock while adapter memory is read.
 */
#ifndef MGMT_DIAG_ADAPTER_MEMORY_DUMP_H
#define MGMT_DIAG_ADAPTER_MEMORY_DUMP_H

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "diag/dumps/memory_dump_layout.h"

/* What a descriptor word starts. */
enum class DumpEntryKind { kMarker, kEnd, kArea };
DumpEntryKind DumpEntryKindOf(uint32_t w0);
/* Words an entry of the kind takes in the table: 1, 1 or 2. */
uint32_t DumpEntryWords(DumpEntryKind kind);
/* Bytes of a data area from its descriptor (block or structure array). */
uint32_t DumpAreaLength(uint32_t w0);
/* True when the type byte of w0 marks a structure array. */
bool DumpAreaIsStructure(uint32_t w0);

/* One entry as the walker hands it over: its position in words from the
 * table's start, its kind and words (w1 0 for markers and ends). */
struct DumpTableEntry {
  uint32_t index;
  DumpEntryKind kind;
  uint32_t w0;
  uint32_t w1;
};

/* How a walk ended when no read failed. */
enum class DumpWalkEnd { kEndEntry, kLimit };

/* Reads the two words at word `index` of the table; returns a status.
 * `wanted` is 1 where only w0 is needed and the table may end there. */
template <class Read>
concept DumpTableReader = requires(Read r, uint32_t index, uint32_t wanted, uint32_t* w) {
  { r(index, wanted, w) } -> std::convertible_to<uint32_t>;
};

/* Walks entries from word 0: each entry whose words lie within `limit` is
 * visited; the walk ends after an end entry, before an entry that would
 * pass `limit`, or at the first failed read (its status is the result,
 * else 0). `*words` is the words of the entries visited. */
template <DumpTableReader Read, class Visit>
uint32_t WalkDumpTable(uint32_t limit, Read&& read, Visit&& visit, DumpWalkEnd* end, uint32_t* words) {
  uint32_t index = 0;
  *end = DumpWalkEnd::kLimit;
  while (index < limit) {
    uint32_t w[2] = {0, 0};
    const uint32_t wanted = limit - index >= 2 ? 2 : 1;
    if (const uint32_t status = read(index, wanted, w); status != 0) {
      *words = index;
      return status;
    }
    const DumpEntryKind kind = DumpEntryKindOf(w[0]);
    const uint32_t taken = DumpEntryWords(kind);
    if (taken > limit - index) break;
    visit(DumpTableEntry{index, kind, w[0], kind == DumpEntryKind::kArea ? w[1] : 0});
    index += taken;
    if (kind == DumpEntryKind::kEnd) {
      *end = DumpWalkEnd::kEndEntry;
      break;
    }
  }
  *words = index;
  return 0;
}

/* `count` (1 to 24) words of adapter memory at `address` into `out`
 * through one DUMP_MEMORY; a failure is logged with command and status.
 * Return: 0 RM_STATUS_OK; IssueMboxWithRetry's failure. */
uint32_t Dump_ReadAdapterWords(uint32_t board, uint32_t address, uint32_t count, uint32_t* out);

/* Memory dump of one board: the table's text into `txt`, its areas into
 * `dmp`. Nothing with DBG_MODE bit 0x20.
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (no .dmp stream: the table
 * text only); 36 RM_STATUS_ERROR_NO_DUMP_TABLE (pointer 0, or no end entry
 * within dump_table::kMaxTableWords: nothing written); 35
 * RM_STATUS_ERROR_NO_MEMORY; a mailbox failure; the writers' status. */
uint32_t Dump_HbaDump(uint32_t board, FILE* txt, FILE* dmp);

/* First walk: the table's size in words, its end entry included.
 * Return: 0; 4 RM_STATUS_ERROR_INVALID_ARGUMENT (null count); 36; a
 * mailbox failure. */
uint32_t Dump_CheckDumpTable(uint32_t board, uint32_t* wordCount);

/* Second walk: the table's words into `words` (at most the first walk's
 * count) and its text into `txt` under "HBA Memory Dump" / "Dump Table".
 * Return: 0; 4 (null words); 35; 36; a mailbox failure; the writer's
 * status (37 without a .txt stream). */
uint32_t Dump_ReadDumpTable(uint32_t board, FILE* txt, std::vector<uint32_t>* words);

/* The data areas the table words list, each read whole and written as a
 * port record into `dmp`; an area with a failed piece is left out.
 * Return: the last area's read or write status (0 without areas); a
 * failed indirect address read ends the dump with its status; 35. */
uint32_t Dump_HbaMemDump(uint32_t board, FILE* dmp, std::span<const uint32_t> words);

#endif
