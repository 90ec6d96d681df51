/*
 * The data-centre bridging settings of a converged port: LLDP, DCBX, PFC,
 * priority groups, application TLVs and QCN, one record at a time or as
 * the whole CEE and QCN sets, with their built-in defaults. Every
 * operation finds the port's node tag, reads or writes the model's record
 * through the model access layer and converts between that record and the
 * caller's; each read is dumped to the log, each write before and after.
 */
#include "cna/port/dcb_settings.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "cna/port/record_dumps.h"
#include "fc/inventory/board_map.h"
#include "mavrik/converged.h"
#include "mavrik/dcb.h"
#include "mavrik/dcb_access.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kUnchanged = MAL_FIELD_UNCHANGED;
constexpr uint32_t kFlagUnread = 2;       // a model flag that was missing or unrecognised
constexpr uint32_t kRoceFeature = 442;    // the port carries RoCE: group 15's members are written
constexpr uint32_t kFullBandwidth = 100;  // percent
constexpr uint32_t kLowByte = 0xFF;

constexpr uint32_t kProtocolRoce = 0x8915;    // RoCE
constexpr uint32_t kProtocolRoceV2 = 0x12B7;  // RoCE v2, given RoCE's priorities

/* The port's node tag: CVN_CNA_GetPortDiscoConfigTags' statuses. */
uint32_t PortTag(HBA_NAME port, uint32_t* tag) {
  uint32_t asic = 0;
  return CVN_CNA_GetPortDiscoConfigTags(port, &asic, tag);
}

/* A caller's record that is there, and the port's node tag. */
uint32_t Resolve(const void* record, HBA_NAME port, uint32_t* tag) {
  if (record == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  return PortTag(port, tag);
}

bool Selects(uint8_t selector, std::initializer_list<uint8_t> allowed) {
  return std::find(allowed.begin(), allowed.end(), selector) != allowed.end();
}

/* A model record with its administrator Enabled, Advertise and Willing set
 * to `value`: the only fields the flag setters write. */
MAL_PG_PROPERTIES PgFlags(uint32_t value) {
  MAL_PG_PROPERTIES p{};
  p.admin_enabled = p.admin_advertise = p.admin_willing = value;
  return p;
}
MAL_APP_TLV_PROPERTIES TlvFlags(uint32_t value) {
  MAL_APP_TLV_PROPERTIES p{};
  p.admin_enabled = p.admin_advertise = p.admin_willing = value;
  return p;
}

/* One model write of `record`, dumped before (status 0) and after (with the write's status). */
template <class Record, class Dump>
uint32_t DumpedWrite(uint32_t tag, const Record& record, uint32_t (*write)(uint32_t, const Record*), Dump dump,
                     const char* before, const char* after) {
  dump(before, RM_STATUS_OK, record);
  const uint32_t status = write(tag, &record);
  dump(after, status, record);
  return status;
}

/* One model read into `record` (zeroed first), dumped with its status. */
template <class Record, class Dump>
uint32_t DumpedRead(uint32_t tag, Record* record, uint32_t (*read)(uint32_t, Record*), Dump dump, const char* title) {
  *record = {};
  const uint32_t status = read(tag, record);
  dump(title, status, *record);
  return status;
}

/* ---- priority groups ---- */

/* What a priority-group writer sends in its two writes. */
enum class PgPart { kMemberships, kBandwidths, kBoth };

/* The administrator part of `read` with the chosen part of every group
 * zeroed (first write) or taken from `memberships` / `bandwidths`. */
MAL_PG_PROPERTIES PgWrite(const MAL_PG_PROPERTIES& read, PgPart part, const uint32_t* memberships,
                          const uint32_t* bandwidths, uint32_t pg15) {
  MAL_PG_PROPERTIES w{};
  for (uint32_t n = 0; n < MAL_PG_COUNT; ++n) {
    w.admin_pg[n].priority_membership = read.admin_pg[n].priority_membership;
    w.admin_pg[n].bandwidth = read.admin_pg[n].bandwidth;
    if (part != PgPart::kBandwidths) w.admin_pg[n].priority_membership = memberships ? memberships[n] : 0;
    if (part != PgPart::kMemberships) w.admin_pg[n].bandwidth = bandwidths ? bandwidths[n] : 0;
  }
  w.admin_enabled = w.admin_advertise = w.admin_willing = kUnchanged;
  w.admin_num_pg_supported = read.admin_num_pg_supported;
  w.admin_pg15_priority_membership = pg15;
  return w;
}

/* One dumped write of the groups. */
uint32_t WritePg(uint32_t tag, const MAL_PG_PROPERTIES& w, const char* before, const char* after) {
  return DumpedWrite(tag, w, MAL_SetPGPriorities, printMALSetProp, before, after);
}

bool IsRoce(HBA_NAME port) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(port, kRoceFeature, &answer) == RM_STATUS_OK && answer == 1;
}

constexpr uint32_t kNoBandwidthLimit = 255;  // a group's share that sets no limit

/* `value`, or `current` where it holds the unchanged marker. */
uint32_t Kept(uint32_t value, uint32_t current) { return value == kUnchanged ? current : value; }

