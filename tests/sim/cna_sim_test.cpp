/* The simulated converged adapters: topology, firmware dispatch, faults,
 * journal, host files and flash, driven through the management interface
 * and the device seam as the back end drives them. */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <span>
#include <sstream>

#include "cna_sim.h"
#include "iscsi_state.h"
#include "shared_state.h"
#include "sandbox.h"
#include "port/char_devices.h"
#include "backend/drivers/driver_ids.h"
#include "backend/command/mailbox_status.h"
#include "port/vmk_mgmt.h"

namespace {

using sim::cna::Fault;
using sim::cna::Kind;
using sim::cna::Route;
using sim::cna::TheSimulator;

// A file that cannot be opened gives an empty string, so a search for an expected line then fails
// like a search in a file without it.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The tests share one process-wide simulator, so a Reset on both sides of each test keeps its
// handlers, rewrites and adapters from the next. OnDevice sends one mailbox command through the
// device table, and a test then reads the answer by byte offset: status at 4, additional status at
// 5 and 6, response length at 8, actual length at 12 and 13, payload from 16.
class CnaSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheSimulator().Reset();
    ops_ = &sim::cna::Simulator::DeviceOps();
  }
  void TearDown() override { TheSimulator().Reset(); }

  /* A mailbox command on iSCSI function `n`'s device; the command buffer
   * as answered, or empty when the ioctl failed (errno in *error). */
  std::vector<std::uint8_t> OnDevice(unsigned n, std::uint8_t subsystem, std::uint8_t opcode,
                                     std::uint32_t payload, std::uint8_t version = 0, int* error = nullptr) {
    // The device number counts iSCSI functions across the adapters, not PCI functions: with two
    // ports on adapter 0, number 2 is the first one of adapter 1.
    const std::string path = VORI_ISCSI_DEVICE_PREFIX + std::to_string(n);
    const int fd = ops_->open(path.c_str(), O_RDWR);
    EXPECT_GE(fd, 0) << path;
    // A 16-byte header, then the payload; the answer comes back in the same bytes.
    std::vector<std::uint8_t> buffer(16 + payload);
    buffer[0] = opcode;
    buffer[1] = subsystem;
    // The answer has its status in this byte. As the request holds a value other than 0 here, a 0
    // read later was written by the answer and is not left over.
    buffer[4] = 120;
    std::memcpy(&buffer[8], &payload, 4);
    buffer[12] = version;
    const int rc = ops_->ioctl(fd, VG_IOCTL_MAILBOX, buffer.data(), buffer.size());
    // errno is taken before the close below, which could change it.
    if (error != nullptr) *error = rc < 0 ? errno : 0;
    ops_->close(fd);
    // Empty stands for a failed ioctl. A command the firmware refuses still returns its buffer,
    // with the reason in the status bytes.
    if (rc < 0) return {};
    return buffer;
  }

  // Borrowed from the simulator in SetUp; nothing here frees it.
  const vori_device_ops* ops_ = nullptr;
};

TEST_F(CnaSimTest, DefaultAdapterHasThreeFunctionsPerPort) {
  const auto adapters = TheSimulator().Adapters();
  ASSERT_EQ(adapters.size(), 2u);
  const sim::cna::Adapter& a = adapters[0];
  EXPECT_EQ(a.generation, 3);
  ASSERT_EQ(a.functions.size(), 6u);
  for (unsigned port = 0; port < 2; ++port) {
    int kinds = 0;
    // One bit per kind: the values 0, 1 and 2 give 1 | 2 | 4 = 7. With six functions in all and
    // the three kinds found on both ports, no kind can occur twice on a port.
    for (const auto& f : a.functions)
      if (f.port == port) kinds |= 1 << static_cast<int>(f.kind);
    EXPECT_EQ(kinds, 7) << "NIC, iSCSI and FCoE on port " << port;
  }
  for (const auto& f : a.functions) EXPECT_EQ(sim::cna::GenerationOf(f.device_id), 3) << f.PciName();
}

TEST_F(CnaSimTest, GenerationsGiveTheirDeviceIds) {
  for (int g = 2; g <= 6; ++g) {
    const sim::cna::Adapter a = sim::cna::MakeAdapter(1, g);
    for (const auto& f : a.functions) EXPECT_EQ(sim::cna::GenerationOf(f.device_id), g) << f.PciName();
    // Bytes 2 and 3 of PCI configuration space hold the device ID, low byte first.
    EXPECT_EQ(a.functions[0].config[2] | a.functions[0].config[3] << 8, a.functions[0].device_id);
  }
  // 0 is the answer for an ID that belongs to no known generation.
  EXPECT_EQ(sim::cna::GenerationOf(0x0711), 0);
  EXPECT_EQ(sim::cna::GenerationOf(sim::cna::DeviceIdOf(4, Kind::kNic, true)), 4);
}

