/*
 * Runs the simulated management channel and the driver behind it inside one test process. The
 * channel tests register a signature, invoke callbacks by number, then read the driver's journal,
 * header words and stored regions to see what got through. The topology tests check where the
 * boards come from: the built-in default, parsed text, or a file named in the environment. They
 * share the one object behind TheDriver(), so state set by a test stays until a Reset; regions
 * written to the state directory must be erased separately.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "adapter_state.h"
#include "callbacks.h"
#include "cna_sim.h"
#include "config_regions.h"
#include "fc_driver.h"
#include "fcoe_state.h"
#include "sandbox.h"
#include "port/vmk_mgmt.h"

namespace {

using sim::fc::TheDriver;

/* A mutable copy of the library's signature. */
struct SignatureCopy {
  std::vector<vmk_MgmtCallbackDesc> callbacks;
  vmk_MgmtSignature signature;
  // The members are initialised in declaration order, and the signature is first copied with its
  // pointer still aimed at the library's own table.
  SignatureCopy()
      : callbacks(vrk::brfc_mgmt_callbacks.begin(), vrk::brfc_mgmt_callbacks.end()),
        signature(vrk::brfc_mgmt_signature) {
    // Without this the row changes made by the cases would go unnoticed, since registration would
    // still read the library's rows. Copying a SignatureCopy would leave the new pointer on the
    // old object's rows, so pass it by reference.
    signature.callbacks = callbacks.data();
  }
  // Looks a row up by callback id, not by position. A missing id aborts, so that a case cannot
  // pass by changing nothing.
  vmk_MgmtCallbackDesc& Row(std::uint64_t id) {
    for (auto& d : callbacks)
      if (d.callbackId == id) return d;
    std::abort();
  }
};

// Gives each channel test a reset driver and closes the handle that Register opened. A test that
// destroys the handle itself must set handle_ to null, or TearDown destroys it again.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { TheDriver().Reset(); }
  void TearDown() override {
    if (handle_ != nullptr) vmk_MgmtUserDestroy(handle_);
  }
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
  // after a failed registration the test goes on with whatever handle_ holds.
  vmk_MgmtHandle Register() {
    EXPECT_EQ(vmk_MgmtUserInit(&vrk::brfc_mgmt_signature, 0, &handle_), VMK_MGMT_OK);
    return handle_;
  }
  vmk_MgmtHandle handle_ = nullptr;
};

// Each case alters one thing in an otherwise exact copy, so the code returned can only be due to
// that change. A different name gives VMK_MGMT_ERR_NO_CHANNEL, the other changes
// VMK_MGMT_ERR_BAD_SIGNATURE. Swapping two rows keeps the same set of callbacks and must still
// fail, so the order of the table counts.
TEST_F(ChannelTest, RegistrationRefusesASignatureThatDiffers) {
  const struct {
    const char* what;
    std::function<void(SignatureCopy&)> change;
    int expected;
  } cases[] = {
      {"unchanged", [](SignatureCopy&) {}, VMK_MGMT_OK},
      {"version", [](SignatureCopy& s) { s.signature.version = 0x02000100; }, VMK_MGMT_ERR_BAD_SIGNATURE},
      {"name", [](SignatureCopy& s) { std::strcpy(s.signature.name, "brfc-mgmx"); }, VMK_MGMT_ERR_NO_CHANNEL},
      {"vendor", [](SignatureCopy& s) { std::strcpy(s.signature.vendor, "CRW"); }, VMK_MGMT_ERR_BAD_SIGNATURE},
      {"count", [](SignatureCopy& s) { s.signature.numCallbacks = 77; }, VMK_MGMT_ERR_BAD_SIGNATURE},
      {"no table", [](SignatureCopy& s) { s.signature.callbacks = nullptr; }, VMK_MGMT_ERR_BAD_SIGNATURE},
      {"id", [](SignatureCopy& s) { s.callbacks[5].callbackId = 999; }, VMK_MGMT_ERR_BAD_SIGNATURE},
      {"size", [](SignatureCopy& s) { s.Row(138).paramSizes[1] = 164; }, VMK_MGMT_ERR_BAD_SIGNATURE},
      {"direction", [](SignatureCopy& s) { s.Row(118).paramDirs[2] = VMK_MGMT_PARAM_OUT; },
       VMK_MGMT_ERR_BAD_SIGNATURE},
      {"parameter count", [](SignatureCopy& s) { s.Row(96).numParams = 3; }, VMK_MGMT_ERR_BAD_SIGNATURE},
      {"stray size", [](SignatureCopy& s) { s.Row(98).paramSizes[3] = 4; }, VMK_MGMT_ERR_BAD_SIGNATURE},
      {"asynchronous", [](SignatureCopy& s) { s.Row(122).synchronous = 0; }, VMK_MGMT_ERR_BAD_SIGNATURE},
      {"row order", [](SignatureCopy& s) { std::swap(s.callbacks[0], s.callbacks[1]); },
       VMK_MGMT_ERR_BAD_SIGNATURE},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so that changes do not add up.
    SignatureCopy copy;
    c.change(copy);
    vmk_MgmtHandle h = nullptr;
    EXPECT_EQ(vmk_MgmtUserInit(&copy.signature, 0, &h), c.expected) << c.what;
    // Closes any handle given, even for a case that should have been refused, so that no
    // registration is left open for the next case.
    if (h != nullptr) {
      EXPECT_EQ(vmk_MgmtUserDestroy(h), VMK_MGMT_OK);
    }
  }
  vmk_MgmtHandle h = nullptr;
  EXPECT_EQ(vmk_MgmtUserInit(nullptr, 0, &h), VMK_MGMT_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vmk_MgmtUserInit(&vrk::brfc_mgmt_signature, 0, nullptr), VMK_MGMT_ERR_BAD_ARGUMENT);
}