/* The groups' shares and memberships a write leaves, checked before
 * anything is written: each share 0-100 (or no limit), their sum at most
 * 100, each membership 8 bits, no priority in two of groups 0-7. The back
 * end would refuse a share total only half way through the groups, after
 * the first write zeroed them. */
bool PgWriteFits(const MAL_PG_PROPERTIES& w) {
  uint32_t total = 0, claimed = 0;
  for (uint32_t n = 0; n < MAL_PG_COUNT; ++n) {
    const uint32_t share = w.admin_pg[n].bandwidth;
    const uint32_t members = w.admin_pg[n].priority_membership;
    if (share != kNoBandwidthLimit) {
      if (share > kFullBandwidth) return false;
      total += share;
    }
    if (members > kLowByte || (members & claimed) != 0) return false;
    claimed |= members;
  }
  return total <= kFullBandwidth;
}

/* The second write with every kept value taken from `read`: the first
 * write has already zeroed what the model would otherwise keep. */
MAL_PG_PROPERTIES Resolved(MAL_PG_PROPERTIES w, const MAL_PG_PROPERTIES& read) {
  for (uint32_t n = 0; n < MAL_PG_COUNT; ++n) {
    w.admin_pg[n].priority_membership = Kept(w.admin_pg[n].priority_membership, read.admin_pg[n].priority_membership);
    w.admin_pg[n].bandwidth = Kept(w.admin_pg[n].bandwidth, read.admin_pg[n].bandwidth);
  }
  return w;
}

/* Group 15 keeps the members read before that no other group now claims:
 * its property only ever adds priorities, so the read value written back
 * whole would pull the moved ones back into it. */
uint32_t Pg15Left(const MAL_PG_PROPERTIES& w, uint32_t readPg15) {
  uint32_t claimed = 0;
  for (uint32_t n = 0; n < MAL_PG_COUNT; ++n) claimed |= w.admin_pg[n].priority_membership;
  return readPg15 & ~claimed;
}

/* The two writes: the first clears the way, the second sets the groups.
 * Return: the first failing write's status, else 0. */
uint32_t WritePgTwice(uint32_t tag, const MAL_PG_PROPERTIES& first, const MAL_PG_PROPERTIES& second,
                      const char* before, const char* after) {
  if (const uint32_t st = WritePg(tag, first, before, after); st != RM_STATUS_OK) return st;
  return WritePg(tag, second, before, after);
}

/* The three array writers: read, check, then zero the part, then write it. */
uint32_t WritePgArray(HBA_NAME port, const uint32_t* values, PgPart part, bool extended) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(values, port, &tag); st != RM_STATUS_OK) return st;
  const bool bandwidths = part == PgPart::kBandwidths;
  MAL_PG_PROPERTIES read;
  const uint32_t st =
      DumpedRead(tag, &read, MAL_GetPGProperties, printMALGetProp, bandwidths ? "Get PGBandwidth" : "Get PGPriority");
  if (st != RM_STATUS_OK) return st;
  const char* before = bandwidths ? "Before Set PGBandwidth" : "Before Set PGPriority";
  const char* after = bandwidths ? "After Set PGBandwidth" : "After Set PGPriority";
  const uint32_t readPg15 = read.admin_pg15_priority_membership;
  if (bandwidths) {
    const MAL_PG_PROPERTIES second = Resolved(PgWrite(read, part, nullptr, values, readPg15), read);
    if (!PgWriteFits(second)) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
    return WritePgTwice(tag, PgWrite(read, part, nullptr, nullptr, readPg15), second, before, after);
  }
  MAL_PG_PROPERTIES second = Resolved(PgWrite(read, part, values, nullptr, kUnchanged), read);
  uint32_t pg15 = Pg15Left(second, readPg15);
  if (extended) pg15 = IsRoce(port) ? values[MAL_PG_COUNT] : kUnchanged;
  second.admin_pg15_priority_membership = pg15;
  if (!PgWriteFits(second)) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return WritePgTwice(tag, PgWrite(read, part, nullptr, nullptr, 0), second, before, after);
}

/* Reads the groups' memberships or bandwidths of one setting. */
uint32_t ReadPgArray(HBA_NAME port, uint32_t* values, uint8_t selector, bool bandwidths) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(values, port, &tag); st != RM_STATUS_OK) return st;
  if (selector == RM_CNA_SELECT_PEER) {
    std::fill_n(values, MAL_PG_COUNT, 0u);
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
  if (!Selects(selector, {RM_CNA_SELECT_OPERATIONAL, RM_CNA_SELECT_ADMINISTRATOR}))
    return bandwidths ? RM_STATUS_ERROR_PARAM_VALUE_INVALID : RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PG_PROPERTIES read;
  const uint32_t st =
      DumpedRead(tag, &read, MAL_GetPGProperties, printMALGetProp, bandwidths ? "Get PGBandwidth" : "Get PGPriority");
  if (st != RM_STATUS_OK) return st;
  const MAL_PG_ENTRY* groups = selector == RM_CNA_SELECT_ADMINISTRATOR ? read.admin_pg : read.oper_pg;
  for (uint32_t n = 0; n < MAL_PG_COUNT; ++n)
    values[n] = bandwidths ? groups[n].bandwidth : groups[n].priority_membership;
  return RM_STATUS_OK;
}

