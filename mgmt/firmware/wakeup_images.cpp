#include "firmware/wakeup_images.h"

#include <cstring>

#include "fc/inventory/board_map.h"
#include "firmware/image_layout.h"
#include "mavrik/status.h"

namespace {

/* An image based at 0 with no more than this after its header carries no
 * programs. */
constexpr uint64_t kProgramsAbove = 0x20000;
/* Image bases whose programs follow the AIF header at once. */
constexpr uint32_t kBaseLow = 0x20000, kBaseHigh = 0x40000;
/* Where the programs start in the other images, by family. */
constexpr uint64_t kProgramsAtHigh = 0x40080, kProgramsAtLow = 0x20080;
constexpr uint32_t kHighFamilies[] = {0xF980, 0xF098};
/* A visitor's result that ends the walk without a failure. */
constexpr uint32_t kWalkDone = RM_STATUS_FAILED;

uint64_t ProgramsStart(uint32_t board, const firmware::AifHeader& aif) {
  if (aif.imagebase == kBaseLow || aif.imagebase == kBaseHigh) return firmware::kAifHeaderBytes;
  const uint32_t family = AdapterFamily(board);
  for (uint32_t high : kHighFamilies)
    if (family == high) return kProgramsAtHigh;
  return kProgramsAtLow;
}

bool TakesSlot(uint32_t type) {
  return type == fc::kProgramFunctional || type == fc::kProgramBootBios || type == fc::kProgramSli1 ||
         type == fc::kProgramSli2 || type == fc::kProgramSli3;
}

}  // namespace

namespace firmware {

bool CollectWakeupSlots(FILE* f, uint64_t offset, fc::WakeupParms* record) {
  bool found = false;
  WalkPrograms(f, offset, [&](const WalkedProgram& p) {
    // Erased flash after the last program reads as all ones.
    if (p.bitmap) return kWalkDone;
    const uint32_t type = fc::ProgramType(p.header.programId);
    if (TakesSlot(type)) {
      *fc::WakeupSlot(*record, type) = p.header.programId;
      found = true;
    }
    return uint32_t{RM_STATUS_OK};
  });
  return found;
}

}  // namespace firmware

uint32_t BuildWakeupParms(uint32_t board, FILE* f, uint32_t* header, fc::WakeupParms* out) {
  if (f == nullptr || header == nullptr || out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::WakeupParms working = {};
  if (const uint32_t status = ReadWakeupParms(board, &working); status != RM_STATUS_OK) return status;
  if (!firmware::SeekFile(f, 0) || firmware::ReadFileWords(f, header, firmware::kAifHeaderWords) != RM_STATUS_OK)
    return RM_STATUS_ERROR_FW_FILE_READ;
  firmware::AifHeader aif;
  std::memcpy(&aif, header, sizeof aif);
  if (aif.imagebase == 0 && uint64_t{aif.rosize} + aif.rwsize <= kProgramsAbove) return 0;
  const bool found = firmware::CollectWakeupSlots(f, ProgramsStart(board, aif), &working);
  if (!found) return 0;
  *out = working;
  return 1;
}