// Sends calls that are each wrong in one way, then a correct one, then calls on a destroyed
// handle. Callback 122 takes two parameters: a header of twelve 32-bit words, 48 bytes, and an
// 81-byte reply.
TEST_F(ChannelTest, InvocationIsCheckedBeforeTheDriverSeesIt) {
  const vmk_MgmtHandle h = Register();
  std::uint32_t header[12] = {};
  std::uint8_t reply[81];
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 9999, 2, header, reply, nullptr, nullptr),
            VMK_MGMT_ERR_BAD_CALLBACK);
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 122, 3, header, reply, reply, nullptr),
            VMK_MGMT_ERR_BAD_PARAM_COUNT);
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 122, 1, header, nullptr, nullptr, nullptr),
            VMK_MGMT_ERR_BAD_PARAM_COUNT);
  // The count is right here, so the null second pointer is what gets refused.
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 122, 2, header, nullptr, nullptr, nullptr),
            VMK_MGMT_ERR_NULL_PARAM);
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(nullptr, 0, 122, 2, header, reply, nullptr, nullptr),
            VMK_MGMT_ERR_BAD_HANDLE);
  // The error codes alone would not show who refused the calls; an empty journal shows that the
  // channel did, before the driver.
  EXPECT_TRUE(TheDriver().Journal().empty()) << "nothing refused reached the driver";
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 122, 2, header, reply, nullptr, nullptr), 0);
  EXPECT_EQ(TheDriver().Journal().size(), 1u);
  ASSERT_EQ(vmk_MgmtUserDestroy(h), VMK_MGMT_OK);
  // Keeps TearDown from destroying the handle a second time. The local h keeps the old value for
  // the two stale-handle checks.
  handle_ = nullptr;
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 122, 2, header, reply, nullptr, nullptr),
            VMK_MGMT_ERR_BAD_HANDLE);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), VMK_MGMT_ERR_BAD_HANDLE);
}

// A driver-level refusal is not a channel error: the invocation still returns 0, and the driver's
// answer is in word 11 of the header, so callers have to check both.
TEST_F(ChannelTest, DriverAnswersUnknownInstancesAndUnhandledCallbacks) {
  const vmk_MgmtHandle h = Register();
  std::uint32_t header[12] = {};
  std::uint8_t reply[81] = {};
  // Word 0 of the header selects the board instance, and no default board has instance 9.
  header[0] = 9;
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 122, 2, header, reply, nullptr, nullptr), 0);
  EXPECT_EQ(header[11], sim::fc::kStatusNoSuchBoard);
  // An all-zero header selects instance 0, which exists, so the status is about the callback and
  // not the board.
  std::uint32_t unused[12] = {};
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 132, 1, unused, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(unused[11], sim::fc::kStatusUnsupported);
}