/* The operational groups of a second-generation ASIC from its TLVs: each
 * group whose membership is the bit map W of operational TLV 0 keeps it
 * with its bandwidth b; its neighbour (the group before it, or group 1 for
 * group 0) gets W with the low byte inverted and 100 - b. */
void GroupsFromTlv(const MAL_PG_PROPERTIES& read, uint32_t w, RM_CNA_PG_SETTING* s) {
  for (uint32_t i = 0; i < MAL_PG_COUNT; ++i) {
    if (read.oper_pg[i].priority_membership != w) continue;
    const uint32_t b = read.oper_pg[i].bandwidth;
    const uint32_t neighbour = i == 0 ? 1 : i - 1;
    s->PriorityMembership[i] = w;
    s->Bandwidth[i] = b;
    s->PriorityMembership[neighbour] = w ^ kLowByte;
    s->Bandwidth[neighbour] = kFullBandwidth - b;
    i = std::max(i, neighbour);  // resume after both
  }
}

/* ---- application TLVs ---- */

/* An entry of a caller's table that is in use: ProtocolID 0 marks a slot
 * left empty (a table read back holds each entry at its slot). */
bool InUse(const RM_CNA_APP_TLV_ENTRY& e) { return e.ProtocolID != 0; }

/* RoCE v2 carries RoCE's priorities. */
void ShareRocePriorities(RM_CNA_APP_TLV* t) {
  RM_CNA_APP_TLV_ENTRY* first = t->Entries;
  RM_CNA_APP_TLV_ENTRY* end = t->Entries + RM_CNA_APP_TLV_COUNT;
  auto roce = std::find_if(first, end, [](const auto& e) { return InUse(e) && e.ProtocolID == kProtocolRoce; });
  auto roceV2 = std::find_if(first, end, [](const auto& e) { return InUse(e) && e.ProtocolID == kProtocolRoceV2; });
  if (roce != end && roceV2 != end) roceV2->PriorityBitMap = roce->PriorityBitMap;
}

/* Whether the caller's table holds, slot by slot, what the adapter holds. */
bool SameTlvs(const RM_CNA_APP_TLV& t, const MAL_APP_TLV (&held)[MAL_APP_TLV_COUNT]) {
  for (uint32_t n = 0; n < RM_CNA_APP_TLV_COUNT; ++n) {
    const RM_CNA_APP_TLV_ENTRY& e = t.Entries[n];
    const MAL_APP_TLV& h = held[n];
    if (!InUse(e) && h.protocol_id == 0) continue;
    if (e.ProtocolSelector != h.protocol_selector || e.ProtocolID != h.protocol_id || e.OUI != h.oui ||
        e.PriorityBitMap != h.priority_bit_map)
      return false;
  }
  return true;
}

/* Adds the entries in use of `entries`, in slot order; the first failing add's status. */
template <class Entry, class Fields>
uint32_t AddTlvs(uint32_t tag, const Entry (&entries)[MAL_APP_TLV_COUNT], Fields fields) {
  for (const Entry& e : entries) {
    MAL_APP_TLV add = fields(e);
    if (add.protocol_id == 0) continue;
    if (const uint32_t st = MAL_AddAppTlv(tag, &add); st != RM_STATUS_OK) return st;
  }
  return RM_STATUS_OK;
}

MAL_APP_TLV AsModelTlv(const RM_CNA_APP_TLV_ENTRY& e) {
  MAL_APP_TLV add{};
  add.protocol_selector = e.ProtocolSelector;
  add.protocol_id = e.ProtocolID;
  add.priority_bit_map = e.PriorityBitMap;
  return add;
}

/* The administrator TLVs, dumped as "Get TLV". */
uint32_t ReadTlvs(uint32_t tag, MAL_APP_TLV_PROPERTIES* read) {
  return DumpedRead(tag, read, MAL_GetAppTlvProperties, printMALTLVProp, "Get TLV");
}

/* ---- defaults ---- */

enum : uint32_t { kIscsi = 0x1, kFcoe = 0x2, kRoce = 0x4 };

/* The class of an application TLV and the priority bit map it gets. */
struct TlvClass {
  uint32_t selector;     // 0: any
  uint32_t protocolId;   // 0: any
  uint32_t klass;
  uint32_t bitmap;
};
constexpr TlvClass kTlvClasses[] = {
    {1, 0, kIscsi, 0x10},               // iSCSI by its selector
    {0, 0x8906, kFcoe, 0x08},           // FCoE
    {0, 0x8914, kFcoe, 0x08},           // FIP
    {0, kProtocolRoce, kRoce, 0x20},    // RoCE
    {0, kProtocolRoceV2, kRoce, 0x20},  // RoCE v2
};

const TlvClass* ClassOf(const MAL_APP_TLV& t) {
  for (const TlvClass& c : kTlvClasses)
    if ((c.selector == 0 || c.selector == t.protocol_selector) && (c.protocolId == 0 || c.protocolId == t.protocol_id))
      return &c;
  return nullptr;
}

