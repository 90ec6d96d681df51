/*
 * The test console's argument conventions, record builders and record
 * printers, shared by its command table (test_console.cpp) and its tests.
 */
#ifndef MGMT_MAL_TEST_CONSOLE_H
#define MGMT_MAL_TEST_CONSOLE_H

#include <cstddef>
#include <cstdint>

#include "mavrik/dcb_access.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/model_access.h"
#include "mavrik/model_settings.h"
#include "mavrik/phy_channels.h"
#include "mavrik/test_console.h"

/* The console's entry, reached from LRM_MalTest (declared for the API frame in
 * cna/host/converged_stand_ins.h). */
uint32_t CRM_MalTest(int32_t board, uint32_t command, const char* a, const char* b, const char* c, const char* d,
                     const char* e, const char* f);

/* The six arguments of a command, numbered 1 to 6 (slot 0 unused): each
 * text (empty when missing), its number, and whether that number lies
 * within 32 bits (a command refuses a number it reads that does not). */
struct ConsoleArgs {
  const char* text[7] = {"", "", "", "", "", "", ""};
  int32_t number[7] = {};
  bool fits[7] = {true, true, true, true, true, true, true};
  uint32_t Tag() const { return static_cast<uint32_t>(number[1]); }
};

/* The number of an argument text: signed decimal, hexadecimal after "0x"
 * or "0X", 0 when null or unreadable. */
int32_t ConsoleNumber(const char* text);
/* False when the number of `text` lies outside 32 bits (below -2147483648
 * or above 4294967295): such a number is refused, never taken as -1. */
bool ConsoleNumberFits(const char* text);
/* A setter's value: decimal up to the first non-digit, 0 when unreadable. */
int32_t ConsoleDecimal(const char* text);
bool ConsoleDecimalFits(const char* text);
/* The six texts read into `args`. */
ConsoleArgs ConsoleReadArgs(const char* const texts[6]);

/* Copies `text` into a field of `width` bytes, cut to width - 1 and NUL-terminated. */
void ConsoleCopy(char* field, size_t width, const char* text);

/* The record of a name-and-value setter: `command` (31, 33, ... 423) with
 * the field `name` (any case) set to `value`, every other setting holding
 * its unchanged marker. `record` holds at least ConsoleSetterSize(command)
 * bytes, aligned for the record.
 * Return: 0; 215 an unknown name or command; 21 an address text the parsers
 * refuse, or a number outside 32 bits. */
uint32_t ConsoleBuildSetter(uint32_t command, const char* name, const char* value, void* record);
size_t ConsoleSetterSize(uint32_t command);

/* The CHAP record of commands 43, 52 and 73 from the method and the
 * comma list "initiator name,initiator secret,target name,target secret".
 * Return: 0; 4 fewer than four parts when `needAll`. */
uint32_t ConsoleBuildAuth(const char* method, const char* credentials, bool needAll, MAL_AUTH_OPTIONS* auth);

/* The records of the adding and login commands.
 * Return: 0; 21 an address text refused (or empty where it is required);
 * 6 (priority groups) an index above 7. */
uint32_t ConsoleBuildPortal(const ConsoleArgs& a, MAL_SEND_TARGET_PORTAL_ADDRESS* portal);
uint32_t ConsoleBuildTarget(const ConsoleArgs& a, MAL_ADD_TARGET_REQUEST* target);
uint32_t ConsoleBuildLogin(const ConsoleArgs& a, MAL_TARGET_LOGIN_REQUEST* login);
uint32_t ConsoleBuildIsnsServer(const ConsoleArgs& a, MAL_ISNS_SERVER* server);
uint32_t ConsoleBuildArpEntry(const ConsoleArgs& a, MAL_ARP_TABLE_ENTRY* entry);
uint32_t ConsoleBuildRoute(const ConsoleArgs& a, MAL_ROUTE_TABLE_ENTRY* route);
void ConsoleBuildExtFatModule(const ConsoleArgs& a, MAL_EXTFAT_MODULE* module);
void ConsoleBuildAppTlv(const ConsoleArgs& a, MAL_APP_TLV* tlv);
/* `bandwidth` false: the priority membership of group N2, true: its bandwidth. */
uint32_t ConsoleBuildPgGroup(const ConsoleArgs& a, bool bandwidth, MAL_PG_PROPERTIES* pg);

