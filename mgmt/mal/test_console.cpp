/*
 * The test console of the model access layer: one numbered command runs
 * one operation of the layer on the node whose tag argument 1 gives, with
 * its record built from the argument texts, and prints what a read
 * returned. The console keeps no state between calls.
 */
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "mal/test_console.h"
#include "mavrik/controller_settings.h"

namespace {

using A = ConsoleArgs;

/* ---- Enumerations ---- */

template <typename List>
uint32_t PrintList(const char* title, List list) {
  // The tag buffer lives on the heap and is sized before the call, since the enumeration fills a
  // caller's array and has no way to grow it.
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  // Goes in as the room in tags and comes back as the count the enumeration reports, so it must be
  // set again before each call.
  uint32_t count = MAL_TAG_LIST_SIZE;
  const uint32_t st = list(&count, tags.data());
  // The reported count is cut to the buffer size before printing, so a count above
  // MAL_TAG_LIST_SIZE can't make the printer read past the end of tags. On a failed status nothing
  // is printed and the status goes back as it is.
  if (st == RM_STATUS_OK) ConsolePrintTags(title, tags.data(), std::min<uint32_t>(count, MAL_TAG_LIST_SIZE));
  return st;
}

// Takes no node tag, so the operation itself fits the list parameter of PrintList. The
// enumerations that start from a node wrap theirs in a lambda that adds a.Tag().
uint32_t EnumerateVortigens(const A&, uint32_t) { return PrintList("Vortigens:\n", MAL_EnumerateVortigens); }

// The kind does two jobs: it picks the title and it is passed on to MAL_EnumerateHbas. The titles
// must therefore stay in the order of the operation's kinds. Command 4, for example, has variant 2
// in the table, which prints "iSCSI Physical HBAs:" and asks for kind 2. The index isn't checked
// here; the table rows for commands 2 to 5 keep it within 0 to 3.
uint32_t EnumerateHba(const A& a, uint32_t kind) {
  static constexpr const char* kTitles[] = {"PDisco HBAs:\n", "Nic Physical HBAs:\n", "iSCSI Physical HBAs:\n",
                                            "iSCSI Logical HBAs:\n"};
  return PrintList(kTitles[kind], [&](uint32_t* c, uint32_t* t) { return MAL_EnumerateHbas(a.Tag(), kind, c, t); });
}

uint32_t EnumerateTargets(const A& a, uint32_t) {
  return PrintList("Targets:\n", [&](uint32_t* c, uint32_t* t) { return MAL_EnumerateTargets(a.Tag(), c, t); });
}

uint32_t EnumerateSendTargetPortals(const A& a, uint32_t) {
  return PrintList("SendTarget Portals:\n",
                   [&](uint32_t* c, uint32_t* t) { return MAL_EnumerateSendTargetPortals(a.Tag(), c, t); });
}

// Kinds don't follow the order of the command numbers: command 8 passes 1 (sessions), 9 passes 0
// (target portals) and 10 passes 2 (LUNs). Titles are indexed by kind, so reordering them to match
// the commands would label the lists wrongly.
uint32_t EnumerateTargetSubGroup(const A& a, uint32_t kind) {
  static constexpr const char* kTitles[] = {"Target Portals:\n", "Sessions:\n", "LUNs:\n"};
  return PrintList(kTitles[kind],
                   [&](uint32_t* c, uint32_t* t) { return MAL_EnumerateTargetSubGroup(a.Tag(), kind, c, t); });
}

uint32_t EnumerateExtFatModules(const A& a, uint32_t) {
  return PrintList("ExtFatModules:\n",
                   [&](uint32_t* c, uint32_t* t) { return MAL_EnumerateExtFatModules(a.Tag(), c, t); });
}

// Does the work of PrintList by hand because it also prints the number of channels ahead of the
// tags.
uint32_t EnumerateChannels(const A& a, uint32_t) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  const uint32_t st = MAL_EnumerateChannels(a.Tag(), &count, tags.data());
  if (st != RM_STATUS_OK) return st;
  // Clamped before the first print, so the number announced and the number of tags listed agree.
  count = std::min<uint32_t>(count, MAL_TAG_LIST_SIZE);
  rm_printf("Number of Channels: %u\n", static_cast<unsigned>(count));
  ConsolePrintTags("Channels:\n", tags.data(), count);
  return st;
}

/* ---- Record readers: the record cleared, read, printed on success ---- */

template <typename R, typename Read, typename Print>
uint32_t ReadAndPrint(Read read, Print print) {
  std::vector<R> record(1);  // some records are large: kept off the stack
  // Clears padding and any default member values too, so whatever the read leaves untouched
  // reaches the printer as zero. It also means R has to be a plain record: a type owning memory,
  // such as one with a std::string member, must not be used here.
  std::memset(static_cast<void*>(record.data()), 0, sizeof(R));
  const uint32_t st = read(record.data());
  // The status returned is that of the read alone. The printer has no way to report a failure, so
  // an entry selection inside it that matches nothing still ends in success.
  if (st == RM_STATUS_OK) print(record[0]);
  return st;
}

// Makes a function of the shape Command::run expects; the variant is left unnamed because these
// commands don't use it. The read must take a tag and a record pointer, the printer a const
// record. A command that prints a heading or passes an entry index doesn't fit this shape and is
// written out below.
#define RECORD_COMMAND(function, type, read, print)                                                      \
  uint32_t function(const A& a, uint32_t) {                                                              \
    return ReadAndPrint<type>([&](type* r) { return read(a.Tag(), r); }, [](const type& r) { print(r); }); \
  }