/* The default groups by the classes found; RoCE counts only without iSCSI and FCoE. */
struct PgDefault {
  uint32_t classes;
  uint32_t bandwidth[3];   // PG0 to PG2
  uint32_t membership[3];
  uint32_t pg15;
};
constexpr PgDefault kPgDefaults[] = {
    {kIscsi | kFcoe, {20, 40, 40}, {0xE7, 0x10, 0x08}, 0},
    {kIscsi, {50, 50, 0}, {0xEF, 0x10, 0}, 0},
    {kFcoe, {50, 50, 0}, {0xF7, 0x08, 0}, 0},
    {kRoce, {100, 0, 0}, {0xDF, 0, 0}, 0x20},
    {0, {0, 0, 0}, {0, 0, 0}, 0},
};

const PgDefault& PgDefaultFor(uint32_t classes) {
  if ((classes & (kIscsi | kFcoe)) != 0) classes &= ~kRoce;
  for (const PgDefault& d : kPgDefaults)
    if (d.classes == classes) return d;
  return kPgDefaults[std::size(kPgDefaults) - 1];
}

void SetOn(uint32_t* enabled, uint32_t* willing, uint32_t* advertise) { *enabled = *willing = *advertise = 1; }

}  // namespace

/* ---- the built-in defaults ---- */

uint32_t GetCeeDefaultParams(HBA_NAME port, RM_CNA_CEE_PARAMS* params) {
  if (params == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *params = {};
  uint32_t tag = 0;
  if (const uint32_t st = PortTag(port, &tag); st != RM_STATUS_OK) return st;
  MAL_APP_TLV_PROPERTIES read{};
  if (const uint32_t st = ReadTlvs(tag, &read); st != RM_STATUS_OK) return st;
  *params = {};
  RM_CNA_CEE_PARAMS& p = *params;
  p.Lldp.TxState = 1;
  p.Lldp.RxState = 1;
  p.Lldp.PortDescriptionTLV = 0;
  p.Lldp.SystemDescriptionTLV = 1;
  p.Lldp.SystemNameTLV = 0;
  p.Lldp.SystemCapabilitiesTLV = 1;
  p.Dcbx.DCBXState = 1;
  p.Dcbx.DCBXMode = 1;

  p.AdminTlv.RecordType = RM_CNA_RECORD_APP_TLV;
  SetOn(&p.AdminTlv.Enabled, &p.AdminTlv.Willing, &p.AdminTlv.Advertise);
  uint32_t classes = 0;
  for (uint32_t n = 0; n < MAL_APP_TLV_COUNT; ++n) {
    const MAL_APP_TLV& t = read.admin_tlv[n];
    if (t.protocol_id == 0) continue;
    const TlvClass* c = ClassOf(t);
    if (c == nullptr) continue;
    classes |= c->klass;
    p.AdminTlv.Entries[n].ProtocolSelector = t.protocol_selector;
    p.AdminTlv.Entries[n].ProtocolID = t.protocol_id;
    p.AdminTlv.Entries[n].PriorityBitMap = c->bitmap;
  }

  SetOn(&p.AdminPfc.Enabled, &p.AdminPfc.Willing, &p.AdminPfc.Advertise);
  for (const TlvClass& c : kTlvClasses)
    if ((classes & c.klass) != 0) p.AdminPfc.PriorityBitMap |= c.bitmap;

  p.AdminPg.RecordType = RM_CNA_RECORD_PG;
  SetOn(&p.AdminPg.Enabled, &p.AdminPg.Willing, &p.AdminPg.Advertise);
  const PgDefault& d = PgDefaultFor(classes);
  for (size_t g = 0; g < std::size(d.bandwidth); ++g) {
    p.AdminPg.Bandwidth[g] = d.bandwidth[g];
    p.AdminPg.PriorityMembership[g] = d.membership[g];
  }
  p.AdminPg.PG15PriorityMembership = d.pg15;
  return RM_STATUS_OK;
}

uint32_t GetQCNDefaultParams(HBA_NAME port, RM_CNA_QCN_PARAMS* params) {
  if (params == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *params = {};
  uint32_t tag = 0;
  if (const uint32_t st = PortTag(port, &tag); st != RM_STATUS_OK) return st;
  MAL_APP_TLV_PROPERTIES read{};
  if (const uint32_t st = ReadTlvs(tag, &read); st != RM_STATUS_OK) return st;
  RM_CNA_QCN& admin = params->Administrator;
  admin.RecordType = RM_CNA_RECORD_QCN;
  const bool roce = std::any_of(std::begin(read.admin_tlv), std::end(read.admin_tlv),
                                [](const MAL_APP_TLV& t) { return t.protocol_id == kProtocolRoce; });
  admin.Enabled = admin.Willing = admin.Advertise = roce ? 1 : 0;
  return RM_STATUS_OK;
}

extern "C" {

/* ---- node tags ---- */

uint32_t CVN_CNA_GetPortDiscoConfigTags(HBA_NAME port, uint32_t* asicTag, uint32_t* portTag) {
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  return CvnGetCNAPortDiscoConfigTags(port, asicTag, portTag);
}

uint32_t CVN_CNA_GetTags(HBA_NAME port, int32_t* asicTag, uint32_t* physicalHbaTag, uint32_t* logicalHbaTag,
                         uint32_t* logicalIndex) {
  if (CvnGetBoardNumber(&port) < 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  uint32_t converged = 0;
  if (_IntGetHBAFeature(port, FEATURE_TAG_IS_MW, &converged) != RM_STATUS_OK || converged != 1)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return CvnGetCNATags(port, reinterpret_cast<uint32_t*>(asicTag), physicalHbaTag, logicalHbaTag, logicalIndex);
}

/* ---- LLDP ---- */

uint32_t CVN_CNA_GetLldp(HBA_NAME port, RM_CNA_LLDP* lldp) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(lldp, port, &tag); st != RM_STATUS_OK) return st;
  MAL_LLDP_PROPERTIES m;
  const uint32_t st = DumpedRead(tag, &m, MAL_GetLldpProperties, printMALLLDP, "Get MAL LLDP");
  if (st != RM_STATUS_OK) return st;
  *lldp = {};
  lldp->TxState = m.tx_state;
  lldp->RxState = m.rx_state;
  lldp->PortDescriptionTLV = m.port_description_tlv;
  lldp->SystemDescriptionTLV = m.system_description_tlv;
  lldp->SystemNameTLV = m.system_name_tlv;
  lldp->SystemCapabilitiesTLV = m.system_capabilities_tlv;
  return RM_STATUS_OK;
}

uint32_t CVN_CNA_SetLldp(HBA_NAME port, const RM_CNA_LLDP* lldp) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(lldp, port, &tag); st != RM_STATUS_OK) return st;
  MAL_LLDP_PROPERTIES m{};
  m.tx_state = lldp->TxState;
  m.rx_state = lldp->RxState;
  m.port_description_tlv = lldp->PortDescriptionTLV;
  m.system_description_tlv = lldp->SystemDescriptionTLV;
  m.system_name_tlv = lldp->SystemNameTLV;
  m.system_capabilities_tlv = lldp->SystemCapabilitiesTLV;
  return DumpedWrite(tag, m, MAL_SetLldpProperties, printMALLLDP, "Before Set MAL LLDP", "After Set MAL LLDP");
}

