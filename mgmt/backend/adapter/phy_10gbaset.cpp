/* The 10GBASE-T PHY properties and actions (phy_10gbaset.h). */
#include "backend/adapter/phy_10gbaset.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "port/clock.h"
#include "backend/adapter/adapter_properties.h"
#include "backend/command/ioctl_builders.h"
#include "backend/linux/backend_linux.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace {

/* Statistics older than this are read again. */
constexpr std::uint64_t kStatsLifetimeMs = 10000;

/* Monotonic milliseconds of each port's last statistics write; 0 never. */
std::uint64_t g_stamps[VORI_BASET_STAMP_ADAPTERS][VORI_BASET_STAMP_PORTS] = {};

/* The stamp slot of `baseT`'s port; nullptr outside the table. */
std::uint64_t* StampOf(node* baseT) {
  const std::int32_t instance = get_vg_instance(baseT);
  const std::uint32_t port = get_phba_port_number(baseT);
  if (instance < 0 || instance >= VORI_BASET_STAMP_ADAPTERS || port >= VORI_BASET_STAMP_PORTS) return nullptr;
  return &g_stamps[instance][port];
}

void Stamp(node* baseT) {
  if (std::uint64_t* slot = StampOf(baseT)) *slot = std::max<std::uint64_t>(port::MonotonicMs(), 1);
}

/* True when the port's statistics were written less than 10 s ago. */
bool Fresh(node* baseT) {
  const std::uint64_t* slot = StampOf(baseT);
  if (slot == nullptr || *slot == 0) return false;
  const std::uint64_t now = port::MonotonicMs();
  return now >= *slot && now - *slot < kStatsLifetimeMs;
}

enum class Shown { kHex, kSigned, kUnsigned };

/* The 18 statistics written from both versions, with their offsets. */
struct StatField {
  const char* name;
  std::size_t at;
  Shown shown;
};
constexpr std::array<StatField, 18> kStatFields = {{
    {"10GBaseTDiagStatus", VORI_BASET_STATUS, Shown::kHex},
    {"Temperature", VORI_BASET_TEMPERATURE, Shown::kSigned},
    {"PairASNR", VORI_BASET_PAIR_A_SNR, Shown::kHex},
    {"PairBSNR", VORI_BASET_PAIR_A_SNR + 4, Shown::kHex},
    {"PairCSNR", VORI_BASET_PAIR_A_SNR + 8, Shown::kHex},
    {"PairDSNR", VORI_BASET_PAIR_A_SNR + 12, Shown::kHex},
    {"TimeSinceLinkHigh", VORI_BASET_LINK_TIME_HI, Shown::kSigned},
    {"TimeSinceLinkLow", VORI_BASET_LINK_TIME_LO, Shown::kSigned},
    {"AverageMSEPairA", VORI_BASET_PAIR_A_MSE, Shown::kSigned},
    {"AverageMSEPairB", VORI_BASET_PAIR_A_MSE + 4, Shown::kSigned},
    {"AverageMSEPairC", VORI_BASET_PAIR_A_MSE + 8, Shown::kSigned},
    {"AverageMSEPairD", VORI_BASET_PAIR_A_MSE + 12, Shown::kSigned},
    {"LDPCFrameHigh", VORI_BASET_LDPC_HI, Shown::kUnsigned},
    {"LDPCFrameLow", VORI_BASET_LDPC_LO, Shown::kUnsigned},
    {"PHYCRC8High", VORI_BASET_CRC8_HI, Shown::kUnsigned},
    {"PHYCRC8Low", VORI_BASET_CRC8_LO, Shown::kUnsigned},
    {"MDIPLLEventCounter", VORI_BASET_MDI_PLL, Shown::kSigned},
    {"10GEMIEventCounter", VORI_BASET_EMI_10G, Shown::kSigned},
}};
constexpr const char* kFrameCounter = "PHYFrameCounter";

std::string Shows(Shown shown, std::uint32_t v) {
  char text[16];
  if (shown == Shown::kHex)
    std::snprintf(text, sizeof text, "0x%x", v);
  else if (shown == Shown::kUnsigned)
    std::snprintf(text, sizeof text, "%u", v);
  else
    std::snprintf(text, sizeof text, "%d", static_cast<std::int32_t>(v));
  return text;
}

int WriteNotAvailable(node* baseT) {
  int failed = Write(baseT, kFrameCounter, "N/A");
  for (const StatField& f : kStatFields) failed |= Write(baseT, f.name, "N/A");
  return failed;
}

/* The BaseT10G group of a property, its port group and adapter group. */
struct PhyPlace {
  node* baseT = nullptr;
  node* port = nullptr;
  node* vg = nullptr;
  bool ok() const { return baseT != nullptr && port != nullptr && vg != nullptr; }
};