RECORD_COMMAND(GetVortigenProp, MAL_VG_PROPERTIES, MAL_GetVGProperties, ConsolePrintVg)
RECORD_COMMAND(GetPortPhyProp, MAL_PORT_PROPERTIES, MAL_GetPortPhysicalProperties, ConsolePrintPort)
RECORD_COMMAND(GetiSCSIPhyProp, MAL_ISCSI_PHYS_PROPERTIES, MAL_GetiSCSIPhysicalProperties, ConsolePrintIscsiPhys)
RECORD_COMMAND(GetNicPhyProp, MAL_NIC_PHYS_PROPERTIES, MAL_GetNicPhysicalProperties, ConsolePrintNicPhys)
RECORD_COMMAND(GetTcpIpConfig, MAL_TCPIP_CONFIG, MAL_GetTcpIpConfig, ConsolePrintTcpIp)
RECORD_COMMAND(GetiSCSINicConfig, MAL_NIC_CONFIG_PROPERTIES, MAL_GetiSCSINicConfigProperties, ConsolePrintNicConfig)
RECORD_COMMAND(GetiSCSILogProp, MAL_ISCSI_LOGICAL_PROPERTIES, MAL_GetiSCSILogicalProperties, ConsolePrintLogical)
RECORD_COMMAND(GetiSCSIStats, MAL_ISCSI_STATISTICS, MAL_GetiSCSIStatistics, ConsolePrintStatistics)
RECORD_COMMAND(GetSTPProp, MAL_STP_OPTIONS, MAL_GetSendTargetPortalProperties, ConsolePrintStpOptions)
RECORD_COMMAND(GetTargetProp, MAL_TARGET_PROPERTIES, MAL_GetTargetProperties, ConsolePrintTarget)
RECORD_COMMAND(GetSessionProp, MAL_SESSION_PROPERTIES, MAL_GetSessionProperties, ConsolePrintSession)
RECORD_COMMAND(GetLunProp, MAL_LUN_PROPERTIES, MAL_GetLunProperties, ConsolePrintLun)
RECORD_COMMAND(GetLldpProp, MAL_LLDP_PROPERTIES, MAL_GetLldpProperties, ConsolePrintLldp)
RECORD_COMMAND(GetDcbxProp, MAL_DCBX_PORT_VARS, MAL_GetDcbxPortVars, ConsolePrintDcbx)
RECORD_COMMAND(GetPfcProp, MAL_PFC_PROPERTIES, MAL_GetPfcProperties, ConsolePrintPfc)
RECORD_COMMAND(GetAppTlvControlBits, MAL_APP_TLV_PROPERTIES, MAL_GetAppTlvProperties, ConsolePrintAppTlvBits)
RECORD_COMMAND(GetExtFatData, MAL_EXTFAT_DATA, MAL_GetExtFatData, ConsolePrintExtFat)
RECORD_COMMAND(Get10GAttributes, MAL_10GBASET_ATTRIBUTES, MAL_10GBaseT_GetAttributes, ConsolePrint10GAttributes)
RECORD_COMMAND(Get10GStatistics, MAL_10GBASET_STATISTICS, MAL_10GBaseT_GetStatistics, ConsolePrint10GStatistics)
RECORD_COMMAND(Get10GTdrResult, MAL_10GBASET_TDR_RESULTS, MAL_10GBaseT_GetTDRResult, ConsolePrintTdr)
RECORD_COMMAND(GetChannelMgmtCnaInfo, MAL_CHANNEL_MGMT_CNA_INFO, MAL_GetChannelMgmtCnaInfo, ConsolePrintCnaInfo)
#undef RECORD_COMMAND

uint32_t GetChannelMgmtChannelInfo(const A& a, uint32_t) {
  // Written out rather than made by RECORD_COMMAND because of the heading. ConsolePrintChannel is
  // shared with the per-port command, which prints the same heading once for several channels.
  return ReadAndPrint<MAL_CHANNEL_INFO>([&](MAL_CHANNEL_INFO* r) { return MAL_GetChannelMgmtChannelInfo(a.Tag(), r); },
                                        [](const MAL_CHANNEL_INFO& r) {
                                          rm_printf("Channel Management Channel Properties\n");
                                          ConsolePrintChannel(r);
                                        });
}

uint32_t GetChannelMgmtPortInfo(const A& a, uint32_t) {
  // The number of channels printed, whatever the port has. The loop indexes the buffer up to 3, so
  // MAL_PORT_CHANNELS_MOST must not drop below 4.
  constexpr uint32_t kPrinted = 4;
  std::vector<MAL_CHANNEL_INFO> channels(MAL_PORT_CHANNELS_MOST);
  // The read gives back no count, so the loop can't tell filled entries from unfilled ones.
  // Clearing the whole array first means an entry the read skipped is handed to the printer as
  // zeros.
  std::memset(static_cast<void*>(channels.data()), 0, channels.size() * sizeof(MAL_CHANNEL_INFO));
  const uint32_t st = MAL_GetChannelMgmtPortInfo(a.Tag(), channels.data());
  if (st != RM_STATUS_OK) return st;
  rm_printf("Channel Management Channel Properties\n");
  for (uint32_t i = 0; i < kPrinted; ++i) {
    rm_printf("Instance=%u\n", static_cast<unsigned>(i));
    ConsolePrintChannel(channels[i]);
  }
  return st;
}

uint32_t GetPersonalityInfo(const A& a, uint32_t) {
  return ReadAndPrint<MAL_PERSONALITY_INFO>(
      [&](MAL_PERSONALITY_INFO* r) { return MAL_GetAdapterPersonalityInfo(a.Tag(), r); },
      [](const MAL_PERSONALITY_INFO& r) {
        rm_printf("Adapter Personality Information\n");
        rm_printf("  Current Personality          = %s\n", r.current_personality);
        rm_printf("  Configured Personality       = %s\n", r.configured_personality);
        rm_printf("  # of Available Personalities = %u\n\n", static_cast<unsigned>(r.count));
        rm_printf("  Available Personalities:\n");
        // Bounded by both the reported count and the array size. The line above prints the count
        // as the model gave it, so if it exceeds MAL_PERSONALITY_MAX the list below is shorter
        // than the number announced.
        for (uint32_t i = 0; i < r.count && i < MAL_PERSONALITY_MAX; ++i)
          rm_printf("    Available Personality[%u] = %s\n", static_cast<unsigned>(i), r.available_personalities[i]);
      });
}

uint32_t GetSelfTestResult(const A& a, uint32_t) {
  uint32_t result = 0;
  const uint32_t st = MAL_10GBaseT_GetSelfTestResult(a.Tag(), &result);
  // Printed as a signed number, so a result word of 0xFFFFFFFF shows as -1.
  if (st == RM_STATUS_OK) rm_printf("Self Test Result: %d\n", static_cast<int>(result));
  return st;
}

/* ---- Tables with entry selection ---- */

template <typename E, typename Read, typename Print>
uint32_t ReadTable(const A& a, uint32_t capacity, Read read, Print print) {
  // Capacity is the caller's choice and must match what the read may write: it sizes the buffer,
  // the clearing and the count handed to the operation.
  std::vector<E> entries(capacity);
  std::memset(static_cast<void*>(entries.data()), 0, capacity * sizeof(E));
  uint32_t count = capacity;
  const uint32_t st = read(a.Tag(), &count, entries.data());
  if (st != RM_STATUS_OK) return st;
  // The clamp has to come before the index check. The index is then judged against the entries
  // really held in the buffer, not against a larger number the operation may report.
  count = std::min(count, capacity);
  // The index can be checked only after the read, since the valid range depends on how many
  // entries came back. A refused index therefore costs a full read and prints nothing. The printer
  // gets the same index again to make its selection.
  if (const uint32_t index = ConsoleCheckIndex(a.number[2], count); index != RM_STATUS_OK) return index;
  print(entries.data(), count, a.number[2]);
  return st;
}