/* ---- DCBX ---- */

uint32_t CVN_CNA_GetDcbxPortVars(HBA_NAME port, RM_CNA_DCBX_PORT_VARS* vars) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(vars, port, &tag); st != RM_STATUS_OK) return st;
  MAL_DCBX_PORT_VARS m;
  const uint32_t st = DumpedRead(tag, &m, MAL_GetDcbxPortVars, printMALDCBX, "Get MAL DCBX");
  if (st != RM_STATUS_OK) return st;
  *vars = {};
  vars->DCBXState = static_cast<int32_t>(m.dcbx_state);
  vars->OperatingVersion = static_cast<uint32_t>(m.operating_version);
  vars->MaxVersion = static_cast<uint32_t>(m.max_version);
  vars->DCBXMode = m.dcbx_mode;
  if (m.dcbx_state == kFlagUnread) {
    vars->DCBXState = -1;
    return RM_STATUS_ERROR_DCB_NOT_AVAILABLE;
  }
  return RM_STATUS_OK;
}

uint32_t CVN_CNA_SetDcbxPortVars(HBA_NAME port, const RM_CNA_DCBX_PORT_VARS* vars) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(vars, port, &tag); st != RM_STATUS_OK) return st;
  /* A mode read as neither CEE nor CIN (the automatic ones) is written back
   * as it is: left unchanged. Anything else the model cannot express is
   * refused before a first write. */
  const uint32_t mode = vars->DCBXMode == kFlagUnread ? kUnchanged : vars->DCBXMode;
  const uint32_t state = static_cast<uint32_t>(vars->DCBXState);
  if ((mode > 1 && mode != kUnchanged) || (state > 1 && state != kUnchanged))
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  if (vars->DCBXState == 1) {  // DCBX on: the groups and TLVs it negotiates go on first
    const MAL_PG_PROPERTIES pg = PgFlags(1);
    MAL_SetPGProperties(tag, &pg);
    const MAL_APP_TLV_PROPERTIES tlv = TlvFlags(1);
    MAL_SetAppTlvProperties(tag, &tlv);
  }
  MAL_DCBX_PORT_VARS m{};
  m.dcbx_mode = mode;
  m.dcbx_state = state;
  return DumpedWrite(tag, m, MAL_SetDcbxPortVars, printMALDCBX, "Before Set MAL DCBX", "After Set MAL DCBX");
}

/* ---- PFC ---- */

uint32_t CVN_CNA_GetPFC(HBA_NAME port, RM_CNA_PFC* pfc, uint8_t selector) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(pfc, port, &tag); st != RM_STATUS_OK) return st;
  MAL_PFC_PROPERTIES m;
  const uint32_t st = DumpedRead(tag, &m, MAL_GetPfcProperties, printMALPFC, "Get PFC");
  if (st != RM_STATUS_OK) return st;
  *pfc = {};
  if (selector == RM_CNA_SELECT_ADMINISTRATOR) {
    pfc->PriorityBitMap = m.admin_priority_bit_map;
    pfc->Enabled = m.admin_enabled;
    pfc->Willing = m.admin_willing;
    pfc->Advertise = m.admin_advertise;
    return RM_STATUS_OK;
  }
  if (selector == RM_CNA_SELECT_OPERATIONAL) {
    pfc->PriorityBitMap = m.oper_priority_bit_map;
    pfc->Enabled = m.oper_operational_mode;
    pfc->Error = m.oper_error;
    pfc->Synced = m.oper_synced;
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_INVALID_ARGUMENT;
}

