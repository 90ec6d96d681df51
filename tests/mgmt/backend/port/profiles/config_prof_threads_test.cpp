/* Writers of the configured-profile file on two threads of one process: the
 * file's record lock does not part threads of one process, so the writers'
 * mutex must; each thread's changes survive the other's. */
#include <fstream>
#include <thread>

#include "started_fixture.h"
#include "backend/port/profiles/config_prof_file.h"

namespace {

// Two threads each set the protocol of their own function a hundred times, and the file is then
// read back for both last values. A rewrite that started from a stale copy would put the other
// thread's record back to an older value. TearDown removes the lock file and the records after the
// base teardown, so the next test starts without them.
class ConfigProfThreadsTest : public backend_test::StartedTest {
 protected:
  void TearDown() override {
    StartedTest::TearDown();
    ::unlink(cprof::kLockPath);
    ::unlink(cprof::kPath);
  }
};

TEST_F(ConfigProfThreadsTest, TwoThreadsSettingTwoFunctionsKeepBoth) {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 5, 1);
  a.profiles.saved = a.profiles.census = a.profiles.active = sim::cna::DescriptorList()
                                                                 .Port(0, 5, 4)
                                                                 .Pcie(0, 1, 1, 1)
                                                                 .Protocol(sim::cna::RESC_NIC, 0, 0)
                                                                 .Pcie(1, 1, 2, 2)
                                                                 .Protocol(sim::cna::RESC_ISCSI, 1, 0)
                                                                 .Bytes();
  Start({a});
  node* vg = Adapter();
  // The first 99 rounds write "NIC" and only round 99 writes the thread's own last value, so a
  // lost final update shows as "NIC" in the file. Each thread has its own result flag, read only
  // after both joins.
  auto setter = [vg](const char* fun, const char* last, bool* ok) {
    for (int i = 0; i < 100; ++i)
      *ok = *ok && VORI_set_config_prof_prop(vg, fun, i == 99 ? last : "NIC", 1, cprof::kProtocol) == 0;
  };
  bool ok_a = true, ok_b = true;
  std::thread one(setter, "0x0", "FCoE", &ok_a), two(setter, "0x1", "RoCE", &ok_b);
  one.join();
  two.join();
  EXPECT_TRUE(ok_a && ok_b);
  std::ifstream in(cprof::kPath);
  std::vector<std::string> protocols;
  // Records are compared in file order: 0x0 stays before 0x1 whichever thread finishes first.
  for (std::string line; std::getline(in, line);) protocols.push_back(cprof::Record::Parse(line).field[cprof::kProtocol]);
  EXPECT_EQ(protocols, (std::vector<std::string>{"FCoE", "RoCE"}));
}

}  // namespace
