/* The management API over the transport: the connection cache and the
 * synchronous command against the peer program, and the server side with
 * the hosting program's callback against plain clients. */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "faulty_sockets.h"
#include "mavrik/oob.h"
#include "peer.h"
#include "raw_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/* Host i of the test: 127.0.0.(i + 1), all reaching the one peer. */
_RM_IP_INFO Host(uint32_t i, uint16_t port) {
  _RM_IP_INFO host{};
  host.address[0] = 127;
  host.address[3] = static_cast<uint8_t>(i + 1);
  host.port = port;
  return host;
}

class OobApi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { peer_ = new sim::oob::PeerProcess(true); }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(peer_->ok()) << "the peer program did not start";
    sigaction(SIGPIPE, nullptr, &saved_pipe_);
    faults_ = std::make_unique<sim::oob::ScopedFaultySockets>();
    OOB_CvnOBTcpSockOpenCacheControl(1);
    ASSERT_EQ(OOB_CvnOBTcpSockInit(), uint32_t{CVN_OB_STATUS_OK});
  }
  void TearDown() override {
    OOB_CvnOBTcpSockUninit();
    OOB_CvnOBTcpSockOpenCacheControl(1);
    faults_.reset();
    sigaction(SIGPIPE, &saved_pipe_, nullptr);
  }
  uint32_t Connects() { return (*faults_)->ConnectCalls(); }
  uint32_t Open(uint32_t host, uint32_t reconnect = 0) {
    uint32_t handle = 0;
    EXPECT_EQ(OOB_CvnOBTcpSockOpenRemoteHost(&handle, Host(host, peer_->port()), 0, reconnect),
              uint32_t{CVN_OB_STATUS_OK});
    return handle;
  }
  /* One echo command on the handle: its status. */
  static uint32_t Echo(uint32_t handle, uint32_t timeoutSeconds = 5) {
    const std::string request = "echo:ping";
    char response[32] = {};
    uint32_t length = sizeof(response);
    const uint32_t status = OOB_SendMgmtCommand(handle, 0, request.data(), static_cast<uint32_t>(request.size()),
                                                response, &length, timeoutSeconds);
    if (status == CVN_OB_STATUS_OK) {
      EXPECT_EQ(length, request.size());
      EXPECT_EQ(std::string(response, length), request);
    }
    return status;
  }

  static sim::oob::PeerProcess* peer_;
  struct sigaction saved_pipe_ {};
  std::unique_ptr<sim::oob::ScopedFaultySockets> faults_;
};
sim::oob::PeerProcess* OobApi::peer_ = nullptr;

TEST_F(OobApi, OpenCloseOpenGivesTheCachedHandleWithoutAConnect) {
  const uint32_t first = Open(0);
  EXPECT_EQ(Echo(first), 0u);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(first), 0u);
  const uint32_t connects = Connects();
  EXPECT_EQ(Open(0), first);
  EXPECT_EQ(Connects(), connects);
  EXPECT_EQ(Echo(first), 0u);
  /* Another local port is another connection. */
  uint32_t other = 0;
  ASSERT_EQ(OOB_CvnOBTcpSockOpenRemoteHost(&other, Host(0, peer_->port()), sim::oob::FreePort(), 0), 0u);
  EXPECT_NE(other, first);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(other), 0u);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(first), 0u);
}

TEST_F(OobApi, SecondOpenOfAHostInUseConnectsAndIsClosedByItsClose) {
  const uint32_t first = Open(0);
  const uint32_t connects = Connects();
  const uint32_t second = Open(0);
  EXPECT_NE(second, first);
  EXPECT_EQ(Connects(), connects + 1);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(second), 0u);
  EXPECT_EQ(Echo(second), uint32_t{CVN_OB_STATUS_BAD_HANDLE});  // closed, not cached
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(first), 0u);
  EXPECT_EQ(Echo(first), 0u);  // cached, still open
}

TEST_F(OobApi, ReconnectClosesTheCachedConnectionAndGivesANewHandle) {
  const uint32_t first = Open(0);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(first), 0u);
  const uint32_t connects = Connects();
  const uint32_t again = Open(0, 1);
  EXPECT_NE(again, first);
  EXPECT_EQ(Connects(), connects + 1);
  EXPECT_EQ(Echo(first), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  EXPECT_EQ(Echo(again), 0u);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(again), 0u);
}

