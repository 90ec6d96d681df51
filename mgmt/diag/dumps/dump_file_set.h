/*
 * The dump files of the host: their names, the dump directory made when
 * missing, the files of one dump opened, ended and closed, the retention
 * purge that keeps each adapter's files of each kind within the
 * configured count, and the deletion of all dump files of a port.
 *
 * Calling order for one dump: purge, create, section writers, terminate,
 * close. No lock is taken: one dump runs at a time in a process.
 */
#ifndef MGMT_DIAG_DUMP_FILE_SET_H
#define MGMT_DIAG_DUMP_FILE_SET_H

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "mavrik/types.h"

/* Kind of the dump under way, set by each dump entry point before it
 * creates files: 0 user-initiated, 1 driver-initiated, 2 temperature
 * event (no .dmp file is opened, written, ended or closed). */
inline constexpr int kDumpUserInitiated = 0;
inline constexpr int kDumpDriverInitiated = 1;
inline constexpr int kDumpTemperatureEvent = 2;
extern std::atomic<int> gDumpType;

/* True when a section writer puts its finding into `dmp`: the stream is
 * open and the dump is not a temperature event's. */
bool DumpDmpWanted(const FILE* dmp);

/* Kinds of dump file, the index purge and delete take. */
enum DumpFileType : uint32_t {
  kDumpTxt = 0,
  kDumpDmp = 1,
  kDumpCee = 2,
  kDumpFat = 3,
  kDumpEfd = 4,
  kDumpBin = 5,
  kDumpCore = 6,
};
struct DumpFileKind {
  DumpFileType type;
  const char* extension;
  const char* logName;  // as the delete trace names it
};
inline constexpr DumpFileKind kDumpFileKinds[] = {
    {kDumpTxt, ".txt", " (txt)"}, {kDumpDmp, ".dmp", " (dmp)"}, {kDumpCee, ".cee", " (cee)"},
    {kDumpFat, ".fat", " (fat)"}, {kDumpEfd, ".efd", " (efd)"}, {kDumpBin, ".bin", " (bin)"},
    {kDumpCore, ".core", " (core)"},
};

/* Longest host name and serial number, in characters. */
inline constexpr uint32_t kDumpTextMax = 64;
/* Longest dump directory the creation paths take, in characters. */
inline constexpr uint32_t kDumpCreateDirMax = 69;
/* Size of the buffer Dump_GenerateCnaFilenameBase writes. */
inline constexpr uint32_t kDumpNameBaseSize = 512;
/* Text standing for a serial number that cannot be used in a name. */
inline constexpr char kNoSerialNumber[] = "NO_SERIAL_NUM";

/* The serial-number rule: `serial` when it is readable (`readable`), not
 * empty and its first 64 characters are letters, digits, "-" or "+";
 * else "NO_SERIAL_NUM". */
std::string DumpSerialOrNone(const char* serial, bool readable);
/* The base of an adapter without a usable serial number:
 * "NO_SERIAL_NUM-" and the name that tells it apart (DumpPortBase), so
 * that the files of two such adapters stay apart. */
std::string DumpSerialLessBase(const HBA_NAME& name);
/* The serial-number rule applied to the VPD serial number of `port`; a
 * port without a usable serial gets DumpSerialLessBase of its port name. */
std::string DumpVpdSerialBase(HBA_NAME port);
/* The port name as 16 lowercase hexadecimal digits, first byte first. */
std::string DumpPortBase(const HBA_NAME& port);
/* The name of a converged controller that stays the same from call to
 * call and process to process: the MAC address of its first NIC function
 * (the permanent one; the current one where the permanent one is all
 * zero) and two zero bytes. False when the function cannot be read or
 * both its addresses are all zero. */
bool DumpControllerName(uint32_t controller, HBA_NAME* name);
/* The serial text in the names of a converged controller's FAT, EFD and
 * core-dump files: `serial` (`readable`: it was read) under the
 * serial-number rule; a controller without a usable serial gets
 * DumpSerialLessBase of DumpControllerName, plain "NO_SERIAL_NUM" only
 * when that cannot be read either. */
std::string DumpControllerSerialText(uint32_t controller, const char* serial, bool readable);
/* DumpControllerSerialText of the controller behind a converged port, as
 * creation, purge and delete name its files alike; "NO_SERIAL_NUM" when
 * the port names no controller. */
std::string DumpPortSerialText(HBA_NAME port);
/* The NIC functions of a controller, listed into 1,024 tags (none on a
 * failure). Return: the enumeration's status. */
uint32_t DumpNicFunctions(uint32_t controller, std::vector<uint32_t>* tags);
/* The file name without extension: directory, "/", host, "_", base, "_"
 * and the local time of the clock seam as "%y%m%d-%H%M%S" (empty when
 * local time cannot be had). */
std::string DumpFileStem(std::string_view directory, std::string_view host, std::string_view base);
/* The match rule of purge and delete: the first occurrence of the type's
 * extension ends the name, and base is one whole field of it (at the
 * start or after "_", with "_" after it). An empty base matches nothing. */
bool DumpNameMatches(std::string_view name, std::string_view base, uint32_t type);

/* Node name of the host, at most `len` characters, into `dst` (room for
 * len + 1 bytes), "DEFAULTHostName" when it cannot be read.
 * Return: 0 RM_STATUS_OK; 4 RM_STATUS_ERROR_INVALID_ARGUMENT (len over 64
 * or dst null). */
