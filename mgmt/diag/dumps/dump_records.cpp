/*
 * Turns text, words, bytes and structures into the blocks of the .txt file and the records of the
 * .dmp file. A public writer first checks its stream, then its pointers, so a refused call leaves
 * nothing half written. It then composes its output from the small Put helpers and ends with a
 * flush. The host block and host structure writers put their own heads and leave the data to
 * Dump_WriteBufferToDmpFile, while both port writers share PortRecord. A record is made of several
 * separate writes, so calls on the same stream must not overlap.
 */
#include "diag/dumps/dump_records.h"

#include <cinttypes>
#include <cstring>

#include "base/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

static_assert(sizeof kDmpFileHeader == 4, "the .dmp header is one word, so records start word-aligned");

namespace {

constexpr uint32_t kWordsPerLine = 4;
constexpr uint32_t kBytesPerLine = 16;

bool Tracing() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

void Put(FILE* f, const void* bytes, size_t n) { std::fwrite(bytes, 1, n, f); }
void PutByte(FILE* f, uint8_t b) { std::fputc(b, f); }
// Writes the lowest `width` bytes of the value, least significant first on any host: 0x012345 with
// width 3 gives 45 23 01. Higher bits are dropped, and width must not exceed 4, because a 32-bit
// value cannot be shifted by 32.
void PutLe(FILE* f, uint32_t value, unsigned width) {
  for (unsigned i = 0; i < width; ++i) PutByte(f, static_cast<uint8_t>(value >> (8 * i)));
}

/* Marker, sid, "section: item", 0, sid: the head of every tagged record. */
void PutTaggedHead(FILE* dmp, uint8_t sid, const char* section, const char* item) {
  PutByte(dmp, kDmpRecordMarker);
  PutByte(dmp, sid);
  std::fprintf(dmp, "%s: %s", section, item);
  // The legend has no length in front of it, so this zero is what tells a reader where it ends.
  PutByte(dmp, 0x00);
  PutByte(dmp, sid);
}

// A length of 0 skips the write, because the callers let a null buffer through in that case.
void PutData(FILE* dmp, const uint32_t* buf, uint32_t bufLen) {
  if (bufLen != 0) Put(dmp, buf, bufLen);
}

// Runs before the callers' null checks, so it prints both pointers as numbers and reads nothing
// through them.
void TraceBuffer(const char* name, FILE* f, const uint32_t* buf, uint32_t bufLen, uint32_t fSwap) {
  rm_printf("\nEPT: %s", name);
  rm_printf("\n fpDmpFile=%" PRIxPTR, reinterpret_cast<uintptr_t>(f));
  rm_printf(", pBuf=%" PRIxPTR, reinterpret_cast<uintptr_t>(buf));
  rm_printf(", bufLen=%" PRIx32, bufLen);
  rm_printf(", fSwap=%" PRIx32, fSwap);
}

// Flushing here means that a finished record has left the stream's buffer before the next one is
// collected.
uint32_t Done(FILE* f) {
  std::fflush(f);
  return RM_STATUS_OK;
}

// Refuses null, not empty text: a section without an item passes "" and its legend reads "section:
// ".
bool LegendOk(const char* section, const char* item) { return section != nullptr && item != nullptr; }

void PutLegendLine(FILE* txt, const char* section, const char* item) { std::fprintf(txt, "%s: %s\n", section, item); }

/* A byte shows as itself in the character column when it is printable
 * and not the blank. */
char Shown(uint8_t b) { return b > 0x20 && b < 0x7F ? static_cast<char>(b) : '.'; }

// Splits the header word e0 in one of two ways after its top byte. With e0 = 0x12345678 a block
// record starts 12 78 56 34 (a 3-byte count), a structure record 12 34 78 56 (element length, then
// a 2-byte count). The counts written come from e0, while bufLen alone decides how many data bytes
// follow, so the caller has to keep the two in agreement.
uint32_t PortRecord(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint32_t e0, uint32_t e1, bool structure) {
  if (dmp == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  if (buf == nullptr && bufLen != 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (Tracing())
    rm_printf("\n%s: e[0]=%08" PRIx32 ", e[1]=%08" PRIx32,
              structure ? "Dump_WritePortStructToDmpFile" : "Dump_WritePortBlockToDmpFile", e0, e1);
  PutByte(dmp, static_cast<uint8_t>(e0 >> 24));
  if (structure) {
    PutByte(dmp, static_cast<uint8_t>(e0 >> 16));
    PutLe(dmp, e0 & 0xFFFFu, 2);
  } else {
    PutLe(dmp, e0 & 0xFFFFFFu, 3);
  }
  PutLe(dmp, e1, 4);
  PutData(dmp, buf, bufLen);
  return Done(dmp);
}

}  // namespace

uint32_t Dump_WriteStringToTxtFile(FILE* txt, const char* text, const char* section, const char* item) {
  if (txt == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  if (text == nullptr || !LegendOk(section, item)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  PutLegendLine(txt, section, item);
  // The text is an argument and not the format, so a "%" inside it is printed as it stands.
  std::fprintf(txt, " %s\n\n", text);
  return Done(txt);
}

uint32_t Dump_WriteStringToTxtFileNoLegend(FILE* txt, const char* text) {
  if (txt == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::fprintf(txt, " %s", text);
  return Done(txt);
}

uint32_t Dump_WritePureStringToTxtFileNoLegend(FILE* txt, const char* text) {
  if (txt == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::fputs(text, txt);
  return Done(txt);
}

uint32_t Dump_DumpBufferToTxtFile_Word(FILE* txt, const uint32_t* words, uint32_t wordCount, const char* section,
                                       const char* item) {
  if (txt == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  if ((words == nullptr && wordCount != 0) || !LegendOk(section, item)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  PutLegendLine(txt, section, item);
  for (uint32_t i = 0; i < wordCount; ++i) {
    // The label is a byte offset, not a word index: the fifth word (i = 4) starts the line
    // "0010:". The line feed in front also leaves an empty line below the legend.
    if (i % kWordsPerLine == 0) std::fprintf(txt, "\n%04" PRIx32 ":", 4 * i);
    std::fprintf(txt, " %08" PRIx32, words[i]);
  }
  std::fputs("\n\n", txt);
  return Done(txt);
}

uint32_t Dump_DumpBufferToTxtFile_Byte_Ascii(FILE* txt, const uint8_t* bytes, uint32_t byteCount, const char* section,
                                             const char* item) {
  if (txt == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  if ((bytes == nullptr && byteCount != 0) || !LegendOk(section, item)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  PutLegendLine(txt, section, item);
  for (uint32_t i = 0; i < byteCount; ++i) {
    if (i % kBytesPerLine == 0) std::fprintf(txt, "\n%04" PRIx32 ":", i);
    std::fprintf(txt, " %02x", bytes[i]);
    // Bytes on the current line so far, this one included; it runs from 1 to 16.
    const uint32_t held = i % kBytesPerLine + 1;
    // The character column follows when the line is full or the input ends. With 18 bytes that is
    // at i = 15 (held 16) and at i = 17 (held 2).
    if (held != kBytesPerLine && i + 1 != byteCount) continue;
    std::fputc(' ', txt);
    // A missing byte takes three blanks, the width of " %02x", so the character column of a short
    // last line stays under the others.
    for (uint32_t missing = held; missing < kBytesPerLine; ++missing) std::fputs("   ", txt);
    // i + 1 - held is the index of the line's first byte: 17 + 1 - 2 = 16 for the second line of
    // 18 bytes.
    for (uint32_t j = i + 1 - held; j <= i; ++j) std::fputc(Shown(bytes[j]), txt);
  }
  std::fputs("\n\n", txt);
  return Done(txt);
}

uint32_t Dump_WriteStringToDmpFile(FILE* dmp, const char* text, uint8_t sid, const char* section, const char* item) {
  if (dmp == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  if (text == nullptr || !LegendOk(section, item)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (Tracing()) {
    rm_printf("\nDump_WriteStringToDmpFile");
    rm_printf("\n   DmpFilePosition(start): pos=%04lx", std::ftell(dmp));
  }
  // Counts the closing NUL, so "abc" is stored with length 4. The padding added further down is
  // not part of this length.
  const size_t length = std::strlen(text) + 1;
  PutTaggedHead(dmp, sid, section, item);
  PutLe(dmp, static_cast<uint32_t>(length), 3);
  Put(dmp, text, length);
  std::fflush(dmp);
  const long offset = std::ftell(dmp);
  // ftell gives -1 for a stream without a position, and no padding is written then. At offset 30
  // the remainder is 2, so two zeros bring the file to 32; an offset that already divides by 4
  // gets none, which keeps the count within the three zeros at hand.
  if (offset > 0 && offset % 4 != 0) {
    const uint8_t zeros[3] = {};
    Put(dmp, zeros, 4 - static_cast<size_t>(offset % 4));
  }
  return Done(dmp);
}

uint32_t Dump_WriteBufferToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint32_t fSwap) {
  if (Tracing()) TraceBuffer("Dump_WriteBufferToDmpFile", dmp, buf, bufLen, fSwap);
  if (dmp == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  if (buf == nullptr && bufLen != 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  PutData(dmp, buf, bufLen);
  if (Tracing()) rm_printf("\n Exit: Dump_WriteBufferToDmpFile");
  return Done(dmp);
}

uint32_t Dump_WriteHostBlockToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint8_t sid,
                                      const char* section, const char* item, uint32_t fSwap) {
  if (Tracing()) {
    TraceBuffer("Dump_WriteHostBlockToDmpFile", dmp, buf, bufLen, fSwap);
    rm_printf(", sid=%x", sid);
  }
  // Tested before the buffer and the legend, so a call without a stream succeeds whatever its
  // other arguments are.
  if (dmp == nullptr) return RM_STATUS_OK;
  if ((buf == nullptr && bufLen != 0) || !LegendOk(section, item)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  PutTaggedHead(dmp, sid, section, item);
  PutLe(dmp, bufLen & 0xFFFFFFu, 3);
  // The data writer flushes too, so its status stands for the whole record.
  return Dump_WriteBufferToDmpFile(dmp, buf, bufLen, fSwap);
}

uint32_t Dump_WriteHostStructToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint32_t eleLen,
                                       uint32_t eleCnt, uint8_t sid, const char* section, const char* item,
                                       uint32_t fSwap) {
  if (Tracing()) {
    TraceBuffer("Dump_WriteHostStructToDmpFile", dmp, buf, bufLen, fSwap);
    rm_printf(", eleLen=%" PRIx32 ", eleCnt=%" PRIx32 ", sid=%x", eleLen, eleCnt, sid);
  }
  if (dmp == nullptr) return RM_STATUS_ERROR_DUMP_NO_STREAM;
  if ((buf == nullptr && bufLen != 0) || !LegendOk(section, item)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  PutTaggedHead(dmp, sid, section, item);
  // One byte of element length and two of element count: 32 and 256 are stored as 20 00 01.
  // Nothing compares their product with bufLen, which alone sets how much data follows.
  PutByte(dmp, static_cast<uint8_t>(eleLen));
  PutLe(dmp, eleCnt & 0xFFFFu, 2);
  return Dump_WriteBufferToDmpFile(dmp, buf, bufLen, fSwap);
}

// The last parameter has no name because port data is written just as it lies in the buffer.
uint32_t Dump_WritePortBlockToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint32_t e0, uint32_t e1,
                                      uint32_t) {
  return PortRecord(dmp, buf, bufLen, e0, e1, false);
}

uint32_t Dump_WritePortStructToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint32_t e0, uint32_t e1,
                                       uint32_t) {
  return PortRecord(dmp, buf, bufLen, e0, e1, true);
}
