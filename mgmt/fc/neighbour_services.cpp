#include "fc/neighbour_services.h"

#include <algorithm>

#include "base/status_codes.h"
#include "fc/adapter_mailbox.h"
#include "fc/mailbox_image.h"

namespace {

constexpr uint32_t kUnknownBoard = 190;
constexpr uint8_t MBX_DUMP_MEMORY = 0x17;
constexpr uint8_t kDumpConfigRegion = 2;
constexpr uint32_t kMaxDumpWords = 4096 / 4;  // the driver's region buffer

bool DriverHasBoard(uint32_t board) { return board < dfbrfc_brdCnt; }

bool ReadDriverInfo(uint32_t board, uint8_t version, VRK_DRV_INFO* info) {
  *info = VRK_DRV_INFO{};
  info->version = version;
  return VRK_GetDrvInfo(static_cast<int>(board), info) == 0;
}

/* Region bytes through the SLI-4 driver command. */
uint32_t DumpRegionSli4(uint32_t board, void* buffer, uint32_t region, uint32_t capacity, uint32_t offset,
                        uint32_t* length) {
  uint32_t delivered = capacity;
  int result = VRK_IssueDumpMBox(static_cast<int>(board), kDumpConfigRegion, 0, region, offset, buffer, &delivered);
  *length = result == 0 ? delivered : 0;
  if (result != 0) gErrorData = {MBX_DUMP_MEMORY, static_cast<uint16_t>(result)};
  return static_cast<uint32_t>(result);
}

/* Region bytes through the dump-memory mailbox of SLI-2/3 boards. */
uint32_t DumpRegionMailbox(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                           uint32_t* length) {
  *length = 0;
  if (count > fc::kDumpMemoryMaxWords) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_DUMP_MEMORY);
  mb.SetByte(4, kDumpConfigRegion);
  mb.SetU16(8, static_cast<uint16_t>(region));
  mb.SetU16(10, static_cast<uint16_t>(offset));
  mb.SetWord(4, count);
  uint32_t status = IssueMboxWithRetry(board, mb.Record(), 32, (count + 6) * 4);
  if (status != 0) {
    gErrorData = {mb.Command(), mb.Status()};
    return status;
  }
  *length = std::min(mb.Word(4), count * 4);
  mb.CopyOut(20, buffer, *length);
  return 0;
}

}  // namespace

bool ReadBoardSliMode(uint32_t board, uint32_t* mode) {
  VRK_DRV_INFO info;
  if (!ReadDriverInfo(board, 4, &info) && !ReadDriverInfo(board, 2, &info)) return false;
  *mode = info.sliMode;
  return true;
}

extern "C" uint32_t CvnIsSli4(uint32_t board) {
  uint32_t mode = 0;
  return ReadBoardSliMode(board, &mode) && mode >= 4 ? 1 : 0;
}

uint32_t CvnGetFCAttrInt32ByBoardNum(uint32_t board, uint32_t id, uint32_t* value) {
  if (value == nullptr) return rm_status::kInvalidArgument;
  if (!DriverHasBoard(board)) return kUnknownBoard;
  if (id != kAttrSliMode) return rm_status::kNotSupported;
  uint32_t mode = 0;
  if (!ReadBoardSliMode(board, &mode)) return rm_status::kNotSupported;
  *value = mode;
  return 0;
}

uint32_t CvnGetPciIds(uint32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint8_t*, uint8_t*) {
  return rm_status::kError;
}

uint32_t DumpConfigurationData(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                               uint32_t* length) {
  if (buffer == nullptr || length == nullptr || count > kMaxDumpWords) return rm_status::kInvalidArgument;
  uint32_t mode = 0;
  if (CvnGetFCAttrInt32ByBoardNum(board, kAttrSliMode, &mode) == 0 && mode >= 4)
    return DumpRegionSli4(board, buffer, region, count * 4, offset, length);
  return DumpRegionMailbox(board, buffer, region, count, offset, length);
}
