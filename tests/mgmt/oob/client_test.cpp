/* The client transport against the peer program on a loopback port, as the
 * management API above it calls it. */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "faulty_sockets.h"
#include "mavrik/oob.h"
#include "peer.h"
#include "port/clock.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

_RM_IP_INFO Loopback(uint16_t port) {
  _RM_IP_INFO host{};
  host.address[0] = 127;
  host.address[3] = 1;
  host.port = port;
  return host;
}

/* One request and the words the transport completes. */
struct Call {
  explicit Call(std::string text, uint32_t capacity = 64)
      : request(std::move(text)), response(capacity, '\0'), length(capacity) {}
  uint32_t Send(uint32_t handle, uint32_t timeoutSeconds = 10) {
    return CvnOBTcpSockSendReq(handle, request.data(), static_cast<uint32_t>(request.size()), response.data(),
                               &length, timeoutSeconds, &done, &status);
  }
  /* Waits (bounded) for completion. */
  bool Wait(milliseconds limit = milliseconds(5000)) {
    const auto end = Clock::now() + limit;
    while (std::atomic_ref<uint32_t>(done).load(std::memory_order_acquire) == 0) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
  }
  std::string Answer() const { return response.substr(0, std::min<size_t>(length, response.size())); }

  std::string request;
  std::string response;
  uint32_t length;
  uint32_t done = 0;
  uint32_t status = 0xFFFF;
};

size_t OpenDescriptors() {
  size_t count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

/* A port on loopback that nobody listens on, below the range connects
 * take their local ports from (so that a connect cannot meet itself). */
uint16_t ClosedPort() {
  unsigned low = 32768;
  if (FILE* range = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
    if (std::fscanf(range, "%u", &low) != 1) low = 32768;
    std::fclose(range);
  }
  return static_cast<uint16_t>(low > 2000 ? low - 1000 : 1500);
}

/* The system clock, except that the wall clock jumps an hour further on
 * at every reading. */
class SteppingWallClock final : public port::Clock {
 public:
  timespec Realtime() override {
    timespec t = Read(CLOCK_REALTIME);
    t.tv_sec += 3600 * ++steps_;
    return t;
  }
  timespec Monotonic() override { return Read(CLOCK_MONOTONIC); }
  void Sleep(std::chrono::microseconds d) override { std::this_thread::sleep_for(d); }

 private:
  static timespec Read(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return t;
  }
  std::atomic<long> steps_{0};
};

/* The transport started for each test, and stopped with the SIGPIPE
 * disposition restored. */
class OobClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { peer_ = new sim::oob::PeerProcess(); }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(peer_->ok()) << "the peer program did not start";
    sigaction(SIGPIPE, nullptr, &saved_pipe_);
    ASSERT_EQ(CvnOBTcpSockInit(), uint32_t{CVN_OB_STATUS_OK});
  }
  void TearDown() override {
    CvnOBTcpSockUninit();
    faults_.reset();  // only once the transport's threads are gone
    port::SetClock(nullptr);
    clock_.reset();
    sigaction(SIGPIPE, &saved_pipe_, nullptr);
  }
  /* A fault-injecting socket layer, installed until the test ends. */
  sim::oob::FaultySockets& Faults() {
    if (!faults_) faults_ = std::make_unique<sim::oob::ScopedFaultySockets>();
    return *faults_->operator->();
  }
  uint32_t Open() {
    uint32_t handle = 0;
    EXPECT_EQ(CvnOBTcpSockOpenRemoteHost(&handle, Loopback(peer_->port()), 0), uint32_t{CVN_OB_STATUS_OK});
    return handle;
  }

  static sim::oob::PeerProcess* peer_;
  struct sigaction saved_pipe_ {};
  std::unique_ptr<sim::oob::ScopedFaultySockets> faults_;
  std::unique_ptr<port::Clock> clock_;
};
sim::oob::PeerProcess* OobClient::peer_ = nullptr;