TEST_F(ChannelTest, JournalKeepsWhatWasSentAndReturned) {
  const vmk_MgmtHandle h = Register();
  std::uint32_t header[12] = {};
  header[0] = 2;
  header[5] = 0x1234;
  std::uint8_t reply[81];
  // Fills the reply with a non-zero byte, so that the zero found at byte 14 later must have come
  // from the driver.
  std::memset(reply, 0x77, sizeof reply);
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 122, 2, header, reply, nullptr, nullptr), 0);
  // The text has 11 characters, but the whole 64-byte array is sent. Its zero-filled rest also
  // ends the string for the comparison below.
  char text[64] = "driver text";
  std::uint32_t log_header[12] = {};
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 96, 2, log_header, text, nullptr, nullptr), 0);
  const auto journal = TheDriver().Journal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].callback_id, 122u);
  EXPECT_EQ(journal[0].header[0], 2u);
  EXPECT_EQ(journal[0].header[5], 0x1234u);
  // The sizes include the header, while sent does not: sizes[1] and sent[0] both describe the
  // parameter after the header.
  EXPECT_EQ(journal[0].sizes, (std::vector<std::uint32_t>{48, 81}));
  EXPECT_TRUE(journal[0].sent[0].empty()) << "an out parameter sends nothing";
  EXPECT_EQ(reply[14], 0) << "the reply is the driver's, not what the caller left there";
  EXPECT_EQ(journal[1].sent[0].size(), 64u);
  EXPECT_STREQ(reinterpret_cast<const char*>(journal[1].sent[0].data()), "driver text");
  TheDriver().ClearJournal();
  EXPECT_TRUE(TheDriver().Journal().empty());
}

/* Both region writes keep the region in the state directory, where a
 * second process with a driver of its own finds it. */
TEST_F(ChannelTest, RegionsLiveInTheStateDirectory) {
  // Stored regions outlive a driver object, so those of an earlier run have to go first.
  sim::fc::EraseStoredRegions();
  const vmk_MgmtHandle h = Register();
  // The two patterns differ from the first byte, 0 against 1, so mixed-up regions would not
  // compare equal.
  std::vector<std::uint8_t> region23(1024), region22(512);
  for (std::size_t i = 0; i < region23.size(); ++i) region23[i] = static_cast<std::uint8_t>(i * 5);
  for (std::size_t i = 0; i < region22.size(); ++i) region22[i] = static_cast<std::uint8_t>(i * 3 + 1);

  /* The SLI-4 update callback: word 2 the length, word 4 the region. */
  std::uint32_t header[12] = {2, 0, 1024, 0, 23};
  // The buffer is 4096 bytes, of which only the first 1024 hold the region, as word 2 says.
  std::vector<std::uint8_t> data(4096, 0);
  std::copy(region23.begin(), region23.end(), data.begin());
  // Starts non-zero, so that the zero read back shows the driver wrote it.
  std::uint8_t output[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 168, 3, header, data.data(), output, nullptr), 0);
  EXPECT_EQ(header[11], 0u);
  EXPECT_EQ(sim::fc::GetU32LE(output, 0), 0u);

  /* UPDATE_CFG with its data in the extension block. */
  std::uint32_t mbox_header[12] = {0, 0, 128, 256};
  // The data starts at byte 9 of ext, which leaves 2048 of its 2057 bytes for it; region 22 uses
  // 512.
  std::vector<std::uint8_t> work(4096), image(256), ext(2057);
  image[1] = 0x1B;
  image[4] = 0x32;
  sim::fc::PutU16LE(image, 8, 22);
  sim::fc::PutU16LE(image, 10, 512);
  sim::fc::PutU32LE(image, 16, 512);
  sim::fc::PutU32LE(ext, 0, 512);
  ext[8] = 5;
  std::copy(region22.begin(), region22.end(), ext.begin() + 9);
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 118, 4, mbox_header, work.data(), image.data(), ext.data()), 0);
  EXPECT_EQ(mbox_header[11], 0u);
  EXPECT_EQ(sim::fc::GetU16LE(image, 2), 0u) << "completed";

  /* A region a test sets in memory stays in this process. */
  TheDriver().FindBoard(0)->Area<sim::fc::ConfigRegionState>().regions[5] = {1, 2, 3};

  // The child inherits a copy of this process's memory, region 5 included, so it must build its
  // own Driver and not use TheDriver().
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sim::fc::Driver other;
    const auto* r23 = sim::fc::StoredRegion(*other.FindBoard(2), 23);
    const auto* r22 = sim::fc::StoredRegion(*other.FindBoard(0), 22);
    // Null is checked before each dereference. The last two terms show that region 5 never left
    // memory and that region 22 belongs to board 0 alone.
    const bool seen = r23 != nullptr && *r23 == region23 && r22 != nullptr && *r22 == region22 &&
                      sim::fc::StoredRegion(*other.FindBoard(0), 5) == nullptr &&
                      sim::fc::StoredRegion(*other.FindBoard(1), 22) == nullptr;
    // The child reports through its exit status, because a gtest failure recorded there would not
    // reach the parent. _exit also skips the exit handlers and buffered output inherited from it.
    _exit(seen ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status, so WIFEXITED is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  sim::fc::EraseStoredRegions();
  TheDriver().Reset();
  EXPECT_EQ(sim::fc::StoredRegion(*TheDriver().FindBoard(2), 23), nullptr) << "fresh flash";
}