uint32_t Dump_GetHostName(char* dst, uint32_t len);
/* Serial number of a converged controller, at most `len` characters, into
 * `dst` (room for len + 1 bytes).
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (properties unreadable); 4
 * RM_STATUS_ERROR_INVALID_ARGUMENT (len over 64 or dst null). */
uint32_t Dump_GetVGSerialNumber(uint32_t controllerTag, char* dst, uint32_t len);
/* Serial number of the converged controller behind `port`.
 * Return: the controller lookup's failure, else Dump_GetVGSerialNumber's. */
uint32_t Dump_GetCNASerialNumber(HBA_NAME port, char* dst, uint32_t len);

/* Opens the files of one dump: .txt always; .bin for a Tessaly device
 * unless noBinary; else .cee for 0xFE05 and 0xFED5 and, unless noBinary
 * or a temperature dump, .dmp with its header. Each file is created new,
 * owner-only, never through a link. When the .txt name of this second is
 * taken (a dump of the same base a moment before), the dump waits for the
 * next second and takes its name; no more than once.
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (no directory configured); 33
 * RM_STATUS_ERROR_CREATE_DIR_OR_FILE (directory not made or longer than
 * 69 characters, a null handle pointer, a file not created or its name
 * taken; the call's files are closed); the directory query's or host
 * name's status. */
uint32_t Dump_CreateDumpFiles(const char* base, FILE** txt, FILE** dmp, FILE** cee, FILE** bin, uint32_t deviceId,
                              uint8_t noBinary);
/* Creates one file new for writing.
 * Return: 0 RM_STATUS_OK; 33 RM_STATUS_ERROR_CREATE_DIR_OR_FILE. */
uint32_t Dump_CreateDumpFile(const char* path, FILE** fp);
/* Writes the converged file name without extension into `out`
 * (kDumpNameBaseSize bytes).
 * Return: 0 RM_STATUS_OK; 33 RM_STATUS_ERROR_CREATE_DIR_OR_FILE; 4
 * RM_STATUS_ERROR_INVALID_ARGUMENT (null argument); the directory query's
 * or host name's status. */
uint32_t Dump_GenerateCnaFilenameBase(const char* serial, char* out);
/* Dump_GenerateCnaFilenameBase for a dump that writes the files `base` +
 * each of `extensions`: where one of them is already there (a dump of the
 * same controller earlier in the same second), it waits for the next
 * second and takes that second's base, so that neither dump is lost.
 * Return: as Dump_GenerateCnaFilenameBase; 33
 * RM_STATUS_ERROR_CREATE_DIR_OR_FILE when the next second's names are
 * taken too. */
uint32_t DumpFreeCnaFilenameBase(const std::string& serial, std::initializer_list<const char*> extensions,
                                 std::string* base);
/* Writes the end line to the .txt (and .cee) file and the end byte to the
 * .dmp file. Return: 0 RM_STATUS_OK. */
uint32_t Dump_TerminateDumpFiles(FILE* txt, FILE* dmp, FILE* cee, uint32_t deviceId);
/* Closes every open handle.
 * Return: 0 RM_STATUS_OK; 34 RM_STATUS_ERROR_DUMP_CLOSE_FAILED (a write
 * or a close failed; all are closed). */
uint32_t Dump_CloseDumpFiles(FILE* txt, FILE* dmp, FILE* cee, FILE* bin);

/* Reads the decimal value of the preference file's line naming `name`
 * (10 until found). Return: 0 found; 1 not found. */
uint32_t GetRmPreference(const char* name, uint32_t* value);
/* The decimal value after the first ":" of one preference line; nothing
 * when the line has no ":". */
bool RmPreferenceValueOfLine(const char* line, uint32_t* value);
/* True when the listing of `dir` shows both "." and "..". This platform
 * has the one entry layout (fNormal 1); the other one is never valid. */
bool Dump_IsDirentValid(const char* dir, int fNormal);

/* Retention purge of one kind: at most N - 1 matches remain.
 * Return: 0 RM_STATUS_OK in every case. */
uint32_t Dump_PurgeDumpFilesUnix(const char* base, uint32_t type);
/* .txt, .dmp, then .cee (0xFE05, 0xFED5) or .bin (Tessaly).
 * Return: the last purge's status. */
uint32_t Dump_PurgeDumpFiles(const char* base, uint32_t deviceId);
/* Converged controller's files: mode 0 .fat, .efd, .txt; else .core.
 * Return: the host name's failure, else the last purge's status. */
uint32_t Dump_PurgeCnaDumpFiles(const char* serial, uint32_t mode);
/* Removes the owner-writable matches of one kind.
 * Return: 0 RM_STATUS_OK; the directory query's status. */
uint32_t Dump_DeleteDumpFilesUnix(const char* base, uint32_t type);
/* Removes every dump file of a port (what CRM_DeleteDumpFiles calls).
 * Return: the host name's failure (converged ports), else the last
 * deletion's status. */
uint32_t Dump_DeleteDumpFiles(HBA_NAME port);

/* Counters of the purge's directory work, for the benchmark. */
struct DumpPurgeCounters {
  uint64_t listings = 0;
  uint64_t statusCalls = 0;
};
DumpPurgeCounters& TheDumpPurgeCounters();

#endif