uint32_t GetArpTable(const A& a, uint32_t) {
  return ReadTable<MAL_ARP_TABLE_ENTRY>(a, MAL_TABLE_ENTRIES, MAL_GetArpTable, ConsolePrintArpTable);
}
uint32_t GetRouteTable(const A& a, uint32_t) {
  return ReadTable<MAL_ROUTE_TABLE_ENTRY>(a, MAL_TABLE_ENTRIES, MAL_GetRouteTable, ConsolePrintRouteTable);
}
uint32_t GetSTP(const A& a, uint32_t) {
  return ReadTable<MAL_SEND_TARGET_PORTAL_PROPERTIES>(a, MAL_SEND_TARGET_PORTALS, MAL_GetSendTargetPortals,
                                                      ConsolePrintPortals);
}

// Reads entry by entry instead of through ReadTable, because the operation takes an index and
// fills one entry. The heading comes out before the first read, so it shows even when that read
// fails.
uint32_t GetEventLog(const A& a, uint32_t) {
  constexpr uint32_t kEntries = 1024;
  rm_printf("Event Log\n");
  // This is the result when the loop selects nothing: an index matching none of 0 to 1023 makes no
  // read at all, and the command ends as an invalid argument rather than as a success with no
  // output.
  uint32_t st = RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_EVENT_LOG_ENTRY entry;
  for (uint32_t i = 0; i < kEntries; ++i) {
    if (!ConsoleSelected(a.number[2], i)) continue;
    // The one record is reused for each selected entry. Without this, fields a read leaves alone
    // would still show the previous entry's content.
    std::memset(&entry, 0, sizeof entry);
    st = MAL_GetEventLogEntry(a.Tag(), i, &entry);
    // The first failing read ends the command with its status; entries before it have already been
    // printed.
    if (st != RM_STATUS_OK) return st;
    ConsolePrintEventEntry(i, entry);
  }
  return st;
}

// The whole record is read whichever entry is wanted, and the index is applied in the printer.
// Unlike in ReadTable, it isn't checked against a count here, so the status stays that of the
// read.
uint32_t GetAppTlv(const A& a, uint32_t) {
  return ReadAndPrint<MAL_APP_TLV_PROPERTIES>(
      [&](MAL_APP_TLV_PROPERTIES* r) { return MAL_GetAppTlvProperties(a.Tag(), r); },
      [&](const MAL_APP_TLV_PROPERTIES& r) { ConsolePrintAppTlvs(r, a.number[2]); });
}

uint32_t GetPGProp(const A& a, uint32_t) {
  return ReadAndPrint<MAL_PG_PROPERTIES>([&](MAL_PG_PROPERTIES* r) { return MAL_GetPGProperties(a.Tag(), r); },
                                         [&](const MAL_PG_PROPERTIES& r) { ConsolePrintPg(r, a.number[2]); });
}

uint32_t GetiSNSProperties(const A& a, uint32_t) {
  MAL_ISNS_PROPERTIES p;
  // The record is on the stack here because ReadAndPrint can't be used: the operation takes a
  // count besides the record, and the printer needs that count.
  std::memset(&p, 0, sizeof p);
  uint32_t count = MAL_ISNS_SERVERS;
  const uint32_t st = MAL_GetiSNSProperties(a.Tag(), &count, &p);
  if (st == RM_STATUS_OK) ConsolePrintIsns(p, count);
  return st;
}

/* ---- Name-and-value and CHAP setters ---- */

/* The operation always writes the alias, and an empty one clears it: a
 * request that names any other field carries the current alias. */
uint32_t SetLogicalKeepingAlias(uint32_t tag, const char* name, MAL_ISCSI_LOGICAL_PROPERTIES* r) {
  // The comparison ignores case, so "initiatoralias" is also taken as the alias itself. In that
  // case the record goes on as built, and an empty value clears the alias on purpose.
  if (strcasecmp(name, "InitiatorAlias") != 0) {
    // The current values go into a record of their own. Reading them straight into r would
    // overwrite the field the request has just set.
    MAL_ISCSI_LOGICAL_PROPERTIES current;
    std::memset(&current, 0, sizeof current);
    // A failed read stops the command before anything is written. Going on with an empty alias
    // would clear the one configured.
    if (const uint32_t st = MAL_GetGroup_InitiatoriSCSIName(tag, &current); st != RM_STATUS_OK) return st;
    std::memcpy(r->initiator_alias, current.initiator_alias, sizeof r->initiator_alias);
  }
  return MAL_SetiSCSILogicalProperties(tag, r);
}

// Turns the untyped buffer from SetNamed back into the record of each command. The compiler can't
// check these casts: the type in a case must be the one ConsoleBuildSetter lays out for the same
// number. A new setter needs a table row whose variant equals its number, a case here, and a size
// and a layout in the console's builder. Commands 33 and 71 take arrays of 32-bit words instead of
// a struct.
uint32_t ApplySetter(uint32_t command, uint32_t tag, const char* name, void* r) {
  switch (command) {
    case 31: return MAL_SetPortPhysicalProperties(tag, static_cast<const MAL_PORT_PHYS_SETTINGS*>(r));
    case 33: return MAL_SetiSCSIPhysicalProperties(tag, static_cast<const uint32_t*>(r));
    case 35: return MAL_SetNicPhysicalProperties(tag, static_cast<const MAL_NIC_PHYS_SETTINGS*>(r));
    // A zeroed record isn't a neutral request here. In MAL_SetTcpIpConfig, vlan_enabled 0 turns an
    // enabled VLAN off, dhcp_enabled 0 runs DHCPDisable, and an all-zero gateway is deleted.
    // Fields the request doesn't name must arrive with their keep values: -1, MAL_UNCHANGED or all
    // 0xFF. The IPv6 part is applied only when ipv6_enabled is not 0.
    case 37: return MAL_SetTcpIpConfig(tag, static_cast<const MAL_TCPIP_CONFIG*>(r));
    // The one setter that needs the field name as well, to tell whether the alias was given.
    case 41: return SetLogicalKeepingAlias(tag, name, static_cast<MAL_ISCSI_LOGICAL_PROPERTIES*>(r));
    case 42: return MAL_SetiSCSILoginOptions(tag, static_cast<const MAL_LOGIN_OPTIONS*>(r));
    case 51: return MAL_SetSendTargetPortalLoginOptions(tag, static_cast<const MAL_LOGIN_OPTIONS*>(r));
    case 71: return MAL_SetTargetProperties(tag, static_cast<const int32_t*>(r));
    case 72: return MAL_SetTargetLoginOptions(tag, static_cast<const MAL_LOGIN_OPTIONS*>(r));
    case 101: return MAL_SetLldpProperties(tag, static_cast<const MAL_LLDP_PROPERTIES*>(r));
    case 103: return MAL_SetDcbxPortVars(tag, static_cast<const MAL_DCBX_PORT_VARS*>(r));
    case 105: return MAL_SetPfcProperties(tag, static_cast<const MAL_PFC_PROPERTIES*>(r));
    case 107: return MAL_SetPGProperties(tag, static_cast<const MAL_PG_PROPERTIES*>(r));
    case 111: return MAL_SetAppTlvProperties(tag, static_cast<const MAL_APP_TLV_PROPERTIES*>(r));
    case 423: return MAL_SetChannelMgmtCnaInfo(tag, static_cast<const MAL_CHANNEL_MGMT_CNA_INFO*>(r));
    // Reached only if a table row sends SetNamed a number that has no case above.
    default: return RM_STATUS_ERROR_BAD_PARAM_NAME;
  }
}