TEST_F(OobClient, StartsOnceAndRefusesCallsWhenStopped) {
  EXPECT_EQ(CvnOBTcpSockInit(), uint32_t{CVN_OB_STATUS_ALREADY_INITIALISED});
  ASSERT_EQ(CvnOBTcpSockUninit(), uint32_t{CVN_OB_STATUS_OK});
  uint32_t handle = 0;
  Call call("echo");
  EXPECT_EQ(CvnOBTcpSockUninit(), uint32_t{CVN_OB_STATUS_NOT_INITIALISED});
  EXPECT_EQ(CvnOBTcpSockOpenRemoteHost(&handle, Loopback(peer_->port()), 0), uint32_t{CVN_OB_STATUS_NOT_INITIALISED});
  EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(0), uint32_t{CVN_OB_STATUS_NOT_INITIALISED});
  EXPECT_EQ(call.Send(0), uint32_t{CVN_OB_STATUS_NOT_INITIALISED});
  ASSERT_EQ(CvnOBTcpSockInit(), uint32_t{CVN_OB_STATUS_OK});
}

TEST_F(OobClient, AnswersAreFoundWhateverSurroundsThem) {
  const uint32_t handle = Open();
  for (const char* text : {"echo:hello", "late:40", "garbage", "splithdr"}) {
    SCOPED_TRACE(text);
    Call call(text);
    ASSERT_EQ(call.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
    ASSERT_TRUE(call.Wait());
    EXPECT_EQ(call.status, 0u);
    EXPECT_EQ(call.Answer(), text);
  }
  EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(handle), uint32_t{CVN_OB_STATUS_OK});
}

