#include "diag/dumps/adapter_memory_dump.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/options.h"
#include "diag/dumps/dump_records.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/mailbox/mailbox_image.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

using namespace dump_table;
using Mailbox = fc::Mailbox<dump_memory::kMailboxBytes>;

constexpr char kSection[] = "HBA Memory Dump";
constexpr char kItem[] = "Dump Table";
constexpr uint64_t kAddressSpaceBytes = uint64_t{1} << 32;

bool Tracing() { return (Options.LOG_MODE & kLogDumpCollection) != 0; }

uint8_t TypeOf(uint32_t w0) { return static_cast<uint8_t>(w0 >> kTypeShift); }

void LogMailboxFailure(const Mailbox& mb) {
  rm_fprintf(LogFp, "\n  mbxCommand=%04x, mbxStatus =%04x", static_cast<unsigned>(mb.Command()),
             static_cast<unsigned>(mb.Status()));
}

/* One DUMP_MEMORY; the reply stays in `mb`. */
uint32_t IssueDump(uint32_t board, Mailbox& mb, uint32_t address, uint32_t count) {
  mb.Clear();
  mb.SetCommand(dump_memory::kCode);
  mb.Set<dump_memory::kType>(dump_memory::kTypeAdapterMemory);
  mb.Set<dump_memory::kAddress>(address);
  mb.Set<dump_memory::kWords>(count);
  return IssueMboxWithRetry(board, mb.Record(), 0, dump_memory::kReplyBytes);
}

void TraceFirstCommand(const Mailbox& mb) {
  for (unsigned i = 0; i < 6; ++i) rm_printf("\n  W%u=%08" PRIx32, i, mb.Word(i));
}

/* The table's address from the word at 0x654: 0, or the mailbox failure. */
uint32_t ReadTablePointer(uint32_t board, uint32_t* pointer, bool traced) {
  Mailbox mb;
  mb.Clear();
  if (traced) {
    rm_printf("\n  Issuing 1st MBX Command: ");
    mb.SetCommand(dump_memory::kCode);
    TraceFirstCommand(mb);
  }
  const uint32_t status = IssueDump(board, mb, kPointerAddress, 1);
  if (traced) {
    TraceFirstCommand(mb);
    rm_printf("\nstatus=%x", static_cast<unsigned>(status));
  }
  if (status != RM_STATUS_OK) {
    LogMailboxFailure(mb);
    return status;
  }
  *pointer = mb.Get<fc::Field{dump_memory::kData.offset, 4}>();
  return RM_STATUS_OK;
}

/* Reads the table in adapter memory from `pointer`, two words a step. */
auto AdapterTable(uint32_t board, uint32_t pointer) {
  return [board, pointer](uint32_t index, uint32_t, uint32_t* w) -> uint32_t {
    Mailbox mb;
    const uint32_t status = IssueDump(board, mb, pointer + 4 * index, 2);
    if (status != RM_STATUS_OK) {
      LogMailboxFailure(mb);
      return status;
    }
    mb.CopyOut<dump_memory::kData>(w, 8);
    return RM_STATUS_OK;
  };
}

/* The pointer, then the walk up to the bound; 36 without a table or an
 * end within the bound. */
template <class Visit>
uint32_t WalkAdapterTable(uint32_t board, uint32_t limit, bool traced, uint32_t* pointer, uint32_t* words,
                          Visit&& visit) {
  if (const uint32_t status = ReadTablePointer(board, pointer, traced); status != RM_STATUS_OK) return status;
  if (*pointer == 0) {
    if (Tracing()) rm_printf("\n  Dump_CheckDumpTable: No Dump Table");
    return RM_STATUS_ERROR_NO_DUMP_TABLE;
  }
  DumpWalkEnd end = DumpWalkEnd::kLimit;
  const uint32_t status = WalkDumpTable(limit, AdapterTable(board, *pointer), visit, &end, words);
  if (status != RM_STATUS_OK) return status;
  return end == DumpWalkEnd::kEndEntry ? RM_STATUS_OK : RM_STATUS_ERROR_NO_DUMP_TABLE;
}

