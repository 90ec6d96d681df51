/* The firmware event log over the simulated adapters: the start-up read,
 * the descriptions of the records, a log larger than the reply, and the
 * refresh and clear actions. */
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "started_fixture.h"
#include "backend/adapter/event_log.h"
#include "backend/command/mailbox_status.h"
#include "backend/schema/builders.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::MakeAdapter;
using Record = std::array<std::uint8_t, 64>;

constexpr std::uint8_t kOpReadLog = 63;

// Builds a 64-byte record: the code in bytes 0 and 1, low byte first, the time at 4, the sequence
// number at 8, the low byte of the severity at 12 and the parameters from 16. That leaves 48
// bytes, so params may hold at most twelve words.
Record MakeRecord(std::uint16_t code, std::uint16_t severity, std::vector<std::uint32_t> params = {},
                  std::uint32_t seq = 1, std::uint32_t time = 100) {
  Record r{};
  r[0] = static_cast<std::uint8_t>(code);
  r[1] = static_cast<std::uint8_t>(code >> 8);
  PutLe32(r.data(), 4, time);
  PutLe32(r.data(), 8, seq);
  r[12] = static_cast<std::uint8_t>(severity);
  for (std::size_t i = 0; i < params.size(); ++i) PutLe32(r.data(), 16 + 4 * i, params[i]);
  return r;
}

// The text takes the place of the parameters and is cut at 48 bytes. A shorter text is ended by
// the zeros already in the record, while one of 48 bytes or more has no terminator.
Record TextRecord(std::uint16_t code, const std::string& text) {
  Record r = MakeRecord(code, 1);
  std::memcpy(r.data() + 16, text.data(), std::min<std::size_t>(text.size(), 48));
  return r;
}

class EventLogTest : public StartedTest {
 protected:
  static node* Log() { return Group(Adapter(), "EventLog"); }
  static node* Entry(int n) { return get_selected_group_node(Log(), "EventLogEntry", std::to_string(n).c_str()); }
  // Counts by walking the instances of the group, so a log without entries gives 0.
  static int Entries() {
    int n = 0;
    for (node* e = get_first_instance(Log(), "EventLogEntry"); e != nullptr; e = vori_next_instance(e)) ++n;
    return n;
  }
  void StartWith(std::vector<Record> log, int generation = 3) {
    sim::cna::Adapter a = MakeAdapter(0, generation, 2);
    // The log must be in place before Start, because the entries checked afterwards come from the
    // read at start-up.
    a.phy.event_log = std::move(log);
    Start({a});
  }
};

TEST_F(EventLogTest, StartUpReadsTheRecordsWithTheirDescriptions) {
  StartWith({MakeRecord(7, 2, {0x12, 1, 0x20, 2, 0x10}, 5, 900), TextRecord(96, "custom text"),
             TextRecord(95, "beyond the table"), MakeRecord(7, 4, {1, 2, 3, 4, 5}),
             MakeRecord(66, 0, {0xab, 0x1234}), MakeRecord(47, 3, {0x1f, 0xFFFFFFFF, 2, 3})});
  ASSERT_EQ(Entries(), 6);
  // The five parameters are printed in hexadecimal without a prefix, so 0x12 shows as 12 and 0x10
  // as 10.
  EXPECT_EQ(Cached(Entry(0), "Description"),
            "Ioctl failed: page code:12, subsystem:1, IRB:20, status:2, addnl status:10");
  EXPECT_EQ(Cached(Entry(0), "Severity"), "Error");
  EXPECT_EQ(Cached(Entry(0), "ErrorCode"), "7");
  EXPECT_EQ(Cached(Entry(0), "SequenceNumber"), "5");
  EXPECT_EQ(Cached(Entry(0), "TimeStamp"), "900");
  EXPECT_EQ(Cached(Entry(1), "Description"), "custom text");
  EXPECT_EQ(Cached(Entry(1), "Severity"), "Warning");
  // Code 95 has no format string, so the description is the text in the record itself, as with
  // code 96 above.
  EXPECT_EQ(Cached(Entry(2), "Description"), "beyond the table");
  // Severities 0 to 3 have names and 4 does not. The bad severity also spoils the description:
  // code 7 has a format, as entry 0 shows, yet this entry gets the invalid text.
  EXPECT_EQ(Cached(Entry(3), "Severity"), "INVALID SEVERITY LEVEL!");
  EXPECT_EQ(Cached(Entry(3), "Description"), "INVALID Description!!");
  // Here the words are padded to eight hexadecimal digits, so 0xab becomes 000000ab.
  EXPECT_EQ(Cached(Entry(4), "Description"), "VortiSec: ESP inbound [000000ab] | outbound [00001234]");
  EXPECT_EQ(Cached(Entry(4), "Severity"), "Informational");
  // The first parameter is shown in hexadecimal and the others as signed decimals, which turns
  // 0xFFFFFFFF into -1.
  EXPECT_EQ(Cached(Entry(5), "Description"), "Port failover info: 0x1f -1 2 3");
  EXPECT_EQ(Cached(Entry(5), "Severity"), "Fatal");
}