TEST_F(OobClient, RequestsWithBadArgumentsAreNotQueued) {
  const uint32_t handle = Open();
  Call call("echo");
  EXPECT_EQ(CvnOBTcpSockSendReq(handle, "x", 1, call.response.data(), &call.length, 5, nullptr, &call.status),
            uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_EQ(CvnOBTcpSockSendReq(handle, "x", 1, call.response.data(), &call.length, 5, &call.done, nullptr),
            uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_EQ(CvnOBTcpSockSendReq(handle, "x", 1, call.response.data(), nullptr, 5, &call.done, &call.status),
            uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_EQ(call.Send(handle, 0), uint32_t{CVN_OB_STATUS_TIMED_OUT});
  EXPECT_EQ(call.Send(handle + 40), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  EXPECT_EQ(call.Send(handle + 1), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  EXPECT_EQ(call.done, 0u);
}

TEST_F(OobClient, ThirtyThirdOpenFindsTheTableFullAndLeavesNoSocket) {
  std::vector<uint32_t> handles;
  for (int i = 0; i < 32; ++i) handles.push_back(Open());
  const size_t before = OpenDescriptors();
  uint32_t handle = 0;
  EXPECT_EQ(CvnOBTcpSockOpenRemoteHost(&handle, Loopback(peer_->port()), 0), uint32_t{CVN_OB_STATUS_TABLE_FULL});
  EXPECT_EQ(OpenDescriptors(), before);
  for (const uint32_t h : handles) EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(h), uint32_t{CVN_OB_STATUS_OK});
}

TEST_F(OobClient, HandleOfAReusedSlotIsStale) {
  const uint32_t first = Open();
  ASSERT_EQ(CvnOBTcpSockCloseRemoteHost(first), uint32_t{CVN_OB_STATUS_OK});
  const uint32_t second = Open();
  EXPECT_EQ(first & 0xFFFF, second & 0xFFFF);
  EXPECT_NE(first, second);
  Call call("echo");
  EXPECT_EQ(call.Send(first), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(first), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(second), uint32_t{CVN_OB_STATUS_OK});
}

TEST_F(OobClient, ConnectsThatFailOrHangAreReported) {
  uint32_t handle = 0;
  /* A refused connect is writable too: the pending error decides. */
  EXPECT_EQ(CvnOBTcpSockOpenRemoteHost(&handle, Loopback(ClosedPort()), 0), uint32_t{CVN_OB_STATUS_CONNECT_FAILED});

  /* A listener that accepts nothing: once its backlog is full, a connect
   * neither completes nor fails. */
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::vector<uint32_t> opened;
  uint32_t result = CVN_OB_STATUS_OK;
  auto waited = milliseconds(0);
  for (int i = 0; i < 4 && result == CVN_OB_STATUS_OK; ++i) {
    const auto start = Clock::now();
    result = CvnOBTcpSockOpenRemoteHost(&handle, Loopback(ntohs(address.sin_port)), 0);
    waited = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    if (result == CVN_OB_STATUS_OK) opened.push_back(handle);
  }
  EXPECT_EQ(result, uint32_t{CVN_OB_STATUS_CONNECT_TIMED_OUT});
  EXPECT_GE(waited.count(), 390);
  for (const uint32_t h : opened) CvnOBTcpSockCloseRemoteHost(h);
  close(listener);
}

TEST_F(OobClient, PeerClosingFailsTheConnection) {
  for (const char* text : {"close", "closemid"}) {
    SCOPED_TRACE(text);
    const uint32_t handle = Open();
    Call call(text);
    ASSERT_EQ(call.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
    ASSERT_TRUE(call.Wait());
    EXPECT_EQ(call.status, uint32_t{CVN_OB_STATUS_CONNECTION_CLOSED});
    EXPECT_EQ(call.length, 0u);
    Call after("echo");
    EXPECT_EQ(after.Send(handle), uint32_t{CVN_OB_STATUS_CONNECTION_CLOSED});
    EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(handle), uint32_t{CVN_OB_STATUS_OK});
  }
}

TEST_F(OobClient, TwentyFirstOutstandingRequestFindsNoItem) {
  const uint32_t handle = Open();
  std::vector<std::unique_ptr<Call>> calls;
  for (int i = 0; i < 20; ++i) {
    calls.push_back(std::make_unique<Call>("never"));
    ASSERT_EQ(calls.back()->Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  }
  Call extra("echo");
  EXPECT_EQ(extra.Send(handle), uint32_t{CVN_OB_STATUS_NO_FREE_ITEM});
  EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(handle), uint32_t{CVN_OB_STATUS_OK});
}

TEST_F(OobClient, CloseCompletesQueuedRequestsAsClosed) {
  const uint32_t handle = Open();
  Call written("never");
  ASSERT_EQ(written.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  std::this_thread::sleep_for(milliseconds(60));  // written, waiting for its answer
  Call queued("never");
  ASSERT_EQ(queued.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_EQ(CvnOBTcpSockCloseRemoteHost(handle), uint32_t{CVN_OB_STATUS_OK});
  for (Call* call : {&written, &queued}) {
    EXPECT_EQ(call->done, 1u);
    EXPECT_EQ(call->status, uint32_t{CVN_OB_STATUS_CONNECTION_CLOSED});
    EXPECT_EQ(call->length, 0u);
  }
}

TEST_F(OobClient, LongerAnswerKeepsTheCapacityAndDropsTheRest) {
  const uint32_t handle = Open();
  Call longer("longer:4", 4);
  Call next("echo:next");
  ASSERT_EQ(longer.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_EQ(next.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_TRUE(longer.Wait());
  ASSERT_TRUE(next.Wait());
  EXPECT_EQ(longer.status, 0u);
  EXPECT_EQ(longer.response, "LLLL");
  EXPECT_EQ(longer.length, 4u + 33u + 8u);  // the length announced
  /* The frame inside the dropped bytes carried next's tag. */
  EXPECT_EQ(next.status, 0u);
  EXPECT_EQ(next.Answer(), "echo:next");
}

TEST_F(OobClient, ExpiryMidAnswerLosesItAndTheNextIsStillMatched) {
  const uint32_t handle = Open();
  Call split("split:2600");
  Call next("echo:next");
  ASSERT_EQ(split.Send(handle, 2), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_EQ(next.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_TRUE(split.Wait());
  EXPECT_EQ(split.status, uint32_t{CVN_OB_STATUS_TIMED_OUT});
  EXPECT_EQ(split.length, 0u);
  ASSERT_TRUE(next.Wait());
  EXPECT_EQ(next.status, 0u);
  EXPECT_EQ(next.Answer(), "echo:next");
}

TEST_F(OobClient, ExpiryOfAnotherRequestLeavesTheAnswerBeingReceived) {
  const uint32_t handle = Open();
  Call waiting("never");
  Call split("split:2600");
  Call next("echo:next");
  ASSERT_EQ(waiting.Send(handle, 2), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_EQ(split.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_EQ(next.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_TRUE(waiting.Wait());
  EXPECT_EQ(waiting.status, uint32_t{CVN_OB_STATUS_TIMED_OUT});
  ASSERT_TRUE(split.Wait());
  ASSERT_TRUE(next.Wait());
  EXPECT_EQ(split.status, 0u);
  EXPECT_EQ(split.length, 100u);
  /* Its first 64 bytes as sent, the frame inside them included. */
  EXPECT_EQ(split.response.substr(0, 20), std::string(20, 's'));
  EXPECT_EQ(split.response.substr(20, 16), "!!!CVNOBSTART!!!");
  EXPECT_EQ(split.response.substr(53), std::string(11, 't'));
  EXPECT_EQ(next.Answer(), "echo:next");
}

TEST_F(OobClient, WallClockStepsNeitherExpireNorProlongRequests) {
  CvnOBTcpSockUninit();
  clock_ = std::make_unique<SteppingWallClock>();
  port::SetClock(clock_.get());
  ASSERT_EQ(CvnOBTcpSockInit(), uint32_t{CVN_OB_STATUS_OK});
  const uint32_t handle = Open();
  Call answered("late:200");
  ASSERT_EQ(answered.Send(handle, 5), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_TRUE(answered.Wait());
  EXPECT_EQ(answered.status, 0u);
  EXPECT_EQ(answered.Answer(), "late:200");
}

TEST_F(OobClient, TwoAnswersInOneWriteCompleteBoth) {
  const uint32_t handle = Open();
  Call first("pair");
  Call second("echo:second");
  ASSERT_EQ(first.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_EQ(second.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_TRUE(first.Wait());
  ASSERT_TRUE(second.Wait());
  EXPECT_EQ(first.Answer(), "pair");
  EXPECT_EQ(second.Answer(), "echo:second");
}

/* A request with nothing ahead of it on its connection is written by the
 * call that queues it, not after the send thread has woken; a request
 * behind it still waits its turn and both are answered in order. */
TEST_F(OobClient, RequestWithNothingAheadIsWrittenByTheCallThatQueuesIt) {
  const uint32_t handle = Open();
  sim::oob::FaultySockets& sockets = Faults();
  Call first("late:50");
  Call second("echo:second");
  ASSERT_EQ(first.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  EXPECT_EQ(sockets.SendCalls(), 1u);
  ASSERT_EQ(second.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_TRUE(first.Wait());
  ASSERT_TRUE(second.Wait());
  EXPECT_EQ(first.status, uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(first.Answer(), "late:50");
  EXPECT_EQ(second.Answer(), "echo:second");
}

TEST_F(OobClient, SocketFaults) {
  sim::oob::FaultySockets& sockets = Faults();
  const struct {
    const char* name;
    void (*arm)(sim::oob::FaultySockets&);
    uint32_t status;  // of the request sent with the fault armed
    bool usable;      // the connection answers afterwards
  } cases[] = {
      {"a send that would block is continued from the first byte",
       [](sim::oob::FaultySockets& s) { s.SendsWouldBlock(1); }, CVN_OB_STATUS_OK, true},
      {"a partial send is continued at written",
       [](sim::oob::FaultySockets& s) { s.SendsAtMost(5, 2); }, CVN_OB_STATUS_OK, true},
      {"a failing poll is passed over", [](sim::oob::FaultySockets& s) { s.PollsFail(3); }, CVN_OB_STATUS_OK, true},
      {"a reset on receive changes nothing",
       [](sim::oob::FaultySockets& s) { s.RecvsFail(ECONNRESET, 1); }, CVN_OB_STATUS_OK, true},
      {"a reset on send fails the request only",
       [](sim::oob::FaultySockets& s) { s.SendsFail(ECONNRESET, 1); }, CVN_OB_STATUS_CONNECTION_RESET, true},
      {"a broken pipe fails the connection",
       [](sim::oob::FaultySockets& s) { s.SendsFail(EPIPE, 1); }, CVN_OB_STATUS_REFUSED, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t handle = Open();
    c.arm(sockets);
    Call call("echo:faulted");
    ASSERT_EQ(call.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
    ASSERT_TRUE(call.Wait());
    EXPECT_EQ(call.status, c.status);
    if (c.status == CVN_OB_STATUS_OK) {
      EXPECT_EQ(call.Answer(), "echo:faulted");
    }
    sockets.Reset();
    Call after("echo:after");
    if (c.usable) {
      ASSERT_EQ(after.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
      ASSERT_TRUE(after.Wait());
      EXPECT_EQ(after.Answer(), "echo:after");
    } else {
      EXPECT_EQ(after.Send(handle), uint32_t{CVN_OB_STATUS_CONNECTION_CLOSED});
    }
    EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(handle), uint32_t{CVN_OB_STATUS_OK});
  }
}

TEST_F(OobClient, SocketOnAHighDescriptorIsServed) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max < 1200) GTEST_SKIP() << "descriptor limit below 1200";
  rlimit raised = saved;
  raised.rlim_cur = std::max<rlim_t>(saved.rlim_cur, 1200);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
  Faults().PlaceSocketsAt(1100);
  const uint32_t handle = Open();
  char target[64] = {};
  ASSERT_GT(readlink("/proc/self/fd/1100", target, sizeof(target) - 1), 0);
  EXPECT_EQ(std::string(target).rfind("socket:", 0), 0u) << target;
  Call call("echo:high");
  EXPECT_EQ(call.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  EXPECT_TRUE(call.Wait());
  EXPECT_EQ(call.Answer(), "echo:high");
  EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(handle), uint32_t{CVN_OB_STATUS_OK});
  Faults().PlaceSocketsAt(0);
  setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(OobClient, EightThreadsOnEightConnectionsGetTheirOwnAnswers) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 15;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      uint32_t handle = 0;
      if (CvnOBTcpSockOpenRemoteHost(&handle, Loopback(peer_->port()), 0) != CVN_OB_STATUS_OK) {
        ++wrong;
        return;
      }
      for (int i = 0; i < kRounds; ++i) {
        Call call("echo:" + std::to_string(t) + "-" + std::to_string(i));
        if (call.Send(handle) != CVN_OB_STATUS_QUEUED || !call.Wait() || call.status != 0 ||
            call.Answer() != call.request) {
          ++wrong;
        }
      }
      if (CvnOBTcpSockCloseRemoteHost(handle) != CVN_OB_STATUS_OK) ++wrong;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(OobClient, TwentyRequestsQueuedAtOnceOnEachConnectionAreAllAnswered) {
  constexpr int kConnections = 4;
  constexpr int kRequests = 20;  // every item of a connection
  std::vector<uint32_t> handles;
  for (int c = 0; c < kConnections; ++c) handles.push_back(Open());
  std::vector<std::unique_ptr<Call>> calls;
  for (int i = 0; i < kRequests; ++i) {
    for (int c = 0; c < kConnections; ++c) {
      calls.push_back(std::make_unique<Call>("echo:" + std::to_string(c) + "-" + std::to_string(i)));
      ASSERT_EQ(calls.back()->Send(handles[c]), uint32_t{CVN_OB_STATUS_QUEUED});
    }
  }
  for (const auto& call : calls) {
    ASSERT_TRUE(call->Wait()) << call->request;
    EXPECT_EQ(call->status, 0u) << call->request;
    EXPECT_EQ(call->Answer(), call->request);
  }
  for (const uint32_t handle : handles) EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(handle), uint32_t{CVN_OB_STATUS_OK});
}

/* The select thread waits on the sockets it knows: a connection closed
 * while it waits, and its descriptor given to the next, must leave the
 * next served. */
TEST_F(OobClient, ConnectionOnTheDescriptorOfOneClosedMidWaitIsServed) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const uint32_t first = Open();
    Call unanswered("never");
    ASSERT_EQ(unanswered.Send(first), uint32_t{CVN_OB_STATUS_QUEUED});
    ASSERT_EQ(CvnOBTcpSockCloseRemoteHost(first), uint32_t{CVN_OB_STATUS_OK});
    ASSERT_TRUE(unanswered.Wait());
    EXPECT_EQ(unanswered.status, uint32_t{CVN_OB_STATUS_CONNECTION_CLOSED});
    const uint32_t second = Open();
    Call call("echo:next");
    ASSERT_EQ(call.Send(second), uint32_t{CVN_OB_STATUS_QUEUED});
    ASSERT_TRUE(call.Wait());
    EXPECT_EQ(call.Answer(), "echo:next");
    EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(second), uint32_t{CVN_OB_STATUS_OK});
  }
}

TEST_F(OobClient, ThreadsWithoutWakeUpDescriptorsStillServeAndStop) {
  ASSERT_EQ(CvnOBTcpSockUninit(), uint32_t{CVN_OB_STATUS_OK});
  const size_t before = OpenDescriptors();
  Faults().EventFdsFail(2);
  ASSERT_EQ(CvnOBTcpSockInit(), uint32_t{CVN_OB_STATUS_OK});
  const uint32_t handle = Open();
  Call call("splithdr");
  ASSERT_EQ(call.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  ASSERT_TRUE(call.Wait());
  EXPECT_EQ(call.Answer(), "splithdr");
  EXPECT_EQ(CvnOBTcpSockCloseRemoteHost(handle), uint32_t{CVN_OB_STATUS_OK});
  ASSERT_EQ(CvnOBTcpSockUninit(), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(OpenDescriptors(), before);
  ASSERT_EQ(CvnOBTcpSockInit(), uint32_t{CVN_OB_STATUS_OK});
}

TEST_F(OobClient, StopEndsThreadsWaitingOnAnUnansweredRequest) {
  const size_t before = OpenDescriptors();
  const uint32_t handle = Open();
  Call unanswered("never");
  ASSERT_EQ(unanswered.Send(handle), uint32_t{CVN_OB_STATUS_QUEUED});
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(CvnOBTcpSockUninit(), uint32_t{CVN_OB_STATUS_OK});
    ASSERT_EQ(CvnOBTcpSockInit(), uint32_t{CVN_OB_STATUS_OK});
  }
  /* Neither the connection nor a wake-up descriptor outlives a stop. */
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(OobHostNames, NumericTextsResolveToTheirFamily) {
  uint8_t address[4] = {};
  EXPECT_EQ(CvnOBHostStr2Net("127.0.0.1", address), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(std::memcmp(address, "\x7f\x00\x00\x01", 4), 0);
  EXPECT_EQ(CvnOBHostStr2Net("no-such-host.invalid", address), uint32_t{CVN_OB_STATUS_UNRESOLVED});
  _RM_IP_INFO host{};
  host.port = 4242;
  host.flags = RM_IP_FLAG_IPV6;
  EXPECT_EQ(CvnOBHostStr2Net6("127.0.0.2", &host), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(host.flags & RM_IP_FLAG_IPV6, 0);
  EXPECT_EQ(std::memcmp(host.address, "\x7f\x00\x00\x02", 4), 0);
  EXPECT_EQ(host.port, 4242);
  EXPECT_EQ(CvnOBHostStr2Net6("no-such-host.invalid", &host), uint32_t{CVN_OB_STATUS_UNRESOLVED});
}

}  // namespace