TEST_F(OobApi, SeventeenthHostWhileSixteenAreInUseIsNotCached) {
  std::vector<uint32_t> handles;
  for (uint32_t i = 0; i < 16; ++i) handles.push_back(Open(i));
  const uint32_t extra = Open(16);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(extra), 0u);
  EXPECT_EQ(Echo(extra), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  for (const uint32_t handle : handles) EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handle), 0u);
  EXPECT_EQ(Echo(handles[15]), 0u);
}

TEST_F(OobApi, FullCacheEvictsTheFreeEntryReleasedLongestAgo) {
  std::vector<uint32_t> handles;
  for (uint32_t i = 0; i < 16; ++i) handles.push_back(Open(i));
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handles[3]), 0u);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handles[7]), 0u);
  const uint32_t extra = Open(16);
  EXPECT_EQ(Echo(handles[3]), uint32_t{CVN_OB_STATUS_BAD_HANDLE});  // evicted and closed
  const uint32_t connects = Connects();
  EXPECT_EQ(Open(7), handles[7]);  // still cached
  EXPECT_EQ(Connects(), connects);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(extra), 0u);
  EXPECT_EQ(Echo(extra), 0u);  // it took the evicted entry's place
}

TEST_F(OobApi, FullTableMakesRoomByClosingTheFreeEntryReleasedLongestAgo) {
  /* Sixteen cached and sixteen uncached connections fill the 32 slots;
   * then the cached ones are released, the first released first. */
  std::vector<uint32_t> cached, uncached;
  for (uint32_t i = 0; i < 16; ++i) cached.push_back(Open(i));
  for (uint32_t i = 16; i < 32; ++i) uncached.push_back(Open(i));
  for (const uint32_t handle : cached) EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handle), 0u);
  const uint32_t fresh = Open(32);
  EXPECT_NE(fresh, 0u);
  EXPECT_EQ(Echo(fresh), 0u);
  EXPECT_EQ(Echo(cached[0]), uint32_t{CVN_OB_STATUS_BAD_HANDLE});  // evicted and closed
  const uint32_t connects = Connects();
  EXPECT_EQ(Open(1), cached[1]);  // still cached
  EXPECT_EQ(Connects(), connects);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(cached[1]), 0u);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(fresh), 0u);
  for (const uint32_t handle : uncached) EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handle), 0u);
}

TEST_F(OobApi, CacheControlQueriesFlushesAndTurnsCachingOff) {
  const uint32_t idle = Open(0);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(idle), 0u);
  const uint32_t busy = Open(1);
  EXPECT_EQ(OOB_CvnOBTcpSockOpenCacheControl(-1), 1);
  EXPECT_EQ(Echo(idle), 0u);  // a query flushes nothing
  EXPECT_EQ(OOB_CvnOBTcpSockOpenCacheControl(3), 1);
  EXPECT_EQ(OOB_CvnOBTcpSockOpenCacheControl(-1), 1);
  EXPECT_EQ(Echo(idle), uint32_t{CVN_OB_STATUS_BAD_HANDLE});  // the free entry was flushed
  EXPECT_EQ(Echo(busy), 0u);                                   // the entry in use stays
  EXPECT_EQ(OOB_CvnOBTcpSockOpenCacheControl(0), 1);
  EXPECT_EQ(OOB_CvnOBTcpSockOpenCacheControl(-1), 0);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(busy), 0u);
  EXPECT_EQ(Echo(busy), uint32_t{CVN_OB_STATUS_BAD_HANDLE});  // closed by its close
  const uint32_t uncached = Open(2);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(uncached), 0u);
  const uint32_t connects = Connects();
  const uint32_t next = Open(2);
  EXPECT_EQ(Connects(), connects + 1);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(next), 0u);
}

TEST_F(OobApi, CommandStatusesComeFromTheTransport) {
  const uint32_t handle = Open(0);
  EXPECT_EQ(Echo(handle, 0), uint32_t{CVN_OB_STATUS_TIMED_OUT});
  EXPECT_EQ(Echo(handle + (1u << 16)), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  char response[8];
  uint32_t length = sizeof(response);
  EXPECT_EQ(OOB_SendMgmtCommand(handle, 0, "never", 5, response, nullptr, 5), uint32_t{CVN_OB_STATUS_FAILURE});
  /* The peer never answers: the transport's deadline ends the request. */
  const auto start = Clock::now();
  EXPECT_EQ(OOB_SendMgmtCommand(handle, 0, "never", 5, response, &length, 1), uint32_t{CVN_OB_STATUS_TIMED_OUT});
  EXPECT_LT(Clock::now() - start, milliseconds(2500));
  EXPECT_EQ(Echo(handle), 0u);
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handle), 0u);
}

