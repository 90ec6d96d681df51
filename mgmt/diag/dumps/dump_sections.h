/*
 * The report sections of a dump: driver parameters, adapter identity,
 * firmware and boot versions, transceiver data, the flash config regions,
 * and the versions of the host, the driver and this library. Each section
 * gathers its values, builds one text to its length and writes it as a
 * legend block into the .txt file and, where said, as a string record
 * (or the region's raw bytes) into the .dmp file.
 *
 * Sections never stop a dump: a value that cannot be read is an empty
 * text, an optional line left out, "unknown", or the section left out; the
 * status goes back to the caller, which goes on with the next section.
 * Unless said otherwise a section returns its last write's status: 0
 * RM_STATUS_OK, or 37 RM_STATUS_ERROR_DUMP_NO_STREAM without a .txt
 * stream. The .dmp record is written when DumpDmpWanted(dmp).
 */
#ifndef MGMT_DIAG_DUMP_SECTIONS_H
#define MGMT_DIAG_DUMP_SECTIONS_H

#include <ctime>  // hbaapi.h uses struct tm

#include <hbaapi.h>

#include <cstdint>
#include <cstdio>

#include "base/registered_table.h"
#include "fc/attributes/hba_attributes.h"
#include "mavrik/types.h"

/* The kind of port a dump is taken of. */
enum DumpPortKind : uint32_t {
  kDumpPortFc = 0,
  kDumpPortCnaNic = 1,
  kDumpPortCnaFcoe = 2,
  kDumpPortCnaIscsi = 3,
  kDumpPortTessalyFc = 4,
  kDumpPortTessalyCna = 5,
};

/* Driver types and their names in the driver-version section. */
struct DriverTypeName {
  uint32_t type;
  const char* name;
};
inline constexpr DriverTypeName kDriverTypeNames[] = {
    {0, "Windows FC Port"},
    {1, "Windows SCSIport Miniport"},
    {2, "Windows Storport Miniport"},
    {3, "Solaris brfc"},
    {4, "Linux brfc"},
    {5, "Linux brfc"},
    {6, "Solaris Leadville"},
    {7, "Linux brfc"},
    {8, "Linux brfc"},
    {9, "Solaris Leadville"},
    {10, "Windows CNA"},
    {11, "Windows FCoE Storport Miniport"},
    {12, "Windows FC Storport Miniport"},
    {13, "Linux brfc"},
    {14, "Windows BRFCoE"},
};
inline constexpr char kUnknownDriverType[] = "Unknown";
/* The name of a driver type, "Unknown" for one not listed. */
const char* DriverTypeNameOf(uint32_t type);

/* What a converged function's row writes. */
enum class ConvergedRowUse : uint8_t {
  kAlways,         // the value, or an empty text
  kWhenReadable,   // left out when the attribute cannot be read
  kBootState,      // a 32-bit value in decimal; empty when unreadable
  kBootVersion,    // "unknown" when the boot state is 2
};
struct ConvergedRow {
  const char* label;
  uint32_t attribute;
  ConvergedRowUse use;
};
/* The rows of the converged sections in order: model (0-2), serial number
 * (3), firmware versions (4-16), boot (17-18), driver (19-20). */
inline constexpr ConvergedRow kConvergedRows[] = {
    {"Model", 516, ConvergedRowUse::kAlways},
    {"Description", 517, ConvergedRowUse::kAlways},
    {"HW Version", 520, ConvergedRowUse::kWhenReadable},
    {"Adapter Serial Number", 515, ConvergedRowUse::kAlways},
    {"Firmware Version", 522, ConvergedRowUse::kAlways},
    {"Operational FW Version", 528, ConvergedRowUse::kAlways},
    {"Start-up Boot Code Version", 521, ConvergedRowUse::kWhenReadable},
    {"FCoE Universal Version", 574, ConvergedRowUse::kWhenReadable},
    {"FCoE x86 BIOS Version", 575, ConvergedRowUse::kWhenReadable},
    {"FCoE EFI Version", 576, ConvergedRowUse::kWhenReadable},
    {"FCoE FCODE Version", 577, ConvergedRowUse::kWhenReadable},
    {"UEFI BIOS Version", 578, ConvergedRowUse::kWhenReadable},
    {"UEFI NIC Version", 579, ConvergedRowUse::kWhenReadable},
    {"UEFI FCODE Version", 580, ConvergedRowUse::kWhenReadable},
    {"UEFI iSCSI Version", 581, ConvergedRowUse::kWhenReadable},
    {"IPL Filename", 572, ConvergedRowUse::kWhenReadable},
    {"NCSI Version", 573, ConvergedRowUse::kWhenReadable},
    {"Boot Bios State", 532, ConvergedRowUse::kBootState},
    {"Boot Bios Version", 534, ConvergedRowUse::kBootVersion},
    {"Driver Name", 525, ConvergedRowUse::kAlways},
    {"Driver Version", 533, ConvergedRowUse::kAlways},
};
/* Bytes an attribute value is read into. */
inline constexpr uint32_t kConvergedValueBytes = 256;
/* The boot BIOS state that means unknown. */
inline constexpr uint32_t kBootBiosStateUnknown = 2;
inline constexpr char kUnknownValue[] = "unknown";
/* Characters of the converged firmware versions' text and of the library
 * versions' text at most. */
