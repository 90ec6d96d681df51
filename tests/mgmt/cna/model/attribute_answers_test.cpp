/* The converged model's attribute answers over the tests' controller
 * backend, through the Cvn entry points as the attribute list builders
 * call them: the refresh throttle on a test clock, the text, 32-bit and
 * 64-bit attributes with hostile buffers, the port speed texts and the
 * texts they format; and refreshes on one thread while another copies
 * texts out (ThreadSanitizer). */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cna/model/attribute_answers.h"
#include "fake_clock.h"
#include "process_model.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddIscsi;
using asic_backend::AddNic;
using asic_backend::AddPort;
using asic_backend::Store;
using asic_backend::StoreIn;

const HBA_NAME kNic = NameOf({0x00, 0x90, 0xfa, 0x00, 0x00, 0x01});
const HBA_NAME kIscsi = NameOf({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
const HBA_NAME kPortless = NameOf({0x00, 0x90, 0xfa, 0x00, 0x00, 0x07});
const HBA_NAME kFcoe = NameOf({0x10, 0, 0, 0x90, 0xfa, 0, 0, 0x77});
const HBA_NAME kUnknown = NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});

/* The ids the attribute rules name, with the status a 256-byte buffer
 * gets on a NIC of an adapter without a port list. */
const std::set<uint32_t> kTextIds = {514, 515, 516, 517, 520, 521, 522, 525, 528, 531, 533, 534, 567, 568, 569, 572,
                                     573, 574, 575, 576, 577, 578, 579, 580, 581, 582, 583, 586, 591, 592, 593, 596,
                                     770, 803, 804, 806, 807, 808, 809, 817, 819, 821, 822, 842, 845, 846, 847, 848,
                                     849};

/* One ASIC: port "A" (0) with a NIC and an iSCSI function, and a NIC on a
 * port the ASIC does not have. */
void OneAsic() {
  node* c = AddController("S1");
  AddPort(c, "A", 0);
  AddIscsi(c, "00-11-22-33-44-55", 0, 1);
  AddNic(c, "00-90-fa-00-00-01", 0);
  AddNic(c, "00-90-fa-00-00-07", 5, 2, 3);
}

class AttributeAnswers : public ProcessModel {
 protected:
  void SetUp() override {
    ProcessModel::SetUp();
    Build(OneAsic);
  }
  static CnaFunction& Function(HBA_NAME name) { return *Model().GetCnaFunction(name); }
  static NIC& Nic() { return *static_cast<NIC*>(&Function(kNic)); }
  static CnaPort& Port() { return *Nic().Port; }
  static node* NodeOf(uint32_t tag) { return get_node(static_cast<node_tag_t>(tag)); }
  /* An FCoE function on port "A" of board `board` (the adapter owns it). */
  static FCoE& AddFcoe(int32_t board = 200) {
    auto* f = new FCoE(kFcoe, nullptr);
    f->Adapter = &Asic();
    f->Port = &Port();
    f->FcBoardNumber = board;
    Asic().FCoEs.push_back(f);
    Model().CnaHbaNameMap[NameAsKey(kFcoe)] = f;
    return *f;
  }
  static std::string Text(HBA_NAME name, uint32_t id, uint32_t length = 256, uint32_t* status = nullptr) {
    std::vector<char> buffer(length, '\x7f');
    const uint32_t st = CvnGetCNAAttrString(name, id, buffer.data(), length);
    if (status != nullptr) *status = st;
    return std::string(buffer.data(), strnlen(buffer.data(), length));
  }
  static std::string Speed(HBA_NAME name, uint32_t id, uint32_t* status = nullptr) {
    char text[255] = {};
    const uint32_t st = CvnCNAGetPortSpeed(name, text, id, nullptr);
    if (status != nullptr) *status = st;
    return std::string(text, strnlen(text, sizeof text));
  }
};

/* The refresh scopes on the test clock: "IfName" changes in the model
 * after each read, and text 803 shows whether the next refresh read. */