TEST(Topology, DefaultHasTwoDualPortAdaptersOneOfThemSli4) {
  const auto boards = sim::fc::DefaultBoards();
  ASSERT_EQ(boards.size(), 7u) << "two FC adapters, the converged adapter's two FCoE functions, an FCoE adapter";
  EXPECT_EQ(boards[6].instance, sim::fc::kDefaultFcoeInstance);
  EXPECT_EQ(boards[6].device_id, 0xFE05) << "a device the driver-interface library enumerates";
  // The list is const, so the area is taken from a mutable copy.
  sim::fc::Board fcoe = boards[6];
  EXPECT_TRUE(fcoe.Area<sim::fc::FcoeState>().factory_region23.has_value());
  EXPECT_EQ(boards[0].node_wwn, boards[1].node_wwn);
  EXPECT_NE(boards[0].port_wwn, boards[1].port_wwn);
  EXPECT_EQ(boards[0].pci_bus, boards[1].pci_bus);
  EXPECT_NE(boards[0].pci_function, boards[1].pci_function);
  EXPECT_LT(boards[0].sli_mode, 4u);
  EXPECT_EQ(boards[2].sli_mode, 4u);
  EXPECT_NE(boards[1].node_wwn, boards[2].node_wwn);
}

TEST(Topology, FcoeBoardsAreTheDefaultConvergedAdaptersFunctions) {
  const auto boards = sim::fc::DefaultBoards();
  const auto cna = sim::cna::DefaultAdapters().at(0);
  std::vector<std::string> fcoe;
  for (const sim::cna::Function& f : cna.functions)
    if (f.kind == sim::cna::Kind::kFcoe) fcoe.push_back(f.PciName());
  ASSERT_EQ(fcoe.size(), 2u);
  // The converged adapter's functions are boards 4 and 5, in the order of its function list.
  for (unsigned port = 0; port < 2; ++port) {
    const sim::fc::Board& b = boards.at(4 + port);
    char name[16];
    std::snprintf(name, sizeof name, "%04x:%02x:%02x.%x", b.pci_segment, b.pci_bus, b.pci_device, b.pci_function);
    EXPECT_EQ(name, fcoe[port]);
    EXPECT_EQ(b.serial_number, cna.serial);
    EXPECT_EQ(sim::cna::GenerationOf(b.device_id), cna.generation);
  }
}

