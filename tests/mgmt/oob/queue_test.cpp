/* The message queues of the management API, in an IPC namespace of the
 * test's own (so no key or queue of the host is ever touched), with the
 * peer program as the other process that holds keys and sends. */
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fake_clock.h"
#include "mavrik/oob.h"
#include "peer.h"

namespace {

constexpr uint32_t kFirstKey = 47000;
constexpr uint32_t kLastKey = 62000;

class OobQueues : public ::testing::Test {
 protected:
  /* The test thread (and the processes it starts) move to a new IPC
   * namespace once; without one the tests are skipped. */
  static void SetUpTestSuite() { private_ipc_ = unshare(CLONE_NEWIPC) == 0; }
  void SetUp() override {
    if (!private_ipc_) GTEST_SKIP() << "no IPC namespace of the test's own";
  }
  static bool private_ipc_;
};
bool OobQueues::private_ipc_ = false;

int Permissions(int queue) {
  msqid_ds state{};
  if (msgctl(queue, IPC_STAT, &state) != 0) return -1;
  return static_cast<int>(state.msg_perm.mode & 0777);
}

/* The only test that creates queues through the library, so the keys it
 * sees are the first handed out after load. */
TEST_F(OobQueues, KeysFollowOnFromLoadSkipTakenKeysAndGiveUpAfterOneTurn) {
  uint32_t key = 0;
  int id = -1;
  EXPECT_EQ(CreateMsgQueue(nullptr, &id), -1);
  EXPECT_EQ(CreateMsgQueue(&key, nullptr), -1);
  const int first = CreateMsgQueue(&key, &id);
  ASSERT_GE(first, 0);
  EXPECT_EQ(id, first);
  EXPECT_EQ(key, kFirstKey + 1);
  EXPECT_EQ(Permissions(first), getuid() == 0 ? 0600 : 0666);
  const int second = CreateMsgQueue(&key, &id);
  EXPECT_EQ(key, kFirstKey + 2);
  ASSERT_EQ(sim::oob::RunPeer({"holdkey", std::to_string(kFirstKey + 3)}), 0);
  const int third = CreateMsgQueue(&key, &id);
  EXPECT_EQ(key, kFirstKey + 4);  // the key another process holds is skipped

  /* Every key taken: one turn through them, a 10 ms pause each, then -1. */
  testing_support::ScopedFakeClock clock;
  std::vector<int> held;
  for (uint32_t k = kFirstKey; k <= kLastKey; ++k) {
    const int queue = msgget(static_cast<key_t>(k), IPC_CREAT | 0600);
    ASSERT_GE(queue, 0) << k;
    held.push_back(queue);
  }
  EXPECT_EQ(CreateMsgQueue(&key, &id), -1);
  const auto sleeps = clock->Sleeps();
  EXPECT_EQ(sleeps.size(), size_t{kLastKey - kFirstKey});
  for (const auto pause : sleeps) EXPECT_EQ(pause.count(), 10000);
  for (const int queue : held) EXPECT_EQ(CloseMsgQueue(queue), 0);
  EXPECT_EQ(CloseMsgQueue(first), -1);  // removed with the rest
  (void)second;
  (void)third;
}

TEST_F(OobQueues, WaitEndsWithTheFirstMessageOfType45) {
  struct Row {
    std::vector<std::string> messages;
    int body;
  };
  for (const Row& row : {Row{{"44", "45:7"}, 7}, Row{{"44:40", "45:40"}, 16}, Row{{"46", "45:0", "45:3"}, 0}}) {
    SCOPED_TRACE(row.messages.front() + " " + row.messages[1]);
    const int queue = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
    ASSERT_GE(queue, 0);
    std::vector<std::string> arguments{"send", std::to_string(queue)};
    arguments.insert(arguments.end(), row.messages.begin(), row.messages.end());
    const pid_t sender = sim::oob::SpawnPeer(arguments);
    ASSERT_GT(sender, 0);
    EXPECT_EQ(WaitForMessage(queue), row.body);
    EXPECT_EQ(sim::oob::WaitPeer(sender), 0);
    EXPECT_EQ(CloseMsgQueue(queue), 0);
    EXPECT_EQ(WaitForMessage(queue), -1);  // removed
  }
}

}  // namespace
