/*
 * Reads the driver's host-side regions of a board and writes each as one record into the dump
 * file. The whole dump and the single-region entry points go through DumpRegion, which looks the
 * region up in kDriverDumpRegions, has Dump_DriverRegion fetch its bytes and passes them to
 * WriteRegion. The fetch asks the driver twice, first with a small buffer to learn the size and
 * then with one that fits. Nothing is kept between calls; the options and the dump type are only
 * read.
 */
#include "diag/dumps/sli_interface_dump.h"

#include <algorithm>
#include <cinttypes>
#include <new>

#include "base/log.h"
#include "base/options.h"
#include "diag/dumps/dump_file_set.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/board_env.h"
#include "vrk/vrk_status.h"

namespace {

bool Tracing() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

/* A region's buffer of at least one word, so that the driver always gets
 * a buffer to write to. */
bool Allocate(std::vector<uint32_t>* buffer, uint32_t bytes) {
  // Rounds the byte count up to whole words: 8 bytes give 2 words, 9 give 3 and 0 gives 1. The sum
  // is made in size_t, so a count near the 32-bit limit does not wrap to a tiny buffer.
  try {
    buffer->assign(std::max<size_t>((size_t{bytes} + 3) / 4, 1), 0);
  } catch (const std::bad_alloc&) {
    buffer->clear();
    return false;
  }
  return true;
}

void TraceCall(const char* label, uint32_t board, uint32_t regionId, uint32_t length) {
  rm_printf("%s", label);
  rm_printf("\n   boardNum=%x, regionId=%x, length=%x", static_cast<unsigned>(board), static_cast<unsigned>(regionId),
            static_cast<unsigned>(length));
}

// The ring region goes out as a structure with an element count, the whole elements that fit in
// the length; the other regions go out as plain blocks.
uint32_t WriteRegion(const DriverDumpRegion& r, FILE* dmp, const std::vector<uint32_t>& data, uint32_t length) {
  if (r.kind == DumpRecordKind::kHostStruct)
    return Dump_WriteHostStructToDmpFile(dmp, data.data(), length, kRingElementLength, length / kRingElementLength,
                                         r.sid, kSliInterfaceSection, r.item, 0);
  return Dump_WriteHostBlockToDmpFile(dmp, data.data(), length, r.sid, kSliInterfaceSection, r.item, 0);
}

/* One region operation: read, write its record, and for SLIM in a
 * driver-initiated dump the word text too. */
uint32_t DumpRegion(uint32_t regionId, uint32_t board, FILE* txt, FILE* dmp) {
  // The id is used directly as the table index, so each entry must stay at the position its id
  // names.
  const DriverDumpRegion& r = kDriverDumpRegions[regionId];
  if (Tracing()) rm_printf("\n\nEPT: %s", r.operation);
  std::vector<uint32_t> data;
  uint32_t length = 0;
  const uint32_t status = Dump_DriverRegion(board, regionId, &data, &length);
  // A failed read returns before anything is written, so neither file gets a partial region.
  if (status != RM_STATUS_OK) return status;
  // Only region 1 ever touches txt, which is why the entry points of the other regions can pass
  // null for it. The text is capped at 64 words: 100 bytes give 25 words, 1024 bytes give 64 and
  // not 256.
  if (r.id == 1 && gDumpType == kDumpDriverInitiated)
    Dump_DumpBufferToTxtFile_Word(txt, data.data(), std::min(length / 4, kSlimTextWords), kSliInterfaceSection,
                                  r.item);
  return WriteRegion(r, dmp, data, length);
}

}  // namespace

// The entry points at the end index the table with the constants 0 to 7; a change in its size
// stops the build here.
static_assert(std::size(kDriverDumpRegions) == 8);

uint32_t Dump_DriverRegion(uint32_t board, uint32_t regionId, std::vector<uint32_t>* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const bool traced = Tracing();
  if (traced) TraceCall("\n\nEPT: Dump_DriverRegion", board, regionId, 0);
  *length = 0;
  if (!Allocate(buffer, kDriverRegionProbeBytes)) return RM_STATUS_ERROR_NO_MEMORY;
  // An in/out value: it tells the driver how much room there is and comes back as the region's
  // size.
  uint32_t size = kDriverRegionProbeBytes;
  if (traced) TraceCall("\n Calling VRK_GetDriverDumpRegion(1):", board, regionId, size);
  int result = VRK_GetDriverDumpRegion(static_cast<int>(board), regionId, buffer->data(), &size);
  if (traced) {
    TraceCall("\n After VRK_GetDriverDumpRegion:", board, regionId, size);
    rm_printf("\n  status=%x", static_cast<unsigned>(result));
  }
  // Running out of room is an accepted answer here, because the probe buffer is only 8 bytes and
  // the call is made for the size. The second read accepts success alone.
  if (result != VRK_SUCCESS && result != VRK_DUMP_REGION_NO_RESOURCES) {
    buffer->clear();
    return RM_STATUS_ERROR;
  }
  // The limit is tested before the allocation: 16777216 bytes are still taken, one more is
  // refused.
  if (size > kMaxDriverRegionBytes || !Allocate(buffer, size)) {
    buffer->clear();
    return RM_STATUS_ERROR_NO_MEMORY;
  }
  uint32_t read = size;
  // The region is read again even when the probe succeeded, since Allocate has just replaced the
  // buffer's contents with zeros.
  result = VRK_GetDriverDumpRegion(static_cast<int>(board), regionId, buffer->data(), &read);
  if (traced) {
    TraceCall("\n After VRK_GetDriverDumpRegion:", board, regionId, read);
    rm_printf("\n  status=%x", static_cast<unsigned>(result));
  }
  if (result != VRK_SUCCESS) {
    buffer->clear();
    return RM_STATUS_ERROR;
  }
  // The driver's count may not grow between the two reads past the buffer.
  *length = std::min(read, size);
  return RM_STATUS_OK;
}

uint32_t Dump_SliInterfaceDump(uint32_t board, FILE* txt, FILE* dmp) {
  if ((Options.DBG_MODE & kDbgDumpNoSliInterface) != 0) return RM_STATUS_OK;
  // Each region's status is dropped on purpose of the loop, so one that cannot be read does not
  // keep the later ones out of the dump.
  for (const DriverDumpRegion& r : kDriverDumpRegions) DumpRegion(r.id, board, txt, dmp);
  return RM_STATUS_OK;
}

uint32_t Dump_SliRegisters(uint32_t board, FILE* dmp) { return DumpRegion(0, board, nullptr, dmp); }
uint32_t Dump_Slim(uint32_t board, FILE* txt, FILE* dmp) { return DumpRegion(1, board, txt, dmp); }
uint32_t Dump_Pcb(uint32_t board, FILE* dmp) { return DumpRegion(2, board, nullptr, dmp); }
uint32_t Dump_Mbx(uint32_t board, FILE* dmp) { return DumpRegion(3, board, nullptr, dmp); }
uint32_t Dump_Host_Pointers(uint32_t board, FILE* dmp) { return DumpRegion(4, board, nullptr, dmp); }
uint32_t Dump_Port_Pointers(uint32_t board, FILE* dmp) { return DumpRegion(5, board, nullptr, dmp); }
uint32_t Dump_Rings(uint32_t board, FILE* dmp) { return DumpRegion(6, board, nullptr, dmp); }
uint32_t Dump_Driver_Internal(uint32_t board, FILE* dmp) { return DumpRegion(7, board, nullptr, dmp); }
