/*
 * The log dumps of the DCB and FCoE records: their lines, what they leave
 * out, and silence while LOG_MODE bit 0x2 is clear.
 */
#include "cna/port/record_dumps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mal_fixture.h"

namespace {

// Fills records with telling values, runs their print functions while a CapturedLog stands, and
// compares the text it caught. The capture takes the log mode and is built before the print calls,
// because bit 0x2 decides whether they write. Short dumps are split by Lines and compared whole,
// so a missing, extra or moved line fails; longer ones are checked by line index or by substring.
// Many values are picked so that decimal and hexadecimal, or signed and unsigned, printing would
// give different text.
constexpr uint32_t kDumps = 0x2;

/* The log's lines after the leading line break of each message. */
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= lets a text that ends in a line break yield a last empty line: "a\n" gives "a" and "".
  // The loop leaves through the break, once no further line break is found.
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Drops one empty line at most, so "\n\nA" still gives "" and "A" and an extra blank line stays
  // visible to the caller. Empty text gives an empty vector.
  if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  return lines;
}

// The list pointer handed back points into the returned memory, so the caller must keep the return
// value for as long as it uses the list.
std::unique_ptr<uint8_t[]> FcfList(uint16_t entries, uint16_t active, VRK_FCF_LIST** list) {
  // Header and entries share one block, so the size counts from the offset of the entries. A count
  // of 0 still gets room for one entry.
  const size_t bytes = offsetof(VRK_FCF_LIST, entries) + sizeof(VRK_FCF_ENTRY) * (entries == 0 ? 1 : entries);
  // make_unique zeroes the array, so fields a case leaves alone print as 0.
  auto memory = std::make_unique<uint8_t[]>(bytes);
  *list = reinterpret_cast<VRK_FCF_LIST*>(memory.get());
  (*list)->Version = 1;
  (*list)->NoOfEntries = entries;
  (*list)->ActiveFCFs = active;
  return memory;
}

TEST(RecordDumps, NothingWhileTheDumpBitIsClear) {
  // Every bit except 0x2 is set, so a dump that tested another bit would write here and fail the
  // case.
  CapturedLog log(~kDumps);
  printMALLLDP("Get MAL LLDP", 0, {});
  printMALDCBX("Get MAL DCBX", 0, {});
  printMALPFC("Get PFC", 0, {});
  printMALQCN("Before Set QCN Setting", 0, {});
  auto pg = std::make_unique<MAL_PG_PROPERTIES>();
  printMALGetProp("Get PG Setting", 0, *pg);
  printMALSetProp("Before Set PG Setting", 0, *pg);
  auto tlv = std::make_unique<MAL_APP_TLV_PROPERTIES>();
  printMALTLVProp("Get TLV", 0, *tlv);
  printVRKParams("Before VRK GetFIPParam", 0, {});
  printVRKConnectListParams("Before VRK GetFCFConnectList", 0, {});
  VRK_FCF_LIST* list = nullptr;
  auto memory = FcfList(1, 1, &list);
  // The list has one entry and room for one, so the silence comes from the bit and not from an
  // empty list.
  printFCFList("Before GetVRK FCF List", 0, list, 1);
  EXPECT_EQ(log.Text(), "");
}

TEST(RecordDumps, LldpAndDcbxLinesInOrder) {
  CapturedLog log(kDumps);
  // The print order differs from the initialiser order: the last value, 2, is the capabilities TLV
  // and prints before the description's 0 and the name's 1.
  printMALLLDP("Get MAL LLDP", 0, MAL_LLDP_PROPERTIES{1, 0, 1, 0, 1, 2});
  // 0xFFFFFFFF must print as the signed -1, and the first initialiser, 0, comes out last as
  // OperatingVersion.
  printMALDCBX("Get MAL DCBX", 222, MAL_DCBX_PORT_VARS{0, 1, 1, 0xFFFFFFFF});
  const std::vector<std::string> want = {
      "***Get MAL LLDP***", "Status=0", "TxState=1", "RxState=0", "PortDescriptionTLV=1",
      "SystemCapabilitiesTLV=2", "SystemDescriptionTLV=0", "SystemNameTLV=1",
      "***Get MAL DCBX***", "Status=222", "DCBXMode=1", "DCBXState=-1", "MaxVersion=1", "OperatingVersion=0"};
  EXPECT_EQ(Lines(log.Text()), want);
}