TEST_F(AttributeAnswers, TheRefreshThrottle) {
  testing_support::ScopedFakeClock clock;
  node* nic = NodeOf(Nic().PhysicalHbaTag);
  int version = 0;
  const auto changeModel = [&] { Store(nic, "IfName", "vmnic" + std::to_string(++version)); };
  const auto shown = [&] { return Text(kNic, 803); };

  changeModel();
  ASSERT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshAdapterAndPhysical), 0u);
  EXPECT_EQ(shown(), "vmnic1") << "the first refresh always reads";
  changeModel();
  clock->Advance(std::chrono::seconds(1));
  EXPECT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshAdapterAndPhysical), 0u);
  EXPECT_EQ(shown(), "vmnic1") << "a second within 3 s does not read";
  clock->Advance(std::chrono::seconds(3));
  EXPECT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshAdapterAndPhysical), 0u);
  EXPECT_EQ(shown(), "vmnic2");

  // Tag 380 forces the next throttled refresh of any function.
  changeModel();
  uint32_t answer = 7;
  ASSERT_EQ(TheConvergedModel().feature(kIscsi, 380, &answer), 0u);
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshPhysical), 0u);
  EXPECT_EQ(shown(), "vmnic3");

  // Scope 4 reads at once and leaves the last-refresh time alone.
  clock->Advance(std::chrono::seconds(2));
  changeModel();
  EXPECT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshFull), 0u);
  EXPECT_EQ(shown(), "vmnic4");
  changeModel();
  clock->Advance(std::chrono::seconds(2));
  EXPECT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshPhysical), 0u);
  EXPECT_EQ(shown(), "vmnic5") << "4 s since the last throttled refresh";
}

TEST_F(AttributeAnswers, RefreshScopesThatReadNothing) {
  EXPECT_EQ(CvnRefreshCNAAttrs(kPortless, kRefreshLinks), 1u) << "no port: the throttled path reads nothing";
  EXPECT_EQ(CvnRefreshCNAAttrs(kNic, 3), 1u);
  EXPECT_EQ(CvnRefreshCNAAttrs(kUnknown, kRefreshAdapter), 1u);
  EXPECT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshLinks), 0u) << "link states of a function with a port";
  EXPECT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshAdapter), 0u);
}

/* Every id of the text range, for every buffer length from 0 to 257 in a
 * buffer of exactly that size (AddressSanitizer sees any write past it),
 * for each kind; then the statuses at 512 and 256 bytes. */
TEST_F(AttributeAnswers, TextIdsWithEveryBufferLength) {
  AddFcoe();
  for (const HBA_NAME& name : {kNic, kIscsi, kFcoe}) {
    for (uint32_t id = 500; id <= 870; ++id) {
      for (uint32_t length = 0; length <= 257; ++length) {
        auto buffer = std::make_unique<char[]>(length == 0 ? 1 : length);
        const uint32_t st = CvnGetCNAAttrString(name, id, buffer.get(), length);
        if (length > 256 || id < 514 || id > 849 || kTextIds.count(id) == 0) {
          ASSERT_EQ(st, 1u) << id << " " << length;
        }
      }
    }
  }
  for (uint32_t id = 514; id <= 849; ++id) {
    SCOPED_TRACE(id);
    std::vector<char> big(512);
    EXPECT_EQ(CvnGetCNAAttrString(kNic, id, big.data(), 512), 1u);
    uint32_t st = 0;
    Text(kNic, id, 256, &st);
    EXPECT_EQ(st, kTextIds.count(id) == 0 ? 1u : id == 586 ? 251u : 0u);
  }
  EXPECT_EQ(CvnGetCNAAttrString(kNic, 514, nullptr, 16), 1u);
  EXPECT_EQ(CvnGetCNAAttrString(kUnknown, 514, Text(kNic, 514).data(), 16), 1u);
  EXPECT_EQ(CvnGetCNAAttrString(kPortless, 514, std::vector<char>(16).data(), 16), 1u) << "no port";
}

/* The text with its terminating zero byte. */
std::string Z(const char* text) { return std::string(text) + '\0'; }