/* `variant` is the command number. */
uint32_t SetNamed(const A& a, uint32_t command) {
  // Made of 64-bit words so the buffer is aligned for the 64-bit and smaller fields of the records
  // it is cast to. The size is rounded up to whole words plus one spare: 20 bytes give 27 / 8 = 3,
  // plus 1, so 4 words or 32 bytes. A size of 0 still gives one word, so data() points at real
  // storage. The vector starts out zeroed.
  std::vector<uint64_t> record((ConsoleSetterSize(command) + sizeof(uint64_t) - 1) / sizeof(uint64_t) + 1);
  // An unknown name or unusable value must be caught here, because ApplySetter sends the whole
  // record on without looking at its fields.
  if (const uint32_t st = ConsoleBuildSetter(command, a.text[2], a.text[3], record.data()); st != RM_STATUS_OK)
    return st;
  return ApplySetter(command, a.Tag(), a.text[2], record.data());
}

// As in SetNamed, the variant is the command number: 43 for the logical HBA, 52 for the
// send-target portal, 73 for the target. The flag given to ConsoleBuildAuth is false for 43 and
// true for the other two, so the same method text can be judged differently by command.
uint32_t SetAuth(const A& a, uint32_t command) {
  MAL_AUTH_OPTIONS auth;
  if (const uint32_t st = ConsoleBuildAuth(a.text[2], a.text[3], command != 43, &auth); st != RM_STATUS_OK) return st;
  switch (command) {
    case 43: return MAL_SetiSCSIAuthOptions(a.Tag(), &auth);
    case 52: return MAL_SetSendTargetPortalAuthOptions(a.Tag(), &auth);
    // Stands for command 73, the only other number the table sends here. A further authentication
    // command needs its own case, or it would write to a target.
    default: return MAL_SetTargetAuthOptions(a.Tag(), &auth);
  }
}

/* ---- Builders and pass-through commands ---- */

template <typename R, typename Build, typename Run>
uint32_t BuildAndRun(const A& a, Build build, Run run) {
  // Left uninitialised, so the build function has to set every field the operation reads. A build
  // that fails ends the command before the operation runs. Both callables are plain functions
  // passed by name, so they must keep the shapes (args, record) and (tag, record).
  R record;
  if (const uint32_t st = build(a, &record); st != RM_STATUS_OK) return st;
  return run(a.Tag(), &record);
}

uint32_t AddSTP(const A& a, uint32_t) {
  return BuildAndRun<MAL_SEND_TARGET_PORTAL_ADDRESS>(a, ConsoleBuildPortal, MAL_AddSendTargetPortal);
}
uint32_t AddTarget(const A& a, uint32_t) {
  return BuildAndRun<MAL_ADD_TARGET_REQUEST>(a, ConsoleBuildTarget, MAL_AddTarget);
}
uint32_t TargetLogin(const A& a, uint32_t) {
  return BuildAndRun<MAL_TARGET_LOGIN_REQUEST>(a, ConsoleBuildLogin, MAL_TargetLogin);
}
uint32_t AddiSNSServer(const A& a, uint32_t) {
  return BuildAndRun<MAL_ISNS_SERVER>(a, ConsoleBuildIsnsServer, MAL_AddiSNSServer);
}
uint32_t AddArpTableEntry(const A& a, uint32_t) {
  return BuildAndRun<MAL_ARP_TABLE_ENTRY>(a, ConsoleBuildArpEntry, MAL_AddArpTableEntry);
}
uint32_t AddRouteTableEntry(const A& a, uint32_t) {
  return BuildAndRun<MAL_ROUTE_TABLE_ENTRY>(a, ConsoleBuildRoute, MAL_AddRouteTableEntry);
}
uint32_t Ping(const A& a, uint32_t) {
  // The address text is turned into four bytes first; a text that can't be converted returns its
  // own status and no ping is sent.
  uint8_t address[4] = {};
  if (const uint32_t st = MAL_StrToIpAddress(address, a.text[2]); st != RM_STATUS_OK) return st;
  return MAL_Ping(a.Tag(), address);
}
uint32_t SetExtFatModule(const A& a, uint32_t) {
  MAL_EXTFAT_MODULE module;
  // This builder's outcome isn't part of the result, so BuildAndRun doesn't fit. The level and the
  // two masks, N3 to N5, have already passed the 32-bit check in CRM_MalTest.
  ConsoleBuildExtFatModule(a, &module);
  return MAL_SetExtFatModule(a.Tag(), &module);
}
uint32_t AddAppTlv(const A& a, uint32_t) {
  MAL_APP_TLV tlv;
  // Like the module command above, it takes no status from its builder. N2 to N5 go into the
  // record as the four words named in the table row.
  ConsoleBuildAppTlv(a, &tlv);
  return MAL_AddAppTlv(a.Tag(), &tlv);
}
/* `variant` 1: the bandwidths. */
uint32_t SetPGGroup(const A& a, uint32_t bandwidth) {
  // One builder serves both commands and is told which half of the group to fill. The same flag
  // then picks the operation, so the two uses must agree: command 108 passes 0 and writes
  // priorities, command 109 passes 1 and writes bandwidths.
  MAL_PG_PROPERTIES pg;
  if (const uint32_t st = ConsoleBuildPgGroup(a, bandwidth != 0, &pg); st != RM_STATUS_OK) return st;
  return bandwidth != 0 ? MAL_SetPGBandwidths(a.Tag(), &pg) : MAL_SetPGPriorities(a.Tag(), &pg);
}
uint32_t ChangeAdapterPersonality(const A& a, uint32_t) {
  char name[MAL_PERSONALITY_TEXT_SIZE];
  ConsoleCopy(name, sizeof name, a.text[2]);
  return MAL_ChangeAdapterPersonality(a.Tag(), name);
}

