#include "fc/adapter/boot_bios.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "base/log.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/mailbox_layout.h"
#include "fc/mailbox/region_reads.h"
#include "fc/adapter/program_texts.h"
#include "mavrik/host.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

using fc::ProgramId;
using fc::WakeupParms;
namespace rom = fc::mailbox::load_exp_rom;

constexpr uint32_t kWakeupRegion = 4;
constexpr uint32_t kWakeupWords = sizeof(WakeupParms) / 4;
constexpr uint32_t kWakeupBytes = sizeof(WakeupParms);

/* The load lists in adapter memory: the head word's address, which also
 * ends the circular list, the words of one entry, the entry word that
 * holds the program id, and whether entries without a program are passed
 * over. */
struct ListShape {
  uint32_t head;
  uint32_t words;
  uint32_t idWord;
  bool skipEmpty;
  uint16_t inFlash;
};
constexpr ListShape kFlashList{0x79C, 6, 4, true, 1};
constexpr ListShape kRamList{0x794, 9, 7, false, 0};
constexpr uint32_t kMaxEntryWords = 9;
/* A list that never comes back to its head is read no further than this. */
constexpr uint32_t kMaxListReads = 1024;
constexpr uint32_t kLastKnownProgramType = fc::kProgramSli3;

/* The program image as the description reader sees it: header word 3 (its
 * bit 3 a long header) and word 7 (the load address); the body word that
 * points at the text, by program type. */
constexpr uint32_t kHeaderFlagsOffset = 12, kHeaderLoadAddressOffset = 28;
constexpr uint32_t kLongHeaderFlag = 0x8, kLongHeaderBytes = 100, kShortHeaderBytes = 48;
constexpr uint32_t kTextPointerWordType0 = 1, kTextPointerWord = 2;
constexpr uint32_t kPointerLowBits = 3;
constexpr uint32_t kTextWords = 6;
constexpr size_t kTextBytes = kTextWords * 4;

/* The family whose boot BIOS counts as enabled until its load list tells
 * otherwise. */
constexpr uint32_t kFamilyBootBiosAssumedEnabled = 0xE131;


bool HasRom(uint32_t board) { return HasExpansionRom(AdapterFamily(board)) == 0; }


void LogSlots(const WakeupParms& r) {
  const struct {
    const char* name;
    const ProgramId& id;
  } slots[] = {{"prog_id", r.initialLoad},       {"boot_bios_wd", r.boot_bios_wd}, {"sli1_prog_id", r.sli1_prog_id},
               {"sli2_prog_id", r.sli2_prog_id}, {"sli3_prog_id", r.sli3_prog_id}, {"sli4_prog_id", r.sli4_prog_id},
               {"EROM_prog_wd", r.EROM_prog_wd}};
  for (const auto& slot : slots)
    for (unsigned w = 0; w < 2; ++w) LOG_FIRMWARE_DIAG("    %s [%u]: 0x%x\n", slot.name, w, slot.id.word[w]);
}

/* One LOAD_EXP_ROM step repeated until the adapter reports `until`. */
uint32_t RepeatStep(uint32_t board, uint8_t step, uint8_t until, const ProgramId& id, uint32_t* continuation,
                    const char* notReached) {
  for (uint32_t sent = 0; sent < fc::kMaxRomStepRepeats; ++sent) {
    uint8_t progress = 0;
    const uint32_t status = LoadExpRomStep(board, step, id.word, continuation, &progress);
    if (status != RM_STATUS_OK) return status;
    if (progress == until) return RM_STATUS_OK;
    LOG_FIRMWARE_DIAG("%s", notReached);
  }
  return RM_STATUS_ERROR_EXP_ROM_ERASE;
}

void AppendImage(fc::BootBiosState* out, const ProgramId& id, bool enabled) {
  const uint32_t n = out->enabledCount + out->disabledCount;
  if (n >= fc::kLoadListEntries) return;
  out->entries[n].id = id;
  out->entries[n].enabled = enabled ? 1 : 0;
  ++(enabled ? out->enabledCount : out->disabledCount);
}

/* The text of a description as read from adapter memory: the characters
 * of each word in big-endian order. */
void TextOfWords(const uint32_t words[kTextWords], char text[kTextBytes]) {
  for (uint32_t i = 0; i < kTextWords; ++i) {
    const uint32_t w = gHostEndian == 0 ? __builtin_bswap32(words[i]) : words[i];
    std::memcpy(text + 4 * i, &w, 4);
  }
}

/* At most 23 characters up to a NUL or newline into the description; a
 * text without either within its 24 bytes leaves it empty. */
