/* The function and port settings over groups this program builds under the
 * fake backend's first controller: a NIC function with its boot group and
 * VPD, a port with its throttle and VN-tag nodes, and a bare port as this
 * system's model has it (no VN-tag nodes). Handlers note what they were
 * given and answer as each case needs. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "mal/settings.h"
#include "mal_fixture.h"
#include "mavrik/model_settings.h"
#include "test_groups.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

using namespace test_groups;

namespace {

constexpr uint32_t kTrace = kLogModelEnumeration;

/* What the handlers saw and what they answer. */
struct Handlers {
  std::vector<std::pair<std::string, std::string>> writes;  // property, text
  std::vector<std::vector<std::string>> runs;              // two texts of each action run
  bool failWithoutStatus = false;                          // the next action fails and sets no status
  int provisionCode = 0;                                   // the provisioning action fails with this status
};
Handlers g;

VORI_status_t Noted(node* p, char* value, int op) {
  if (op == VORI_PROP_SET) {
    g.writes.emplace_back(p->node_name, value);
    std::snprintf(p->u.prop->val, sizeof p->u.prop->val, "%s", value);
    return VORI_STATUS_SUCCESS;
  }
  std::snprintf(value, VORI_VALUE_SIZE, "%s", p->u.prop->val);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t Note(char params[][VORI_VALUE_SIZE]) {
  g.runs.push_back({params[0], params[1]});
  return g.failWithoutStatus ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

/* As the backend's network boot: enabling needs a method. */
VORI_status_t SetBoot(node*, node*, char params[][VORI_VALUE_SIZE]) {
  if (const VORI_status_t st = Note(params); st != VORI_STATUS_SUCCESS) return st;
  const bool method = params[1][0] != '\0' && params[1][0] != static_cast<char>(MAL_PARAM_ABSENT);
  if (std::strcmp(params[0], "Enabled") == 0 && !method) {
    vori_set_last_status(VORI_STATUS_NTWK_BOOT_METHOD_NEEDED, "method needed");
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t SetVlan(node*, node*, char params[][VORI_VALUE_SIZE]) { return Note(params); }

VORI_status_t Provision(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  const node* number = internal_get_node(context, "FunctionNumber", VORI_NODE_PROPERTY);
  g.runs.push_back({number->u.prop->val, params[0]});
  if (g.provisionCode == 0) return g.failWithoutStatus ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
  vori_set_last_status(g.provisionCode, "refused");
  return VORI_STATUS_FAILURE;
}

constexpr action kSetBoot = {.func = SetBoot, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kSetVlan = {.func = SetVlan, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kProvision = {.func = Provision, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

constexpr NodeSchema Writable(const char* name, const char* value) {
  return Handled(name, Noted, value, VORI_FLAG_READWRITE);
}

constexpr NodeSchema kBootChildren[] = {Writable("VolatileMACAddress", "00:00:00:00:00:00"),
                                        Act("SetNetworkBoot", &kSetBoot), Act("ConfigureVLAN", &kSetVlan)};
constexpr GroupSchema kBoot = {.name = "NetworkBootConfiguration", .desc = "boot", .children = kBootChildren};
constexpr NodeSchema kVpdChildren[] = {Value("VPDData0", ""), Value("VPDData1", ""), Value("VPDData2", ""),
                                       Value("VPDData3", ""), Value("VPDData4", ""), Value("VPDData5", ""),
                                       Value("VPDData6", ""), Value("VPDData7", ""), Value("VPDData8", "")};
constexpr GroupSchema kVpd = {.name = "VPD", .desc = "vpd", .children = kVpdChildren};
constexpr NodeSchema kNicChildren[] = {Writable("PermanentMACAddress", "00:00:00:00:00:00"), Sub(kBoot), Sub(kVpd)};
constexpr GroupSchema kNic = {.name = "TestNIC", .desc = "a NIC function", .max_instance = 1, .children = kNicChildren};

constexpr NodeSchema kProfileChildren[] = {Value("FunctionNumber", "0"),
                                           Act("ConfigureProvisionInfo", &kProvision)};
constexpr GroupSchema kProfile = {
    .name = "VNTagProfile", .desc = "a VN-tag profile", .max_instance = 4, .children = kProfileChildren};
constexpr NodeSchema kPortChildren[] = {Writable("TXThrottle", "2"), Writable("VNTagState", "Disabled")};
constexpr GroupSchema kPort = {.name = "TestPort", .desc = "a port", .max_instance = 1, .children = kPortChildren};
constexpr NodeSchema kBareChildren[] = {Writable("TXThrottle", "2")};
constexpr GroupSchema kBare = {
    .name = "TestBare", .desc = "a port without VN-tag nodes", .max_instance = 1, .children = kBareChildren};

std::string Digits(size_t n, char digit) { return std::string(n, digit); }

class FunctionSettings : public testing::Test {
 protected:
  void SetUp() override {
    g = Handlers{};
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    nic_ = Build<kNic>(adapter);
    port_ = Build<kPort>(adapter);
    bare_ = Build<kBare>(adapter);
    ASSERT_TRUE(nic_ != nullptr && port_ != nullptr && bare_ != nullptr);
    for (const char* number : {"3", "5"}) {
      node* profile = Build<kProfile>(port_);
      ASSERT_NE(profile, nullptr);
      SetStored(profile, "FunctionNumber", number);
    }
  }
  void TearDown() override {
    VoriTreeWriter hold;
    for (node* n : {nic_, port_, bare_})
      if (n != nullptr) delete_node(n);
  }
  /* Every VPD text set to `texts` (the last repeated). */
  void SetVpd(const std::vector<std::string>& texts) {
    VoriTreeWriter hold;
    node* vpd = internal_get_node(nic_, "VPD", VORI_NODE_GROUP);
    for (int i = 0; i < 9; ++i)
      SetStored(vpd, ("VPDData" + std::to_string(i)).c_str(), texts[std::min<size_t>(i, texts.size() - 1)].c_str());
  }
  node* nic_ = nullptr;
  node* port_ = nullptr;
  node* bare_ = nullptr;
};

TEST_F(FunctionSettings, MacWritersRefuseUnusableAddressesBeforeAnyModelCall) {
  using Writer = uint32_t (*)(uint32_t, MAL_MAC_ADDRESS);
  const std::pair<Writer, const char*> writers[] = {{MAL_SetVolatileMACAddress, "VolatileMACAddress"},
                                                    {MAL_SetNonVolatileMACAddress, "PermanentMACAddress"}};
  for (const auto& [write, property] : writers) {
    for (const uint8_t fill : {0x00, 0xFF}) {
      MAL_MAC_ADDRESS mac;
      std::memset(mac.bytes, fill, sizeof mac.bytes);
      CapturedLog log(kTrace);
      EXPECT_EQ(write(TagOf(nic_), mac), 106u) << property << static_cast<int>(fill);
      EXPECT_EQ(log.Text(), "") << property;
    }
    EXPECT_EQ(write(TagOf(nic_), MAL_MAC_ADDRESS{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}}), 0u) << property;
    EXPECT_EQ(write(TagOf(bare_), MAL_MAC_ADDRESS{{0x02, 0, 0, 0, 0, 1}}), 114u) << property;
  }
  const decltype(g.writes) want = {{"VolatileMACAddress", "00-11-22-33-44-55"},
                                   {"PermanentMACAddress", "00-11-22-33-44-55"}};
  EXPECT_EQ(g.writes, want);
}

TEST_F(FunctionSettings, NetworkBootAndVlan) {
  struct Case {
    const char* method;
    uint32_t enable;
    bool failWithoutStatus;
    uint32_t want;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {nullptr, 0, false, 0, {"Disabled", "\xFF"}},  // no method: parameter 1 not given
      {nullptr, 1, false, 114, {"Enabled", "\xFF"}},  // the backend needs a method to enable
      {"PXE", 7, false, 0, {"Enabled", "PXE"}},
      {"iBFT", 1, true, 114, {"Enabled", "iBFT"}},  // failed without a status: still a failure
  };
  for (const Case& c : cases) {
    g = Handlers{};
    g.failWithoutStatus = c.failWithoutStatus;
    EXPECT_EQ(MAL_SetNetbootParams(TagOf(nic_), c.method, c.enable), c.want) << c.enable << c.failWithoutStatus;
    EXPECT_EQ(g.runs, std::vector<std::vector<std::string>>{c.sent});
  }
  g = Handlers{};
  EXPECT_EQ(MAL_SetVLANProps(TagOf(nic_), 100, 3), 0u);
  EXPECT_EQ(g.runs, (std::vector<std::vector<std::string>>{{"100", "3"}}));
  g.failWithoutStatus = true;
  EXPECT_EQ(MAL_SetVLANProps(TagOf(nic_), 4095, 7), 114u);
  EXPECT_EQ(MAL_SetVLANProps(TagOf(bare_), 1, 1), 114u);
  EXPECT_EQ(MAL_SetNetbootParams(TagOf(bare_), "PXE", 1), 114u);
}

TEST_F(FunctionSettings, VpdBytes) {
  struct Case {
    std::vector<std::string> texts;
    uint32_t capacity;
    uint32_t want;
    uint32_t length;
  };
  const Case cases[] = {
      {{"00"}, 1023, 7, 1023},                           // below the least capacity: nothing read
      {{Digits(200, 'a')}, 1024, 0, 900},                // nine texts of 100 bytes
      {{Digits(255, '1')}, 1024, 7, 0},                  // 128 bytes each: the ninth does not fit
      {{"0A1", ""}, 1024, 0, 2},                         // an odd last digit is one more byte
      {{Digits(254, 'f')}, 1536, 0, 9 * 127},            // the backend's segments
      {{"00"}, 1537, 4, 0},                              // above the converter's most
  };
  for (const Case& c : cases) {
    SetVpd(c.texts);
    std::vector<uint8_t> buffer(c.capacity, 0xEE);
    uint32_t length = c.capacity;
    EXPECT_EQ(MAL_GetVPD(TagOf(nic_), buffer.data(), &length), c.want) << c.texts[0].size() << " " << c.capacity;
    EXPECT_EQ(length, c.length) << c.texts[0].size() << " " << c.capacity;
  }
  SetVpd({"0A1", "", "", "", "", "", "", "", "ff"});
  uint8_t bytes[1024];
  uint32_t length = sizeof bytes;
  ASSERT_EQ(MAL_GetVPD(TagOf(nic_), bytes, &length), 0u);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), (std::vector<uint8_t>{0x0A, 0x01, 0xFF}));
  length = sizeof bytes;
  EXPECT_EQ(MAL_GetVPD(TagOf(bare_), bytes, &length), 114u);
  EXPECT_EQ(length, 1024u);
  EXPECT_EQ(MAL_GetVPD(TagOf(nic_), nullptr, &length), 4u);
}

TEST(VpdWalk, StopsAtTheFirstTextThatDoesNotFit) {
  char texts[3][MAL_VALUE_SIZE] = {"0102", "030405", "06"};
  uint8_t bytes[6];
  std::memset(bytes, 0xEE, sizeof bytes);
  uint32_t length = 9;
  EXPECT_EQ(MalVpdBytes(texts, 3, bytes, 4, &length), 7u);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(bytes[2], 0xEE);  // the second text would not fit: none of it written
  EXPECT_EQ(MalVpdBytes(texts, 3, bytes, 6, &length), 0u);
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(bytes[5], 0x06);
}

TEST_F(FunctionSettings, TransmitThrottle) {
  EXPECT_EQ(MAL_SetTxThrottle(TagOf(port_), -1), 0u);
  EXPECT_EQ(g.writes, (decltype(g.writes){{"TXThrottle", "-1"}}));
  uint32_t value = 0;
  EXPECT_EQ(MAL_GetTxThrottle(TagOf(port_), &value), 0u);
  EXPECT_EQ(static_cast<int32_t>(value), -1);
  EXPECT_EQ(MAL_GetTxThrottle(TagOf(nic_), &value), 114u);
  EXPECT_EQ(MAL_SetTxThrottle(TagOf(nic_), 1), 114u);
  EXPECT_EQ(MAL_GetTxThrottle(TagOf(port_), nullptr), 4u);
}

TEST_F(FunctionSettings, VnTagWithoutItsNodesIsNotSupported) {
  uint32_t state = 7;
  EXPECT_EQ(MAL_GetVNTagState(TagOf(bare_), &state), 251u);
  EXPECT_EQ(state, 7u);
  EXPECT_EQ(MAL_SetVNTagState(TagOf(bare_), 1), 251u);
  EXPECT_EQ(MAL_VNTagConfigProvisionInfo(TagOf(bare_), 3, "profile.txt"), 251u);
  EXPECT_TRUE(g.writes.empty());
  EXPECT_TRUE(g.runs.empty());
}

TEST_F(FunctionSettings, VnTagState) {
  struct Case {
    uint32_t state;
    uint32_t want;
    const char* written;
  };
  const Case cases[] = {{0, 0, "Disabled"}, {1, 247, "Enabled"}, {1, 0, "Enabled"}, {0, 247, "Disabled"}};
  for (const Case& c : cases) {
    g.writes.clear();
    EXPECT_EQ(MAL_SetVNTagState(TagOf(port_), c.state), c.want) << c.state;
    EXPECT_EQ(g.writes, (decltype(g.writes){{"VNTagState", c.written}}));
    uint32_t state = 9;
    EXPECT_EQ(MAL_GetVNTagState(TagOf(port_), &state), 0u);
    EXPECT_EQ(state, c.state);
  }
  EXPECT_EQ(MAL_SetVNTagState(TagOf(port_), 2), 4u);
}

TEST_F(FunctionSettings, VnTagProvisioningFindsTheFunctionsProfile) {
  struct Case {
    uint32_t function;
    int code;
    bool failWithoutStatus;
    uint32_t want;
  };
  const Case cases[] = {
      {5, 0, false, 0},
      {4, 0, false, 114},    // profiles, none of this function
      {3, 12, false, 114},
      {3, 0, true, 114},     // failed without a status: still a failure
  };
  for (const Case& c : cases) {
    g = Handlers{};
    g.provisionCode = c.code;
    g.failWithoutStatus = c.failWithoutStatus;
    EXPECT_EQ(MAL_VNTagConfigProvisionInfo(TagOf(port_), c.function, Digits(300, 'p').c_str()), c.want) << c.function;
    if (c.function == 4) {
      EXPECT_TRUE(g.runs.empty());
    } else {
      ASSERT_EQ(g.runs.size(), 1u) << c.function;
      EXPECT_EQ(g.runs[0][0], std::to_string(c.function));
      EXPECT_EQ(g.runs[0][1], Digits(255, 'p'));
    }
  }
}

}  // namespace