// For operations whose arguments need no record. The call is an expression that uses the parameter
// name a, so that name can't change in the macro alone. Commas in the call are harmless because
// they sit inside its parentheses.
#define PASS(function, call) \
  uint32_t function(const A& a, uint32_t) { return call; }
// Numbers cast to uint32_t wrap: a given -1 arrives as 4294967295. Where a negative value has a
// meaning of its own, as the -1 of SetMaxFunctionNumber, the number is passed without a cast.
PASS(ClearEventLog, MAL_ClearEventLog(a.Tag()))
PASS(DownloadFW, MAL_UpgradeFlash(a.Tag(), a.text[2]))
PASS(GetFatData, MAL_GetFatData(a.Tag(), a.text[2]))
PASS(ClearFatData, MAL_ClearFatData(a.Tag()))
PASS(EnterLoopbackMode, MAL_EnterLoopbackMode(a.Tag(), a.number[2], a.number[3], a.number[4]))
PASS(ExitLoopbackMode, MAL_ExitLoopbackMode(a.Tag(), a.number[2], a.number[3]))
PASS(DelSTP, MAL_DelSendTargetPortal(a.Tag(), static_cast<uint32_t>(a.number[2])))
PASS(DelTarget, MAL_DelTarget(a.Tag(), static_cast<uint32_t>(a.number[2])))
PASS(RefreshTargets, MAL_RefreshTargets(a.Tag()))
PASS(DiscoverTargets, MAL_DiscoverTargets(a.Tag()))
PASS(TargetLogout, MAL_TargetLogout(a.Tag(), static_cast<uint32_t>(a.number[2])))
PASS(RescanLuns, MAL_RescanLuns(a.Tag()))
PASS(SetiSCSIBoot, MAL_SetSession_iSCSIBoot(a.Tag(), static_cast<uint32_t>(a.number[2])))
PASS(DelAppTlv, MAL_DelAppTlv(a.Tag()))
PASS(EraseConfiguration, MAL_EraseConfiguration(a.Tag()))
PASS(DeliSNSServer, MAL_DeleteiSNSServer(a.Tag(), static_cast<uint32_t>(a.number[2])))
PASS(SetiSNSState, MAL_SetiSNSState(a.Tag(), static_cast<uint32_t>(a.number[2])))
PASS(DiscoveriSNSServers, MAL_DiscoveriSNSServers(a.Tag()))
PASS(DelArpTableEntry, MAL_DeleteArpTableEntry(a.Tag(), static_cast<uint32_t>(a.number[2])))
PASS(DelRouteTableEntry, MAL_DeleteRouteTableEntry(a.Tag(), static_cast<uint32_t>(a.number[2])))
PASS(EnableLoggingAllModules,
     MAL_EnableLoggingOnAllModules(a.Tag(), static_cast<uint32_t>(a.number[2]), static_cast<uint32_t>(a.number[3]),
                                   static_cast<uint32_t>(a.number[4]), static_cast<uint32_t>(a.number[5]),
                                   static_cast<uint32_t>(a.number[6])))
PASS(DisableLoggingAllModules,
     MAL_DisableLoggingOnAllModules(a.Tag(), static_cast<uint32_t>(a.number[2]), static_cast<uint32_t>(a.number[3]),
                                    static_cast<uint32_t>(a.number[4]), static_cast<uint32_t>(a.number[5])))
PASS(SetDefaultLoggingConfig, MAL_SetDefaultLoggingConfig(a.Tag()))
PASS(RetrieveArmLog, MAL_RetrieveArmLog(a.Tag(), a.text[2], a.text[3]))
PASS(RetrieveCoreDump, MAL_RetrieveCoreDump(a.Tag(), a.text[2], a.text[3]))
PASS(SetCableNVP, MAL_10GBaseT_SetCableNVP(a.Tag(), static_cast<uint32_t>(a.number[2])))
PASS(RunMDIOSelfTest, MAL_10GBaseT_SelfTest(a.Tag()))
PASS(RunTDRTest, MAL_10GBaseT_RunTDR(a.Tag()))
PASS(SetMaxFunctionNumber, MAL_SetMaxFunctionNumber(a.Tag(), a.number[2]))
#undef PASS

/* Channel settings are changed through their own commands only. */
uint32_t SetChannelMgmtChannelInfo(const A&, uint32_t) { return RM_STATUS_ERROR; }

/* ---- The command table ---- */

struct Command {
  // Must be unique, since the lookup stops at the first match, and no higher than kLastCommand.
  uint32_t number;
  const char* name;  // the console function, as a developer knows it
  // All console functions share this signature so that one table can hold them; those that need no
  // variant leave it unnamed.
  uint32_t (*run)(const A&, uint32_t variant);
  // One function can serve several rows through this. For SetNamed and SetAuth it must repeat the
  // command number, because they choose the record and the operation by it.
  uint32_t variant;       // the kind, index or command number the function is given
  // More than a description: ReadsNumber and CheckNumbersRead parse it. A leading "T", an "N"
  // followed by a digit, the commas between arguments and the word "index" all affect which values
  // are refused and with which status. Rewording a row can change how its command behaves.
  const char* uses;       // the node tag T and the arguments read (N: number, S: text)
  const char* operation;  // the operation it calls
};

// Has to be raised together with a row of a higher number; otherwise FindCommand turns that
// command away before searching.
constexpr uint32_t kLastCommand = 430;

