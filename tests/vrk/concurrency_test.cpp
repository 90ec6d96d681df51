#include <thread>
#include <vector>

#include "vrk/port_info.h"
#include "vrk_fixture.h"

namespace {

using vrk_test::VrkTest;

/* The library takes no locks: commands of several threads share only the
 * read-only tables and the log stream, one whole line per write. */
TEST_F(VrkTest, CommandsOfSeveralThreadsKeepTheirRepliesAndLines) {
  ConfigureLog("F");
  ASSERT_EQ(Enumerate(), 4);
  const std::size_t before = LogLines().size();
  constexpr int kPerThread = 50;
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int board = 0; board < 4; ++board)
    threads.emplace_back([board, &wrong] {
      for (int i = 0; i < kPerThread; ++i) {
        VRK_LINK_INFO link{};
        if (VRK_GetLinkInfo(board, &link) != 0 || link.a_DID != 0x010100u + board) ++wrong[board];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), before + 4 * kPerThread * 2) << "a call and an ok line per command";
  for (std::size_t i = before; i < lines.size(); ++i)
    EXPECT_TRUE(lines[i].ends_with("]") && lines[i].starts_with("20")) << lines[i];
}

}  // namespace