TEST_F(CnaSimTest, TopologyFileGivesAdaptersFunctionsAndDrivers) {
  std::string error;
  const auto t = sim::cna::ParseTopology(
      "# a generation-4 adapter without ports, then its functions\n"
      "adapter instance=2 generation=4 bus=0x20 slot=1 serial=S4\n"
      "function adapter=2 kind=nic port=1 function=3 vfs=4 mtu=9000 ifname=vmnic9\n"
      "function adapter=2 kind=iscsi port=0 function=5 chardev=no\n"
      "adapter instance=3 generation=2 ports=1 link-width=16 link-speed=3\n"
      "drivers nic=device iscsi=both nic-name=cvnnetMgmtToKernel nic-v1=no\n",
      &error);
  ASSERT_TRUE(t) << error;
  ASSERT_EQ(t->adapters.size(), 2u);
  const sim::cna::Adapter& a = t->adapters[0];
  EXPECT_EQ(a.serial, "S4");
  // Without ports= the adapter has just the functions its own lines name; the second adapter, with
  // ports=1, gets three without a function line.
  ASSERT_EQ(a.functions.size(), 2u);
  // The name is built from both lines: bus 0x20 and slot 1 of the adapter, function 3 of the
  // function.
  EXPECT_EQ(a.functions[0].PciName(), "0000:20:01.3");
  EXPECT_EQ(a.functions[0].vf_count, 4);
  EXPECT_EQ(a.functions[0].mtu, 9000);
  EXPECT_EQ(a.functions[0].ifname, "vmnic9");
  EXPECT_EQ(a.functions[0].device_id, 0xE220);
  EXPECT_FALSE(a.functions[1].has_device);
  EXPECT_EQ(t->adapters[1].functions.size(), 3u);
  /* The PCI Express capability the capability pointer names: the link
   * capabilities and status at +0x0C and +0x12 (speed code, then width). */
  for (const sim::cna::Adapter& adapter : t->adapters)
    for (const auto& f : adapter.functions) {
      // Byte 0x34 of configuration space is the capabilities pointer. Its target differs by
      // generation, so the link registers are reached through it and not at fixed offsets.
      const std::size_t at = f.config[0x34];
      ASSERT_EQ(at, adapter.generation == 4 ? 0x94u : 0xC0u) << f.PciName();
      // 0x10 is the capability ID of PCI Express.
      EXPECT_EQ(f.config[at], 0x10) << f.PciName();
      const unsigned link = f.config[at + 0x12] | f.config[at + 0x13] << 8;
      // Speed is in the low 4 bits and width in the 6 above, hence the mask 0x3FF. The
      // generation-4 line gives no link values and gets width 8 and speed 3, 0x83; the other
      // adapter's width 16 and speed 3 make 0x103.
      const unsigned expected = adapter.generation == 4 ? 8u << 4 | 3u : 16u << 4 | 3u;
      EXPECT_EQ(link & 0x3FF, expected) << f.PciName();
      EXPECT_EQ((f.config[at + 0x0C] | f.config[at + 0x0D] << 8) & 0x3FF, expected) << f.PciName();
    }
  EXPECT_FALSE(t->drivers.nic_callbacks);
  EXPECT_TRUE(t->drivers.nic_device);
  EXPECT_FALSE(t->drivers.nic_v1_enumeration);
  EXPECT_EQ(t->drivers.nic_interface, "cvnnetMgmtToKernel");

  // Each text breaks one rule: a missing or repeated instance, a value out of range, an unknown
  // kind, key or line type, a function without an adapter or number, or a function line on an
  // adapter whose ports= already made its functions.
  for (const char* bad : {"adapter generation=3\n", "adapter instance=16\n", "adapter instance=1 generation=7\n",
                          "adapter instance=1\nadapter instance=1\n", "function adapter=0 kind=nic function=0\n",
                          "adapter instance=0\nfunction adapter=0 kind=nic\n",
                          "adapter instance=0\nfunction adapter=0 kind=fc function=1\n",
                          "adapter instance=0\nfunction adapter=0 kind=nic function=1 vf=maybe\n",
                          "adapter instance=0 ports=2\nfunction adapter=0 kind=nic function=1\n",
                          "drivers nic=sometimes\n", "board instance=1\n", "adapter instance=1 color=red\n",
                          "adapter instance=1 link-width=0\n", "adapter instance=1 link-speed=5\n"}) {
    EXPECT_FALSE(sim::cna::ParseTopology(bad, &error)) << bad;
    // The message has to tell the writer of the file which line was refused.
    EXPECT_NE(error.find("line "), std::string::npos) << error;
  }
}