TEST(Topology, FileGivesTheBoardsAndRefusesBadLines) {
  std::string error;
  auto boards = sim::fc::ParseTopology(
      "# two boards\n"
      "board instance=4 device=0xE200 sli=4 bus=0x10 slot=2 function=1 link=down\n"
      "\n"
      "board instance=0x1f wwpn=10:00:00:00:00:00:00:2a model=X1 status=0x80000000  # last\n",
      &error);
  ASSERT_TRUE(boards) << error;
  ASSERT_EQ(boards->size(), 2u);
  const sim::fc::Board& a = (*boards)[0];
  EXPECT_EQ(a.instance, 4u);
  EXPECT_EQ(a.device_id, 0xE200);
  EXPECT_EQ(a.sli_mode, 4u);
  EXPECT_EQ(a.pci_bus, 0x10u);
  EXPECT_EQ(a.pci_device, 2u);
  EXPECT_EQ(a.pci_function, 1u);
  EXPECT_FALSE(a.link_up);
  const sim::fc::Board& b = (*boards)[1];
  EXPECT_EQ(b.instance, 31u);
  EXPECT_EQ(b.port_wwn, sim::fc::WwnFromU64(0x100000000000002aull));
  EXPECT_EQ(b.model, "X1");
  // 0x80000000 does not fit a positive 32-bit int; its bits are kept, giving the lowest negative
  // value.
  EXPECT_EQ(b.board_status, static_cast<std::int32_t>(0x80000000u));

  // Several of these sit just past a limit: instance 31 is accepted above and 32 is not, and a
  // vendor must fit in 16 bits.
  for (const char* bad : {"board device=1\n", "board instance=32\n", "board instance=1\nboard instance=1\n",
                          "adapter instance=1\n", "board instance=1 color=red\n", "board instance=1 link=maybe\n",
                          "board instance=1 wwpn=10:00\n", "board instance=1 vendor=0x10000\n",
                          "board instance=1 bus\n", "board instance=1 qos=0\n", "board instance=1 qos=6554\n"}) {
    EXPECT_FALSE(sim::fc::ParseTopology(bad, &error)) << bad;
    EXPECT_NE(error.find("line "), std::string::npos) << error;
  }
}

// The number is multiplied by ten: 6553 gives 65530, while 6554 would give 65540, more than 16
// bits hold, and is refused above. A stored 0 means no limit, and an absent value means none was
// given.
TEST(Topology, QosLinkSpeedOfFcoeBoards) {
  std::string error;
  auto boards = sim::fc::ParseTopology(
      "board instance=1 qos=none\nboard instance=2 qos=6553\nboard instance=3 qos=fail\nboard instance=4\n", &error);
  ASSERT_TRUE(boards) << error;
  ASSERT_EQ(boards->size(), 4u);
  EXPECT_EQ((*boards)[0].Area<sim::fc::FcoeState>().logical_speed_word, 0u) << "the driver's word for no limit";
  EXPECT_EQ((*boards)[1].Area<sim::fc::FcoeState>().logical_speed_word, 65530u) << "Mbit/s";
  EXPECT_TRUE((*boards)[2].Area<sim::fc::FcoeState>().logical_speed_fails);
  EXPECT_FALSE((*boards)[3].Area<sim::fc::FcoeState>().logical_speed_word.has_value()) << "the link speed";
}

TEST(Topology, EnvironmentNamesTheFileReadAtReset) {
  sim::sandbox::WriteFile("/tmp/topology", "board instance=6\nboard instance=9 sli=4\n");
  ASSERT_EQ(::setenv(sim::fc::kTopologyEnv, "/tmp/topology", 1), 0);
  TheDriver().Reset();
  const auto boards = TheDriver().Boards();
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[0].instance, 6u);
  EXPECT_EQ(boards[1].sli_mode, 4u);
  // Changing the file has no effect until the next Reset, which must not fall back to the default
  // boards or keep the previous two.
  sim::sandbox::WriteFile("/tmp/topology", "board nonsense\n");
  TheDriver().Reset();
  EXPECT_TRUE(TheDriver().Boards().empty()) << "a bad file gives no boards";
  ::unsetenv(sim::fc::kTopologyEnv);
  // Brings the default boards back for tests that run later on the same driver.
  TheDriver().Reset();
  EXPECT_EQ(TheDriver().Boards().size(), sim::fc::DefaultBoards().size());
}

// An area is made on first use from its type's default values, here 41. Copying a board copies its
// areas too, so raising the copy to 43 leaves the original at 42.
TEST(Topology, AreaStateTravelsWithTheBoard) {
  struct Counter {
    int value = 41;
  };
  sim::fc::Board b = sim::fc::MakeBoard(0);
  EXPECT_EQ(b.Area<Counter>().value, 41);
  b.Area<Counter>().value = 42;
  sim::fc::Board copy = b;
  copy.Area<Counter>().value += 1;
  EXPECT_EQ(b.Area<Counter>().value, 42);
  EXPECT_EQ(copy.Area<Counter>().value, 43);
}

}  // namespace