PhyPlace PlaceOf(node* baseT) {
  PhyPlace p;
  p.baseT = baseT;
  p.port = baseT != nullptr ? baseT->parent : nullptr;
  p.vg = p.port != nullptr ? p.port->parent : nullptr;
  return p;
}

/* The command address of a node below a port group. */
struct PhyAddress {
  std::int32_t function;
  std::uint32_t domain;
  std::uint32_t port;
  std::int32_t driver_type;
};

PhyAddress AddressOf(node* n) {
  const std::uint32_t port = get_phba_port_number(n);
  return {get_port_number(n), get_domain_id(n), port,
          get_port_bitmap(get_vg_instance(n), static_cast<std::int32_t>(port))};
}

bool ClearCountersSupported(node* baseT) {
  char supported[VORI_VALUE_SIZE] = {};
  return Stored(baseT, "IsClearCountersSupported", supported) && strcasecmp(supported, "True") == 0;
}

VORI_status_t ReadStatsV1(node* baseT, std::uint8_t* stats, bool clear) {
  const PhyAddress a = AddressOf(baseT);
  PutLe32(stats + VORI_BASET_PHY_ADDR, a.port);
  PutLe32(stats + VORI_BASET_CTR, clear ? 1 : 0);
  return ioctl_get_baseT_stats_v1(a.function, stats, a.domain, a.port, a.driver_type);
}

/* Reads the statistics from the adapter into the properties: version 1
 * where the port supports it (version 0 when that answers 149). */
VORI_status_t RefreshStats(node* baseT) {
  const PhyAddress a = AddressOf(baseT);
  if (ClearCountersSupported(baseT)) {
    std::uint8_t v1[VORI_BASET_STATS_V1_SIZE] = {};
    const VORI_status_t rc = ReadStatsV1(baseT, v1, false);
    if (rc == VORI_STATUS_SUCCESS) return VORI_update_10GbaseT_properties(baseT, nullptr, v1, 0);
    if (rc != VORI_STATUS_NOT_SUPPORTED) {
      vori_set_backend_status(VORI_STATUS_GET_BASET_STATS);
      return VORI_STATUS_FAILURE;
    }
  }
  std::uint8_t v0[VORI_BASET_STATS_V0_SIZE] = {};
  PutLe32(v0 + VORI_BASET_PHY_ADDR, a.port);
  const VORI_status_t rc = ioctl_get_baseT_stats(a.function, v0, a.domain, a.port, a.driver_type);
  if (rc == VORI_STATUS_SUCCESS) return VORI_update_10GbaseT_properties(baseT, v0, nullptr, 0);
  if (rc == VORI_STATUS_NOT_SUPPORTED) {
    VORI_update_10GbaseT_properties(baseT, nullptr, nullptr, 1);
    return VORI_STATUS_NOT_SUPPORTED;
  }
  vori_set_backend_status(VORI_STATUS_GET_BASET_STATS);
  return VORI_STATUS_FAILURE;
}

/* The decimal PortNumber of the port group; false when it cannot be read. */
bool PortNumberOf(node* port, std::uint32_t* number) {
  char text[VORI_VALUE_SIZE] = {};
  if (!Read(port, "PortNumber", text)) return false;
  *number = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
  return true;
}

/* The code of `name` in `names` (case-insensitive); -1 for none. */
template <std::size_t N>
int CodeOf(const std::array<const char*, N>& names, const std::array<std::uint32_t, N>& codes, const char* name) {
  for (std::size_t i = 0; i < N; ++i)
    if (strcasecmp(names[i], name) == 0) return static_cast<int>(codes[i]);
  return -1;
}

constexpr std::array<const char*, 3> kTestTypes = {"Noise", "NonLinear", "CrossTalk"};
constexpr std::array<std::uint32_t, 3> kTestTypeCodes = {1, 2, 5};
constexpr std::array<const char*, 4> kCables = {"PairA", "PairB", "PairC", "PairD"};
constexpr std::array<std::uint32_t, 4> kCableCodes = {0, 1, 2, 3};
constexpr const char* kCrossTalk = "CrossTalk";

}  // namespace

void vori_clear_baset_stamps() {
  for (auto& adapter : g_stamps) std::fill(std::begin(adapter), std::end(adapter), 0);
}