TEST_F(CnaSimTest, EnvironmentNamesTheTopologyReadAtReset) {
  sim::sandbox::WriteFile("/tmp/cna-topology", "adapter instance=5 generation=5 ports=1\n");
  ASSERT_EQ(::setenv(sim::cna::kTopologyEnv, "/tmp/cna-topology", 1), 0);
  // The variable and its file are read during Reset, so neither setenv nor a rewritten file
  // changes the adapters until the next one.
  TheSimulator().Reset();
  ASSERT_EQ(TheSimulator().Adapters().size(), 1u);
  EXPECT_EQ(TheSimulator().Adapters()[0].instance, 5u);
  sim::sandbox::WriteFile("/tmp/cna-topology", "adapter nonsense\n");
  TheSimulator().Reset();
  // The list stays empty instead of falling back to the default adapters, so a mistake in the file
  // cannot pass unnoticed.
  EXPECT_TRUE(TheSimulator().Adapters().empty()) << "a bad file gives no adapters";
  ::unsetenv(sim::cna::kTopologyEnv);
  // The variable is removed before this Reset and the one in TearDown; otherwise both would read
  // the bad file again.
  TheSimulator().Reset();
  EXPECT_EQ(TheSimulator().Adapters().size(), 2u);
}

TEST_F(CnaSimTest, UnknownCommandAndTestHandlersByVersion) {
  // The ioctl itself succeeds for an unknown opcode, so the buffer is not empty and the refusal is
  // in the status bytes.
  auto reply = OnDevice(0, MB_SUBSYSTEM_COMMON, 250, 8);
  ASSERT_FALSE(reply.empty());
  EXPECT_EQ(reply[4], MB_STATUS_FAILED);
  EXPECT_EQ(reply[5] | reply[6] << 8, MB_ADDL_INVALID_OPCODE);

  // A handler is registered for a subsystem, opcode and version together, here version 1, so the
  // same opcode with version 0 stays unknown. Payload()[0] is byte 16 of the buffer.
  TheSimulator().SetCommandHandler(MB_SUBSYSTEM_COMMON, 250, 1, [](sim::cna::Command& cmd) {
    cmd.Payload()[0] = cmd.function->function;
    cmd.SetActualLength(0x1234);
  });
  reply = OnDevice(1, MB_SUBSYSTEM_COMMON, 250, 8, 1);
  EXPECT_EQ(reply[4], 0);
  EXPECT_EQ(reply[16], 3) << "iSCSI function 1 is PCI function 3";
  EXPECT_EQ(reply[8], 8) << "response length";
  // The actual length is a field apart from the response length: the handler's 0x1234 lands in
  // bytes 12 and 13, over the request's version, while byte 8 still gives 8.
  EXPECT_EQ(reply[12] | reply[13] << 8, 0x1234);
  EXPECT_EQ(OnDevice(1, MB_SUBSYSTEM_COMMON, 250, 8, 0)[4], MB_STATUS_FAILED) << "version 0 has no handler";

  /* A second adapter answers through its own handler, the first as before. */
  TheSimulator().SetAdapters({sim::cna::MakeAdapter(0), sim::cna::MakeAdapter(1)});
  // The last argument limits this handler to adapter 1. The one registered earlier without it
  // survives SetAdapters and goes on answering for adapter 0.
  TheSimulator().SetCommandHandler(
      MB_SUBSYSTEM_COMMON, 250, 1, [](sim::cna::Command& cmd) { cmd.Fail(MB_STATUS_NOT_SUPPORTED, 0); }, 1);
  EXPECT_EQ(OnDevice(0, MB_SUBSYSTEM_COMMON, 250, 8, 1)[4], 0);
  EXPECT_EQ(OnDevice(2, MB_SUBSYSTEM_COMMON, 250, 8, 1)[4], MB_STATUS_NOT_SUPPORTED) << "adapter 1's first";
}

/* A test's handler takes a built-in command over until the next Reset;
 * a Reset also gives back the default adapters after a test changed them. */
TEST_F(CnaSimTest, ResetBringsBackBuiltinHandlersAndDefaultAdapters) {
  // The whole answer is kept, so the comparison after the Reset covers all its bytes and not the
  // status alone.
  const std::vector<std::uint8_t> builtin = OnDevice(0, MB_SUBSYSTEM_COMMON, 32, 540);
  ASSERT_FALSE(builtin.empty());
  ASSERT_EQ(builtin[4], 0) << "the built-in answer";
  TheSimulator().SetCommandHandler(MB_SUBSYSTEM_COMMON, 32, 0,
                                   [](sim::cna::Command& cmd) { cmd.Fail(MB_STATUS_NOT_SUPPORTED, 0); });
  EXPECT_EQ(OnDevice(0, MB_SUBSYSTEM_COMMON, 32, 540)[4], MB_STATUS_NOT_SUPPORTED);

  const std::string serial = TheSimulator().Adapters().at(0).serial;
  // FindAdapter gives a pointer to the simulator's own adapter, so the edits below change the live
  // topology. It is not used after the Reset, which replaces that topology.
  sim::cna::Adapter* first = TheSimulator().FindAdapter(TheSimulator().Adapters().at(0).instance);
  ASSERT_NE(first, nullptr);
  first->serial = "CHANGED";
  first->functions.clear();

  TheSimulator().Reset();
  EXPECT_EQ(OnDevice(0, MB_SUBSYSTEM_COMMON, 32, 540), builtin) << "the built-in handler again";
  ASSERT_EQ(TheSimulator().Adapters().size(), sim::cna::DefaultAdapters().size());
  EXPECT_EQ(TheSimulator().Adapters()[0].serial, serial);
  EXPECT_EQ(TheSimulator().Adapters()[0].functions.size(), sim::cna::DefaultAdapters()[0].functions.size());
}