TEST(RecordDumps, PfcShowsBothPartsAndQcnItsAdministratorPart) {
  CapturedLog log(kDumps);
  MAL_PFC_PROPERTIES pfc{};
  pfc.admin_advertise = 1;
  pfc.admin_enabled = 1;
  pfc.admin_priority_bit_map = 0x18;
  // This field prints under the label Enabled in the operational part.
  pfc.oper_operational_mode = 1;
  // All bits set must print as 0xFFFFFFFF; unlike DCBXState above, a bit map is shown unsigned.
  pfc.oper_priority_bit_map = 0xFFFFFFFF;
  pfc.oper_synced = 1;
  printMALPFC("Get PFC", 0, pfc);
  MAL_QCN_PROPERTIES qcn{};
  qcn.admin_advertise = 1;
  qcn.admin_cnpv_bit_map = 0xA0;
  qcn.admin_willing = 1;
  // Must stay out of the dump: the expected ReadyBitMap=0x0 is the administrator's value, and 0xFF
  // there would mean the peer's was printed.
  qcn.peer_ready_bit_map = 0xFF;
  printMALQCN("After Set QCN Setting", 4, qcn);
  const std::vector<std::string> want = {
      "***Get PFC***", "Status=0", "Admin", "=====", "Advertise=1", "Enabled=1", "PriorityBitMap=0x18",
      "Willing=0", "Operational", "===========", "Advertise=0", "Enabled=1", "PriorityBitMap=0xFFFFFFFF",
      "Willing=0", "Error=0", "Synced=1",
      "***After Set QCN Setting***", "Status=4", "Admin", "=====", "Advertise=1", "Enabled=0",
      "CNPVBitMap=0xA0", "ReadyBitMap=0x0", "Willing=1"};
  EXPECT_EQ(Lines(log.Text()), want);
}

TEST(RecordDumps, PriorityGroupsWholeOrAdministratorPart) {
  auto pg = std::make_unique<MAL_PG_PROPERTIES>();
  for (int i = 0; i < MAL_PG_COUNT; ++i) {
    // Memberships run up from 0x1 to 0x80 here and down from 0x80 to 0x1 in the operational
    // groups, with bandwidths from 10 and from 20, so mixing up the two parts or the group order
    // shows.
    pg->admin_pg[i] = {0, 1u << i, 10u + i};
    pg->oper_pg[i] = {0, 0x80u >> i, 20u + i};
  }
  pg->admin_enabled = 1;
  pg->oper_error = 1;
  {
    CapturedLog log(kDumps);
    printMALGetProp("Get PG Setting", 0, *pg);
    const std::vector<std::string> lines = Lines(log.Text());
    // Title and status, the administrator flags (5 lines), 8 groups of 5,
    // the operational flags (7), 8 groups of 5.
    ASSERT_EQ(lines.size(), 2u + 5 + 40 + 7 + 40);
    // Groups start at index 2 + 5 = 7 and take five lines: heading at offset 0, bandwidth at 2, ID
    // at 3 and membership at 4.
    EXPECT_EQ(lines[7], "PG 0");
    EXPECT_EQ(lines[9], "Bandwidth = 10");
    EXPECT_EQ(lines[10], "PG ID = 0");
    EXPECT_EQ(lines[11], "PriorityMembership = 0x1");
    // The operational part begins after title, flags and eight groups: 2 + 5 + 40 = 47. Its error
    // flag is five lines further on, at 52.
    EXPECT_EQ(lines[47], "Operational");
    EXPECT_EQ(lines[52], "Error = 1");
    EXPECT_EQ(lines.back(), "PriorityMembership = 0x1");
    // The third line from the end is the bandwidth of operational group 7, 20 + 7 = 27.
    EXPECT_EQ(lines[lines.size() - 3], "Bandwidth = 27");
  }
  CapturedLog log(kDumps);
  printMALSetProp("Before Set PG Setting", 0, *pg);
  const std::vector<std::string> lines = Lines(log.Text());
  ASSERT_EQ(lines.size(), 2u + 5 + 40);
  EXPECT_EQ(lines[5], "Enabled = 1");
  EXPECT_EQ(lines[6], "Willing = 0");
  // The dump ends with administrator group 7, whose membership is 1 << 7 = 0x80; the operational
  // groups would have ended with 0x1.
  EXPECT_EQ(lines.back(), "PriorityMembership = 0x80");
}