std::string Format(const char* format, uint32_t a, uint32_t b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

/* The real address of an area; bit 31 asks the adapter for it. */
uint32_t ResolveAddress(uint32_t board, uint32_t w1, uint32_t* address) {
  if ((w1 & kIndirect) == 0) {
    *address = w1;
    return RM_STATUS_OK;
  }
  if (Tracing()) rm_printf("\n  Obtaining Indirect Address...");
  Mailbox mb;
  const uint32_t at = w1 & kIndirectAddressMask;
  const uint32_t status = IssueDump(board, mb, at, 1);
  *address = mb.Get<fc::Field{dump_memory::kData.offset, 4}>();
  if (Tracing())
    rm_printf("\n  Dump: Addr=%08" PRIx32 ", wc=%08" PRIx32 ", status=%08" PRIx32 ", w[0]=%08" PRIx32, at,
              uint32_t{1}, status, *address);
  if (status != RM_STATUS_OK) LogMailboxFailure(mb);
  return status;
}

/* The area's bytes in pieces of at most 24 words; the last piece is read
 * as whole words and only the bytes the area holds are kept, so that the
 * record carries the length its header states. */
uint32_t ReadArea(uint32_t board, uint32_t address, std::span<uint8_t> area) {
  size_t done = 0;
  while (done < area.size()) {
    const size_t remaining = area.size() - done;
    const auto words = static_cast<uint32_t>(std::min<size_t>((remaining + 3) / 4, dump_memory::kMaxWords));
    Mailbox mb;
    const uint32_t status = IssueDump(board, mb, address, words);
    if (status != RM_STATUS_OK) {
      rm_fprintf(LogFp, "\n ERROR: DUMP Cmd (%08" PRIx32 "), mbxStatus =%04x", address,
                 static_cast<unsigned>(mb.Status()));
      return status;
    }
    const size_t bytes = std::min<size_t>(4 * words, remaining);
    mb.CopyOut<dump_memory::kData>(area.data() + done, bytes);
    done += bytes;
    address += 4 * words;
  }
  return RM_STATUS_OK;
}

/* One data area read and written; `fatal` when the dump must end. */
uint32_t DumpArea(uint32_t board, FILE* dmp, uint32_t w0, uint32_t w1, bool* fatal) {
  if (Tracing()) rm_printf("\nDump Table Entry: w0=%08" PRIx32 ", w1=%08" PRIx32, w0, w1);
  if (w1 == kSkippedAddress) {
    if (Tracing()) rm_printf("\n  Skipping bad address...");
    return RM_STATUS_OK;
  }
  uint32_t address = 0;
  if (const uint32_t status = ResolveAddress(board, w1, &address); status != RM_STATUS_OK) {
    *fatal = true;
    return status;
  }
  const uint32_t length = DumpAreaLength(w0);
  /* An area must lie within the adapter's 32-bit address space: one that
   * would run past its end (an indirect address near it) would read from
   * address 0 on. */
  if (uint64_t{address} + length > kAddressSpaceBytes) {
    rm_fprintf(LogFp, "\n ERROR: DUMP area (%08" PRIx32 ", %" PRIu32 " bytes) runs past the address space", address,
               length);
    return RM_STATUS_ERROR_BAD_DATA;
  }
  std::vector<uint32_t> area;
  try {
    area.resize((size_t{length} + 3) / 4);
  } catch (const std::bad_alloc&) {
    *fatal = true;
    return RM_STATUS_ERROR_NO_MEMORY;
  }
  auto bytes = std::span<uint8_t>(reinterpret_cast<uint8_t*>(area.data()), length);
  if (const uint32_t status = ReadArea(board, address, bytes); status != RM_STATUS_OK) return status;
  return DumpAreaIsStructure(w0) ? Dump_WritePortStructToDmpFile(dmp, area.data(), length, w0, address, 0)
                                 : Dump_WritePortBlockToDmpFile(dmp, area.data(), length, w0, address, 0);
}

}  // namespace

DumpEntryKind DumpEntryKindOf(uint32_t w0) {
  const uint8_t type = TypeOf(w0);
  if (type == kTypeMarker) return DumpEntryKind::kMarker;
  if (type >= kTypeEndFirst && type <= kTypeEndLast) return DumpEntryKind::kEnd;
  return DumpEntryKind::kArea;
}

uint32_t DumpEntryWords(DumpEntryKind kind) { return kind == DumpEntryKind::kArea ? 2 : 1; }

bool DumpAreaIsStructure(uint32_t w0) { return (TypeOf(w0) & kTypeStructure) != 0; }

uint32_t DumpAreaLength(uint32_t w0) {
  if (!DumpAreaIsStructure(w0)) return w0 & kBlockLengthMask;
  const uint32_t elementLength = (w0 >> kElementLengthShift) & kElementLengthMask;
  uint32_t count = w0 & kElementCountMask;
  if (count == 0) count = kElementCountOfZero;
  return elementLength * count;
}