/* The mask printed in place of a CHAP secret. */
inline constexpr const char* kConsoleSecretMask = "********";

/* Entry selection of the table printers: 0 when `index` is -1 or below
 * `count`, else 6. */
uint32_t ConsoleCheckIndex(int32_t index, uint32_t count);
/* True when entry `i` is selected by `index` (-1 selects all). */
inline bool ConsoleSelected(int32_t index, uint32_t i) { return index == -1 || static_cast<uint32_t>(index) == i; }

/* Record printers: each prints its title and lines through rm_printf. */
void ConsolePrintTags(const char* title, const uint32_t* tags, uint32_t count);
void ConsolePrintArpTable(const MAL_ARP_TABLE_ENTRY* entries, uint32_t count, int32_t index);
void ConsolePrintRouteTable(const MAL_ROUTE_TABLE_ENTRY* entries, uint32_t count, int32_t index);
void ConsolePrintPortals(const MAL_SEND_TARGET_PORTAL_PROPERTIES* portals, uint32_t count, int32_t index);
void ConsolePrintEventEntry(uint32_t i, const MAL_EVENT_LOG_ENTRY& e);
void ConsolePrintAppTlvs(const MAL_APP_TLV_PROPERTIES& p, int32_t index);
void ConsolePrintPg(const MAL_PG_PROPERTIES& p, int32_t index);
void ConsolePrintIsns(const MAL_ISNS_PROPERTIES& p, uint32_t count);
void ConsolePrintVg(const MAL_VG_PROPERTIES& p);
void ConsolePrintPort(const MAL_PORT_PROPERTIES& p);
void ConsolePrintIscsiPhys(const MAL_ISCSI_PHYS_PROPERTIES& p);
void ConsolePrintNicPhys(const MAL_NIC_PHYS_PROPERTIES& p);
void ConsolePrintTcpIp(const MAL_TCPIP_CONFIG& p);
void ConsolePrintNicConfig(const MAL_NIC_CONFIG_PROPERTIES& p);
void ConsolePrintLogical(const MAL_ISCSI_LOGICAL_PROPERTIES& p);
void ConsolePrintStatistics(const MAL_ISCSI_STATISTICS& p);
void ConsolePrintStpOptions(const MAL_STP_OPTIONS& p);
void ConsolePrintTarget(const MAL_TARGET_PROPERTIES& p);
void ConsolePrintSession(const MAL_SESSION_PROPERTIES& p);
void ConsolePrintLun(const MAL_LUN_PROPERTIES& p);
void ConsolePrintLldp(const MAL_LLDP_PROPERTIES& p);
void ConsolePrintDcbx(const MAL_DCBX_PORT_VARS& p);
void ConsolePrintPfc(const MAL_PFC_PROPERTIES& p);
void ConsolePrintAppTlvBits(const MAL_APP_TLV_PROPERTIES& p);
void ConsolePrintExtFat(const MAL_EXTFAT_DATA& p);
void ConsolePrint10GAttributes(const MAL_10GBASET_ATTRIBUTES& p);
void ConsolePrint10GStatistics(const MAL_10GBASET_STATISTICS& p);
void ConsolePrintTdr(const MAL_10GBASET_TDR_RESULTS& p);
void ConsolePrintCnaInfo(const MAL_CHANNEL_MGMT_CNA_INFO& p);
void ConsolePrintChannel(const MAL_CHANNEL_INFO& p);

#endif
