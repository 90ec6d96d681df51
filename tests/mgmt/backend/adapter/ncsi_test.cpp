/* The NC-SI properties over the simulated adapters: support and
 * handshake, the version, the factory and user configurations and the
 * read-modify-write of the user configuration. */
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "started_fixture.h"
#include "backend/command/mailbox_status.h"
#include "backend/adapter/ncsi.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::MakeAdapter;

constexpr std::uint8_t kOpGetNcsi = 86;
constexpr std::uint8_t kOpSetNcsi = 87;

class NcsiTest : public StartedTest {
 protected:
  // These helpers search the tree at the time of the call and give null when the group does not
  // exist, which some tests check for.
  node* Ncsi() { return Group(Adapter(), "NCSI"); }
  node* Static() { return Group(Ncsi(), "NCSIStaticConfiguration0"); }
  node* Dynamic() { return Group(Ncsi(), "NCSIDynamicConfiguration0"); }
  static sim::cna::Adapter& Simulated() { return *Sim().FindAdapter(0); }

  /* A generation-2 adapter with NC-SI enabled and these blocks. */
  void StartGenerationTwo(std::array<std::uint8_t, 32> fixed, std::array<std::uint8_t, 32> dynamic,
                          std::uint8_t handshake = 0) {
    // The blocks are put into the adapter before Start, so the groups built at start-up already
    // see them. Handshake 0 is the value that shows as "Success".
    sim::cna::Adapter a = MakeAdapter(0, 2, 2);
    a.ncsi_static = fixed;
    a.ncsi_dynamic = dynamic;
    a.ncsi_handshake = handshake;
    Start({a});
  }
};

/* A block with magic, the flag byte at 4, both MACs, WOL bytes and VLAN. */
std::array<std::uint8_t, 32> Block(std::uint8_t flag, std::uint8_t wol0, std::uint8_t wol1, std::uint16_t vlan) {
  // After the magic come the flag at 4, the port 0 MAC at 5 to 10 and its WOL byte at 11, then the
  // port 1 MAC at 12 to 17 and its WOL byte at 18. The VLAN is at 20, low byte first: 4095 is
  // stored as 0xFF, 0x0F.
  std::array<std::uint8_t, 32> b{};
  PutLe32(b.data(), 0, 0xCAFEF00D);
  b[4] = flag;
  const std::uint8_t mac0[6] = {0x00, 0x90, 0xfa, 0xaa, 0xbb, 0xcc};
  const std::uint8_t mac1[6] = {0x00, 0x90, 0xfa, 0xdd, 0xee, 0xff};
  std::copy(std::begin(mac0), std::end(mac0), b.begin() + 5);
  b[11] = wol0;
  std::copy(std::begin(mac1), std::end(mac1), b.begin() + 12);
  b[18] = wol1;
  b[20] = static_cast<std::uint8_t>(vlan);
  b[21] = static_cast<std::uint8_t>(vlan >> 8);
  b[24] = 0x5A; /* reserved bytes go back as read */
  return b;
}

TEST_F(NcsiTest, GenerationFourIsNotSupportedWithoutACommand) {
  Start({MakeAdapter(0, 4, 1)});
  // The getters succeed here with fixed texts, and no NC-SI command is sent to find out. The
  // configuration group is not created either.
  EXPECT_EQ(Got(Ncsi(), "NCSISupport"), "Not Supported");
  EXPECT_EQ(Got(Ncsi(), "NCSIVGHandShake"), "N/A");
  EXPECT_EQ(Got(Ncsi(), "NCSIVersion"), "N/A");
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_COMMON, kOpGetNcsi).empty());
  EXPECT_EQ(Static(), nullptr);
}