void KeepText(const char* text, size_t size, fc::LoadListEntry* entry) {
  std::memset(entry->description, 0, sizeof entry->description);
  const size_t n = std::min(size, sizeof entry->description);
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == '\0' || text[i] == '\n') {
      std::memcpy(entry->description, text, i);
      return;
    }
  }
}

/* Where the text an image points at lies, or RM_STATUS_FAILED when a
 * pointer leaves the image. Sums are taken in 64 bits, so that no adapter
 * word can wrap an address back into the image. */
uint32_t TextAddress(uint32_t board, uint16_t inFlash, const fc::LoadListEntry& e, uint64_t* text) {
  const uint64_t image = e.imageAddress, end = image + e.imageLength;
  uint64_t body = image;
  uint32_t word = 0, status = RM_STATUS_OK;
  if (inFlash != 0) {
    if ((status = DumpMemory(board, &word, e.imageAddress + kHeaderFlagsOffset, 1)) != RM_STATUS_OK) return status;
    body += (word & kLongHeaderFlag) != 0 ? kLongHeaderBytes : kShortHeaderBytes;
  }
  const uint32_t index = fc::ProgramType(e.id) == 0 ? kTextPointerWordType0 : kTextPointerWord;
  const uint64_t pointerAt = body + 4 * index;
  if (end < pointerAt || pointerAt > UINT32_MAX) return RM_STATUS_FAILED;
  uint32_t pointer = 0;
  if ((status = DumpMemory(board, &pointer, static_cast<uint32_t>(pointerAt), 1)) != RM_STATUS_OK) return status;
  pointer &= ~kPointerLowBits;
  *text = pointer;
  if (inFlash != 0) {
    uint32_t load = 0;
    if ((status = DumpMemory(board, &load, e.imageAddress + kHeaderLoadAddressOffset, 1)) != RM_STATUS_OK)
      return status;
    if (pointer < load) return RM_STATUS_FAILED;
    *text = uint64_t{pointer} - load + body;
  }
  return RM_STATUS_OK;
}

/* One call of a list walk: the next entry after the cursor (used ones
 * only where the list skips empty entries), described. */
uint32_t NextEntry(uint32_t board, const ListShape& list, fc::LoadListEntry* entry, uint32_t* cursor) {
  if (entry == nullptr || cursor == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (*cursor == list.head) return fc::kLoadListEnd;
  uint32_t status = RM_STATUS_OK;
  if (*cursor == 0) {
    if ((status = DumpMemory(board, cursor, list.head, 1)) != RM_STATUS_OK) return status;
    if (*cursor == list.head) return fc::kLoadListEmpty;
  }
  uint32_t words[kMaxEntryWords] = {};
  /* Empty entries passed over in this call: a next address that leads back
   * to one of them is a loop with no used entry ahead, the list's end. */
  std::set<uint32_t> passed;
  for (uint32_t reads = 0;; ++reads) {
    if (reads == kMaxListReads) return fc::kLoadListEnd;
    if ((status = DumpMemory(board, words, *cursor, list.words)) != RM_STATUS_OK) return status;
    const ProgramId id{{words[list.idWord], words[list.idWord + 1]}};
    if (!list.skipEmpty || !fc::IsEmptyProgram(id)) break;
    passed.insert(*cursor);
    *cursor = words[0];
    if (*cursor == list.head || passed.count(*cursor) != 0) return fc::kLoadListEnd;
  }
  fc::LoadListEntry read = {};
  std::memcpy(&read, words, 4 * 4);
  read.id = {{words[list.idWord], words[list.idWord + 1]}};
  *entry = read;
  if ((status = GetProgramDescription(board, list.inFlash, entry)) != RM_STATUS_OK) return status;
  *cursor = read.next;
  return RM_STATUS_OK;
}

/* Every entry of a list, at most fc::kLoadListEntries. */
uint32_t ReadList(uint32_t board, const ListShape& shape, fc::LoadList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  list->count = 0;
  uint32_t cursor = 0;
  while (list->count < fc::kLoadListEntries) {
    const uint32_t status = NextEntry(board, shape, &list->entries[list->count], &cursor);
    if (status == fc::kLoadListEnd && list->count > 0) break;
    if (status != RM_STATUS_OK) return status;
    ++list->count;
  }
  return RM_STATUS_OK;
}

}  // namespace

ProgramId* fc::WakeupSlot(WakeupParms& record, uint32_t type) {
  switch (type) {
    case kProgramFunctional: return &record.initialLoad;
    case kProgramBootBios: return &record.boot_bios_wd;
    case kProgramSli1: return &record.sli1_prog_id;
    case kProgramSli2: return &record.sli2_prog_id;
    case kProgramSli3: return &record.sli3_prog_id;
    default: return nullptr;
  }
}

