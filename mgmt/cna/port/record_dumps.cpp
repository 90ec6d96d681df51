#include "cna/port/record_dumps.h"

#include <cinttypes>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/log.h"
#include "base/log_line.h"
#include "base/options.h"

namespace {

bool Dumping() { return (Options.LOG_MODE & kLogErrorDetail) != 0; }

/* One line of a dump: its text, with one %d or %X conversion, and the
 * record word it shows. */
template <class Record>
struct Line {
  const char* format;
  uint32_t (*value)(const Record&);
};

void WriteValue(const char* format, uint32_t value) {
  if (std::string_view(format).find("%X") != std::string_view::npos)
    LogLine(LogFp, format, value);
  else
    LogLine(LogFp, format, static_cast<int>(value));
}

template <class Record, size_t N>
void WriteLines(const Record& record, const Line<Record> (&lines)[N]) {
  for (const Line<Record>& line : lines) WriteValue(line.format, line.value(record));
}

/* The title line (`format` holds its one %s) and the status line. */
void WriteHeading(const char* format, const char* title, uint32_t status) {
  LogLine(LogFp, format, title == nullptr ? "" : title);
  LogLine(LogFp, "Status=%d", static_cast<int>(status));
}

/* Bytes as two hexadecimal digits each, `separator` between them. */
std::string HexBytes(const uint8_t* bytes, size_t count, std::string_view separator = {}) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i != 0) text += separator;
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

#define WORD(Record, field) [](const Record& r) -> uint32_t { return static_cast<uint32_t>(r.field); }

constexpr Line<MAL_LLDP_PROPERTIES> kLldpLines[] = {
    {"TxState=%d", WORD(MAL_LLDP_PROPERTIES, tx_state)},
    {"RxState=%d", WORD(MAL_LLDP_PROPERTIES, rx_state)},
    {"PortDescriptionTLV=%d", WORD(MAL_LLDP_PROPERTIES, port_description_tlv)},
    {"SystemCapabilitiesTLV=%d", WORD(MAL_LLDP_PROPERTIES, system_capabilities_tlv)},
    {"SystemDescriptionTLV=%d", WORD(MAL_LLDP_PROPERTIES, system_description_tlv)},
    {"SystemNameTLV=%d", WORD(MAL_LLDP_PROPERTIES, system_name_tlv)},
};

constexpr Line<MAL_DCBX_PORT_VARS> kDcbxLines[] = {
    {"DCBXMode=%d", WORD(MAL_DCBX_PORT_VARS, dcbx_mode)},
    {"DCBXState=%d", WORD(MAL_DCBX_PORT_VARS, dcbx_state)},
    {"MaxVersion=%d", WORD(MAL_DCBX_PORT_VARS, max_version)},
    {"OperatingVersion=%d", WORD(MAL_DCBX_PORT_VARS, operating_version)},
};

constexpr Line<MAL_PFC_PROPERTIES> kPfcLines[] = {
    {"Admin\n=====\nAdvertise=%d", WORD(MAL_PFC_PROPERTIES, admin_advertise)},
    {"Enabled=%d", WORD(MAL_PFC_PROPERTIES, admin_enabled)},
    {"PriorityBitMap=0x%X", WORD(MAL_PFC_PROPERTIES, admin_priority_bit_map)},
    {"Willing=%d", WORD(MAL_PFC_PROPERTIES, admin_willing)},
    // The operational part keeps no flags of its own: "Willing" and
    // "Advertise" show its two unused words, "Enabled" the operational mode.
    {"Operational\n===========\nAdvertise=%d", WORD(MAL_PFC_PROPERTIES, unused[1])},
    {"Enabled=%d", WORD(MAL_PFC_PROPERTIES, oper_operational_mode)},
    {"PriorityBitMap=0x%X", WORD(MAL_PFC_PROPERTIES, oper_priority_bit_map)},
    {"Willing=%d", WORD(MAL_PFC_PROPERTIES, unused[0])},
    {"Error=%d", WORD(MAL_PFC_PROPERTIES, oper_error)},
    {"Synced=%d", WORD(MAL_PFC_PROPERTIES, oper_synced)},
};