// Rows are in number order for the reader only, as the search is linear. The numbers have gaps,
// and 13 or 28, for example, are no commands.
constexpr Command kCommands[] = {
    {1, "MALTST_EnumerateVortigens", EnumerateVortigens, 0, "none", "MAL_EnumerateVortigens"},
    {2, "MALTST_EnumerateHba", EnumerateHba, 0, "T controller; kind 0, 1, 2, 3 by command", "MAL_EnumerateHbas"},
    {3, "MALTST_EnumerateHba", EnumerateHba, 1, "T controller; kind 0, 1, 2, 3 by command", "MAL_EnumerateHbas"},
    {4, "MALTST_EnumerateHba", EnumerateHba, 2, "T controller; kind 0, 1, 2, 3 by command", "MAL_EnumerateHbas"},
    {5, "MALTST_EnumerateHba", EnumerateHba, 3, "T controller; kind 0, 1, 2, 3 by command", "MAL_EnumerateHbas"},
    {6, "MALTST_EnumerateTargets", EnumerateTargets, 0, "T logical HBA", "MAL_EnumerateTargets"},
    {7, "MALTST_EnumerateSendTargetPortals", EnumerateSendTargetPortals, 0,
     "T logical HBA", "MAL_EnumerateSendTargetPortals"},
    {8, "MALTST_EnumerateTargetSubGroup", EnumerateTargetSubGroup, 1,
     "T target; kind 1 (sessions), 0 (target portals), 2 (LUNs) by command", "MAL_EnumerateTargetSubGroup"},
    {9, "MALTST_EnumerateTargetSubGroup", EnumerateTargetSubGroup, 0,
     "T target; kind 1 (sessions), 0 (target portals), 2 (LUNs) by command", "MAL_EnumerateTargetSubGroup"},
    {10, "MALTST_EnumerateTargetSubGroup", EnumerateTargetSubGroup, 2,
     "T target; kind 1 (sessions), 0 (target portals), 2 (LUNs) by command", "MAL_EnumerateTargetSubGroup"},
    {11, "MALTST_EnumerateExtFatModules", EnumerateExtFatModules, 0, "T controller", "MAL_EnumerateExtFatModules"},
    {12, "MALTST_EnumerateChannels", EnumerateChannels, 0, "T port", "MAL_EnumerateChannels"},
    {20, "MALTST_GetVortigenProp", GetVortigenProp, 0, "T controller", "MAL_GetVGProperties"},
    {21, "MALTST_GetEventLog", GetEventLog, 0, "T controller, N2 entry index", "MAL_GetEventLogEntry"},
    {22, "MALTST_ClearEventLog", ClearEventLog, 0, "T controller", "MAL_ClearEventLog"},
    {23, "MALTST_DownloadFW", DownloadFW, 0, "T controller, S2 firmware file path", "MAL_UpgradeFlash"},
    {24, "MALTST_GetFatData", GetFatData, 0, "T controller, S2 output file name", "MAL_GetFatData"},
    {25, "MALTST_ClearFatData", ClearFatData, 0, "T controller", "MAL_ClearFatData"},
    {26, "MALTST_EnterLoopbackMode", EnterLoopbackMode, 0,
     "T controller, N2 source port, N3 destination port, N4 loopback kind (1 MAC, 2 PHY, 3 one-port)",
     "MAL_EnterLoopbackMode"},
    {27, "MALTST_ExitLoopbackMode", ExitLoopbackMode, 0,
     "T controller, N2 source port, N3 destination port", "MAL_ExitLoopbackMode"},
    {30, "MALTST_GetPortPhyProp", GetPortPhyProp, 0, "T port", "MAL_GetPortPhysicalProperties"},
    {31, "MALTST_SetPortPhyProp", SetNamed, 31, "T port, S2 name, S3 value", "MAL_SetPortPhysicalProperties"},
    {32, "MALTST_GetiSCSIPhyProp", GetiSCSIPhyProp, 0, "T iSCSI function", "MAL_GetiSCSIPhysicalProperties"},
    {33, "MALTST_SetiSCSIPhyProp", SetNamed, 33,
     "T iSCSI function, S2 name, S3 value", "MAL_SetiSCSIPhysicalProperties"},
    {34, "MALTST_GetNicPhyProp", GetNicPhyProp, 0, "T NIC function", "MAL_GetNicPhysicalProperties"},
    {35, "MALTST_SetNicPhyProp", SetNamed, 35,
     "T NIC function, S2 name, S3 MAC address text", "MAL_SetNicPhysicalProperties"},
    {36, "MALTST_GetTcpIpConfig", GetTcpIpConfig, 0, "T iSCSI function", "MAL_GetTcpIpConfig"},
    {37, "MALTST_SetTcpIpConfig", SetNamed, 37, "T iSCSI function, S2 name, S3 value", "MAL_SetTcpIpConfig"},
    {38, "MALTST_GetiSCSINicConfig", GetiSCSINicConfig, 0, "T iSCSI function", "MAL_GetiSCSINicConfigProperties"},
    {40, "MALTST_GetiSCSILogProp", GetiSCSILogProp, 0, "T logical HBA", "MAL_GetiSCSILogicalProperties"},
    {41, "MALTST_SetiSCSILogProp", SetNamed, 41, "T logical HBA, S2 name, S3 value", "MAL_SetiSCSILogicalProperties"},
    {42, "MALTST_SetiSCSILoginOpt", SetNamed, 42, "T logical HBA, S2 name, S3 value", "MAL_SetiSCSILoginOptions"},
    {43, "MALTST_SetiSCSIAuthOpt", SetAuth, 43,
     "T logical HBA, S2 method, S3 credential list", "MAL_SetiSCSIAuthOptions"},
    {44, "MALTST_GetiSCSIStats", GetiSCSIStats, 0, "T logical HBA", "MAL_GetiSCSIStatistics"},
    {45, "MALTST_GetSTP", GetSTP, 0, "T logical HBA, N2 entry index", "MAL_GetSendTargetPortals"},
    {46, "MALTST_AddSTP", AddSTP, 0, "T logical HBA, S2 IPv4 address, S3 port number", "MAL_AddSendTargetPortal"},
    {47, "MALTST_DelSTP", DelSTP, 0, "T logical HBA, N2 portal tag", "MAL_DelSendTargetPortal"},
    {50, "MALTST_GetSTPProp", GetSTPProp, 0, "T send-target portal", "MAL_GetSendTargetPortalProperties"},
    {51, "MALTST_SetSTPLoginOpt", SetNamed, 51,
     "T send-target portal, S2 name, S3 value", "MAL_SetSendTargetPortalLoginOptions"},
    {52, "MALTST_SetSTPAuthOpt", SetAuth, 52,
     "T send-target portal, S2 method, S3 credential list", "MAL_SetSendTargetPortalAuthOptions"},
    {60, "MALTST_AddTarget", AddTarget, 0,
     "T logical HBA, S2 target name, S3 IPv4 address, N4 port number", "MAL_AddTarget"},
    {61, "MALTST_DelTarget", DelTarget, 0, "T logical HBA, N2 target tag", "MAL_DelTarget"},
    {62, "MALTST_RefreshTargets", RefreshTargets, 0, "T logical HBA", "MAL_RefreshTargets"},
    {63, "MALTST_DiscoverTargets", DiscoverTargets, 0, "T send-target portal", "MAL_DiscoverTargets"},
    {70, "MALTST_GetTargetProp", GetTargetProp, 0, "T target", "MAL_GetTargetProperties"},
    {71, "MALTST_SetTargetProp", SetNamed, 71, "T target, S2 name, S3 value", "MAL_SetTargetProperties"},
    {72, "MALTST_SetTargetLoginOpt", SetNamed, 72, "T target, S2 name, S3 value", "MAL_SetTargetLoginOptions"},
    {73, "MALTST_SetTargetAuthOpt", SetAuth, 73, "T target, S2 method, S3 credential list", "MAL_SetTargetAuthOptions"},
    {74, "MALTST_TargetLogin", TargetLogin, 0,
     "T target, S2 IPv4 address, N3 port number, S4 session initiator name, N5 ISID qualifier", "MAL_TargetLogin"},
    {75, "MALTST_TargetLogout", TargetLogout, 0, "T target, N2 session tag", "MAL_TargetLogout"},
    {76, "MALTST_RescanLuns", RescanLuns, 0, "T target", "MAL_RescanLuns"},
    {80, "MALTST_GetSessionProp", GetSessionProp, 0, "T session", "MAL_GetSessionProperties"},
    {81, "MALTST_GetLunProp", GetLunProp, 0, "T LUN", "MAL_GetLunProperties"},
    {82, "MALTST_SetiSCSIBoot", SetiSCSIBoot, 0, "T session, N2 boot flag", "MAL_SetSession_iSCSIBoot"},
    {100, "MALTST_GetLldpProp", GetLldpProp, 0, "T port", "MAL_GetLldpProperties"},
    {101, "MALTST_SetLldpProp", SetNamed, 101, "T port, S2 name, S3 value", "MAL_SetLldpProperties"},
    {102, "MALTST_GetDcbxProp", GetDcbxProp, 0, "T port", "MAL_GetDcbxPortVars"},
    {103, "MALTST_SetDcbxProp", SetNamed, 103, "T port, S2 name, S3 value", "MAL_SetDcbxPortVars"},
    {104, "MALTST_GetPfcProp", GetPfcProp, 0, "T port", "MAL_GetPfcProperties"},
    {105, "MALTST_SetPfcProp", SetNamed, 105, "T port, S2 name, S3 value", "MAL_SetPfcProperties"},
    {106, "MALTST_GetPGProp", GetPGProp, 0, "T port, N2 priority-group index", "MAL_GetPGProperties"},
    {107, "MALTST_SetPGProp", SetNamed, 107, "T port, S2 name, S3 value", "MAL_SetPGProperties"},
    {108, "MALTST_SetPGPriorities", SetPGGroup, 0,
     "T port, N2 priority-group index 0 to 7, S3 priority membership", "MAL_SetPGPriorities"},
    {109, "MALTST_SetPGBandwidths", SetPGGroup, 1,
     "T port, N2 priority-group index 0 to 7, S3 bandwidth", "MAL_SetPGBandwidths"},
    {110, "MALTST_GetAppTlvControlBits", GetAppTlvControlBits, 0, "T port", "MAL_GetAppTlvProperties"},
    {111, "MALTST_SetAppTlvControlBit", SetNamed, 111, "T port, S2 name, S3 value", "MAL_SetAppTlvProperties"},
    {112, "MALTST_GetAppTlv", GetAppTlv, 0, "T port, N2 entry index", "MAL_GetAppTlvProperties"},
    {113, "MALTST_AddAppTlv", AddAppTlv, 0,
     "T port, N2 to N5 the four words of the application TLV record (protocol selector, protocol id, priority "
     "bit map, OUI)",
     "MAL_AddAppTlv"},
    {114, "MALTST_DelAppTlv", DelAppTlv, 0, "T port", "MAL_DelAppTlv"},
    {210, "MALTST_GetAdapterPersonalityInfo", GetPersonalityInfo, 0, "T controller", "MAL_GetAdapterPersonalityInfo"},
    {211, "MALTST_ChangeAdapterPersonality", ChangeAdapterPersonality, 0,
     "T controller, S2 personality name", "MAL_ChangeAdapterPersonality"},
    {335, "MALTST_EraseConfiguration", EraseConfiguration, 0, "T iSCSI function", "MAL_EraseConfiguration"},
    {371, "MALTST_Ping", Ping, 0, "T iSCSI function, S2 IPv4 address", "MAL_Ping"},
    {381, "MALTST_GetiSNSProperties", GetiSNSProperties, 0, "T iSCSI function", "MAL_GetiSNSProperties"},
    {382, "MALTST_AddiSNSServer", AddiSNSServer, 0,
     "T iSCSI function, S2 IPv4 address, S3 port number", "MAL_AddiSNSServer"},
    {383, "MALTST_DeliSNSServer", DeliSNSServer, 0, "T iSCSI function, N2 server tag", "MAL_DeleteiSNSServer"},
    {384, "MALTST_SetiSNSState", SetiSNSState, 0, "T iSCSI function, N2 state", "MAL_SetiSNSState"},
    {385, "MALTST_DiscoveriSNSServers", DiscoveriSNSServers, 0, "T iSCSI function", "MAL_DiscoveriSNSServers"},
    {391, "MALTST_GetArpTable", GetArpTable, 0, "T iSCSI function, N2 entry index", "MAL_GetArpTable"},
    {392, "MALTST_AddArpTableEntry", AddArpTableEntry, 0,
     "T iSCSI function, S2 IPv4 address, S3 MAC address", "MAL_AddArpTableEntry"},
    {393, "MALTST_DelArpTableEntry", DelArpTableEntry, 0, "T iSCSI function, N2 entry tag", "MAL_DeleteArpTableEntry"},
    {394, "MALTST_GetRouteTable", GetRouteTable, 0, "T iSCSI function, N2 entry index", "MAL_GetRouteTable"},
    {395, "MALTST_AddRouteTableEntry", AddRouteTableEntry, 0,
     "T iSCSI function, S2 destination, S3 subnet mask, S4 gateway (IPv4 each)", "MAL_AddRouteTableEntry"},
    {396, "MALTST_DelRouteTableEntry", DelRouteTableEntry, 0,
     "T iSCSI function, N2 entry tag", "MAL_DeleteRouteTableEntry"},
    {400, "MALTST_GetExtFatData", GetExtFatData, 0, "T controller", "MAL_GetExtFatData"},
    {401, "MALTST_SetExtFatModule", SetExtFatModule, 0,
     "T extended-FAT module, S2 mode name, N3 trace level, N4 port mask, N5 PCI function mask", "MAL_SetExtFatModule"},
    {402, "MALTST_EnableLoggingAllModules", EnableLoggingAllModules, 0,
     "T controller, N2 trace level, N3 to N6 the four mode flags", "MAL_EnableLoggingOnAllModules"},
    {403, "MALTST_DisableLoggingAllModules", DisableLoggingAllModules, 0,
     "T controller, N2 to N5 the four mode flags", "MAL_DisableLoggingOnAllModules"},
    {404, "MALTST_SetDefaultLoggingConfig", SetDefaultLoggingConfig, 0, "T controller", "MAL_SetDefaultLoggingConfig"},
    {405, "MALTST_RetrieveArmLog", RetrieveArmLog, 0,
     "T controller, S2 output file name, S3 snapshot mode", "MAL_RetrieveArmLog"},
    {409, "MALTST_RetrieveCoreDump", RetrieveCoreDump, 0,
     "T controller, S2 output file name, S3 dump kind", "MAL_RetrieveCoreDump"},
    {410, "MALTST_10GBaseT_GetAttributes", Get10GAttributes, 0, "T port", "MAL_10GBaseT_GetAttributes"},
    {411, "MALTST_10GBaseT_GetStatistics", Get10GStatistics, 0, "T port", "MAL_10GBaseT_GetStatistics"},
    {412, "MALTST_10GBaseT_GetSelfTestResult", GetSelfTestResult, 0, "T port", "MAL_10GBaseT_GetSelfTestResult"},
    {413, "MALTST_10GBaseT_GetTDRTestResult", Get10GTdrResult, 0, "T port", "MAL_10GBaseT_GetTDRResult"},
    {414, "MALTST_10GBaseT_SetCableNVP", SetCableNVP, 0, "T port, N2 NVP value", "MAL_10GBaseT_SetCableNVP"},
    {415, "MALTST_10GBaseT_RunMDIOSelfTest", RunMDIOSelfTest, 0, "T port", "MAL_10GBaseT_SelfTest"},
    {416, "MALTST_10GBaseT_RunTDRTest", RunTDRTest, 0, "T port", "MAL_10GBaseT_RunTDR"},
    {420, "MALTST_CM_GetChannelMgmtCnaInfo", GetChannelMgmtCnaInfo, 0, "T controller", "MAL_GetChannelMgmtCnaInfo"},
    {421, "MALTST_CM_GetChannelMgmtChannelInfo", GetChannelMgmtChannelInfo, 0,
     "T channel", "MAL_GetChannelMgmtChannelInfo"},
    {422, "MALTST_CM_GetChannelMgmtPortInfo", GetChannelMgmtPortInfo, 0, "T port", "MAL_GetChannelMgmtPortInfo"},
    {423, "MALTST_CM_SetChannelMgmtCnaInfo", SetNamed, 423,
     "T controller, S2 name, S3 value", "MAL_SetChannelMgmtCnaInfo"},
    {424, "MALTST_CM_SetChannelMgmtChannelInfo", SetChannelMgmtChannelInfo, 0, "none", "none"},
    {430, "MALTST_SetMaxFunctionNumber", SetMaxFunctionNumber, 0,
     "T controller, N2 function number (-1 leaves it absent)", "MAL_SetMaxFunctionNumber"},
};