TEST_F(OobApi, TimeoutOfOneSecondNeverEndsAnAnswerDueIn300Ms) {
  const uint32_t handle = Open(0);
  const std::string request = "late:300";
  for (int call = 0; call < 10; ++call) {
    char response[16];
    uint32_t length = sizeof(response);
    EXPECT_EQ(OOB_SendMgmtCommand(handle, 0, request.data(), static_cast<uint32_t>(request.size()), response,
                                  &length, 1),
              0u)
        << call;
  }
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handle), 0u);
}

TEST_F(OobApi, CommandToAPeerThatStopsReadingGivesUpAndIsWithdrawn) {
  /* A peer that accepts and never reads: a large request's write stalls. */
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t addressLength = sizeof(address);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &addressLength);
  uint32_t handle = 0;
  ASSERT_EQ(OOB_CvnOBTcpSockOpenRemoteHost(&handle, Host(0, ntohs(address.sin_port)), 0, 0), 0u);
  const int accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  const std::string request(32u << 20, 'r');
  auto response = std::make_unique<char[]>(64);
  auto length = std::make_unique<uint32_t>(64);
  const auto start = Clock::now();
  EXPECT_EQ(OOB_SendMgmtCommand(handle, 0, request.data(), static_cast<uint32_t>(request.size()), response.get(),
                                length.get(), 1),
            uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_GE(Clock::now() - start, milliseconds(1900));
  /* The caller lets go of its buffers; the stalled write then fails, and
   * its completion must land nowhere the caller owned (ASan). */
  response.reset();
  length.reset();
  close(accepted);
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_EQ(OOB_CvnOBTcpSockCloseRemoteHost(handle), 0u);
  close(listener);
}

TEST(OobApiHosts, HostRecordsAreEqualByPortFamilyAndAddress) {
  _RM_IP_INFO a = Host(0, 80);
  _RM_IP_INFO b = a;
  b.reserved = 9;
  b.flags |= 0x4;  // other flag bits are not compared
  b.address[8] = 1;  // beyond an IPv4 address
  EXPECT_EQ(OOB_CvnIpInfoEqual(&a, &b), 1u);
  a.flags |= RM_IP_FLAG_IPV6;
  EXPECT_EQ(OOB_CvnIpInfoEqual(&a, &b), 0u);
  b.flags |= RM_IP_FLAG_IPV6;
  EXPECT_EQ(OOB_CvnIpInfoEqual(&a, &b), 0u);  // byte 8 now counts
  b.address[8] = 0;
  EXPECT_EQ(OOB_CvnIpInfoEqual(&a, &b), 1u);
  b.port = 81;
  EXPECT_EQ(OOB_CvnIpInfoEqual(&a, &b), 0u);
  EXPECT_EQ(OOB_CvnIpInfoEqual(nullptr, &b), 0u);
  uint8_t address[4] = {};
  EXPECT_EQ(OOB_CvnOBHostStr2Net("127.0.0.9", address), 0u);
  EXPECT_EQ(address[3], 9);
}

/* The server side: the hosting program's callback answers each request
 * through OOB_SendMgmtResponseCommandFunc. */
struct Served {
  std::mutex mu;
  std::vector<uint32_t> handles;  // guarded by mu
  std::vector<uint32_t> results;  // guarded by mu
};
Served* g_served = nullptr;

uint32_t Answer(void* payload, uint32_t length, uint32_t tag, uint32_t handle) {
  const std::string copy(static_cast<const char*>(payload), length);
  const uint32_t result =
      OOB_SendMgmtResponseCommandFunc(0, copy.data(), static_cast<uint32_t>(copy.size()), tag, handle);
  std::lock_guard<std::mutex> hold(g_served->mu);
  g_served->handles.push_back(handle);
  g_served->results.push_back(result);
  return 0;
}

class OobApiServer : public ::testing::Test {
 protected:
  void SetUp() override {
    sigaction(SIGPIPE, nullptr, &saved_pipe_);
    g_served = &served_;
  }
  void TearDown() override {
    OOB_UnregisterForCTEventsFunc();
    g_served = nullptr;
    sigaction(SIGPIPE, &saved_pipe_, nullptr);
  }
  Served served_;
  struct sigaction saved_pipe_ {};
};