constexpr Line<MAL_QCN_PROPERTIES> kQcnLines[] = {
    {"Admin\n=====\nAdvertise=%d", WORD(MAL_QCN_PROPERTIES, admin_advertise)},
    {"Enabled=%d", WORD(MAL_QCN_PROPERTIES, admin_enabled)},
    {"CNPVBitMap=0x%X", WORD(MAL_QCN_PROPERTIES, admin_cnpv_bit_map)},
    {"ReadyBitMap=0x%X", WORD(MAL_QCN_PROPERTIES, admin_unused)},
    {"Willing=%d", WORD(MAL_QCN_PROPERTIES, admin_willing)},
};

constexpr Line<MAL_PG_PROPERTIES> kPgAdminFlags[] = {
    {"Admin\n=====\nAdvertise = %d", WORD(MAL_PG_PROPERTIES, admin_advertise)},
    {"Enabled = %d", WORD(MAL_PG_PROPERTIES, admin_enabled)},
    {"Willing = %d", WORD(MAL_PG_PROPERTIES, admin_willing)},
};

constexpr Line<MAL_PG_PROPERTIES> kPgOperFlags[] = {
    {"Operational\n===========\nAdvertise = %d", WORD(MAL_PG_PROPERTIES, oper_unused[1])},
    {"Enabled = %d", WORD(MAL_PG_PROPERTIES, oper_operational_mode)},
    {"Willing = %d", WORD(MAL_PG_PROPERTIES, oper_unused[0])},
    {"Error = %d", WORD(MAL_PG_PROPERTIES, oper_error)},
    {"Synced = %d", WORD(MAL_PG_PROPERTIES, oper_synced)},
};

constexpr Line<MAL_APP_TLV_PROPERTIES> kTlvAdminFlags[] = {
    {"Admin\n=====\nAdvertise = %d", WORD(MAL_APP_TLV_PROPERTIES, admin_advertise)},
    {"Enabled = %d", WORD(MAL_APP_TLV_PROPERTIES, admin_enabled)},
    {"Willing = %d", WORD(MAL_APP_TLV_PROPERTIES, admin_willing)},
};

constexpr Line<MAL_APP_TLV_PROPERTIES> kTlvOperFlags[] = {
    {"Operational\n===========\nAdvertise = %d", WORD(MAL_APP_TLV_PROPERTIES, unused[1])},
    {"Enabled = %d", WORD(MAL_APP_TLV_PROPERTIES, oper_operational_mode)},
    {"Willing = %d", WORD(MAL_APP_TLV_PROPERTIES, unused[0])},
    {"Error = %d", WORD(MAL_APP_TLV_PROPERTIES, oper_error)},
    {"Synced = %d", WORD(MAL_APP_TLV_PROPERTIES, oper_synced)},
};

constexpr Line<MAL_APP_TLV> kTlvEntryLines[] = {
    {"PriorityBitMap = 0x%X", WORD(MAL_APP_TLV, priority_bit_map)},
    {"ProtocolID = %d", WORD(MAL_APP_TLV, protocol_id)},
    {"ProtocolSelector = %d", WORD(MAL_APP_TLV, protocol_selector)},
};

#undef WORD

/* The eight groups of one part; PG ID is the group slot's first word. */
void WriteGroups(const MAL_PG_ENTRY (&groups)[MAL_PG_COUNT]) {
  for (int i = 0; i < MAL_PG_COUNT; ++i) {
    LogLine(LogFp, "PG %d\n=====\nBandwidth = %d", i, static_cast<int>(groups[i].bandwidth));
    LogLine(LogFp, "PG ID = %d", static_cast<int>(groups[i].unused));
    LogLine(LogFp, "PriorityMembership = 0x%X", groups[i].priority_membership);
  }
}

void WriteTlvEntry(int index, const MAL_APP_TLV& entry) {
  LogLine(LogFp, "Entry %d\n========\nOUI = %d", index, static_cast<int>(entry.oui));
  WriteLines(entry, kTlvEntryLines);
}

void WritePgAdmin(const char* title, uint32_t status, const MAL_PG_PROPERTIES& record) {
  WriteHeading("***%s***", title, status);
  WriteLines(record, kPgAdminFlags);
  WriteGroups(record.admin_pg);
}

}  // namespace

void printMALLLDP(const char* title, uint32_t status, MAL_LLDP_PROPERTIES record) {
  if (!Dumping()) return;
  WriteHeading("***%s***", title, status);
  WriteLines(record, kLldpLines);
}

void printMALDCBX(const char* title, uint32_t status, MAL_DCBX_PORT_VARS record) {
  if (!Dumping()) return;
  WriteHeading("***%s***", title, status);
  WriteLines(record, kDcbxLines);
}