TEST_F(CnaSimTest, FaultsHitTheCommandsTheyName) {
  // Status 66 with additional status 103, for two commands with opcode 69. The opcode 32 command
  // passes and does not use up the count; devices 0 and 1 then take one hit each, and the next
  // opcode 69 command is past the fault.
  TheSimulator().InjectFault(Fault::CommandStatus(0, 66, 103, 2).Of(MB_SUBSYSTEM_COMMON, 69));
  EXPECT_EQ(OnDevice(0, MB_SUBSYSTEM_COMMON, 32, 540)[4], 0) << "another opcode";
  EXPECT_EQ(OnDevice(0, MB_SUBSYSTEM_COMMON, 69, 4)[4], 66);
  EXPECT_EQ(OnDevice(1, MB_SUBSYSTEM_COMMON, 69, 4)[5], 103);
  EXPECT_NE(OnDevice(0, MB_SUBSYSTEM_COMMON, 69, 4)[4], 66) << "two commands only";

  int error = 0;
  // This fault fails the ioctl itself, so there is no answer to read and the caller sees just
  // errno. It is spent after one command, as the successful one further down needs.
  TheSimulator().InjectFault(Fault::OnCommands(0, Fault::Kind::kIoctlErrno, EIO));
  EXPECT_TRUE(OnDevice(0, MB_SUBSYSTEM_COMMON, 32, 540, 0, &error).empty());
  EXPECT_EQ(error, EIO);

  /* A function removed and one added before the next command. */
  sim::cna::Adapter a = TheSimulator().Adapters()[0];
  // Both topology faults wait for a command: injecting them changes nothing yet, and the single
  // OnDevice call below sets off the removal and the addition together.
  Fault gone = Fault::OnCommands(0, Fault::Kind::kFunctionRemoved, 0);
  gone.function = a.functions[0];
  TheSimulator().InjectFault(gone);
  Fault added = Fault::OnCommands(0, Fault::Kind::kFunctionAdded, 0);
  added.function = sim::cna::MakeFunction(a, Kind::kIscsi, 1, 7);
  TheSimulator().InjectFault(added);
  EXPECT_EQ(OnDevice(0, MB_SUBSYSTEM_COMMON, 32, 540)[4], 0);
  // The earlier copy was taken before the faults took effect, so the adapter is fetched again.
  a = TheSimulator().Adapters()[0];
  // Six less one plus one is six again, so the count cannot show the change; the two name lookups
  // do.
  EXPECT_EQ(a.functions.size(), 6u);
  EXPECT_EQ(a.FindFunction("0000:06:00.0"), nullptr);
  EXPECT_NE(a.FindFunction("0000:06:00.7"), nullptr);
}

TEST_F(CnaSimTest, AnswerRewritesSeeTheSimulatorsAnswerAndGiveTheResult) {
  /* The rewrite sees the firmware's answer and may change any byte of it,
   * and the result; only the request it names, until the next Reset. */
  TheSimulator().SetAnswerRewrite(Route::kIscsiDevice, VG_IOCTL_MAILBOX,
                                  [](std::span<std::uint8_t> header, std::span<std::uint8_t> arg, int result) {
                                    // A device request has no separate header, unlike a driver
                                    // callback, so this span is empty and the command is wholly in
                                    // arg.
                                    EXPECT_TRUE(header.empty());
                                    EXPECT_EQ(result, 0);
                                    EXPECT_EQ(arg[4], 0) << "the firmware answered first";
                                    arg[4] = 0x42;
                                    arg[arg.size() - 1] = 0x99;
                                    // What the rewrite returns becomes the result of the ioctl, so
                                    // passing the result on keeps the call successful.
                                    return result;
                                  });
  const std::vector<std::uint8_t> answered = OnDevice(0, MB_SUBSYSTEM_COMMON, 32, 540);
  ASSERT_FALSE(answered.empty());
  EXPECT_EQ(answered[4], 0x42);
  EXPECT_EQ(answered.back(), 0x99);

  // A second rewrite for the same route and request takes the place of the first.
  TheSimulator().SetAnswerRewrite(Route::kIscsiDevice, VG_IOCTL_MAILBOX, [](auto, auto, int) {
    // errno is set along with the -1, as a failing ioctl does, for OnDevice to pick up.
    errno = ENXIO;
    return -1;
  });
  int error = 0;
  EXPECT_TRUE(OnDevice(1, MB_SUBSYSTEM_COMMON, 32, 540, 0, &error).empty());
  EXPECT_EQ(error, ENXIO);

  TheSimulator().Reset();
  EXPECT_EQ(OnDevice(0, MB_SUBSYSTEM_COMMON, 32, 540)[4], 0);
}