TEST(RecordDumps, TlvShowsOnlyTheFirstEntryOfEachSet) {
  auto tlv = std::make_unique<MAL_APP_TLV_PROPERTIES>();
  for (uint32_t i = 0; i < 5; ++i) {
    // Protocol and OUI print in decimal, the priority map in hexadecimal: 0x8915 is 35093 and
    // 0x1B21 is 6945.
    tlv->admin_tlv[i] = {1, 0x8915 + i, 0x08u << i, 0x1B21};
    tlv->oper_tlv[i] = {0, 0x8906 + i, 0x10, 0};
  }
  CapturedLog log(kDumps);
  printMALTLVProp("Get TLV", 0, *tlv);
  const std::string text = log.Text();
  // Ending the match with the Operational heading proves that no second administrator entry comes
  // between.
  EXPECT_NE(text.find("Entry 0\n========\nOUI = 6945\nPriorityBitMap = 0x8\nProtocolID = 35093\n"
                      "ProtocolSelector = 1\nOperational\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Entry 0\n========\nOUI = 0\nPriorityBitMap = 0x10\nProtocolID = 35078\n"
                      "ProtocolSelector = 0"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Entry 1"), std::string::npos);
  // 35094 is 0x8916, the protocol of administrator entry 1, so this catches an entry printed
  // without its heading.
  EXPECT_EQ(text.find("35094"), std::string::npos);
}

TEST(RecordDumps, FipParametersAndConnectList) {
  CapturedLog log(kDumps);
  VRK_FIP_PARAMS fip{};
  fip.version = 1;
  const uint8_t map[3] = {0x0E, 0xFC, 0x00};
  std::memcpy(fip.FCMap, map, sizeof map);
  fip.VLanValid = 1;
  fip.VLanId = 1002;
  printVRKParams("After VRK GetFIPParam", 0, fip);
  VRK_FCF_CONNECT_LIST list{};
  list.numberOfEntries = 1;
  list.maxNumOfEntries = 16;
  // Flags print in decimal, so 0x13 must appear as 19.
  list.entries[0].flags = 0x13;
  list.entries[0].vlan_id = 5;
  const uint8_t name[8] = {0x20, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  std::memcpy(list.entries[0].switch_name, name, sizeof name);
  // Room is 16 but the count is 1, so one entry is printed. The unset fabric name shows as sixteen
  // zeros and is not left out.
  printVRKConnectListParams("After VRK SetFCFConnectList", 1, list);
  const std::vector<std::string> want = {
      "***After VRK GetFIPParam***", "Status=0", "version=1", "FCMap=0EFC00", "VLanValid=1", "VLanId=1002", "****",
      "", "***After VRK SetFCFConnectList***", "Status=1", "version=0", "numberOfEntries=1", "maxNumOfEntries=16",
      "*Entry:0*", "flags=19", "vlan_id=5", "fabric_name=0000000000000000", "switch_name=2000001122334455"};
  EXPECT_EQ(Lines(log.Text()), want);
}

TEST(RecordDumps, FcfListOfNoEntriesIsItsHeaderAlone) {
  VRK_FCF_LIST* list = nullptr;
  auto memory = FcfList(0, 0, &list);
  CapturedLog log(kDumps);
  // Room for 4 must not bring out entries when the list counts none. The dump opens with two line
  // breaks, hence the empty first line expected.
  printFCFList("After Get VRK FCF List", 0, list, 4);
  const std::vector<std::string> want = {"", "***After Get VRK FCF List***", "Status=0", "No Of Entries = 0",
                                         "Version = 1", "ActiveFCFs=0"};
  EXPECT_EQ(Lines(log.Text()), want);
}

TEST(RecordDumps, FcfListEntriesStopAtTheListsRoom) {
  VRK_FCF_LIST* list = nullptr;
  auto memory = FcfList(3, 2, &list);
  VRK_FCF_ENTRY& first = list->entries[0];
  const uint8_t fabric[8] = {0x10, 0x00, 0x00, 0x05, 0x1E, 0x01, 0x02, 0x03};
  std::memcpy(first.fabric_name, fabric, sizeof fabric);
  const uint8_t mac[6] = {0x0E, 0xFC, 0x00, 0x01, 0x02, 0x03};
  std::memcpy(first.Mac, mac, sizeof mac);
  // Above 2147483647, so printing it as signed would give -294967296.
  first.LKA_Period = 4000000000u;
  first.Priority = 128;
  first.State = 1;
  CapturedLog log(kDumps);
  // The list counts 3 entries but the caller's room is 2, so entries 0 and 1 are printed and entry
  // 2 is not read out.
  printFCFList("After Get VRK FCF List", 0, list, 2);
  const std::string text = log.Text();
  // The fabric name is written with colons, while the switch name and the MAC address are plain
  // digits.
  EXPECT_NE(text.find("#Entry No 0\nfabric_name=10:00:00:05:1E:01:02:03\nswitch_name=0000000000000000\n"
                      "FCMap = 000000\nLKA_Period = 4000000000\nMac = 0EFC00010203\nPriority = 128\nState = 1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("#Entry No 1"), std::string::npos);
  EXPECT_EQ(text.find("#Entry No 2"), std::string::npos);
  EXPECT_NE(text.find("\nActiveFCFs=2"), std::string::npos);
}

}  // namespace