uint32_t Dump_ReadAdapterWords(uint32_t board, uint32_t address, uint32_t count, uint32_t* out) {
  if (out == nullptr || count == 0 || count > dump_memory::kMaxWords) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Mailbox mb;
  const uint32_t status = IssueDump(board, mb, address, count);
  if (status != RM_STATUS_OK) {
    LogMailboxFailure(mb);
    return status;
  }
  mb.CopyOut<dump_memory::kData>(out, 4 * size_t{count});
  return RM_STATUS_OK;
}

uint32_t Dump_CheckDumpTable(uint32_t board, uint32_t* wordCount) {
  if (wordCount == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const bool traced = Tracing();
  uint32_t pointer = 0, words = 0;
  const uint32_t status = WalkAdapterTable(board, kMaxTableWords, traced, &pointer, &words, [](const auto&) {});
  if (traced && pointer != 0) rm_printf("\n  DumpTableAddr=%x", static_cast<unsigned>(pointer));
  if (status == RM_STATUS_OK) {
    *wordCount = words;
    if (traced) rm_printf("\n  Dump_CheckDumpTable: Dump Table OK\n tableSize=%x", static_cast<unsigned>(words));
  } else if (status == RM_STATUS_ERROR_NO_DUMP_TABLE && pointer != 0 && traced) {
    rm_printf("\n  Dump_CheckDumpTable: no end entry within %u words", static_cast<unsigned>(kMaxTableWords));
  }
  return status;
}

uint32_t Dump_ReadDumpTable(uint32_t board, FILE* txt, std::vector<uint32_t>* words) {
  if (words == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t size = 0;
  if (const uint32_t status = Dump_CheckDumpTable(board, &size); status != RM_STATUS_OK) return status;
  try {
    words->assign(size, 0);
  } catch (const std::bad_alloc&) {
    return RM_STATUS_ERROR_NO_MEMORY;
  }
  uint32_t pointer = 0, walked = 0;
  std::string text;
  const uint32_t status = WalkAdapterTable(board, size, false, &pointer, &walked, [&](const DumpTableEntry& e) {
    text += Format("\n Addr=%08x: ", pointer + 4 * e.index);
    (*words)[e.index] = e.w0;
    if (e.kind == DumpEntryKind::kArea) {
      (*words)[e.index + 1] = e.w1;
      text += Format("w0=%08x, w1=%08x", e.w0, e.w1);
    } else {
      text += Format("w0=%08x", e.w0);
    }
  });
  // The second walk ends where the first one counted; an end that moved
  // in between leaves the words it did not reach at 0.
  if (status != RM_STATUS_OK && status != RM_STATUS_ERROR_NO_DUMP_TABLE) return status;
  if (pointer == 0) return RM_STATUS_ERROR_NO_DUMP_TABLE;
  words->resize(walked);
  text.insert(0, Format("Addr=%08x: w0=%08x", kPointerAddress, pointer));
  if (text.size() > kMaxTableText) text.resize(kMaxTableText);
  if (Tracing()) rm_printf("\n %s", text.c_str());
  return Dump_WriteStringToTxtFile(txt, text.c_str(), kSection, kItem);
}

uint32_t Dump_HbaMemDump(uint32_t board, FILE* dmp, std::span<const uint32_t> words) {
  uint32_t result = RM_STATUS_OK;
  bool fatal = false;
  DumpWalkEnd end = DumpWalkEnd::kLimit;
  uint32_t walked = 0;
  auto fromWords = [&](uint32_t index, uint32_t wanted, uint32_t* w) -> uint32_t {
    w[0] = words[index];
    w[1] = wanted == 2 ? words[index + 1] : 0;
    return fatal ? RM_STATUS_ERROR : RM_STATUS_OK;
  };
  WalkDumpTable(static_cast<uint32_t>(words.size()), fromWords,
                [&](const DumpTableEntry& e) {
                  if (fatal || e.kind != DumpEntryKind::kArea) return;
                  result = DumpArea(board, dmp, e.w0, e.w1, &fatal);
                },
                &end, &walked);
  return result;
}

uint32_t Dump_HbaDump(uint32_t board, FILE* txt, FILE* dmp) {
  if ((Options.DBG_MODE & kDbgDumpNoDumpTable) != 0) return RM_STATUS_OK;
  std::vector<uint32_t> words;
  if (const uint32_t status = Dump_ReadDumpTable(board, txt, &words); status != RM_STATUS_OK) return status;
  if (dmp == nullptr) return RM_STATUS_ERROR;
  return Dump_HbaMemDump(board, dmp, words);
}
