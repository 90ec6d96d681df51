#include "firmware/flash_cleanup.h"

#include <mutex>
#include <optional>
#include <vector>

#include "fc/mailbox/adapter_mailbox.h"
#include "fc/mailbox/diag_trace.h"
#include "firmware/aif_files.h"
#include "firmware/image_layout.h"
#include "firmware/program_id_tables.h"
#include "mavrik/status.h"

namespace {

using fc::ProgramId;
using fc::WakeupParms;

constexpr uint32_t kTestProgram = 0;
constexpr uint8_t kKeptTestProgramId = 0xF8;
/* AIF header word holding an area's program id word 0. */
constexpr std::size_t kAifWordVersion = offsetof(firmware::AifHeader, AVersion) / firmware::kWordBytes;
/* The programs of a DWC area start after its header and one word. */
constexpr uint64_t kDwcProgramsAt = firmware::kAifHeaderBytes + firmware::kWordBytes;
/* A visitor's result that ends the program walk without a failure. */
constexpr uint32_t kWalkDone = RM_STATUS_FAILED;

/* The boot BIOS programs the last scan found; every read and write of it
 * holds bootIdGuard. */
std::mutex bootIdGuard;
ProgramId bootId[firmware::kBootIdEntries];

void ScanBootImages(uint32_t board) {
  std::size_t stored = 0;
  WalkFlashLoadList(board, [&](const fc::LoadListEntry& e) {
    if (!fc::IsEmptyProgram(e.id) && fc::ProgramType(e.id) == fc::kProgramBootBios) bootId[stored++] = e.id;
    return stored < firmware::kBootIdEntries;
  });
}

/* The scan and the search under one hold of the guard. */
std::optional<ProgramId> FindBootImage(uint32_t board, const ProgramId& erom) {
  std::lock_guard<std::mutex> hold(bootIdGuard);
  ScanBootImages(board);
  for (const ProgramId& id : bootId)
    if (!fc::IsEmptySlot(id) && id.word[0] == erom.word[0]) return id;
  return std::nullopt;
}

/* The working record's copy into the expansion ROM: temporary, since the
 * download writes the record once its last area is in. */
void StartRomCopy(uint32_t board, WakeupParms* record) {
  const uint32_t status = processLoadExpRom(board, record, 1);
  LOG_FIRMWARE_DIAG("[maintainBootBios] processLoadExpRom: 0x%x\n", status);
}

bool SameTypeAndId(const ProgramId& a, const ProgramId& b) {
  return fc::ProgramType(a) == fc::ProgramType(b) && ProgramIdByte(a.word[0]) == ProgramIdByte(b.word[0]);
}

/* Whether the keep list keeps a flash program. */
bool Kept(const ProgramId& id, const ProgramId* keep, uint8_t keepCount) {
  for (uint8_t i = 0; i < keepCount; ++i) {
    const ProgramId& k = keep[i];
    if (fc::IsEmptySlot(k) || !SameTypeAndId(k, id)) continue;
    if (k.word[0] == id.word[0] && k.word[1] == id.word[1]) {
      LOG_FIRMWARE_DIAG("[DeleteOldPRGs]Skip this Entry, load pointers match.\n");
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace

std::array<ProgramId, firmware::kBootIdEntries> firmware::BootIdTable() {
  std::lock_guard<std::mutex> hold(bootIdGuard);
  std::array<ProgramId, kBootIdEntries> copy;
  std::copy(std::begin(bootId), std::end(bootId), copy.begin());
  return copy;
}

void GetBootBiosImages(uint32_t board) {
  std::lock_guard<std::mutex> hold(bootIdGuard);
  ScanBootImages(board);
}

void maintainBootBios_DWC1(uint32_t board, WakeupParms* record, uint32_t* done) {
  if (record == nullptr || done == nullptr) return;
  const std::optional<ProgramId> found = FindBootImage(board, record->EROM_prog_wd);
  if (!found) return;
  record->EROM_prog_wd = *found;
  StartRomCopy(board, record);
  *done = 1;
}

void maintainBootBios_DWC2(uint32_t board, WakeupParms* record, uint32_t* done) {
  if (record == nullptr || done == nullptr) return;
  const std::optional<ProgramId> found = FindBootImage(board, record->EROM_prog_wd);
  *done = 0;
  if (!found) return;
  record->boot_bios_wd = record->EROM_prog_wd = *found;
  StartRomCopy(board, record);
  *done = 1;
}

void maintainBootBios_BWC(uint32_t board, WakeupParms* record, uint32_t* done, uint32_t newId) {
  if (record == nullptr || done == nullptr) return;
  const std::optional<ProgramId> found = FindBootImage(board, record->EROM_prog_wd);
  const bool bootSet = !fc::IsEmptySlot(record->boot_bios_wd);
  if (found) {
    if (bootSet) record->boot_bios_wd = *found;
    record->EROM_prog_wd = *found;
  } else {
    if (bootSet) record->boot_bios_wd.word[0] = newId;
    record->EROM_prog_wd.word[0] = newId;
  }
  StartRomCopy(board, record);
  *done = 1;
}

uint32_t BuildWakeupParms2Mb_BWC(uint32_t board, int fileKind, FILE*, long, const uint32_t* header,
                                 WakeupParms* record) {
  if (header == nullptr || record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t newId = header[kAifWordVersion];
  const ProgramId fresh{{newId, 0}};
  if (fileKind == firmware::kFileKindBwc) {
    record->boot_bios_wd = record->EROM_prog_wd = fresh;
  } else if (fileKind == kFileKindAll) {
    if (fc::IsEmptySlot(record->EROM_prog_wd)) {
      record->EROM_prog_wd = fresh;
      StartRomCopy(board, record);
    } else if (record->EROM_prog_wd.word[0] == newId) {
      if (!fc::IsEmptySlot(record->boot_bios_wd)) record->boot_bios_wd = fresh;
      record->EROM_prog_wd = fresh;
      StartRomCopy(board, record);
    } else {
      uint32_t done = 0;
      maintainBootBios_BWC(board, record, &done, newId);
    }
  }
  return 1;
}

namespace {

/* The boot upkeep of a DWC area that carries a boot BIOS. */
void KeepBootSlots(uint32_t board, WakeupParms* working) {
  uint32_t done = 0;
  if (!fc::IsEmptySlot(working->EROM_prog_wd) && fc::IsEmptySlot(working->boot_bios_wd))
    maintainBootBios_DWC1(board, working, &done);
  if (!fc::IsEmptySlot(working->EROM_prog_wd) && !fc::IsEmptySlot(working->boot_bios_wd) &&
      working->EROM_prog_wd.word[0] == working->boot_bios_wd.word[0])
    maintainBootBios_DWC2(board, working, &done);
}

}  // namespace

uint32_t BuildWakeupParms2Mb_DWC(uint32_t board, int fileKind, int bootFlag, FILE* f, long areaOffset, uint32_t,
                                 WakeupParms* out) {
  if (f == nullptr || out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  {
    std::lock_guard<std::mutex> hold(bootIdGuard);
    std::fill(std::begin(bootId), std::end(bootId), ProgramId{});
  }
  WakeupParms old = {};
  if (ReadWakeupParms(board, &old) != RM_STATUS_OK) old = {};
  WakeupParms working = old;
  if (areaOffset < 0 || !firmware::SeekFile(f, static_cast<uint64_t>(areaOffset))) return RM_STATUS_ERROR_FW_FILE_READ;
  const bool upkeep = (fileKind == firmware::kFileKindDwc || bootFlag == 1) &&
                      (!fc::IsEmptySlot(old.EROM_prog_wd) || !fc::IsEmptySlot(old.boot_bios_wd));
  uint32_t result = 0;
  firmware::WalkPrograms(f, static_cast<uint64_t>(areaOffset) + kDwcProgramsAt, [&](const firmware::WalkedProgram& p) {
    if (p.bitmap) return kWalkDone;  // erased flash after the last program
    const ProgramId& id = p.header.programId;
    const uint32_t type = fc::ProgramType(id);
    if (type == fc::kProgramBootBios) {
      if (upkeep) KeepBootSlots(board, &working);
    } else if (ProgramId* slot = fc::WakeupSlot(working, type); slot != nullptr) {
      *slot = id;
      result = 1;
    }
    return uint32_t{RM_STATUS_OK};
  });
  *out = working;
  return result;
}

void DeleteOldPRGs(uint32_t board, const ProgramId* keep, uint8_t keepCount) {
  if (keep == nullptr) keepCount = 0;
  std::vector<ProgramId> doomed;
  uint32_t leftOver = 0;
  const uint32_t status = WalkFlashLoadList(board, [&](const fc::LoadListEntry& e) {
    if (fc::IsEmptyProgram(e.id) || Kept(e.id, keep, keepCount)) return true;
    if (doomed.size() < firmware::kDeleteListEntries)
      doomed.push_back(e.id);
    else
      ++leftOver;
    return true;
  });
  if (status != RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG("[DeleteOldPRGs]Load list read failed: 0x%x\n", status);
    return;
  }
  LOG_FIRMWARE_DIAG("[DeleteOldPRGs]Number of PRGs to delete: %d\n", static_cast<int>(doomed.size()));
  if (leftOver != 0) LOG_FIRMWARE_DIAG("[DeleteOldPRGs]%u more left for the next clean-up\n", leftOver);
  for (const ProgramId& id : doomed) {
    LOG_FIRMWARE_DIAG("[DeleteOldPRGs]\tPRG id=0x%08x\n", id.word[0]);
    if (DeleteLoadEntry(board, id.word) != RM_STATUS_OK)
      LOG_FIRMWARE_DIAG("[DeleteOldPRGs]Delete failed, mbxStatus: 0x%x\n", gErrorData.mbxStatus);
  }
}

uint32_t CleanFlash(uint32_t board) {
  WakeupParms record = {};
  if (ReadWakeupParms(board, &record) != RM_STATUS_OK) return RM_STATUS_ERROR_MAILBOX_COMMAND;
  ProgramId keep[firmware::kKeepListEntries] = {record.initialLoad,  record.boot_bios_wd, record.sli1_prog_id,
                                                record.sli2_prog_id, record.sli3_prog_id, record.sli4_prog_id};
  uint8_t count = 6;
  fc::LoadList list = {};
  const uint32_t status = ReadFlashLoadList(board, &list);
  if (status != RM_STATUS_OK && status != fc::kLoadListEmpty && status != fc::kLoadListEnd) return status;
  if (status != RM_STATUS_OK) list.count = 0;
  for (uint32_t i = 0; i < list.count; ++i) {
    const ProgramId& id = list.entries[i].id;
    const bool keptTest = fc::ProgramType(id) == kTestProgram && ProgramIdByte(id.word[0]) == kKeptTestProgramId;
    if (!fc::IsEmptyProgram(id) && keptTest) {
      keep[count++] = id;
      break;
    }
  }
  DeleteOldPRGs(board, keep, count);
  return RM_STATUS_OK;
}