/* The iSCSI driver's channel with its first two callbacks, as the back end
 * opens it. */
vmk_MgmtHandle OpenIscsiChannel() {
  vmk_MgmtSignature sig{};
  sig.version = VORI_MGMT_SIGNATURE_VERSION;
  std::strcpy(sig.name, VORI_ISCSI_MGMT_NAME);
  std::strcpy(sig.vendor, VORI_MGMT_VENDOR);
  vmk_MgmtCallbackDesc rows[2] = {};
  // The simulator's own table gives the second parameter's size and direction and the callback ID,
  // so the signature here follows it.
  const auto shapes = sim::cna::IscsiCallbackShapes();
  for (unsigned i = 0; i < 2; ++i) {
    rows[i].location = 1;
    rows[i].synchronous = 1;
    rows[i].numParams = 2;
    // The first parameter is the 28-byte header that the journal tests pass.
    rows[i].paramSizes[0] = 28;
    rows[i].paramDirs[0] = VMK_MGMT_PARAM_INOUT;
    rows[i].paramSizes[1] = shapes[i].sizes[1];
    rows[i].paramDirs[1] = shapes[i].dirs[1];
    rows[i].callbackId = shapes[i].id;
  }
  // The count must match the rows filled above.
  sig.numCallbacks = 2;
  sig.callbacks = rows;
  vmk_MgmtHandle handle = nullptr;
  // Null when the channel cannot be opened; otherwise the caller owns the handle and ends it with
  // vmk_MgmtUserDestroy.
  return vmk_MgmtUserInit(&sig, 0, &handle) == VMK_MGMT_OK ? handle : nullptr;
}

TEST_F(CnaSimTest, JournalKeepsCallbacksByteForByte) {
  vmk_MgmtHandle handle = OpenIscsiChannel();
  ASSERT_NE(handle, nullptr);
  std::uint8_t header[28] = {};
  // The header names the target function by its PCI name, since one channel serves all of the
  // driver's functions.
  std::strcpy(reinterpret_cast<char*>(header), "0000:06:00.2");
  header[16] = 32;
  std::vector<std::uint8_t> buffer(65536);
  buffer[0] = 32;
  buffer[1] = 1;
  // The payload length, low byte first: 540 is 0x021C, so 0x1C and then 0x02.
  buffer[8] = 540 & 0xFF;
  buffer[9] = 540 >> 8;
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(handle, 0, CVNISCSI_CB_PASSTHROUGH, 2, header, buffer.data(), nullptr,
                                          nullptr),
            VMK_MGMT_OK);
  vmk_MgmtUserDestroy(handle);
  const auto journal = TheSimulator().Journal();
  // Opening and destroying the channel leave no entry; the journal holds just the callback.
  ASSERT_EQ(journal.size(), 1u);
  const sim::cna::JournalEntry& e = journal[0];
  EXPECT_EQ(e.route, Route::kIscsiCallback);
  EXPECT_EQ(e.function, "0000:06:00.2");
  EXPECT_EQ(e.header, std::vector<std::uint8_t>(header, header + 28));
  EXPECT_EQ(e.sent[0], 32);
  // The callback answers in place, so buffer now holds the answer and the request survives only in
  // e.sent.
  EXPECT_EQ(e.answered, buffer);
  EXPECT_EQ(e.MailboxHeader()[1], 1);
}

/* A process that makes request after request keeps only the latest ones
 * within the journal's budget, the last one always. */