void printMALPFC(const char* title, uint32_t status, MAL_PFC_PROPERTIES record) {
  if (!Dumping()) return;
  WriteHeading("***%s***", title, status);
  WriteLines(record, kPfcLines);
}

void printMALQCN(const char* title, uint32_t status, MAL_QCN_PROPERTIES record) {
  if (!Dumping()) return;
  WriteHeading("***%s***", title, status);
  WriteLines(record, kQcnLines);
}

void printMALGetProp(const char* title, uint32_t status, const MAL_PG_PROPERTIES& record) {
  if (!Dumping()) return;
  WritePgAdmin(title, status, record);
  WriteLines(record, kPgOperFlags);
  WriteGroups(record.oper_pg);
}

void printMALSetProp(const char* title, uint32_t status, const MAL_PG_PROPERTIES& record) {
  if (!Dumping()) return;
  WritePgAdmin(title, status, record);
}

void printMALTLVProp(const char* title, uint32_t status, const MAL_APP_TLV_PROPERTIES& record) {
  if (!Dumping()) return;
  WriteHeading("***%s***", title, status);
  WriteLines(record, kTlvAdminFlags);
  WriteTlvEntry(0, record.admin_tlv[0]);
  WriteLines(record, kTlvOperFlags);
  WriteTlvEntry(0, record.oper_tlv[0]);
}

void printVRKParams(const char* title, uint32_t status, VRK_FIP_PARAMS record) {
  if (!Dumping()) return;
  WriteHeading("***%s***", title, status);
  LogLine(LogFp, "version=%d", record.version);
  LogLine(LogFp, "FCMap=%s", HexBytes(record.FCMap, sizeof record.FCMap).c_str());
  LogLine(LogFp, "VLanValid=%d", record.VLanValid);
  LogLine(LogFp, "VLanId=%d\n****", record.VLanId);
}

void printVRKConnectListParams(const char* title, uint32_t status, const VRK_FCF_CONNECT_LIST& record) {
  if (!Dumping()) return;
  const VRK_FCF_CONNECT_ENTRY& entry = record.entries[0];
  WriteHeading("\n***%s***", title, status);
  LogLine(LogFp, "version=%d", record.version);
  LogLine(LogFp, "numberOfEntries=%d", record.numberOfEntries);
  LogLine(LogFp, "maxNumOfEntries=%d", record.maxNumOfEntries);
  LogLine(LogFp, "*Entry:0*");
  LogLine(LogFp, "flags=%d", entry.flags);
  LogLine(LogFp, "vlan_id=%d", entry.vlan_id);
  LogLine(LogFp, "fabric_name=%s", HexBytes(entry.fabric_name, sizeof entry.fabric_name).c_str());
  LogLine(LogFp, "switch_name=%s", HexBytes(entry.switch_name, sizeof entry.switch_name).c_str());
}

void printFCFList(const char* title, uint32_t status, const VRK_FCF_LIST* list, uint32_t slots) {
  if (!Dumping() || list == nullptr) return;
  WriteHeading("\n***%s***", title, status);
  LogLine(LogFp, "No Of Entries = %d", list->NoOfEntries);
  LogLine(LogFp, "Version = %d", list->Version);
  const uint32_t shown = list->NoOfEntries < slots ? list->NoOfEntries : slots;
  for (uint32_t i = 0; i < shown; ++i) {
    const VRK_FCF_ENTRY& entry = list->entries[i];
    LogLine(LogFp, "#Entry No %" PRIu32, i);
    LogLine(LogFp, "fabric_name=%s", HexBytes(entry.fabric_name, sizeof entry.fabric_name, ":").c_str());
    LogLine(LogFp, "switch_name=%s", HexBytes(entry.switch_name, sizeof entry.switch_name).c_str());
    LogLine(LogFp, "FCMap = %s", HexBytes(entry.FCMap, sizeof entry.FCMap).c_str());
    LogLine(LogFp, "LKA_Period = %" PRIu32, entry.LKA_Period);
    LogLine(LogFp, "Mac = %s", HexBytes(entry.Mac, sizeof entry.Mac).c_str());
    LogLine(LogFp, "Priority = %" PRIu32, entry.Priority);
    LogLine(LogFp, "State = %d", entry.State);
  }
  LogLine(LogFp, "ActiveFCFs=%d", list->ActiveFCFs);
}