uint32_t CVN_CNA_SetPFC(HBA_NAME port, const RM_CNA_PFC* pfc) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(pfc, port, &tag); st != RM_STATUS_OK) return st;
  if (pfc->Enabled > 1 && pfc->Enabled != kUnchanged) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  MAL_PFC_PROPERTIES read;
  const bool haveRead = DumpedRead(tag, &read, MAL_GetPfcProperties, printMALPFC, "Get PFC") == RM_STATUS_OK;
  MAL_PFC_PROPERTIES m{};
  m.admin_priority_bit_map = pfc->PriorityBitMap;
  m.admin_enabled = m.admin_advertise = m.admin_willing = pfc->Enabled;
  const uint32_t status = DumpedWrite(tag, m, MAL_SetPfcProperties, printMALPFC, "Before Set PFC", "After Set PFC");
  if (status != RM_STATUS_OK && haveRead) {
    /* The bit map goes first: a flag refused after it would leave the
     * port half set, so the setting read goes back. */
    MAL_PFC_PROPERTIES back{};
    back.admin_priority_bit_map = read.admin_priority_bit_map;
    back.admin_enabled = read.admin_enabled > 1 ? kUnchanged : read.admin_enabled;
    back.admin_advertise = read.admin_advertise > 1 ? kUnchanged : read.admin_advertise;
    back.admin_willing = read.admin_willing > 1 ? kUnchanged : read.admin_willing;
    MAL_SetPfcProperties(tag, &back);
  }
  return status;
}

/* ---- priority groups ---- */

uint32_t CVN_CNA_GetPGPriorityBitmaps(HBA_NAME port, uint32_t* bitmaps, uint8_t selector) {
  return ReadPgArray(port, bitmaps, selector, false);
}

uint32_t CVN_CNA_GetPGBandwidth(HBA_NAME port, uint32_t* bandwidths, uint8_t selector) {
  return ReadPgArray(port, bandwidths, selector, true);
}

uint32_t CVN_CNA_SetPGPriorityBitmaps(HBA_NAME port, const uint32_t* bitmaps) {
  return WritePgArray(port, bitmaps, PgPart::kMemberships, false);
}

uint32_t CVN_CNA_SetPGPriorityBitmapsExt(HBA_NAME port, const uint32_t* bitmaps) {
  return WritePgArray(port, bitmaps, PgPart::kMemberships, true);
}

uint32_t CVN_CNA_SetPGBandwidth(HBA_NAME port, const uint32_t* bandwidths) {
  return WritePgArray(port, bandwidths, PgPart::kBandwidths, false);
}

uint32_t CVN_CNA_GetPGSetting(HBA_NAME port, RM_CNA_PG_SETTING* s, uint8_t selector) {
  if (s == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (!Selects(selector, {RM_CNA_SELECT_OPERATIONAL, RM_CNA_SELECT_ADMINISTRATOR}))
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  RM_CNA_DCBX_PORT_VARS dcbx{};
  const bool dcbxDisabled = CVN_CNA_GetDcbxPortVars(port, &dcbx) == RM_STATUS_OK && dcbx.DCBXState == 0;
  uint32_t tag = 0;
  if (const uint32_t st = PortTag(port, &tag); st != RM_STATUS_OK) return st;
  const bool secondGeneration = CvnIsVG2(port) == 1;
  MAL_PG_PROPERTIES read;
  const uint32_t st = DumpedRead(tag, &read, MAL_GetPGProperties, printMALGetProp, "Get PG Setting");
  if (st != RM_STATUS_OK) return st;

  const bool admin = selector == RM_CNA_SELECT_ADMINISTRATOR;
  const MAL_PG_ENTRY* groups = admin ? read.admin_pg : read.oper_pg;
  const uint32_t pg15 = admin ? read.admin_pg15_priority_membership : read.oper_pg15_priority_membership;
  const auto inUse = std::count_if(read.oper_pg, read.oper_pg + MAL_PG_COUNT,
                                   [](const MAL_PG_ENTRY& g) { return g.priority_membership != 0; });
  const bool fromTlv = !admin && secondGeneration && !dcbxDisabled && inUse != 2;
  MAL_APP_TLV_PROPERTIES tlv{};
  if (fromTlv) {
    if (const uint32_t tst = ReadTlvs(tag, &tlv); tst != RM_STATUS_OK) {
      s->PG15PriorityMembership = pg15;
      return tst;
    }
  }
  s->RecordType = RM_CNA_RECORD_PG;
  s->Enabled = admin ? read.admin_enabled : read.oper_operational_mode;
  s->Willing = admin ? read.admin_willing : 0;
  s->Advertise = admin ? read.admin_advertise : 0;
  s->Error = read.oper_error;
  s->Synced = read.oper_synced;
  s->NumPGSupported = admin ? read.admin_num_pg_supported : read.oper_num_pg_supported;
  if (fromTlv) {
    GroupsFromTlv(read, tlv.oper_tlv[0].priority_bit_map, s);
  } else {
    for (uint32_t n = 0; n < MAL_PG_COUNT; ++n) {
      s->Bandwidth[n] = groups[n].bandwidth;
      s->PriorityMembership[n] = groups[n].priority_membership;
    }
  }
  s->PG15PriorityMembership = pg15;
  return RM_STATUS_OK;
}

uint32_t CVN_CNA_SetPGSetting(HBA_NAME port, const RM_CNA_PG_SETTING* s) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(s, port, &tag); st != RM_STATUS_OK) return st;
  const MAL_PG_PROPERTIES none{};
  const uint32_t pg15 = IsRoce(port) ? s->PG15PriorityMembership : kUnchanged;
  MAL_PG_PROPERTIES second = PgWrite(none, PgPart::kBoth, s->PriorityMembership, s->Bandwidth, pg15);
  /* A value kept is the group's value before the first write zeroes it. */
  const bool keeps = std::any_of(std::begin(second.admin_pg), std::end(second.admin_pg), [](const MAL_PG_ENTRY& g) {
    return g.priority_membership == kUnchanged || g.bandwidth == kUnchanged;
  });
  if (keeps) {
    MAL_PG_PROPERTIES read;
    if (const uint32_t st = DumpedRead(tag, &read, MAL_GetPGProperties, printMALGetProp, "Get PG Setting");
        st != RM_STATUS_OK)
      return st;
    second = Resolved(second, read);
  }
  if (!PgWriteFits(second)) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  uint32_t result = WritePgTwice(tag, PgWrite(none, PgPart::kBoth, nullptr, nullptr, kUnchanged), second,
                                 "Before Set PG Setting", "After Set PG Setting");
  const MAL_PG_PROPERTIES on = PgFlags(1);
  if (const uint32_t st = MAL_SetPGProperties(tag, &on); st != RM_STATUS_OK) result = st;
  return result;
}