uint32_t ReadWakeupParms(uint32_t board, WakeupParms* out) {
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  WakeupParms record = {};
  uint32_t length = 0;
  const uint32_t status = DumpConfigurationData(board, &record, kWakeupRegion, kWakeupWords, 0, &length);
  if (status != RM_STATUS_OK) return status;
  *out = record;
  return RM_STATUS_OK;
}

uint32_t UpdateAbsWakeupParms(uint32_t board, const WakeupParms* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return UpdateConfig(board, record, kWakeupRegion, kWakeupBytes, kWakeupBytes);
}

uint32_t UpdateWakeupParms(uint32_t board, const ProgramId* id) {
  if (id == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  WakeupParms record = {};
  uint32_t status = ReadWakeupParms(board, &record);
  if (status != RM_STATUS_OK) return status;
  ProgramId* slot = fc::WakeupSlot(record, fc::ProgramType(*id));
  if (slot == nullptr) return RM_STATUS_ERROR_WAKEUP_PROGRAM_TYPE;
  *slot = *id;
  if (fc::ProgramType(*id) == fc::kProgramBootBios && HasRom(board)) {
    record.EROM_prog_wd = *id;
    processLoadExpRom(board, &record, 0);  // the record is written below in any case
  }
  status = UpdateAbsWakeupParms(board, &record);
  LOG_FIRMWARE_DIAG("[UpdateWakeupParms] mailbox status: 0x%x\n", status);
  LogSlots(record);
  return status;
}

uint32_t UpdateTempWakeupParms(uint32_t board, const ProgramId* id, WakeupParms* record) {
  if (id == nullptr || record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t type = fc::ProgramType(*id);
  if (type == 0) return RM_STATUS_OK;
  ProgramId* slot = fc::WakeupSlot(*record, type);
  if (slot == nullptr) return RM_STATUS_ERROR_WAKEUP_PROGRAM_TYPE;
  *slot = *id;
  if (type != fc::kProgramBootBios || !HasRom(board)) return RM_STATUS_OK;
  record->EROM_prog_wd = *id;
  return processLoadExpRom(board, record, 1);
}

uint32_t DisableBootBios(uint32_t board) {
  WakeupParms record = {};
  const uint32_t status = ReadWakeupParms(board, &record);
  if (status != RM_STATUS_OK) return status;
  record.boot_bios_wd = ProgramId{};
  return UpdateAbsWakeupParms(board, &record);
}

uint32_t processLoadExpRom(uint32_t board, WakeupParms* record, uint8_t temporary) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const ProgramId& id = record->EROM_prog_wd;
  uint32_t continuation = 0;
  uint8_t progress = 0;
  uint32_t status = LoadExpRomStep(board, rom::kStepStartErase, id.word, &continuation, &progress);
  if (status != RM_STATUS_OK) return status;
  if (progress == rom::kCopyDone) {
    LOG_FIRMWARE_DIAG("[processLoadExpRom] progress == EROM_RSP_COPY_DONE\n");
    // A temporary record may be half built: it is written by its caller.
    return temporary != 0 ? uint32_t{RM_STATUS_OK} : UpdateAbsWakeupParms(board, record);
  }
  if (progress != rom::kEraseStarted) {
    LOG_FIRMWARE_DIAG("progress != EROM_RSP_ERASE_STARTED\n");
    return RM_STATUS_ERROR_EXP_ROM_ERASE;
  }
  status = RepeatStep(board, rom::kStepContinueErase, rom::kEraseComplete, id, &continuation,
                      "progress != EROM_RSP_ERASE_COMPLETE\n");
  if (status != RM_STATUS_OK) return status;
  status = RepeatStep(board, rom::kStepCopy, rom::kCopyDone, id, &continuation, "progress != EROM_RSP_COPY_DONE\n");
  if (status != RM_STATUS_OK) return status;
  if (temporary != 0) return RM_STATUS_OK;
  return UpdateAbsWakeupParms(board, record);
}

uint32_t IsWakeupImage(uint32_t board, const ProgramId* id) {
  if (id == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  WakeupParms record = {};
  const uint32_t status = ReadWakeupParms(board, &record);
  if (status != RM_STATUS_OK) return status;
  const ProgramId* slot = fc::WakeupSlot(record, fc::ProgramType(*id));
  return slot != nullptr && slot->word[0] == id->word[0] ? 1 : 0;
}

uint32_t GetProgramDescription(uint32_t board, uint16_t inFlash, fc::LoadListEntry* entry) {
  if (entry == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const char* fixed = nullptr;
  if (fc::IsEmptyProgram(entry->id))
    fixed = "<Available>";
  else if (fc::ProgramType(entry->id) > kLastKnownProgramType)
    fixed = "<Unknown>";
  if (fixed != nullptr) {
    KeepText(fixed, std::strlen(fixed) + 1, entry);
    return RM_STATUS_OK;
  }
  uint64_t text = 0;
  uint32_t status = TextAddress(board, inFlash, *entry, &text);
  if (status != RM_STATUS_OK) return status;
  if (fc::ProgramType(entry->id) == fc::kProgramBootBios) {
    char rev[kProgramTextBytes] = {};
    show_encoded_rev1(&entry->id, rev);
    KeepText(rev, sizeof rev, entry);
    return RM_STATUS_OK;
  }
  if (text > uint64_t{entry->imageAddress} + entry->imageLength) return RM_STATUS_FAILED;
  uint32_t words[kTextWords] = {};
  if ((status = DumpMemory(board, words, static_cast<uint32_t>(text), kTextWords)) != RM_STATUS_OK) return status;
  char bytes[kTextBytes];
  TextOfWords(words, bytes);
  KeepText(bytes, sizeof bytes, entry);
  return RM_STATUS_OK;
}

uint32_t GetNextFlashEntry(uint32_t board, fc::LoadListEntry* entry, uint32_t* cursor) {
  return NextEntry(board, kFlashList, entry, cursor);
}

uint32_t ReadFlashLoadList(uint32_t board, fc::LoadList* list) { return ReadList(board, kFlashList, list); }

uint32_t WalkFlashLoadList(uint32_t board, const std::function<bool(const fc::LoadListEntry&)>& visit) {
  uint32_t at = 0;
  uint32_t status = DumpMemory(board, &at, kFlashList.head, 1);
  if (status != RM_STATUS_OK) return status;
  std::set<uint32_t> seen;
  for (uint32_t reads = 0; at != kFlashList.head && reads < kMaxListReads; ++reads) {
    if (!seen.insert(at).second) break;
    uint32_t words[kMaxEntryWords] = {};
    if ((status = DumpMemory(board, words, at, kFlashList.words)) != RM_STATUS_OK) return status;
    fc::LoadListEntry entry = {};
    std::memcpy(&entry, words, 4 * 4);
    entry.id = {{words[kFlashList.idWord], words[kFlashList.idWord + 1]}};
    if (!visit(entry)) break;
    at = entry.next;
  }
  return RM_STATUS_OK;
}

uint32_t GetNextRamEntry(uint32_t board, fc::LoadListEntry* entry, uint32_t* cursor) {
  return NextEntry(board, kRamList, entry, cursor);
}

uint32_t ReadRamLoadList(uint32_t board, fc::LoadList* list) { return ReadList(board, kRamList, list); }

uint32_t DeleteImageType(uint32_t board, uint8_t type) {
  fc::LoadList list = {};
  uint32_t status = ReadFlashLoadList(board, &list);
  if (status != RM_STATUS_OK) return status;
  for (uint32_t i = 0; i < list.count; ++i) {
    const ProgramId& id = list.entries[i].id;
    if (fc::IsEmptyProgram(id) || fc::ProgramType(id) != type) continue;
    if ((status = DeleteLoadEntry(board, id.word)) != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

uint32_t IsBootBiosEnabled2Mb(uint32_t board, fc::BootBiosState* out) {
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  out->enabledCount = out->disabledCount = 0;
  WakeupParms record = {};
  if (ReadWakeupParms(board, &record) != RM_STATUS_OK || fc::IsEmptySlot(record.EROM_prog_wd))
    return fc::kBootBiosAbsent;
  const bool enabled = !fc::IsEmptySlot(record.boot_bios_wd);
  AppendImage(out, record.EROM_prog_wd, enabled);
  return enabled ? fc::kBootBiosEnabled : fc::kBootBiosDisabled;
}

uint32_t IsBootBiosEnabled(uint32_t board, fc::BootBiosState* out) {
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t result = fc::kBootBiosAbsent;
  if (AdapterFamily(board) == kFamilyBootBiosAssumedEnabled) {
    out->enabledCount = out->disabledCount = 0;
    result = fc::kBootBiosEnabled;
  }
  fc::LoadList list = {};
  if (ReadFlashLoadList(board, &list) != RM_STATUS_OK) return result;
  if (HasRom(board)) return IsBootBiosEnabled2Mb(board, out);
  out->enabledCount = out->disabledCount = 0;
  for (uint32_t i = 0; i < list.count; ++i) {
    const ProgramId& id = list.entries[i].id;
    if (fc::IsEmptyProgram(id) || fc::ProgramType(id) != fc::kProgramBootBios) continue;
    const bool enabled = IsWakeupImage(board, &id) == 1;
    AppendImage(out, id, enabled);
    result = enabled ? fc::kBootBiosEnabled : fc::kBootBiosDisabled;
  }
  return result;
}