TEST_F(CnaSimTest, JournalKeepsTheLatestRequestsWithinItsBudget) {
  constexpr std::size_t kBudget = std::size_t{4} << 20;
  TheSimulator().SetJournalBudget(kBudget);
  vmk_MgmtHandle handle = OpenIscsiChannel();
  ASSERT_NE(handle, nullptr);
  std::vector<std::uint8_t> buffer(65536);
  // An entry keeps the 65536 bytes sent and as many answered, 131072 in all. The budget of 4194304
  // has room for at most 32 of them, so 48 requests surely overflow it.
  const std::size_t requests = kBudget / (2 * buffer.size()) + 16;
  std::uint8_t header[28] = {};
  for (std::size_t i = 0; i < requests; ++i) {
    // The name is written anew for each call because the header is an in-out parameter.
    std::strcpy(reinterpret_cast<char*>(header), "0000:06:00.2");
    // The loop index goes into the payload as a serial number, by which the kept entries are
    // recognised below.
    std::memcpy(&buffer[100], &i, sizeof i);
    ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(handle, 0, CVNISCSI_CB_PASSTHROUGH, 2, header, buffer.data(), nullptr,
                                            nullptr),
              VMK_MGMT_OK);
  }
  vmk_MgmtUserDestroy(handle);
  const auto journal = TheSimulator().Journal();
  ASSERT_FALSE(journal.empty());
  EXPECT_LT(journal.size(), requests) << "the oldest requests are dropped";
  // Numbering starts after the dropped requests: if 31 of the 48 remain, the first one kept must
  // be number 17.
  std::size_t bytes = 0, expected = requests - journal.size();
  for (const sim::cna::JournalEntry& e : journal) {
    bytes += e.Bytes();
    std::size_t sent = 0;
    ASSERT_GE(e.sent.size(), 100 + sizeof sent);
    std::memcpy(&sent, &e.sent[100], sizeof sent);
    EXPECT_EQ(sent, expected++) << "the latest requests, in order";
  }
  EXPECT_LE(bytes, kBudget);
}

TEST_F(CnaSimTest, HostFilesFollowTheAdapters) {
  TheSimulator().PublishHostFiles(true);
  std::string conf = FileText(sim::cna::kEsxConfPath);
  EXPECT_NE(conf.find("/device/006:00.1/vmkname = \"vmnic1\"\n"), std::string::npos) << conf;
  // Instance 3, generation 4, one port. The instance moves the bus: instance 0 is on 06 and this
  // one on 09.
  sim::cna::Adapter a = sim::cna::MakeAdapter(3, 4, 1);
  a.functions[0].ifname = "vmnic12";
  // Publishing is still on, so changing the adapters rewrites the files without another call.
  TheSimulator().SetAdapters({a});
  conf = FileText(sim::cna::kEsxConfPath);
  EXPECT_NE(conf.find("/device/009:00.0/vmkname = \"vmnic12\"\n"), std::string::npos) << conf;
  // The closing quote is part of the search; without it the new name vmnic12 would match too.
  EXPECT_EQ(conf.find("vmnic1\""), std::string::npos);
  // The last word is the start of configuration space as bytes, low byte first: vendor 0x10DF
  // gives df10 and device 0xE220 gives 20e2.
  EXPECT_NE(FileText(sim::cna::HostViewPath()).find("0000:09:00.0 vmnic12 df1020e2"), std::string::npos);
  TheSimulator().PublishHostFiles(false);
}