int VORI_update_10GbaseT_properties(node* baseT, const std::uint8_t* get_baseT_stats_v0,
                                    const std::uint8_t* get_baseT_stats_v1, int flag) {
  if (baseT == nullptr) return VORI_STATUS_FAILURE;
  const std::uint8_t* reply = get_baseT_stats_v1 != nullptr ? get_baseT_stats_v1 : get_baseT_stats_v0;
  if (reply == nullptr) {
    const int failed = WriteNotAvailable(baseT);
    if (flag != 1) return failed;
  }
  Stamp(baseT);
  if (flag == 1) return VORI_STATUS_SUCCESS;
  int failed = 0;
  if (get_baseT_stats_v1 != nullptr) {
    const std::uint64_t frames = std::uint64_t{Le32(reply + VORI_BASET_FRAMES_HI)} << 32 |
                                 Le32(reply + VORI_BASET_FRAMES_LO);
    failed |= Write(baseT, kFrameCounter, std::to_string(frames));
  } else {
    failed |= Write(baseT, kFrameCounter, Shows(Shown::kUnsigned, Le32(reply + VORI_BASET_FRAMES_LO)));
  }
  for (const StatField& f : kStatFields) failed |= Write(baseT, f.name, Shows(f.shown, Le32(reply + f.at)));
  return failed != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

VORI_status_t handle_10GbaseT_properties(node* property, char* value, int /*type*/) {
  const PhyPlace p = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!p.ok()) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(p.vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_TESSALY) {
    WriteNotAvailable(p.baseT);
    return Answer(property, value);
  }
  char supported[VORI_VALUE_SIZE] = {};
  if (!Stored(p.baseT, "IsClearCountersSupported", supported)) return VORI_STATUS_FAILURE;
  if (Fresh(p.baseT)) return Answer(property, value);
  const VORI_status_t rc = RefreshStats(p.baseT);
  if (rc != VORI_STATUS_SUCCESS && rc != VORI_STATUS_NOT_SUPPORTED) return VORI_STATUS_FAILURE;
  const VORI_status_t answered = Answer(property, value);
  return rc == VORI_STATUS_NOT_SUPPORTED ? rc : answered;
}

VORI_status_t handle_over_temperature(node* property, char* value, int /*type*/) {
  const PhyPlace p = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!p.ok()) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(p.vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2)
    Write(p.baseT, property->node_name, "N/A");
  else
    VORI_get_over_temperature(p.baseT, get_port_number(p.baseT));
  Answer(property, value);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t handle_10baseT_nvpvalue(node* property, char* value, int type) {
  const PhyPlace p = PlaceOf(property != nullptr ? property->parent : nullptr);
  if (!p.ok()) return VORI_STATUS_FAILURE;
  const PhyAddress a = AddressOf(p.baseT);
  if (type == VORI_PROP_SET) {
    char current[VORI_VALUE_SIZE] = {};
    if (value == nullptr || !Stored(p.baseT, property->node_name, current)) return VORI_STATUS_FAILURE;
    if (strcasecmp(current, value) == 0) return VORI_STATUS_SUCCESS;
    const std::int32_t nvp = static_cast<std::int32_t>(std::strtol(value, nullptr, 10));
    std::uint8_t request[VORI_NVP_SET_SIZE] = {};
    PutLe32(request + VORI_BASET_PHY_ADDR, a.port);
    PutLe32(request + VORI_NVP_SET_VALUE, static_cast<std::uint32_t>(nvp));
    if (ioctl_set_nvp_value(a.function, request, a.domain, a.port, a.driver_type) != VORI_STATUS_SUCCESS) {
      vori_set_backend_status(VORI_STATUS_SET_BASET_NVPVALUE);
      return VORI_STATUS_FAILURE;
    }
    /* The cached text is what the next set is compared with: it must name
     * the value the PHY holds now, or setting back the value last read
     * would be skipped. */
    Write(p.baseT, property->node_name, Shows(Shown::kSigned, static_cast<std::uint32_t>(nvp)));
    return VORI_STATUS_SUCCESS;
  }
  if (type != VORI_PROP_GET) return VORI_STATUS_SUCCESS;
  if (InVirtualFunction()) {
    Write(p.baseT, property->node_name, "N/A");
    vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
    return VORI_STATUS_FAILURE;
  }
  const std::int32_t generation = get_vg_type(p.vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_VG2) return AnswerText(property, value, "N/A");
  std::uint8_t nvp[VORI_NVP_GET_SIZE] = {};
  PutLe32(nvp, a.port);
  const VORI_status_t rc = ioctl_get_nvp_value(a.function, nvp, a.domain, a.port, a.driver_type);
  if (rc == VORI_STATUS_SUCCESS) return AnswerText(property, value, Shows(Shown::kSigned, Le32(nvp)));
  if (rc == VORI_STATUS_NOT_SUPPORTED) return AnswerText(property, value, "N/A");
  vori_set_backend_status(VORI_STATUS_GET_10BASET_NVPVALUE);
  return VORI_STATUS_FAILURE;
}