TEST_F(AttributeAnswers, TextAnswers) {
  AddFcoe();
  Asic().m_PortNames = "AB";
  Asic().Manufacturer = "Corvane";
  Port().ANSpeeds = "10Gb,1Gb";
  Nic().MaxBandwidth = 0;
  Nic().MinBandwidth = 25;
  struct Case {
    const char* what;
    HBA_NAME name;
    uint32_t id;
    uint32_t length;
    std::string bytes;  // the buffer's first bytes afterwards (0x7f: untouched)
  };
  const Case cases[] = {
      {"manufacturer", kNic, 514, 256, Z("Corvane")},
      {"cut without its zero", kNic, 514, 4, "Corv\x7f"},
      {"port list", kNic, 586, 256, Z("AB")},
      {"no limit", kNic, 822, 256, Z("No Limit")},
      {"250 Mbit/s", kNic, 821, 256, Z("250 Mbit/sec")},
      {"FCoE bandwidth", kFcoe, 821, 256, Z("N/A")},
      {"a 20-byte buffer", kIscsi, 821, 20, Z("N/A")},
      {"a 2-byte buffer", kNic, 821, 2, "N/\x7f"},
      {"a row of other kinds", kFcoe, 525, 256, "\x7f"},
      {"no value", kNic, 842, 256, Z("Not Available")},
      {"bounded copy", kNic, 847, 4, "10Gb\x7f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> buffer(260, '\x7f');
    EXPECT_EQ(CvnGetCNAAttrString(c.name, c.id, buffer.data(), c.length), 0u);
    EXPECT_EQ(std::string(buffer.data(), c.bytes.size()), c.bytes);
  }
  // A bounded copy zeroes the rest of the buffer.
  std::vector<char> bounded(64, '\x7f');
  ASSERT_EQ(CvnGetCNAAttrString(kNic, 847, bounded.data(), 64), 0u);
  EXPECT_EQ(std::string(bounded.data()), Port().ANSpeeds);
  EXPECT_EQ(bounded[63], 0);
}

/* The raw 8-byte rows write no more than the buffer holds. */
TEST_F(AttributeAnswers, RawNameBytesAreCutToTheBuffer) {
  for (const uint32_t length : {0u, 2u, 4u, 8u, 12u}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> buffer(length + 4, 0xEE);
    ASSERT_EQ(CvnGetCNAAttrString(kNic, 770, reinterpret_cast<char*>(buffer.data()), length), 0u);
    const size_t written = std::min<size_t>(length, 8);
    EXPECT_EQ(std::memcmp(buffer.data(), kNic.wwn, written), 0);
    for (size_t i = written; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
  }
}

TEST_F(AttributeAnswers, Int32Answers) {
  AddFcoe();
  Port().DACCableLength = 3;
  Port().BaseT.TimeSinceLinkHigh = 2;
  Port().BaseT.TimeSinceLinkLow = 5;
  Nic().SRIOVState = 2;
  struct Case {
    const char* what;
    std::function<void()> setup;
    HBA_NAME name;
    uint32_t id;
    uint32_t status;
    uint32_t value;  // 0xABAB: untouched
  };
  constexpr uint32_t kUntouched = 0xABAB;
  const Case cases[] = {
      {"SR-IOV state 2", [] {}, kNic, 853, 2, kUntouched},
      {"SR-IOV of an iSCSI function", [] {}, kIscsi, 853, 2, kUntouched},
      {"temperature on generation 2", [] { Asic().Generation = "2"; }, kNic, 551, 251, kUntouched},
      {"temperature on generation 3", [] { Asic().Generation = "3"; Asic().TemperatureWord = 0x1234; }, kNic, 551, 0, 0x34},
      {"584", [] {}, kNic, 584, 251, kUntouched},
      {"16Gb iSCSI", [] { static_cast<iSCSI&>(Function(kIscsi)).LinkSpeedCode = 32; }, kIscsi, 778, 0, 32},
      {"NIC speed bits", [] {}, kNic, 778, 0, 4},
      {"FCoE speed bits", [] {}, kFcoe, 778, 1, kUntouched},
      {"DAC on SFP 1G (3)", [] { Port().InterfaceType = "SFP_1GB_TYPE"; }, kNic, 851, 0, 3},
      {"DAC on KR (5)", [] { Port().InterfaceType = "KR_10GB_TYPE"; }, kNic, 851, 0, 0xFFFFFFFF},
      {"DAC on an unknown type (0)", [] { Port().InterfaceType = "OTHER"; }, kNic, 851, 0, kUntouched},
      {"interface of an empty text", [] { Port().InterfaceType.clear(); }, kNic, 852, 1, kUntouched},
      {"interface code", [] { Port().InterfaceType = "QSFP_TYPE"; }, kNic, 852, 0, 11},
      {"port disabled", [] { Port().PortState = 0; }, kNic, 802, 0, 22},
      {"port disabled, 774", [] { Port().PortState = 0; }, kIscsi, 774, 0, 22},
      {"kind", [] {}, kFcoe, 800, 0, 2},
      {"LDTO N/A", [] {}, kIscsi, 785, 0, 0xFFFFFFFF},
      {"LDTO of a NIC", [] {}, kNic, 785, 1, kUntouched},
      {"an id below the range", [] {}, kNic, 522, 1, kUntouched},
      {"an id without a rule", [] {}, kNic, 700, 1, kUntouched},
      {"an id above the range", [] {}, kNic, 1065, 1, kUntouched},
      {"an unknown name", [] {}, kUnknown, 556, 1, kUntouched},
      {"a function without port", [] {}, kPortless, 556, 1, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    uint32_t value = kUntouched;
    EXPECT_EQ(CvnGetCNAAttrInt32(c.name, c.id, &value), c.status);
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(CvnGetCNAAttrInt32(kNic, 556, nullptr), 1u);
  uint64_t wide = 0;
  EXPECT_EQ(CvnGetCNAAttrInt64(kNic, 832, &wide), 0u);
  EXPECT_EQ(wide, (uint64_t{2} << 32) + 5);
  EXPECT_EQ(CvnGetCNAAttrInt64(kNic, 833, &wide), 1u);
  EXPECT_EQ(CvnGetCNAAttrInt64(kNic, 832, nullptr), 1u);
}

/* Id 802 with the port down: the function's own link, else its siblings
 * (re-read from the model). */
TEST_F(AttributeAnswers, PhysicalStateAsksTheSiblings) {
  Store(NodeOf(Port().PortTag), "PhysicalLinkStatus", "Down");
  ASSERT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshLinks), 0u);
  Port().NICCount = 2;
  Store(NodeOf(Nic().PhysicalHbaTag), "LogicalLinkStatus", "Down");
  ASSERT_EQ(CvnRefreshCNAAttrs(kNic, kRefreshFull), 0u);
  uint32_t state = 0;
  node* network = internal_get_node(NodeOf(static_cast<iSCSI&>(Function(kIscsi)).PhysicalHbaTag), "Network",
                                    VORI_NODE_GROUP);
  ASSERT_NE(network, nullptr);
  StoreIn(network, "NICConfiguration", "LogicalLinkStatus", "Down");
  EXPECT_EQ(CvnGetCNAAttrInt32(kNic, 802, &state), 0u);
  EXPECT_EQ(state, kLinkStateDown) << "no function is up";
  StoreIn(network, "NICConfiguration", "LogicalLinkStatus", "Up");
  EXPECT_EQ(CvnGetCNAAttrInt32(kNic, 802, &state), 0u);
  EXPECT_EQ(state, kLinkStateUp) << "the iSCSI sibling is up once re-read";
}

TEST_F(AttributeAnswers, PortSpeeds) {
  AddFcoe();
  Nic().PortSpeed = "10 Gbit/sec";
  struct Case {
    const char* what;
    uint32_t maxBits;
    std::string text;
  };
  const Case cases[] = {{"5", 5, "500 Mbit/sec"}, {"25", 25, "2.5 Gbit/sec"}, {"0", 0, "10 Gbit/sec"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Nic().MaxBitsPerSecond = c.maxBits;
    uint32_t st = 9;
    EXPECT_EQ(Speed(kNic, 816, &st), c.text);
    EXPECT_EQ(st, 0u);
  }
  Nic().MinBitsPerSecond = 0;
  EXPECT_EQ(Speed(kNic, 856), "0 Mbit/sec") << "only the maximum falls back to the link speed";
  EXPECT_EQ(Speed(kNic, 815), "10 Gbit/sec");
  uint32_t st = 0;
  Speed(kNic, 817, &st);
  EXPECT_EQ(st, 2u);
  Speed(kIscsi, 816, &st);
  EXPECT_EQ(st, 2u);
  Speed(kUnknown, 815, &st);
  EXPECT_EQ(st, 2u);
  EXPECT_EQ(CvnCNAGetPortSpeed(kNic, nullptr, 815, nullptr), 1u);

  // FCoE: a board the driver does not have fails the QoS read.
  EXPECT_EQ(Speed(kFcoe, 816, &st), "Not Available");
  EXPECT_EQ(st, 0u);
  // Link down (or port disabled): no speed text.
  Port().PortState = 1;
  Port().FCoEPortState = kLinkStateDown;
  EXPECT_EQ(Speed(kFcoe, 815, &st), "Not Available");
  EXPECT_EQ(st, 0u);
  Port().FCoEPortState = kLinkStateUp;
  Port().PortState = 0;
  EXPECT_EQ(Speed(kFcoe, 815), "Not Available");
}

/* A model of its own, with a log: the failed QoS read is logged. */
TEST_F(AttributeAnswers, AFailedQosReadIsLogged) {
  DropModel();  // the process's model goes first
  constexpr const char* kLogPath = "/tmp/answers_cnaboardmgmt.log";
  {
    CCvnCNAMgmt model(nullptr, kLogPath);
    CnaAdapter& a = *model.Adapters().at(0);
    auto* f = new FCoE(kFcoe, nullptr);
    f->Adapter = &a;
    f->Port = *a.Ports.begin();
    f->FcBoardNumber = 200;  // no such board: the read fails
    a.FCoEs.push_back(f);
    model.CnaHbaNameMap[NameAsKey(kFcoe)] = f;
    char text[255] = {};
    EXPECT_EQ(GetPortSpeed(model, kFcoe, text, 816, nullptr), 0u);
    EXPECT_STREQ(text, "Not Available");
  }
  std::ifstream in(kLogPath);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find("[GetPortSpeed] VRK_GetQoSLinkSpeed failed. returnStat=1"), std::string::npos) << log.str();
  std::remove(kLogPath);
}

/* The formats by themselves. */
TEST(AttributeTexts, BandwidthRateAndRevision) {
  struct Bandwidth {
    uint32_t value;
    bool maximum;
    const char* text;
  };
  for (const Bandwidth& b : {Bandwidth{0, true, "No Limit"}, Bandwidth{65535, true, "No Limit"},
                             Bandwidth{4294967295u, true, "No Limit"}, Bandwidth{0, false, "0 Mbit/sec"},
                             Bandwidth{50, true, "500 Mbit/sec"}, Bandwidth{99, false, "990 Mbit/sec"},
                             Bandwidth{100, false, "1.00 Gbit/sec"}, Bandwidth{250, true, "2.50 Gbit/sec"}})
    EXPECT_EQ(BandwidthText(b.value, b.maximum), b.text) << b.value;
  struct Rate {
    float mbits;
    const char* text;
  };
  // The FCoE QoS speeds: 10 Mbit/s units of 250 and 10000.
  for (const Rate& r : {Rate{500, "500 Mbit/sec"}, Rate{999, "999 Mbit/sec"}, Rate{1000, "1 Gbit/sec"},
                        Rate{2500, "2.5 Gbit/sec"}, Rate{12500, "12.5 Gbit/sec"}, Rate{100000, "100 Gbit/sec"}})
    EXPECT_EQ(RateText(r.mbits), r.text) << r.mbits;
  struct Revision {
    uint8_t revision;
    bool tessaly;
    const char* generation;
    const char* text;
  };
  for (const Revision& r : {Revision{0x23, false, "2", "E2 C3"}, Revision{0x11, false, "3", "E3 B1"},
                            Revision{0x00, true, "3", "A0"}, Revision{0x10, true, "3", "B0"},
                            Revision{0x30, true, "3", "P3"}, Revision{0x45, true, "3", "0x45"},
                            Revision{0x0F, false, "4", "E4 Af"}})
    EXPECT_EQ(HardwareRevisionText(r.revision, r.tessaly, r.generation), r.text) << int{r.revision};
}

TEST_F(AttributeAnswers, HardwareRevisionOfTheFunction) {
  Nic().Revision = 0x23;
  Asic().Generation = "2";
  EXPECT_EQ(Text(kNic, 520), "E2 C3");
  EXPECT_EQ(getHWRevFromPCIRegs(Model(), kUnknown), "Unknown");
}

TEST_F(AttributeAnswers, PciRegisters) {
  unsigned char space[256] = {};
  EXPECT_EQ(CvnCNAReadPCIRegisters(kNic, nullptr, 256), 1u);
  EXPECT_EQ(CvnCNAReadPCIRegisters(kUnknown, space, 256), 2u);
  EXPECT_EQ(CvnCNAReadPCIRegisters(kNic, space, 256), 0u);
}

/* A refresh rewrites the cached texts while other threads copy them out:
 * the values lock keeps every copy whole. */
TEST_F(AttributeAnswers, TextsCopiedWhileAnotherThreadRefreshes) {
  node* nic = NodeOf(Nic().PhysicalHbaTag);
  const std::string kLong(31, 'x');  // the longest name the function record holds
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop) {
      const std::string name = Text(kNic, 803);
      if (name != "vmnic4" && name != kLong && name != "vmnic") ++torn;
    }
  });
  for (int i = 0; i < 200; ++i) {
    Store(nic, "IfName", i % 2 == 0 ? kLong : std::string("vmnic"));
    CvnRefreshCNAAttrs(kNic, kRefreshFull);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