TEST_F(CnaSimTest, FlashLivesInTheStateDirectory) {
  // A 0 and a 255 inside the image show that it is kept as bytes, not cut at a terminator.
  const std::vector<std::uint8_t> image = {1, 2, 3, 0, 255};
  ASSERT_TRUE(TheSimulator().WriteFlash(0, "/iscsidata/Port0/Instance0/Region1", image));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    /* A second process with its own simulator sees what the first wrote. */
    sim::cna::Simulator other;
    // The child builds a new Simulator, so the image can reach it through the state directory and
    // not through memory copied by fork. _exit ends it without running the test program's exit
    // handlers.
    _exit(other.ReadFlash(0, "/iscsidata/Port0/Instance0/Region1") == image ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A region that was never written reads as empty.
  EXPECT_TRUE(TheSimulator().ReadFlash(0, "/prg").empty());
  EXPECT_FALSE(TheSimulator().WriteFlash(9, "/prg", image)) << "no such adapter";
}

TEST_F(CnaSimTest, DevicesFollowTheDrivers) {
  EXPECT_LT(ops_->open(VORI_NIC_DEVICE, O_RDONLY), 0) << "read-write only";
  EXPECT_LT(ops_->open((std::string(VORI_ISCSI_DEVICE_PREFIX) + "3").c_str(), O_RDWR), 0) << "three iSCSI functions";
  // The rest of the name must be a number to its end, so 0 followed by a letter is no device.
  EXPECT_LT(ops_->open((std::string(VORI_ISCSI_DEVICE_PREFIX) + "0x").c_str(), O_RDWR), 0);
  sim::cna::Drivers d;
  d.nic_device = false;
  TheSimulator().SetDrivers(d);
  // Cleared first, so that the ENOENT found below comes from this open.
  errno = 0;
  EXPECT_LT(ops_->open(VORI_NIC_DEVICE, O_RDWR), 0);
  EXPECT_EQ(errno, ENOENT);
  std::uint8_t arg[4];
  // A descriptor that this device table did not open is refused with EBADF.
  EXPECT_LT(ops_->ioctl(12345, VG_IOCTL_MAILBOX, arg, sizeof arg), 0);
  EXPECT_EQ(errno, EBADF);
}

/* Another process's command on the default adapter, through the same
 * device seam: `run` in a forked child, whose exit status it gives. */
int InAnotherProcess(const std::function<bool()>& run) {
  const pid_t child = fork();
  // -1 marks a child that did not start or did not exit by itself, so it is not mistaken for 1,
  // which means that run returned false.
  if (child < 0) return -1;
  if (child == 0) {
    alarm(30); /* a child that hangs fails instead */
    _exit(run() ? 0 : 1);
  }
  int status = -1;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

/* A command of the test's that answers the first port's transmit throttle
 * and, given a word other than 0, sets it: what another process set is
 * what the next command reads, unless a Reset came between or sharing is
 * turned off. */
TEST_F(CnaSimTest, AStateAnotherProcessStoredIsLoadedUnlessAResetCameFirst) {
  constexpr std::uint8_t kOpcode = 250;
  // Kept as a lambda because a Reset removes the handler and it must be installed again
  // afterwards.
  const auto install = [] {
    TheSimulator().SetCommandHandler(1, kOpcode, 0, [](sim::cna::Command& cmd) {
      auto reply = cmd.Reply(4);
      if (reply.empty()) return;
      // The word is read before the reply is written, because request and reply use the same
      // payload bytes; the other order would lose it.
      const std::uint32_t set = sim::fc::GetU32LE(reply, 0);
      // The reply carries the value from before the change, so a command that sets also reports
      // what it found.
      sim::fc::PutU32LE(reply, 0, cmd.adapter->link.ports[0].throttle);
      if (set != 0) cmd.adapter->link.ports[0].throttle = set;
    });
  };
  const auto throttle = [this](std::uint32_t set) {
    std::vector<std::uint8_t> b(16 + 4);
    const std::string path = std::string(VORI_ISCSI_DEVICE_PREFIX) + "0";
    const int fd = ops_->open(path.c_str(), O_RDWR);
    b[0] = kOpcode;
    b[1] = 1;
    b[8] = 4;
    std::memcpy(&b[16], &set, 4);
    const int rc = ops_->ioctl(fd, VG_IOCTL_MAILBOX, b.data(), b.size());
    ops_->close(fd);
    // ~0u stands for a failed command and cannot be confused with the small values used here.
    return rc == 0 && b[4] == 0 ? sim::fc::GetU32LE(b, 16) : ~0u;
  };
  install();
  const std::uint32_t start = throttle(0);
  ASSERT_NE(start, ~0u);
  // The child inherits the handler through fork, finds start and stores start + 9. The parent's
  // memory is untouched, so the parent could learn of it only from the shared state.
  ASSERT_EQ(InAnotherProcess([&] { return throttle(start + 9) == start; }), 0);
  TheSimulator().Reset();
  install();
  EXPECT_EQ(throttle(0), start) << "stored before the Reset";
  ASSERT_EQ(InAnotherProcess([&] { return throttle(start + 10) == start; }), 0);
  // With no Reset in between, the parent's next command first loads what the child stored.
  EXPECT_EQ(throttle(0), start + 10);
  EXPECT_EQ(TheSimulator().FindAdapter(0)->link.ports[0].throttle, start + 10);
  TheSimulator().SetStateSharing(false);
  // The setting is inherited by the child too: it still finds start + 10 in its copied memory, and
  // its start + 11 ends with it.
  ASSERT_EQ(InAnotherProcess([&] { return throttle(start + 11) == start + 10; }), 0);
  EXPECT_EQ(throttle(0), start + 10) << "each process keeps its own while sharing is off";
}

/* A whole configuration set over a saved configuration whose first
 * descriptor is too short to name a PF: the set is answered and that
 * descriptor stays as it was. */
TEST_F(CnaSimTest, AWholeConfigurationOverAShortSavedDescriptorLeavesIt) {
  constexpr std::uint8_t kSetProfile = 165, kPcie = 0x50, kIsap = 0x56;
  constexpr std::size_t kResource = 88, kIsapLength = 68, kHeader = 16;
  // Four bytes for the count, a 4-byte descriptor, and 88 zero bytes after it, so there is data
  // where a full-length descriptor would have continued.
  std::vector<std::uint8_t> saved(4 + 4 + kResource);
  saved[0] = 2;  // two descriptors: a PCIe one of 4 bytes, then none
  saved[4] = kPcie;
  saved[5] = 4;
  TheSimulator().FindAdapter(0)->profiles.saved = saved;

  std::vector<std::uint8_t> b(kHeader + 8 + kResource + kIsapLength);
  b[0] = kSetProfile;
  b[1] = 1;   // common subsystem
  b[12] = 1;  // version
  // The payload is 8 + 88 + 68 = 164 bytes; the header is not counted.
  sim::fc::PutU32LE(b, 8, static_cast<std::uint32_t>(b.size() - kHeader));
  b[kHeader + 4] = 2;  // one PCIe descriptor and the ISAP
  // A descriptor starts with its type and its length. The first is at 16 + 8 = 24 and the second
  // 88 bytes later, at 112.
  b[kHeader + 8] = kPcie;
  b[kHeader + 9] = kResource;
  b[kHeader + 8 + kResource] = kIsap;
  b[kHeader + 9 + kResource] = kIsapLength;
  const std::string path = std::string(VORI_ISCSI_DEVICE_PREFIX) + "0";
  const int fd = ops_->open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ops_->ioctl(fd, VG_IOCTL_MAILBOX, b.data(), b.size()), 0);
  ops_->close(fd);
  EXPECT_EQ(b[4], 0) << "answered";
  // The whole buffer is compared, so a write past the short descriptor would show as well.
  EXPECT_EQ(TheSimulator().FindAdapter(0)->profiles.saved, saved);
}

/* The shared state file's body: every family an adapter shares reads back
 * the same into another adapter, the adapter's own form writes the bytes
 * of its captured state, and bytes that are not exactly one state (torn,
 * padded, or with any byte changed to one the writer would not write) are
 * refused rather than half loaded. */
TEST(SharedAdapterState, ReadsBackWhatWasStoredAndRefusesATornFile) {
  // Values are set in several families, among them dcb, link, flow_boot, profiles and the iSCSI
  // state, so that a decoder which loses one of them no longer writes back the same bytes.
  sim::cna::Adapter a = sim::cna::DefaultAdapters().at(0);
  a.dcb.ports[1].lldp_local.system_name = "host-b";
  a.dcb.ports[2].operating = {1, 2, 3};
  a.link.ports[1].throttle = 7;
  a.link.functions[2].vnic_name = "vnic-2";
  a.flow_boot.functions[0].boot_config[0] = 0;
  a.profiles.listed[16] = {1, 2, 3};
  a.reset_needed = 1;
  sim::cna::Function* iscsi = nullptr;
  for (auto& f : a.functions)
    if (f.kind == Kind::kIscsi && iscsi == nullptr) iscsi = &f;
  ASSERT_NE(iscsi, nullptr);
  // A reference into a's own function, so the settings below are part of what is encoded from a.
  sim::cna::IscsiFunction& st = sim::cna::IscsiOf(*iscsi);
  st.tables.manual_route_limit = 3;
  st.discovery_sessions[7] = 1;
  st.interface.refused = sim::cna::Ipv4{10, 0, 0, 9};
  st.reachable.at(0).chap.required = sim::cna::IscsiChapPolicy::Required::kMutual;

  const std::vector<std::uint8_t> bytes = sim::cna::EncodeSharedState(a);
  EXPECT_EQ(sim::cna::EncodeSharedState(sim::cna::CaptureSharedState(a)), bytes);
  auto back = sim::cna::DecodeSharedState(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(sim::cna::EncodeSharedState(*back), bytes);
  // The target starts from the defaults, so its matching bytes must come from the applied state.
  // ApplySharedState takes the decoded state by move, which is why that state was encoded again
  // before this.
  sim::cna::Adapter b = sim::cna::DefaultAdapters().at(0);
  sim::cna::ApplySharedState(std::move(*back), b);
  EXPECT_EQ(sim::cna::EncodeSharedState(b), bytes);
  EXPECT_EQ(b.link.ports[1].throttle, 7u);
  for (auto& f : b.functions) {
    if (f.PciName() == iscsi->PciName()) {
      EXPECT_EQ(sim::cna::IscsiOf(f).tables.manual_route_limit, 3u);
    }
  }

  // Nothing at all, one byte, half, and all but the last byte: a body that ends early is refused
  // wherever it was cut.
  for (const size_t cut : {size_t{0}, size_t{1}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(sim::cna::DecodeSharedState(std::span(bytes).first(cut)).has_value()) << cut;
  std::vector<std::uint8_t> padded = bytes;
  padded.push_back(0);
  EXPECT_FALSE(sim::cna::DecodeSharedState(padded).has_value());
  std::vector<std::uint8_t> flag = bytes;
  flag.back() = 2; /* the last function's sessions_closed */
  EXPECT_FALSE(sim::cna::DecodeSharedState(flag).has_value());
  /* Exact: a body that decodes is the very bytes its state is written as
   * (every 13th byte changed here; the fuzz target tries the rest). */
  for (size_t at = 0; at < bytes.size(); at += 13) {
    std::vector<std::uint8_t> changed = bytes;
    // 0xFE flips the upper seven bits, so the byte does change: 0 becomes 0xFE and 1 becomes 0xFF,
    // neither of which is a valid flag.
    changed[at] ^= 0xFE;
    // A changed byte may still decode, for instance inside a plain number. It must then encode to
    // the changed bytes, so no input is quietly corrected.
    if (const auto state = sim::cna::DecodeSharedState(changed)) {
      ASSERT_EQ(sim::cna::EncodeSharedState(*state), changed) << "byte " << at;
    }
  }
}

}  // namespace