inline constexpr uint32_t kConvergedFirmwareTextMax = 2047;
inline constexpr uint32_t kLibraryVersionTextMax = 1023;

/* The converged model's attribute reads the sections use; a test
 * registers its own (a static table, every entry set). */
struct DumpConvergedReads {
  uint32_t (*attr_string)(HBA_NAME port, uint32_t attribute, char* buffer, uint32_t size);
  uint32_t (*attr_int32)(HBA_NAME port, uint32_t attribute, uint32_t* value);
  uint32_t (*refresh)(HBA_NAME port, uint32_t mode);
};
RegisteredTable<DumpConvergedReads>& TheDumpConvergedReads();

/* Driver parameters. The table: "Driver Parameters: Table" and sid 0x92
 * (whenever the .dmp stream is open). Return: GetDriverParams's failure
 * (nothing written), else the last write's. */
uint32_t Dump_DriverParamsTable(HBA_NAME port, FILE* txt, FILE* dmp);
/* The driver's file entries by driver type: 5, 8, 13 the modprobe file,
 * 4, 7 the configuration file. Return: 1 RM_STATUS_ERROR for other types
 * (nothing written); the driver-type query's failure; else as below. */
uint32_t Dump_LinuxDriverParams(HBA_NAME port, FILE* txt, FILE* dmp);
/* "Driver Parameters: Config File Entries" and the file's lines. Return: 0
 * also when the file cannot be read (nothing written). */
uint32_t Dump_Linux7xDriverParams(FILE* txt);
/* The same with the modprobe file's lines that hold "brfc". */
uint32_t Dump_Linux8xDriverParams(FILE* txt);

/* Adapter identity from the HBA API records ("HBA Information", sid
 * 0x91). */
uint32_t Dump_Model(const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt, FILE* dmp);
uint32_t Dump_WWN(const HBA_PORTATTRIBUTES* port, FILE* txt, FILE* dmp);
uint32_t Dump_SerialNumber(const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt, FILE* dmp);
uint32_t Dump_FirmwareVersion(const HBA_ADAPTERATTRIBUTES* adapter, const ADDL_HBA_ATTRIBUTES* addl, FILE* txt,
                              FILE* dmp);
uint32_t Dump_BootBiosVersion(const ADDL_HBA_ATTRIBUTES* addl, FILE* txt, FILE* dmp);
/* Tessaly adapters: the firmware names of the SLI-4 revision, the boot
 * versions of the controller's additional attributes. */
uint32_t Dump_FFSFirmwareVersion(HBA_NAME port, const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt);
uint32_t Dump_FFSBootBiosVersion(uint32_t board, FILE* txt);

/* Converged functions ("CNA Information"), from the model's attributes. */
uint32_t Dump_CnaModel(HBA_NAME port, FILE* txt);
uint32_t Dump_CnaWWN(HBA_NAME port, FILE* txt, uint32_t portKind);
uint32_t Dump_CnaSerialNumber(HBA_NAME port, FILE* txt);
uint32_t Dump_CnaFirmwareVersion(HBA_NAME port, FILE* txt);
uint32_t Dump_CnaBootBiosVersion(HBA_NAME port, FILE* txt);
uint32_t Dump_CnaDriverVersion(HBA_NAME port, FILE* txt);

/* Transceiver pages and their decoded values. Return: the reader's
 * failure (nothing written); else 0. */
uint32_t Dump_Lmsd(uint32_t board, const ADDL_HBA_ATTRIBUTES* addl, FILE* txt);

/* Regions 0 to 32 ("Config Region Data", host block sid 0x9A); nothing
 * with DBG_MODE bit 0x10 (0). Return: region 32's status. */
uint32_t Dump_ConfigRegions(uint32_t board, FILE* txt, FILE* dmp);
/* One region, with region 4's and 14's decodings. Return: the read's
 * failure (nothing written), else the last write's; 4 for a region past
 * 32. */
uint32_t Dump_ConfigRegion(uint32_t board, uint32_t region, FILE* txt, FILE* dmp);

/* Revision information ("Revision Information", sid 0x90). */
uint32_t Dump_OSVersion(FILE* txt, FILE* dmp);
uint32_t Dump_DriverVersion(HBA_NAME port, const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt, FILE* dmp);
uint32_t Dump_ZandrelVersion(FILE* txt, FILE* dmp);

/* The sections of a port by its kind. Return: 0 RM_STATUS_OK always. */
uint32_t Dump_RevisionInfo(HBA_NAME port, const HBA_ADAPTERATTRIBUTES* adapter, FILE* txt, FILE* dmp,
                           uint32_t portKind);
uint32_t Dump_HbaInfo(HBA_NAME port, uint32_t board, const HBA_ADAPTERATTRIBUTES* adapter,
                      const ADDL_HBA_ATTRIBUTES* addl, const HBA_PORTATTRIBUTES* portAttributes, FILE* txt,
                      FILE* dmp, uint32_t portKind);
uint32_t Dump_DriverParams(HBA_NAME port, FILE* txt, FILE* dmp);

#endif