/* ---- application TLVs ---- */

uint32_t CVN_CNA_GetTLV(HBA_NAME port, RM_CNA_APP_TLV* t, uint8_t selector) {
  if (t == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (!Selects(selector, {RM_CNA_SELECT_OPERATIONAL, RM_CNA_SELECT_ADMINISTRATOR}))
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  uint32_t tag = 0;
  if (const uint32_t st = PortTag(port, &tag); st != RM_STATUS_OK) return st;
  MAL_APP_TLV_PROPERTIES m{};
  if (const uint32_t st = ReadTlvs(tag, &m); st != RM_STATUS_OK) return st;
  const bool admin = selector == RM_CNA_SELECT_ADMINISTRATOR;
  t->RecordType = RM_CNA_RECORD_APP_TLV;
  if (admin) {
    t->Enabled = m.admin_enabled;
    t->Willing = m.admin_willing;
    t->Advertise = m.admin_advertise;
  } else {
    t->Enabled = m.oper_operational_mode;
    t->Willing = 0;
    t->Advertise = 0;
    t->Error = m.oper_error;
    t->Synced = m.oper_synced;
  }
  const MAL_APP_TLV* from = admin ? m.admin_tlv : m.oper_tlv;
  for (uint32_t n = 0; n < RM_CNA_APP_TLV_COUNT; ++n) {
    t->Entries[n].ProtocolSelector = from[n].protocol_selector;
    t->Entries[n].ProtocolID = from[n].protocol_id;
    t->Entries[n].OUI = from[n].oui;
    t->Entries[n].PriorityBitMap = from[n].priority_bit_map;
  }
  return RM_STATUS_OK;
}

uint32_t CVN_CNA_SetTLV(HBA_NAME port, RM_CNA_APP_TLV* t) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(t, port, &tag); st != RM_STATUS_OK) return st;
  const MAL_APP_TLV_PROPERTIES on = TlvFlags(1);
  uint32_t status = DumpedWrite(tag, on, MAL_SetAppTlvProperties, printMALTLVProp, "Before SetAppTlvProperties",
                                "After SetAppTlvProperties");
  /* The adapter's TLVs are only replaced once the setting took: a failure
   * here must not leave the port without any. */
  if (status != RM_STATUS_OK) return status;
  MAL_APP_TLV_PROPERTIES held{};
  const bool haveHeld = ReadTlvs(tag, &held) == RM_STATUS_OK;
  ShareRocePriorities(t);
  /* The table the adapter already holds is not rewritten: the re-adds
   * would move entries to the lowest slots and give them the default OUI. */
  if (haveHeld && SameTlvs(*t, held.admin_tlv)) return RM_STATUS_OK;
  /* Adds take the first free slot: a failed delete leaves entries that the
   * adds would only join, so no add follows it. */
  status = MAL_DelAppTlv(tag);
  if (status == RM_STATUS_OK) status = AddTlvs(tag, t->Entries, AsModelTlv);
  if (status != RM_STATUS_OK && haveHeld) {
    /* Whatever failed, the adapter gets back the entries it held. */
    MAL_DelAppTlv(tag);
    AddTlvs(tag, held.admin_tlv, [](const MAL_APP_TLV& e) { return e; });
  }
  return status;
}

/* ---- QCN ---- */

