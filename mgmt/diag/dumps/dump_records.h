/*
 * The two files of a dump and their writers. The .txt file is a readable
 * report made of blocks; the .dmp file is a 4-byte header, tagged binary
 * records one after the other, and one end byte, read by a separate
 * analysis tool.
 *
 * Every writer takes the open stream of its file first, writes, flushes
 * and returns 0; a null stream writes nothing and returns 37
 * (RM_STATUS_ERROR_DUMP_NO_STREAM), except the host block writer, which
 * returns 0 for it. A null text, legend or buffer (with a length) returns
 * 4 (RM_STATUS_ERROR_INVALID_ARGUMENT). Write errors stay in the stream's
 * error flag, and Dump_CloseDumpFiles reports them.
 */
#ifndef MGMT_DIAG_DUMP_RECORDS_H
#define MGMT_DIAG_DUMP_RECORDS_H

#include <cstdint>
#include <cstdio>

/* Bytes of the .dmp file that are not records. */
inline constexpr uint8_t kDmpFileHeader[4] = {0x80, 0x00, 0x00, 0x00};
inline constexpr uint8_t kDmpEndByte = 0x82;
inline constexpr uint8_t kDmpRecordMarker = 0x83;

/* Section ids of the records the library's sections write (port records
 * carry the adapter's own type bytes instead). 0x80, 0x82 and 0x83 are
 * the header, end and marker bytes and never a section id. */
enum DumpSectionId : uint8_t {
  kSidSlim = 0x05,
  kSidSliRegisters = 0x08,
  kSidPcb = 0x84,
  kSidMailbox = 0x86,
  kSidHostPointers = 0x87,
  kSidPortPointers = 0x88,
  kSidRevision = 0x90,
  kSidHbaInformation = 0x91,
  kSidDriverParameters = 0x92,
  kSidDriverInternals = 0x97,
  kSidConfigRegion = 0x9A,
  kSidNonVolatileLog = 0x9B,
  kSidRings = 0xA9,
};

/* How a section's finding is stored in the .dmp file. */
enum class DumpRecordKind : uint8_t { kString, kHostBlock, kHostStruct };

/* One row of the section ids: the legend's section and its item (a
 * "|"-separated list where the section writes several, empty where the
 * item is empty, "*" where the caller names it). */
struct DumpSection {
  DumpSectionId sid;
  const char* section;
  const char* items;
  DumpRecordKind kind;
};

inline constexpr DumpSection kDumpSections[] = {
    {kSidSlim, "SLI Interface Structures", "SLIM", DumpRecordKind::kHostBlock},
    {kSidSliRegisters, "SLI Interface Structures", "SLI Registers", DumpRecordKind::kHostBlock},
    {kSidPcb, "SLI Interface Structures", "PCB", DumpRecordKind::kHostBlock},
    {kSidMailbox, "SLI Interface Structures", "Mailbox", DumpRecordKind::kHostBlock},
    {kSidHostPointers, "SLI Interface Structures", "Host Pointers", DumpRecordKind::kHostBlock},
    {kSidPortPointers, "SLI Interface Structures", "Port Pointers", DumpRecordKind::kHostBlock},
    {kSidRevision, "Revision Information", "OS Version|Driver Version|Vantrel Manager Version",
     DumpRecordKind::kString},
    {kSidHbaInformation, "HBA Information",
     "Adapter Model|Adapter WWN|Adapter Serial Number|Firmware Version|Boot Bios Version", DumpRecordKind::kString},
    {kSidDriverParameters, "Driver Parameters: Table", "", DumpRecordKind::kString},
    {kSidDriverInternals, "SLI Interface Structures", "Driver-Specific Internal Structures",
     DumpRecordKind::kHostBlock},
    {kSidConfigRegion, "Config Region Data", "*", DumpRecordKind::kHostBlock},
    {kSidNonVolatileLog, "Non-Volatile Log Data", "", DumpRecordKind::kHostBlock},
    {kSidRings, "SLI Interface Structures", "Cmd/Rsp Rings", DumpRecordKind::kHostStruct},
};

/* Element length of the command and response rings' host structure. */
inline constexpr uint32_t kRingElementLength = 32;

/* .txt blocks. Legend block: "section: item\n", " text\n\n". */
uint32_t Dump_WriteStringToTxtFile(FILE* txt, const char* text, const char* section, const char* item);
/* Bare text: " text". */
uint32_t Dump_WriteStringToTxtFileNoLegend(FILE* txt, const char* text);
/* Pure text: the text unchanged. */
uint32_t Dump_WritePureStringToTxtFileNoLegend(FILE* txt, const char* text);
/* Word dump: the legend line, four words a line ("\n%04x:" and " %08x"),
 * two line feeds. */
uint32_t Dump_DumpBufferToTxtFile_Word(FILE* txt, const uint32_t* words, uint32_t wordCount, const char* section,
                                       const char* item);
/* Byte dump: the legend line, sixteen bytes a line with a character
 * column, two line feeds. */
uint32_t Dump_DumpBufferToTxtFile_Byte_Ascii(FILE* txt, const uint8_t* bytes, uint32_t byteCount, const char* section,
                                             const char* item);

/* .dmp records. String record: marker, sid, "section: item", 0, sid,
 * 3-byte length of the text with its NUL, the text and NUL, zero padding
 * to a file offset that is a multiple of 4. */
uint32_t Dump_WriteStringToDmpFile(FILE* dmp, const char* text, uint8_t sid, const char* section, const char* item);
/* Raw data: all bufLen bytes of buf, the whole 32-bit words in host order
 * and then the last 1 to 3 bytes. fSwap is traced and changes nothing. */
uint32_t Dump_WriteBufferToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint32_t fSwap);
/* Host block record: marker, sid, legend, 0, sid, 3-byte bufLen, data. */
uint32_t Dump_WriteHostBlockToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint8_t sid,
                                      const char* section, const char* item, uint32_t fSwap);
/* Host structure record: marker, sid, legend, 0, sid, element length
 * (1), element count (2), data. */
uint32_t Dump_WriteHostStructToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint32_t eleLen,
                                       uint32_t eleCnt, uint8_t sid, const char* section, const char* item,
                                       uint32_t fSwap);
/* Port block record from a dump-table entry's header words: type byte,
 * 3-byte byte count, e1 (4), data. */
uint32_t Dump_WritePortBlockToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint32_t e0, uint32_t e1,
                                      uint32_t fSwap);
/* Port structure record: type byte, element length, 2-byte element
 * count, e1 (4), data. */
uint32_t Dump_WritePortStructToDmpFile(FILE* dmp, const uint32_t* buf, uint32_t bufLen, uint32_t e0, uint32_t e1,
                                       uint32_t fSwap);

#endif