VORI_status_t handle_PHYType(node* property, char* value, int /*type*/) {
  node* port = property != nullptr ? property->parent : nullptr;
  if (port == nullptr) return VORI_STATUS_FAILURE;
  const PhyAddress a = AddressOf(port);
  std::uint8_t details[VORI_PHY_DETAILS_SIZE] = {};
  const VORI_status_t rc = ioctl_get_phy_details(a.function, details, a.domain, a.port, a.driver_type);
  if (rc != VORI_STATUS_SUCCESS) {
    AnswerText(property, value, "N/A");
    return rc;
  }
  return AnswerText(property, value, Shows(Shown::kHex, Le16(details + VORI_PHY_DETAILS_TYPE)));
}

VORI_status_t do_RunTDR(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  const PhyPlace p = PlaceOf(context);
  std::uint32_t phy_addr = 0;
  if (p.port == nullptr || !PortNumberOf(p.port, &phy_addr)) return VORI_STATUS_FAILURE;
  const PhyAddress a = AddressOf(context);
  std::uint8_t tdr[VORI_TDR_SIZE] = {};
  PutLe32(tdr + VORI_BASET_PHY_ADDR, phy_addr);
  if (ioctl_run_tdr_test(a.function, tdr, a.domain, a.port, a.driver_type) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_RUN_TDR_TEST_FAILED);
    return VORI_STATUS_FAILURE;
  }
  const std::uint32_t status = Le32(tdr + VORI_TDR_PAIR_STATUS);
  static constexpr const char* kPairs = "ABCD";
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t result = (status >> (4 * i)) & 0xF;
    const std::string pair(1, kPairs[i]);
    Write(context, ("Pair" + pair + "Result").c_str(), std::to_string(result));
    if (result != 1)
      Write(context, ("Pair" + pair + "LengthEstimation").c_str(),
            std::to_string(static_cast<std::int32_t>(Le32(tdr + VORI_TDR_PAIR_A_LEN + 4 * i) * 10)));
  }
  Write(context, "NVPUsed", Shows(Shown::kSigned, Le32(tdr + VORI_TDR_NVP_USED)));
  return VORI_STATUS_SUCCESS;
}

VORI_status_t do_SelfTest(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  const PhyPlace p = PlaceOf(context);
  std::uint32_t phy_addr = 0;
  if (p.port == nullptr || params == nullptr || !PortNumberOf(p.port, &phy_addr)) return VORI_STATUS_FAILURE;
  const bool cross_talk = strcasecmp(params[0], kCrossTalk) == 0;
  if (cross_talk && params[2][0] == '\0') {
    vori_set_backend_status(VORI_STATUS_TGTCABLE_NEED);
    return VORI_STATUS_FAILURE;
  }
  const int test_type = CodeOf(kTestTypes, kTestTypeCodes, params[0]);
  const int source = CodeOf(kCables, kCableCodes, params[1]);
  const int target = cross_talk ? CodeOf(kCables, kCableCodes, params[2]) : 0;
  if (test_type < 0 || source < 0 || target < 0) {
    vori_set_backend_status(VORI_STATUS_API_INVALID_VALUE);
    return VORI_STATUS_FAILURE;
  }
  const PhyAddress a = AddressOf(context);
  /* Sent on the port's own function kind; a port with neither has no PHY
   * to test. */
  if (a.driver_type != VORI_DRIVER_ISCSI && a.driver_type != VORI_DRIVER_NIC) {
    vori_set_backend_status(VORI_STATUS_SELF_TEST_FAILED);
    return VORI_STATUS_FAILURE;
  }
  auto test = Allocate(VORI_SELFTEST_SIZE);
  if (test == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return VORI_STATUS_FAILURE;
  }
  PutLe32(test.get() + VORI_BASET_PHY_ADDR, phy_addr);
  PutLe32(test.get() + VORI_SELFTEST_TESTTYPE, static_cast<std::uint32_t>(test_type));
  PutLe32(test.get() + VORI_SELFTEST_SRCCABLE, static_cast<std::uint32_t>(source));
  PutLe32(test.get() + VORI_SELFTEST_TGTCABLE, static_cast<std::uint32_t>(target));
  if (ioctl_run_selftest(a.function, test.get(), a.domain, a.port, a.driver_type) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_SELF_TEST_FAILED);
    return VORI_STATUS_FAILURE;
  }
  return Write(context, "SelfTestResult", Shows(Shown::kSigned, Le32(test.get())));
}

VORI_status_t do_ClearCounters(node* context, node* /*action*/, char /*params*/[][VORI_VALUE_SIZE]) {
  const PhyPlace p = PlaceOf(context);
  if (!p.ok()) return VORI_STATUS_FAILURE;
  if (get_vg_type(p.vg) != VORI_VG_TYPE_WRENFOLD || !ClearCountersSupported(context)) {
    vori_set_backend_status(VORI_STATUS_CLR_COUNTERS_NOT_SUPPORTED);
    return VORI_STATUS_FAILURE;
  }
  std::uint8_t discarded[VORI_BASET_STATS_V1_SIZE] = {};
  return ReadStatsV1(context, discarded, true);
}