// Gives a pointer into the constant table, valid for the whole run and not to be freed, or null
// for a number above the last command or in a gap.
const Command* FindCommand(uint32_t number) {
  if (number > kLastCommand) return nullptr;
  const auto* it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                [&](const Command& c) { return c.number == number; });
  return it != std::end(kCommands) ? it : nullptr;
}

/* True when the command's argument list (`uses`) reads argument `k` as a
 * number: "T" (argument 1, the tag) at its start, "N<k>" for the others,
 * "N<i> to N<j>" for a run of them. */
bool ReadsNumber(std::string_view uses, int k) {
  // The character after the T must be a space or a comma, so "none" and any other text that merely
  // lacks a tag don't count as reading argument 1.
  if (k == 1) return uses.substr(0, 2) == "T " || uses.substr(0, 2) == "T,";
  // Traced with "T controller, N2 trace level, N3 to N6 the four mode flags" and k = 5: N2 covers
  // only 2, so the search moves on; N3 is followed by " to N", which makes last 6, and 5 lies
  // within 3 to 6. An argument listed as S is never matched, so it is not treated as a number.
  for (size_t at = uses.find('N'); at != std::string_view::npos; at = uses.find('N', at + 1)) {
    // Passes over a capital N inside a word, such as the one in "NIC function". The cast is needed
    // because isdigit is undefined for a negative char.
    if (at + 1 >= uses.size() || !std::isdigit(static_cast<unsigned char>(uses[at + 1]))) continue;
    // One digit is enough, as a command has at most six arguments.
    const int first = uses[at + 1] - '0';
    int last = first;
    if (uses.substr(at + 2, 5) == " to N" && at + 7 < uses.size()) last = uses[at + 7] - '0';
    if (k >= first && k <= last) return true;
  }
  return false;
}