TEST_F(NcsiTest, GenerationThreeShowsTheVersionTextAndHasNoGroups) {
  std::vector<sim::cna::Adapter> adapters = {MakeAdapter(0, 3, 1)};
  // Generation 3 takes these bytes as characters and shows them as they are. Generation 2, in the
  // test below, takes the same field as numbers.
  adapters[0].ncsi_version = {'1', '.', '2', '.', '3', '-', 'a', 'b', 'c', 'd', 'e', 'f'};
  Start(adapters);
  EXPECT_EQ(Got(Ncsi(), "NCSISupport"), "Supported");
  EXPECT_EQ(Got(Ncsi(), "NCSIVGHandShake"), "N/A");
  EXPECT_EQ(Got(Ncsi(), "NCSIVersion"), "1.2.3-abcdef");
  EXPECT_EQ(Static(), nullptr);
  EXPECT_EQ(Dynamic(), nullptr);

  // Support is asked from the adapter on the get, so the change shows without a restart. The
  // version then falls back to "N/A".
  Simulated().ncsi_state = 0;
  EXPECT_EQ(Got(Ncsi(), "NCSISupport"), "Not Supported");
  EXPECT_EQ(Got(Ncsi(), "NCSIVersion"), "N/A");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  std::string value;
  EXPECT_NE(Get(Ncsi(), "NCSISupport", &value), VORI_STATUS_SUCCESS);
  // A failed get leaves the stored value as it was.
  EXPECT_EQ(Cached(Ncsi(), "NCSISupport"), "Not Supported");
}

TEST_F(NcsiTest, GenerationTwoConfigurations) {
  sim::cna::Adapter a = MakeAdapter(0, 2, 2);
  a.ncsi_version = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0};
  // The two blocks have opposite WOL bytes and different VLANs, so a group reading the other one's
  // block would show up.
  a.ncsi_static = Block(1, 1, 0, 100);
  a.ncsi_dynamic = Block(1, 0, 1, 4095);
  Start({a});
  ASSERT_NE(Static(), nullptr);
  ASSERT_NE(Dynamic(), nullptr);
  EXPECT_EQ(Got(Ncsi(), "NCSIVersion"), "1.2.3.4-5");
  EXPECT_EQ(Got(Ncsi(), "NCSIVGHandShake"), "Success");
  EXPECT_EQ(Got(Static(), "PortSwap"), "Yes");
  EXPECT_EQ(Got(Static(), "EnableWOLPort0"), "Yes");
  EXPECT_EQ(Got(Static(), "Port0MAC"), "00:90:fa:aa:bb:cc");
  EXPECT_EQ(Got(Static(), "EnableWOLPort1"), "No");
  EXPECT_EQ(Got(Static(), "MgmtVLANId"), "100");
  EXPECT_EQ(Got(Dynamic(), "EnableWOLPort0"), "No");
  EXPECT_EQ(Got(Dynamic(), "Port1MAC"), "00:90:fa:dd:ee:ff");
  EXPECT_EQ(Got(Dynamic(), "MgmtVLANId"), "4095");

  /* Handshake 2 and a WOL byte of 2 leave their values. */
  Simulated().ncsi_handshake = 2;
  // Byte 11 is the WOL byte of port 0. Only 0 and 1 are translated, to "No" and "Yes"; with 2 the
  // "Yes" read earlier stays.
  Simulated().ncsi_static[11] = 2;
  EXPECT_EQ(Got(Static(), "EnableWOLPort0"), "Yes");
  EXPECT_EQ(Cached(Ncsi(), "NCSIVGHandShake"), "Success");
  Simulated().ncsi_handshake = 1;
  EXPECT_EQ(Got(Ncsi(), "NCSIVGHandShake"), "Error");
}

