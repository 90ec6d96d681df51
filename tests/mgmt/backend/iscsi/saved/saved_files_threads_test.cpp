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

namespace {

TEST(SavedFileWriters, TwoThreadsLoseNoLine) {
  ::mkdir("/scratch/Corvane", 0700);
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
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * kPerThread);
  for (int adapter = 0; adapter < 2; ++adapter)
    EXPECT_NE(text.find("Vortigen" + std::to_string(adapter) + ",iSCSIPhysicalHBA0,LogicalHBA0,Yes,Yes,None,None,None,,,,,"
                        "Prohibited,Prohibited,49\n"),
              std::string::npos);
}

}  // namespace