/* A number the command reads that lies outside 32 bits is refused before
 * anything runs: 6 "Illegal Index" for an index, 4 for any other number. */
uint32_t CheckNumbersRead(const Command& c, const A& a) {
  const std::string_view uses(c.uses);
  for (int k = 1; k <= 6; ++k) {
    // A text argument normally isn't a number at all, so a value that doesn't fit matters only
    // where the row says the command reads it as one. Arguments are tried from 1 upwards, and the
    // first one refused decides the status.
    if (a.fits[k] || !ReadsNumber(uses, k)) continue;
    const size_t at = k == 1 ? 0 : uses.find("N" + std::to_string(k));
    // Cuts out the argument's own description, up to the next comma. For "T controller, N2 entry
    // index" and k = 2 this is "N2 entry index", which contains "index" and gives the
    // illegal-index status. For k = 1 it is "T controller", which gives the invalid-argument
    // status.
    const std::string_view what = uses.substr(at, uses.find(',', at) - at);
    return what.find("index") != std::string_view::npos ? RM_STATUS_ERROR_ILLEGAL_INDEX
                                                        : RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
  return RM_STATUS_OK;
}

}  // namespace

// The console's entry point: it reads the six texts, finds the command's row, checks its numbers
// and runs its function. The first parameter is not used. The result is the status of the command,
// or of the step that refused it.
uint32_t CRM_MalTest(int32_t, uint32_t command, const char* a, const char* b, const char* c, const char* d,
                     const char* e, const char* f) {
  // Position 0 holds argument 1. The numbers and fits flags that come out of ConsoleReadArgs are
  // indexed from 1, to match the T, N2 and S2 notation of the table.
  const char* const texts[6] = {a, b, c, d, e, f};
  const ConsoleArgs args = ConsoleReadArgs(texts);
  const Command* found = FindCommand(command);
  if (found == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // Must stay ahead of the run: the console functions use a.Tag() and a.number without checking
  // that the value fitted.
  if (const uint32_t st = CheckNumbersRead(*found, args); st != RM_STATUS_OK) return st;
  return found->run(args, found->variant);
}