TEST_F(OobApiServer, RegisterListensOnThePortOrOn23333) {
  struct Row {
    uint32_t asked;
    uint16_t listens;
  };
  const uint16_t high = sim::oob::FreePort();
  for (const Row row : {Row{0, 23333}, Row{1023, 23333}, Row{1024, 1024}, Row{65536, 23333}, Row{high, high}}) {
    SCOPED_TRACE(row.asked);
    uint32_t status = 0xFFFF;
    ASSERT_EQ(OOB_RegisterForCTEventsFunc(row.asked, 0, Answer, 0, &status), 0u);
    ASSERT_EQ(status, 0u);
    sim::oob::RawClient client(row.listens);
    ASSERT_TRUE(client.ok());
    ASSERT_TRUE(client.Send(sim::oob::Frame(77, "hi")));
    const auto answer = client.ReadFrame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->tag, 77u);
    EXPECT_EQ(answer->payload, "hi");
    EXPECT_EQ(OOB_UnregisterForCTEventsFunc(), 0u);
  }
  std::lock_guard<std::mutex> hold(served_.mu);
  for (const uint32_t result : served_.results) EXPECT_EQ(result, 0u);
}

TEST_F(OobApiServer, RefusedResponsesAndFailedStartsAreReported) {
  uint32_t status = 0;
  EXPECT_EQ(OOB_RegisterForCTEventsFunc(0, 0, Answer, 0, nullptr), uint32_t{CVN_OB_STATUS_FAILURE});
  const uint16_t port = sim::oob::FreePort();
  ASSERT_EQ(OOB_RegisterForCTEventsFunc(port, 0, Answer, 0, &status), 0u);
  ASSERT_EQ(status, 0u);
  EXPECT_EQ(OOB_RegisterForCTEventsFunc(port, 0, Answer, 0, &status), 0u);
  EXPECT_EQ(status, uint32_t{CVN_OB_STATUS_ALREADY_INITIALISED});
  /* A response the transport refuses is not reported as sent. */
  EXPECT_EQ(OOB_SendMgmtResponseCommandFunc(0, "x", 1, 1, 0x10000), uint32_t{CVN_OB_STATUS_BAD_HANDLE});

  sim::oob::RawClient client(port);
  ASSERT_TRUE(client.ok());
  ASSERT_TRUE(client.Send(sim::oob::Frame(5, "who")));
  ASSERT_TRUE(client.ReadFrame().has_value());
  uint32_t handle = 0;
  const auto end = Clock::now() + milliseconds(3000);
  while (handle == 0 && Clock::now() < end) {
    {
      std::lock_guard<std::mutex> hold(served_.mu);
      if (!served_.handles.empty()) handle = served_.handles[0];
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_NE(handle, 0u);
  _RM_IP_INFO peer{};
  ASSERT_EQ(OOB_GetConnIpAddress(handle, &peer), 0u);
  EXPECT_EQ(ntohs(peer.port), client.localPort());
  EXPECT_EQ(OOB_GetConnIpAddress(handle, nullptr), uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_EQ(OOB_UnregisterForCTEventsFunc(), 0u);
  EXPECT_EQ(OOB_UnregisterForCTEventsFunc(), 0u);
}

std::atomic<bool> g_stopping{false};
std::atomic<uint32_t> g_answer_during_stop{0};

/* Answers only once a stop has begun. */
uint32_t AnswerDuringStop(void* payload, uint32_t length, uint32_t tag, uint32_t handle) {
  while (!g_stopping.load()) std::this_thread::sleep_for(milliseconds(2));
  std::this_thread::sleep_for(milliseconds(100));  // the stop has cleared the run flags
  g_answer_during_stop.store(OOB_SendMgmtResponseCommandFunc(0, payload, length, tag, handle));
  return 0;
}

TEST_F(OobApiServer, ResponseFromACallbackDuringAStopDoesNotHoldTheStop) {
  uint32_t status = 0xFFFF;
  const uint16_t port = sim::oob::FreePort();
  ASSERT_EQ(OOB_RegisterForCTEventsFunc(port, 0, AnswerDuringStop, 0, &status), 0u);
  ASSERT_EQ(status, 0u);
  sim::oob::RawClient client(port);
  ASSERT_TRUE(client.Send(sim::oob::Frame(1, "late")));
  std::this_thread::sleep_for(milliseconds(100));  // the callback is waiting
  const auto start = Clock::now();
  g_stopping.store(true);
  EXPECT_EQ(OOB_UnregisterForCTEventsFunc(), 0u);
  EXPECT_LT(Clock::now() - start, milliseconds(5000));
  EXPECT_EQ(g_answer_during_stop.load(), uint32_t{CVN_OB_STATUS_FAILURE});
  g_stopping.store(false);
}

}  // namespace