TEST_F(NcsiTest, MacSetWritesTheBlockBackAsRead) {
  StartGenerationTwo(Block(1, 0, 0, 7), Block(1, 0, 0, 7));
  // The whole block is kept for comparison, so a set that disturbed the magic, the flag or the
  // reserved 0x5A at byte 24 would fail the test.
  const std::array<std::uint8_t, 32> before = Simulated().ncsi_dynamic;
  for (const char* mac : {"00-90-fa-01-02-03", "00:90:fa:01:02:03"}) {
    SCOPED_TRACE(mac);
    // The block is put back for the second spelling. Otherwise the address written in the first
    // round would make the check pass even if nothing were sent.
    Simulated().ncsi_dynamic = before;
    ASSERT_EQ(Set(Dynamic(), "Port1MAC", mac), VORI_STATUS_SUCCESS);
    std::array<std::uint8_t, 32> expected = before;
    const std::uint8_t written[6] = {0x00, 0x90, 0xfa, 0x01, 0x02, 0x03};
    // Offset 12 is where the port 1 MAC starts; the other 26 bytes must come back unchanged.
    std::copy(std::begin(written), std::end(written), expected.begin() + 12);
    EXPECT_EQ(Simulated().ncsi_dynamic, expected);
    // The stored property keeps the spelling that was given, dashes or colons, while the adapter
    // gets the same six bytes for both.
    EXPECT_EQ(Cached(Dynamic(), "Port1MAC"), mac);
  }
  EXPECT_NE(Set(Dynamic(), "Port0MAC", "00:90:fa:01:02:zz"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_API_INVALID_VALUE);
  EXPECT_EQ(Got(Dynamic(), "MgmtVLANId"), "7");
  // The fault is tied to the set opcode, so a read of the block before it still succeeds and the
  // failure falls on the write. It is used up by one command, and the same set passes further
  // down.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0).Of(MB_SUBSYSTEM_COMMON, kOpSetNcsi));
  EXPECT_NE(Set(Dynamic(), "MgmtVLANId", "12"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_NCSI_DYNAMIC);
  // The new value is stored only once the adapter has taken it, so the old VLAN stays after the
  // failure.
  EXPECT_EQ(Cached(Dynamic(), "MgmtVLANId"), "7");
  ASSERT_EQ(Set(Dynamic(), "MgmtVLANId", "12"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Simulated().ncsi_dynamic[20], 12);
}

TEST_F(NcsiTest, WakeOnLanSetKeepsTheOtherBits) {
  StartGenerationTwo(Block(0, 0, 0, 0), Block(1, 0x02, 0x02, 0));
  ASSERT_EQ(Set(Dynamic(), "EnableWOLPort0", "Yes"), VORI_STATUS_SUCCESS);
  // "Yes" sets bit 0 and keeps the rest: 0x02 becomes 0x03. "No" clears the byte as a whole, so
  // for port 1 below 0x02 becomes 0x00.
  EXPECT_EQ(Simulated().ncsi_dynamic[11], 0x03);
  ASSERT_EQ(Set(Dynamic(), "EnableWOLPort1", "No"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Simulated().ncsi_dynamic[18], 0x00);
  // The set for port 1 writes the whole block, so port 0's byte is checked again to show that it
  // went back as read.
  EXPECT_EQ(Simulated().ncsi_dynamic[11], 0x03);
}

TEST_F(NcsiTest, SetIsJudgedByTheStoredSupport) {
  StartGenerationTwo(Block(0, 0, 0, 0), Block(1, 0, 0, 0));
  // Only the stored property is changed. The set is refused on it before the block is read, so
  // neither the get nor the set opcode appears.
  set_prop_val(Ncsi(), "NCSISupport", "Not Supported");
  EXPECT_NE(Set(Dynamic(), "EnableWOLPort0", "Yes"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NCSI_STATUS_DISABLED);
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_COMMON, kOpGetNcsi).empty());
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_COMMON, kOpSetNcsi).empty());

  /* NC-SI enabled again on the adapter: still judged by the stored value. */
  Simulated().ncsi_state = 1;
  EXPECT_NE(Set(Dynamic(), "EnableWOLPort0", "Yes"), VORI_STATUS_SUCCESS);
  /* And disabled with "Supported" stored: the set goes on. */
  set_prop_val(Ncsi(), "NCSISupport", "Supported");
  // The reverse case: the adapter now reports NC-SI as disabled, but the set does not ask and
  // succeeds.
  Simulated().ncsi_state = 0;
  EXPECT_EQ(Set(Dynamic(), "EnableWOLPort0", "Yes"), VORI_STATUS_SUCCESS);
  // The successful set above left a command in the journal, which would break the check that the
  // virtual machine case sends none.
  Sim().ClearJournal();
  vm_flag.store(1);
  EXPECT_NE(Set(Dynamic(), "EnableWOLPort0", "Yes"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_COMMON, kOpSetNcsi).empty());
}

}  // namespace
}  // namespace backend_test