uint32_t CVN_CNA_GetQCNSetting(HBA_NAME port, RM_CNA_QCN* q, uint8_t selector) {
  if (q == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (!Selects(selector, {RM_CNA_SELECT_OPERATIONAL, RM_CNA_SELECT_ADMINISTRATOR, RM_CNA_SELECT_PEER}))
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  RM_CNA_DCBX_PORT_VARS dcbx{};
  CVN_CNA_GetDcbxPortVars(port, &dcbx);
  uint32_t tag = 0;
  if (const uint32_t st = PortTag(port, &tag); st != RM_STATUS_OK) return st;
  MAL_QCN_PROPERTIES m{};
  if (const uint32_t st = MAL_GetQCNProperties(tag, &m); st != RM_STATUS_OK) return st;
  q->reserved0 = 0;
  q->RecordType = RM_CNA_RECORD_QCN;
  switch (selector) {
    case RM_CNA_SELECT_ADMINISTRATOR:
      q->Enabled = m.admin_enabled;
      q->Willing = m.admin_willing;
      q->Advertise = m.admin_advertise;
      q->CNPVBitMap = m.admin_cnpv_bit_map;
      break;
    case RM_CNA_SELECT_OPERATIONAL:
      q->Enabled = m.oper_operational_mode;
      q->Error = m.oper_error;
      q->Synced = m.oper_synced;
      q->CNPVBitMap = m.oper_cnpv_bit_map;
      q->ReadyBitMap = m.oper_ready_bit_map;
      break;
    default:
      q->Enabled = m.peer_enabled;
      q->Advertise = m.peer_advertise;
      q->Error = m.peer_error;
      q->CNPVBitMap = m.peer_cnpv_bit_map;
      q->ReadyBitMap = m.peer_ready_bit_map;
      q->Willing = 0;
      break;
  }
  return RM_STATUS_OK;
}

uint32_t CVN_CNA_SetQCNSetting(HBA_NAME port, const RM_CNA_QCN* q) {
  uint32_t tag = 0;
  if (const uint32_t st = Resolve(q, port, &tag); st != RM_STATUS_OK) return st;
  MAL_QCN_PROPERTIES m{};
  m.admin_advertise = q->Advertise;
  m.admin_enabled = q->Enabled;
  m.admin_willing = q->Willing;
  return DumpedWrite(tag, m, MAL_SetQCNProperties, printMALQCN, "Before Set QCN Setting", "After Set QCN Setting");
}

uint32_t CVN_CNA_GetQCNParams(HBA_NAME port, RM_CNA_QCN_PARAMS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (p->UseDefaults == 1) return GetQCNDefaultParams(port, p);
  uint32_t result = RM_STATUS_OK;
  for (const auto& [record, selector] : {std::pair{&p->Administrator, RM_CNA_SELECT_ADMINISTRATOR},
                                         std::pair{&p->Operational, RM_CNA_SELECT_OPERATIONAL},
                                         std::pair{&p->Peer, RM_CNA_SELECT_PEER}})
    if (const uint32_t st = CVN_CNA_GetQCNSetting(port, record, static_cast<uint8_t>(selector)); st != RM_STATUS_OK)
      result = st;
  p->Valid = 1;
  return result;
}

uint32_t CVN_CNA_SetQCNParams(HBA_NAME port, const RM_CNA_QCN* q) {
  if (q == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return CVN_CNA_SetQCNSetting(port, q);
}

/* ---- the CEE set ---- */

uint32_t CVN_CNA_GetCEEParams(HBA_NAME port, RM_CNA_CEE_PARAMS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (p->UseDefaults == 1) return GetCeeDefaultParams(port, p);
  const uint32_t dcbx = CVN_CNA_GetDcbxPortVars(port, &p->Dcbx);
  if (dcbx == RM_STATUS_ERROR_DCB_NOT_AVAILABLE) return dcbx;
  const uint32_t statuses[] = {
      CVN_CNA_GetLldp(port, &p->Lldp),
      CVN_CNA_GetPFC(port, &p->AdminPfc, RM_CNA_SELECT_ADMINISTRATOR),
      CVN_CNA_GetPFC(port, &p->OperPfc, RM_CNA_SELECT_OPERATIONAL),
      CVN_CNA_GetPGSetting(port, &p->AdminPg, RM_CNA_SELECT_ADMINISTRATOR),
      CVN_CNA_GetPGSetting(port, &p->OperPg, RM_CNA_SELECT_OPERATIONAL),
      CVN_CNA_GetTLV(port, &p->AdminTlv, RM_CNA_SELECT_ADMINISTRATOR),
      CVN_CNA_GetTLV(port, &p->OperTlv, RM_CNA_SELECT_OPERATIONAL),
  };
  uint32_t result = dcbx;
  for (const uint32_t st : statuses)
    if (st != RM_STATUS_OK) result = st;
  return result;
}

uint32_t CVN_CNA_SetCEEParams(HBA_NAME port, const RM_CNA_CEE_PARAMS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  RM_CNA_APP_TLV tlv = p->AdminTlv;  // the TLV writer adjusts its table; the caller's set stays as given
  const uint32_t lldp = CVN_CNA_SetLldp(port, &p->Lldp);
  const uint32_t dcbx = CVN_CNA_SetDcbxPortVars(port, &p->Dcbx);
  const uint32_t pfc = CVN_CNA_SetPFC(port, &p->AdminPfc);
  const uint32_t pg = CVN_CNA_SetPGSetting(port, &p->AdminPg);
  const uint32_t tlvs = CVN_CNA_SetTLV(port, &tlv);
  for (const uint32_t st : {tlvs, pg, pfc, dcbx, lldp})
    if (st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

}  // extern "C"