TEST_F(EventLogTest, TextOfTheFullWidthStopsAtTheRecord) {
  // Sixty characters are cut to 48 and fill the record to its last byte. With no zero behind them,
  // the reader has to stop at the width of the field.
  const vori_event_texts texts = vori_event_record_texts(TextRecord(200, std::string(60, 'x')).data());
  EXPECT_EQ(texts.description, std::string(48, 'x'));
  EXPECT_EQ(std::string(vori_event_format(0)), "Management firmware load successful");
  EXPECT_EQ(std::string(vori_event_format(94)), "VortiSec: Could not start certificate request operation");
  // VG_MAX_EVENTS is an exclusive bound: the code equal to it has no format and gives null, which
  // callers must check for.
  EXPECT_EQ(vori_event_format(VG_MAX_EVENTS), nullptr);
}

TEST_F(EventLogTest, ALogLargerThanTheReplyFillsWhatFits) {
  StartWith(std::vector<Record>(2000, MakeRecord(0, 0)));
  // 1023 records of 64 bytes take 65472 bytes, and one more would make 65536. The records that do
  // not fit are dropped without failing the start.
  EXPECT_EQ(Entries(), 1023);
}

TEST_F(EventLogTest, RefreshAndClear) {
  StartWith({MakeRecord(0, 0)});
  ASSERT_EQ(Entries(), 1);
  // The new record goes only into the simulated adapter. The nodes learn of it through the
  // refresh, which replaces the entries rather than adding to them, hence 2 and not 3.
  Sim().FindAdapter(0)->phy.event_log.push_back(MakeRecord(21, 0));
  ASSERT_EQ(Act(Log(), "RefreshEventLog"), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Entries(), 2);
  EXPECT_EQ(Cached(Entry(1), "Description"), "Initialization Success");

  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0).Of(MB_SUBSYSTEM_ISCSI_NETWORK, kOpReadLog));
  EXPECT_EQ(Act(Log(), "RefreshEventLog"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_EVENTLOG_FAILED);
  // A failed refresh leaves no entries: the two read before are gone, although the adapter still
  // holds its log.
  EXPECT_EQ(Entries(), 0);

  ASSERT_EQ(Act(Log(), "ClearEventLog"), VORI_STATUS_SUCCESS);
  // The clear has to reach the adapter. The entry count alone would not show it, being 0 already
  // after the failed refresh.
  EXPECT_TRUE(Sim().FindAdapter(0)->phy.event_log.empty());
  EXPECT_EQ(Entries(), 0);
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_NE(Act(Log(), "ClearEventLog"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CLEAR_EVENTLOG_FAILED);

  vm_flag.store(1);
  EXPECT_EQ(Act(Log(), "RefreshEventLog"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
}

TEST_F(EventLogTest, GenerationFourHasNoLog) {
  StartWith({MakeRecord(0, 0)}, 4);
  EXPECT_EQ(Entries(), 0);
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_ISCSI_NETWORK, kOpReadLog).empty());
  // An entry is added by hand, because this generation reads none. The refused actions must leave
  // it alone, which the count of 1 below confirms.
  node* entry = initialize_EventLogEntry(Log(), nullptr, nullptr, nullptr);
  ASSERT_NE(entry, nullptr);
  for (const char* name : {"RefreshEventLog", "ClearEventLog"}) {
    EXPECT_EQ(Act(Log(), name), VORI_STATUS_FAILURE) << name;
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_NOT_SUPPORTED_FOR_TESSALY) << name;
  }
  EXPECT_EQ(Entries(), 1);
  EXPECT_TRUE(Mailboxes().empty());
}

}  // namespace
}  // namespace backend_test
