/* Writers of the saved iSCSI files on two threads, as the functions of
 * two adapters are served at once, lose no line. */
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "scoped_paths.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/targets/login_options.h"

namespace {

// Every RewriteLines call reads the file, appends one line and writes it back. If two calls could
// overlap, the later write would drop the other thread's line and the count of 100 would come up
// short.
TEST(SavedFileWriters, TwoThreadsLoseNoLine) {
  ::mkdir("/scratch/Corvane", 0700);
  // The exact count below holds only if the initiator file starts without lines.
  testing_support::ScopedPaths files{VORI_SAVED_INITIATOR, VORI_SAVED_LOCK};
  constexpr int kPerThread = 50;
  auto writer = [](int adapter) {
    for (int i = 0; i < kPerThread; ++i) {
      const std::string line = "Vortigen" + std::to_string(adapter) + ",iSCSIPhysicalHBA0,LogicalHBA0,Yes,Yes,None," +
                               "None,None,,,,,Prohibited,Prohibited," + std::to_string(i);
      vori_saved::RewriteLines(VORI_SAVED_INITIATOR, true, [&](std::vector<std::string>& lines) {
        lines.push_back(line);
        return vori_saved::Edit::kWrite;
      });
    }
  };
  std::thread a(writer, 0), b(writer, 1);
  a.join();
  b.join();
  std::ifstream in(VORI_SAVED_INITIATOR);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  // 2 * 50 = 100 newlines, so a lost line and a doubled one both show.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * kPerThread);
  // Looks for each adapter's last line, number 49, with its newline, so a line cut short or mixed
  // with another does not match.
  for (int adapter = 0; adapter < 2; ++adapter)
    EXPECT_NE(text.find("Vortigen" + std::to_string(adapter) + ",iSCSIPhysicalHBA0,LogicalHBA0,Yes,Yes,None,None,None,,,,,"
                        "Prohibited,Prohibited,49\n"),
              std::string::npos);
}

/* The boot flags of persistent logins noted and read on two threads, as
 * two adapters' targets change at once: each thread reads its own. */
TEST(PersistentLoginBoots, TwoThreadsKeepTheirOwnFlags) {
  // Gathers the outcome in a bool that the test checks after the join. For q = 3 the flag false is
  // noted, read back and then removed; for q = 4 true is noted and stays.
  auto worker = [](std::int32_t function) {
    bool all = true;
    for (std::uint16_t q = 0; q < 200; ++q) {
      const vori_persistent_login login{function, 0, "iqn.t", "10.0.0.5", "3260", q};
      vori_note_persistent_login_boot(login, q % 2 == 0);
      // Comparing with an optional tells a noted false from no entry at all.
      all &= vori_persistent_login_boot(login) == std::optional<bool>(q % 2 == 0);
      if (q % 3 == 0) {
        vori_note_persistent_login_boot(login, std::nullopt);
        all &= !vori_persistent_login_boot(login).has_value();
      }
    }
    return all;
  };
  bool a_ok = false, b_ok = false;
  std::thread a([&] { a_ok = worker(1); }), b([&] { b_ok = worker(2); });
  a.join();
  b.join();
  EXPECT_TRUE(a_ok);
  EXPECT_TRUE(b_ok);
  // Removes the flags the workers left, those whose q is not a multiple of 3, so that other tests
  // in the process do not find them.
  for (std::int32_t function : {1, 2})
    for (std::uint16_t q = 0; q < 200; ++q)
      vori_note_persistent_login_boot({function, 0, "iqn.t", "10.0.0.5", "3260", q}, std::nullopt);
}

}  // namespace
