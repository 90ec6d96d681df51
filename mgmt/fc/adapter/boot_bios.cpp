#include "fc/adapter/boot_bios.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/mailbox_layout.h"
#include "fc/mailbox/region_reads.h"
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

/* The flash load list in adapter memory: the head word's address, which
 * also ends the circular list, and the words of one entry. */
constexpr uint32_t kFlashListHead = 0x79C;
constexpr uint32_t kFlashEntryWords = 6;
/* A list that never comes back to its head is read no further than this. */
constexpr uint32_t kMaxListReads = 1024;
constexpr uint32_t kLastKnownProgramType = fc::kProgramSli3;

/* The family whose boot BIOS counts as enabled until its load list tells
 * otherwise. */
constexpr uint32_t kFamilyBootBiosAssumedEnabled = 0xE131;


bool HasRom(uint32_t board) { return HasExpansionRom(AdapterFamily(board)) == 0; }

/* The slot of a program type, or null for a type that has none. */
ProgramId* SlotOf(WakeupParms& record, uint32_t type) {
  switch (type) {
    case fc::kProgramFunctional: return &record.initialLoad;
    case fc::kProgramBootBios: return &record.boot_bios_wd;
    case fc::kProgramSli1: return &record.sli1_prog_id;
    case fc::kProgramSli2: return &record.sli2_prog_id;
    case fc::kProgramSli3: return &record.sli3_prog_id;
    default: return nullptr;
  }
}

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
  uint8_t progress = 0;
  do {
    const uint32_t status = LoadExpRomStep(board, step, id.word, continuation, &progress);
    if (status != RM_STATUS_OK) return status;
    if (progress != until) LOG_FIRMWARE_DIAG("%s", notReached);
  } while (progress != until);
  return RM_STATUS_OK;
}

void AppendImage(fc::BootBiosState* out, const ProgramId& id, bool enabled) {
  const uint32_t n = out->enabledCount + out->disabledCount;
  if (n >= fc::kLoadListEntries) return;
  out->entries[n].id = id;
  out->entries[n].enabled = enabled ? 1 : 0;
  ++(enabled ? out->enabledCount : out->disabledCount);
}

}  // namespace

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
  ProgramId* slot = SlotOf(record, fc::ProgramType(*id));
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
    return UpdateAbsWakeupParms(board, record);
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
  const ProgramId* slot = SlotOf(record, fc::ProgramType(*id));
  return slot != nullptr && slot->word[0] == id->word[0] ? 1 : 0;
}

uint32_t GetProgramDescription(uint32_t, uint16_t, fc::LoadListEntry* entry) {
  if (entry == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const char* text = "";
  if (fc::IsEmptyProgram(entry->id))
    text = "<Available>";
  else if (fc::ProgramType(entry->id) > kLastKnownProgramType)
    text = "<Unknown>";
  std::memset(entry->description, 0, sizeof entry->description);
  std::strncpy(entry->description, text, sizeof entry->description - 1);
  return RM_STATUS_OK;
}

uint32_t GetNextFlashEntry(uint32_t board, fc::LoadListEntry* entry, uint32_t* cursor) {
  if (entry == nullptr || cursor == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (*cursor == kFlashListHead) return fc::kLoadListEnd;
  uint32_t status = RM_STATUS_OK;
  if (*cursor == 0) {
    if ((status = DumpMemory(board, cursor, kFlashListHead, 1)) != RM_STATUS_OK) return status;
    if (*cursor == kFlashListHead) return fc::kLoadListEmpty;
  }
  fc::LoadListEntry read = {};
  for (uint32_t reads = 0;; ++reads) {
    if (reads == kMaxListReads) return fc::kLoadListEnd;
    if ((status = DumpMemory(board, &read, *cursor, kFlashEntryWords)) != RM_STATUS_OK) return status;
    if (!fc::IsEmptyProgram(read.id)) break;
    *cursor = read.next;
    if (*cursor == kFlashListHead) return fc::kLoadListEnd;
  }
  *entry = read;
  if ((status = GetProgramDescription(board, 1, entry)) != RM_STATUS_OK) return status;
  *cursor = read.next;
  return RM_STATUS_OK;
}

uint32_t ReadFlashLoadList(uint32_t board, fc::LoadList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  list->count = 0;
  uint32_t cursor = 0;
  while (list->count < fc::kLoadListEntries) {
    const uint32_t status = GetNextFlashEntry(board, &list->entries[list->count], &cursor);
    if (status == fc::kLoadListEnd && list->count > 0) break;
    if (status != RM_STATUS_OK) return status;
    ++list->count;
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
