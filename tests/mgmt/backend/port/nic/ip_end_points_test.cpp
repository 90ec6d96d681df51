/* The IP protocol end point handlers, bound in a group of their own below
 * a NIC function of a simulated adapter, with this platform's queries. */
#include <string>

#include "started_fixture.h"
#include "backend/port/nic/ip_end_points.h"
#include "vori/core/schema.h"

namespace {

/* What IPProtocolIfType answers while a test stands in for its query. */
std::string g_if_type;
VORI_status_t StandInIfType(node* property, char* value, int) {
  set_prop_val(property->parent, property->node_name, "%s", g_if_type.c_str());
  return handle_internal_property(property, value, VORI_PROP_GET);
}

constexpr NodeSchema kEndPointChildren[] = {
    {.name = "IPProtocolIfType", .desc = "d", .prop = {.func = handle_CIM_IPProtocolIfType}},
    {.name = "IPv4Address", .desc = "d", .prop = {.func = handle_CIM_IPv4Address}},
    {.name = "IPv6Address", .desc = "d", .prop = {.func = handle_CIM_IPv6Address}},
    {.name = "IPProtocolEndPointName", .desc = "d", .prop = {.func = handle_CIM_IPProtocolEndPointName}},
    {.name = "SubnetMask", .desc = "d", .prop = {.func = handle_NICPhysicalHBA_CIM_SubnetMask}},
    {.name = "Gateway", .desc = "d", .prop = {.func = handle_CIM_GateWay}},
    {.name = "IPv6GateWay", .desc = "d", .prop = {.func = handle_CIM_IPv6GateWay}},
    {.name = "AddressOrigin", .desc = "d", .prop = {.func = handle_CIM_AddressOrigin}},
};
constexpr GroupSchema kEndPoint = {
    .name = "IPEndPoint", .desc = "an IP protocol end point", .max_instance = 1, .children = kEndPointChildren};

class IpEndPointsTest : public backend_test::StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    Start();
    node* nic = get_first_instance(Adapter(), "NICPhysicalHBA");
    ASSERT_NE(nic, nullptr);
    static std::uint8_t bits[vori_bucket_bytes(kEndPoint, 1)];
    group_ = vori_build_instance(kEndPoint, bits, nic, nullptr, nullptr, nullptr);
    ASSERT_NE(group_, nullptr);
  }
  void TearDown() override {
    if (group_ != nullptr) delete_node(group_);
    StartedTest::TearDown();
  }
  node* group_ = nullptr;
};

TEST_F(IpEndPointsTest, ThisPlatformsAnswers) {
  const struct {
    const char* name;
    const char* value;
  } kCases[] = {{"IPProtocolIfType", "N/A"},      {"SubnetMask", "N/A"},
                {"Gateway", "N/A"},               {"IPv6GateWay", "N/A"},
                {"AddressOrigin", "N/A"},         {"IPv4Address", "0.0.0.0"},
                {"IPProtocolEndPointName", "0.0.0.0"}, {"IPv6Address", "0000:0000:0000:0000"}};
  for (const auto& c : kCases) EXPECT_EQ(Got(group_, c.name), c.value) << c.name;
}

TEST_F(IpEndPointsTest, NameFollowsTheInterfaceType) {
  Property(group_, "IPProtocolIfType")->u.prop->func = StandInIfType;
  const struct {
    const char* type;
    const char* name; /* nullptr: the IPv6 address */
  } kCases[] = {{"IPv4/v6", nullptr}, {"ipv6", nullptr}, {"IPv4", "N/A"}, {"other", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    g_if_type = c.type;
    const std::string ipv6 = Got(group_, "IPv6Address");
    EXPECT_EQ(Got(group_, "IPProtocolEndPointName"), c.name != nullptr ? c.name : ipv6);
  }
  /* The platform's IPv6 query answers "N/A" for a type that has one. */
  g_if_type = "IPv4/v6";
  EXPECT_EQ(Got(group_, "IPv6Address"), "N/A");
}

}  // namespace
