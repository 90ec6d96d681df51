/* A user-initiated dump and a temperature dump called from two threads at
 * once: each leaves the files it leaves alone (label `threads`, so the
 * tsan preset runs it). */
#include <gtest/gtest.h>

#include <thread>

#include "dump_fixture.h"
#include "mavrik/dumps.h"

namespace {

using dump_test::DumpEntry;

/* The dump directory's files, emptied after. */
std::map<std::string, std::string> TakeFiles() {
  std::map<std::string, std::string> out;
  for (const auto& e : dump_test::fs::directory_iterator(dump_test::kDumpDir)) {
    const std::string name = e.path().filename().string();
    /* The temperature dump is of board 2, named by its port name. */
    const bool temperature = name.find(DumpPortBase(api_test::NameOf(sim::fc::MakeTessalyBoard(2)))) != std::string::npos;
    out[(temperature ? "temp" : "user") + name.substr(name.find('.'))] = dump_test::ReadAll(e.path());
  }
  dump_test::fs::remove_all(dump_test::kDumpDir);
  dump_test::fs::create_directories(dump_test::kDumpDir);
  return out;
}

TEST_F(DumpEntry, UserAndTemperatureDumpsSideBySide) {
  const HBA_NAME port = Port(dump_test::kHolvick);
  ASSERT_EQ(CRM_GenerateDump(port, port), RM_STATUS_OK);
  ASSERT_EQ(Dump_TemperatureDumpEpt(dump_test::kTessaly, 2, 60), RM_STATUS_OK);
  const auto alone = TakeFiles();
  ASSERT_EQ(alone.size(), 3u);

  for (int round = 0; round < 3; ++round) {
    uint32_t user = 1, temperature = 1;
    std::thread a([&] { user = CRM_GenerateDump(port, port); });
    std::thread b([&] { temperature = Dump_TemperatureDumpEpt(dump_test::kTessaly, 2, 60); });
    a.join();
    b.join();
    EXPECT_EQ(user, RM_STATUS_OK);
    EXPECT_EQ(temperature, RM_STATUS_OK);
    const auto both = TakeFiles();
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(both.at("user.dmp").size(), alone.at("user.dmp").size()) << "the .dmp records all there";
    EXPECT_EQ(both.at("user.txt").size(), alone.at("user.txt").size());
    EXPECT_EQ(both.at("temp.txt"), alone.at("temp.txt"));
  }
}

}  // namespace
