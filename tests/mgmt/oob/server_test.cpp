/* The server transport against plain clients on loopback, as the hosting
 * program's management API drives it. */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "faulty_sockets.h"
#include "mavrik/oob.h"
#include "peer.h"
#include "port/clock.h"
#include "raw_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using sim::oob::Frame;
using sim::oob::FrameHeader;
using sim::oob::RawClient;

// A copy of one callback invocation's arguments. It stays readable after the callback has
// returned, which the payload pointer given to the callback need not.
struct Request {
  std::string payload;
  uint32_t tag;
  uint32_t handle;
};

/* A response queued from the test, with the words the transport completes. */
struct Response {
  // A send is given the addresses of done and status, and they are filled in after the call has
  // returned, so a Response must stay alive at one address until done is nonzero. The tests that
  // keep several hold them by unique_ptr, because a vector of plain values would move them as it
  // grows.
  std::string payload;
  uint32_t done = 0;
  // Starts nonzero so that a test expecting status 0 passes only if the word was really written.
  uint32_t status = 0xFFFF;
  // Polls done every 2 ms. The acquire load pairs with a releasing store by the writer, so a
  // status stored before done is visible once this returns true. The deadline is checked after the
  // load, so a word that is already set counts even when the limit has passed.
  bool Wait(milliseconds limit = milliseconds(5000)) {
    const auto end = Clock::now() + limit;
    while (std::atomic_ref<uint32_t>(done).load(std::memory_order_acquire) == 0) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
  }
};

// The count includes the entries "." and ".." and the descriptor opendir itself holds, so it is
// three too high. That excess is the same in each call, so only the comparison of two results
// means anything. It is 0 if the directory can't be opened.
size_t OpenDescriptors() {
  size_t count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

/* What the callback does: records each call and answers `result`; with
 * `echo` it queues the payload back as the response; `during` runs inside
 * the call when set. */
struct Script {
  std::mutex mu;
  std::condition_variable changed;
  std::vector<Request> calls;                    // guarded by mu
  // The echoed responses stay here until TearDown drops the script, which happens after the server
  // has stopped, so their done and status words outlast any thread that could still complete them.
  std::deque<std::unique_ptr<Response>> queued;  // guarded by mu
  std::atomic<uint32_t> result{CVN_OB_STATUS_OK};
  std::atomic<bool> echo{false};
  std::function<void(const Request&)> during;  // guarded by mu (set it with Run)

  // Takes effect from the next call on: a callback already under way works on its own copy of the
  // function. Passing nullptr switches the hook off.
  void Run(std::function<void(const Request&)> work) {
    std::lock_guard<std::mutex> hold(mu);
    during = std::move(work);
  }

  /* Waits (bounded) for `count` calls. */
  bool WaitCalls(size_t count, milliseconds limit = milliseconds(5000)) {
    // The count is a running total since the test began and is satisfied by more calls than asked
    // for. A test that waits repeatedly passes growing totals, and one that wants an exact number
    // must check the size afterwards.
    std::unique_lock<std::mutex> hold(mu);
    return changed.wait_for(hold, limit, [&] { return calls.size() >= count; });
  }
  // Returns a copy, since a reference into the vector could be invalidated by the next call's
  // push_back.
  std::vector<Request> Calls() {
    std::lock_guard<std::mutex> hold(mu);
    return calls;
  }
};
// The callback signature has no context argument, so OnRequest finds the current test's script
// here. It has to be set before the server starts and may be cleared only after the server has
// stopped.
Script* g_script = nullptr;

// Runs the hook, then records the call, then echoes. Because recording comes after the hook, a
// test whose WaitCalls has returned knows that the hook for that call is finished and can read
// what it wrote.
uint32_t OnRequest(void* payload, uint32_t length, uint32_t tag, uint32_t handle) {
  const Request request{std::string(static_cast<const char*>(payload), length), tag, handle};
  std::function<void(const Request&)> during;
  {
    std::lock_guard<std::mutex> hold(g_script->mu);
    // The function is copied under the lock and run without it. A hook that blocks or sleeps
    // therefore doesn't hold up Calls, WaitCalls or Run on the test's thread.
    during = g_script->during;
  }
  if (during) during(request);
  // Held from here to the end of the function, so a test that sees the call also finds its echo in
  // queued. The return value is loaded before the lock is released too: when WaitCalls(3) wakes
  // up, the third call has already fetched its result, and changing result then affects only later
  // calls.
  std::lock_guard<std::mutex> hold(g_script->mu);
  g_script->calls.push_back(request);
  if (g_script->echo) {
    auto response = std::make_unique<Response>();
    response->payload = request.payload;
    const uint32_t queued =
        CvnOBTcpSockSendResp(handle, tag, response->payload.data(), static_cast<uint32_t>(response->payload.size()),
                             10, &response->done, &response->status);
    // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and can't be
    // used in a function that returns one.
    EXPECT_EQ(queued, uint32_t{CVN_OB_STATUS_QUEUED});
    g_script->queued.push_back(std::move(response));
  }
  g_script->changed.notify_all();
  return g_script->result;
}

/* The system clock, recording every pause asked for. */
class RecordingClock final : public port::Clock {
 public:
  timespec Realtime() override { return Read(CLOCK_REALTIME); }
  timespec Monotonic() override { return Read(CLOCK_MONOTONIC); }
  void Sleep(std::chrono::microseconds d) override {
    {
      // The lock covers only the recording and ends before the real sleep; otherwise threads
      // pausing at the same time would wait for one another.
      std::lock_guard<std::mutex> hold(mu_);
      sleeps_.push_back(d);
    }
    std::this_thread::sleep_for(d);
  }
  /* The pauses other than the threads' 10 ms passes, in order. */
  std::vector<long> OtherPauses() {
    std::lock_guard<std::mutex> hold(mu_);
    std::vector<long> out;
    for (const auto d : sleeps_) {
      // Durations are in microseconds, so 10000 is the 10 ms pass. Recorded pauses of 10000,
      // 20000, 10000 and 40000 come back as 20000 and 40000. A pause of exactly 10 ms asked for
      // any other reason is left out as well.
      if (d.count() != 10000) out.push_back(static_cast<long>(d.count()));
    }
    return out;
  }

 private:
  static timespec Read(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return t;
  }
  std::mutex mu_;
  std::vector<std::chrono::microseconds> sleeps_;
};

/* The server started on a free port for each test, and stopped with the
 * SIGPIPE disposition and the socket layer restored. */
class OobServer : public ::testing::Test {
 protected:
  void SetUp() override {
    sigaction(SIGPIPE, nullptr, &saved_pipe_);
    script_ = std::make_unique<Script>();
    g_script = script_.get();
  }
  void TearDown() override {
    // The stop comes first because the server's threads may use the callback, the clock and the
    // socket layer until it returns. Its result is ignored: a test that has already stopped the
    // server gets NOT_INITIALISED here, which is fine.
    CvnOBTcpSockStopServer();
    faults_.reset();
    // The clock is uninstalled before clock_ is destroyed, so the port layer is never left with a
    // pointer to a dead object.
    port::SetClock(nullptr);
    clock_.reset();
    g_script = nullptr;
    script_.reset();
    sigaction(SIGPIPE, &saved_pipe_, nullptr);
  }
  // Takes a new port on each call, so a test that wants the same port again must call the start
  // function itself with port_. A fatal failure in here leaves only this helper; the test body
  // carries on after it.
  void Start() {
    port_ = sim::oob::FreePort();
    ASSERT_NE(port_, 0);
    ASSERT_EQ(CvnOBTcpSockStartServer(port_, OnRequest), uint32_t{CVN_OB_STATUS_OK});
  }
  std::unique_ptr<RawClient> Connect() {
    auto client = std::make_unique<RawClient>(port_);
    EXPECT_TRUE(client->ok());
    return client;
  }
  // Installs the faulty socket layer on first use and returns the same one until TearDown. Tests
  // that never call this run on the ordinary layer. Faults meant for the listeners have to be set
  // before Start.
  sim::oob::FaultySockets& Faults() {
    if (!faults_) faults_ = std::make_unique<sim::oob::ScopedFaultySockets>();
    return *faults_->operator->();
  }

  uint16_t port_ = 0;
  std::unique_ptr<Script> script_;
  struct sigaction saved_pipe_ {};
  std::unique_ptr<sim::oob::ScopedFaultySockets> faults_;
  std::unique_ptr<RecordingClock> clock_;
};

TEST_F(OobServer, StartsOnceStopsOnceAndStartsAgainOnTheSamePort) {
  Start();
  EXPECT_EQ(CvnOBTcpSockStartServer(port_, OnRequest), uint32_t{CVN_OB_STATUS_ALREADY_INITIALISED});
  ASSERT_EQ(CvnOBTcpSockStopServer(), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(CvnOBTcpSockStopServer(), uint32_t{CVN_OB_STATUS_NOT_INITIALISED});
  uint32_t done = 0, status = 0;
  // Every argument but the handle is valid here, so the refusal comes from the server's state and
  // not from the null checks.
  EXPECT_EQ(CvnOBTcpSockSendResp(0x10000, 1, "x", 1, 5, &done, &status), uint32_t{CVN_OB_STATUS_NOT_INITIALISED});
  ASSERT_EQ(CvnOBTcpSockStartServer(port_, OnRequest), uint32_t{CVN_OB_STATUS_OK});
  script_->echo = true;
  auto client = Connect();
  ASSERT_TRUE(client->Send(Frame(7, "again")));
  const auto answer = client->ReadFrame();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->tag, 7u);
  EXPECT_EQ(answer->payload, "again");
}

/* The IPv6 listener on its own: refused without a server, and refused
 * again beside the one a running server has (one thread per handle). */
TEST_F(OobServer, IPv6ListenerStartsOnlyWithAServerAndOnce) {
  EXPECT_EQ(StartServer_IPv6(sim::oob::FreePort()), uint32_t{CVN_OB_STATUS_NOT_INITIALISED});
  Start();
  EXPECT_EQ(StartServer_IPv6(sim::oob::FreePort()), uint32_t{CVN_OB_STATUS_ALREADY_INITIALISED});
  ASSERT_EQ(CvnOBTcpSockStopServer(), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(StartServer_IPv6(sim::oob::FreePort()), uint32_t{CVN_OB_STATUS_NOT_INITIALISED});
}

TEST_F(OobServer, CallbackGetsTagAndHandleAndItsResponseReachesTheClient) {
  Start();
  script_->echo = true;
  auto first = Connect();
  // The tag has four different bytes and its top bit set, so a swapped byte order or a sign
  // extension on the way would change it.
  ASSERT_TRUE(first->Send(Frame(0xABCDEF01, "hello")));
  // The first request must have arrived before the second client connects. That fixes the order of
  // the accepts, on which the exact handle values below depend.
  ASSERT_TRUE(script_->WaitCalls(1));
  auto second = Connect();
  // The length is given explicitly because the payload contains a zero byte; built from the
  // literal alone, the string would end after "bin".
  ASSERT_TRUE(second->Send(Frame(5, std::string("bin\0ary", 7))));
  ASSERT_TRUE(script_->WaitCalls(2));
  const std::vector<Request> calls = script_->Calls();
  EXPECT_EQ(calls[0].tag, 0xABCDEF01u);
  // The upper half of a handle counts accepts from 1 and the lower half is the slot: the first is
  // 0x10000, the second 0x20001.
  EXPECT_EQ(calls[0].handle, (1u << 16) | 0u);  // first accept, slot 0
  EXPECT_EQ(calls[1].handle, (2u << 16) | 1u);
  EXPECT_EQ(calls[1].payload, std::string("bin\0ary", 7));
  const auto answer = first->ReadFrame();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->tag, 0xABCDEF01u);
  EXPECT_EQ(answer->payload, "hello");
  ASSERT_TRUE(script_->queued.front()->Wait());
  EXPECT_EQ(script_->queued.front()->status, 0u);

  _RM_IP_INFO peer{};
  ASSERT_EQ(CvnOBGetConnIpAddress(calls[0].handle, &peer), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(peer.port, htons(first->localPort()));  // network byte order
  EXPECT_EQ(peer.address[0], 127);
  EXPECT_EQ(peer.address[3], 1);
  EXPECT_EQ(peer.flags & RM_IP_FLAG_IPV6, 0);
  // 0x10000 + 0x10000 is 0x20000: slot 0 is in use, but its accept number is 1 and not 2, so the
  // handle must be refused. The 30 below names a slot just past the last one, 29.
  EXPECT_EQ(CvnOBGetConnIpAddress(calls[0].handle + (1u << 16), &peer), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  EXPECT_EQ(CvnOBGetConnIpAddress(30, &peer), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
}

TEST_F(OobServer, NullWordsAndBadHandlesAreRefused) {
  Start();
  uint32_t done = 0, status = 0;
  // No client is connected yet, so the handle is bad as well. FAILURE shows that null pointers are
  // reported ahead of the handle; the same handle with valid pointers gives BAD_HANDLE below.
  EXPECT_EQ(CvnOBTcpSockSendResp(0x10000, 1, "x", 1, 5, nullptr, &status), uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_EQ(CvnOBTcpSockSendResp(0x10000, 1, "x", 1, 5, &done, nullptr), uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_EQ(CvnOBTcpSockSendResp(0x10000, 1, nullptr, 1, 5, &done, &status), uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_EQ(CvnOBGetConnIpAddress(0x10000, nullptr), uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_EQ(CvnOBTcpSockSendResp(0x10000, 1, "x", 1, 5, &done, &status), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  // The lower half, 0x1E, is 30, one past the last slot.
  EXPECT_EQ(CvnOBTcpSockSendResp(0x1001E, 1, "x", 1, 5, &done, &status), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  auto client = Connect();
  ASSERT_TRUE(client->Send(Frame(1, "x")));
  ASSERT_TRUE(script_->WaitCalls(1));
  // The handle is live this time and the time allowed is 0: the call gives up at once and leaves
  // done untouched.
  EXPECT_EQ(CvnOBTcpSockSendResp(script_->Calls()[0].handle, 1, "x", 1, 0, &done, &status),
            uint32_t{CVN_OB_STATUS_TIMED_OUT});
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(CvnOBTcpSockStartServer(sim::oob::FreePort(), nullptr), uint32_t{CVN_OB_STATUS_ALREADY_INITIALISED});
}

TEST_F(OobServer, PayloadsAboveTheLimitAreDroppedAndTheLimitIsDelivered) {
  Start();
  auto client = Connect();
  /* An oversized frame is dropped with every byte held when it is found;
   * its payload holds no marker, and the next frames come after a pause,
   * in reads of their own. */
  ASSERT_TRUE(client->Send(FrameHeader(65536, 1) + std::string(65536, 'd')));
  std::this_thread::sleep_for(milliseconds(100));
  // Only a header, with the largest length the field can hold. Adding even a few bytes to it in 32
  // bits wraps round, for example 0xFFFFFFFF + 8 = 7, so a size check done on such a sum would let
  // it through.
  ASSERT_TRUE(client->Send(FrameHeader(0xFFFFFFFF, 2)));
  std::this_thread::sleep_for(milliseconds(100));
  ASSERT_TRUE(client->Send(Frame(3, std::string(65535, 'k'))));
  ASSERT_TRUE(client->Send(Frame(4, "")));
  ASSERT_TRUE(script_->WaitCalls(2));
  // WaitCalls is content with two or more calls. This pause gives a wrongly delivered oversized
  // frame time to show up before the exact count is checked.
  std::this_thread::sleep_for(milliseconds(50));
  const std::vector<Request> calls = script_->Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].tag, 3u);
  EXPECT_EQ(calls[0].payload, std::string(65535, 'k'));
  EXPECT_EQ(calls[1].tag, 4u);
  EXPECT_EQ(calls[1].payload, "");
}

TEST_F(OobServer, RequestsBeyondTheTwentyItemsWaitInTheBufferUntilOneIsFree) {
  Start();
  std::mutex gate;
  gate.lock();
  script_->Run([&](const Request& request) {
    // The guard is the whole body of the if, so the gate is released again as soon as it is
    // obtained. Only the callback for tag 0 can block here; the later requests pile up behind it.
    if (request.tag == 0) std::lock_guard<std::mutex> wait(gate);  // held until all are sent
  });
  auto client = Connect();
  std::string burst;
  for (uint32_t tag = 0; tag < 25; ++tag) burst += Frame(tag, "request " + std::to_string(tag));
  ASSERT_TRUE(client->Send(burst));
  std::this_thread::sleep_for(milliseconds(100));
  gate.unlock();
  ASSERT_TRUE(script_->WaitCalls(25));
  const std::vector<Request> calls = script_->Calls();
  for (uint32_t tag = 0; tag < 25; ++tag) {
    EXPECT_EQ(calls[tag].tag, tag);
    EXPECT_EQ(calls[tag].payload, "request " + std::to_string(tag));
  }
}

TEST_F(OobServer, TwentyPipelinedRequestsWithASlowCallbackAreAllAnswered) {
  Start();
  script_->echo = true;
  /* The reader takes every request while the first callback runs; each
   * must still find an item for its response. */
  script_->Run([](const Request& request) {
    if (request.tag == 0) std::this_thread::sleep_for(milliseconds(400));
  });
  auto client = Connect();
  std::string burst;
  for (uint32_t tag = 0; tag < 20; ++tag) burst += Frame(tag, "pipelined " + std::to_string(tag));
  ASSERT_TRUE(client->Send(burst));
  for (uint32_t tag = 0; tag < 20; ++tag) {
    const auto answer = client->ReadFrame(10000);
    ASSERT_TRUE(answer.has_value()) << tag;
    EXPECT_EQ(answer->tag, tag);
    EXPECT_EQ(answer->payload, "pipelined " + std::to_string(tag));
  }
}

TEST_F(OobServer, ThirtyFirstClientIsClosedAndTheFirstThirtyServed) {
  Start();
  script_->echo = true;
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 30; ++i) {
    clients.push_back(Connect());
    ASSERT_TRUE(clients.back()->Send(Frame(static_cast<uint32_t>(i), "first")));
    // Waiting for each client's request proves that its connection was accepted and holds a slot
    // before the next one connects, so all thirty slots are taken when the extra client arrives.
    ASSERT_TRUE(script_->WaitCalls(static_cast<size_t>(i) + 1));
  }
  RawClient extra(port_);
  // The connect itself is expected to succeed, since the kernel completes the handshake before the
  // server accepts. The refusal shows up only as a close afterwards.
  ASSERT_TRUE(extra.ok());
  EXPECT_TRUE(extra.ClosedWithin(3000));
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(clients[i]->Send(Frame(static_cast<uint32_t>(100 + i), "again")));
    const auto first = clients[i]->ReadFrame();
    const auto again = clients[i]->ReadFrame();
    ASSERT_TRUE(first.has_value() && again.has_value()) << i;
    EXPECT_EQ(first->tag, static_cast<uint32_t>(i));
    EXPECT_EQ(again->tag, static_cast<uint32_t>(100 + i));
  }
}

/* Handle of the i-th accept when every accept takes the next slot. */
uint32_t AcceptHandle(uint32_t i) { return ((i + 1) << 16) | i; }

/* The system clock, stepped forward on demand; sleeps are real. */
class SteppedClock final : public port::Clock {
 public:
  timespec Realtime() override { return Read(CLOCK_REALTIME); }
  timespec Monotonic() override { return Read(CLOCK_MONOTONIC); }
  void Sleep(std::chrono::microseconds d) override { std::this_thread::sleep_for(d); }
  void Step(std::chrono::seconds by) { offset_ += by.count(); }

 private:
  timespec Read(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    t.tv_sec += offset_.load();
    return t;
  }
  // Atomic because the test steps it while server threads read the time. Steps add up and shift
  // both clocks alike.
  std::atomic<long> offset_{0};
};

TEST_F(OobServer, FullTableOfSilentPeersMakesRoomOnceTheIdleBoundHasPassed) {
  static SteppedClock clock;  // outlives the server's threads; TearDown restores the clock
  port::SetClock(&clock);
  Start();
  script_->echo = true;
  std::vector<std::unique_ptr<RawClient>> silent;
  for (uint32_t i = 0; i < 30; ++i) silent.push_back(Connect());
  _RM_IP_INFO peer{};
  const auto end = Clock::now() + milliseconds(5000);
  // A finished connect doesn't mean the server has accepted yet. The thirtieth handle, (30 << 16)
  // | 29 = 0x1E001D, becomes valid only once all are in, and they must be in before the clock
  // steps or a late one would not count as idle.
  while (CvnOBGetConnIpAddress(AcceptHandle(29), &peer) != CVN_OB_STATUS_OK && Clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_EQ(CvnOBGetConnIpAddress(AcceptHandle(29), &peer), uint32_t{CVN_OB_STATUS_OK});
  clock.Step(std::chrono::seconds(31));
  /* The first one speaks: the second is now idle longest. */
  ASSERT_TRUE(silent[0]->Send(Frame(1, "alive")));
  // Reading the answer makes sure the server has handled this client's traffic before the new one
  // connects; until then slot 0 could still be the one idle longest.
  ASSERT_TRUE(silent[0]->ReadFrame().has_value());
  auto client = Connect();
  ASSERT_TRUE(client->Send(Frame(2, "served")));
  const auto answer = client->ReadFrame();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->payload, "served");
  EXPECT_TRUE(silent[1]->ClosedWithin(3000));
  // Just one place is needed, so only slot 1 is given up: slot 0 has spoken since the step, and
  // slot 2 was accepted later than slot 1.
  EXPECT_EQ(CvnOBGetConnIpAddress(AcceptHandle(1), &peer), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  EXPECT_EQ(CvnOBGetConnIpAddress(AcceptHandle(0), &peer), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(CvnOBGetConnIpAddress(AcceptHandle(2), &peer), uint32_t{CVN_OB_STATUS_OK});
}

TEST_F(OobServer, CallbackAnsweringNoResourcesIsCalledThreeTimesThenTheRequestDropped) {
  clock_ = std::make_unique<RecordingClock>();
  port::SetClock(clock_.get());
  Start();
  script_->result = CVN_OB_STATUS_NO_MEMORY;
  auto client = Connect();
  ASSERT_TRUE(client->Send(Frame(9, "busy")));
  ASSERT_TRUE(script_->WaitCalls(3));
  script_->result = CVN_OB_STATUS_OK;
  ASSERT_TRUE(client->Send(Frame(10, "next")));
  ASSERT_TRUE(script_->WaitCalls(4));
  const std::vector<Request> calls = script_->Calls();
  ASSERT_EQ(calls.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i].tag, 9u);
  EXPECT_EQ(calls[3].tag, 10u);
  const std::vector<long> pauses = clock_->OtherPauses();
  // Three refused calls give three pauses, each 20 ms longer than the last, 120 ms in all. The
  // list is read after the fourth call, when the refused request is over and done with.
  EXPECT_EQ(pauses, (std::vector<long>{20000, 40000, 60000}));
}

TEST_F(OobServer, ClientGoneDuringItsCallbackGetsClosedAndTheRecordFreedAfter) {
  Start();
  auto client = Connect();
  RawClient* gone = client.get();
  uint32_t during_result = 0;
  script_->Run([&](const Request& request) {
    gone->Close();
    /* The reader sees the close while the callback runs (state 5). */
    Response response;
    const auto end = Clock::now() + milliseconds(3000);
    do {
      during_result = CvnOBTcpSockSendResp(request.handle, request.tag, "late", 4, 5, &response.done, &response.status);
      if (during_result == CVN_OB_STATUS_QUEUED) {
        // A send made before the close is noticed may still be queued, and it will write into this
        // local Response. It has to complete before the next round reuses the words, and done is
        // cleared so that the next Wait doesn't return on the old value.
        response.Wait();  // written before the close was seen
        response.done = 0;
      }
      std::this_thread::sleep_for(milliseconds(5));
    } while (during_result != CVN_OB_STATUS_CONNECTION_CLOSED && Clock::now() < end);
    _RM_IP_INFO peer{};
    // The peer is gone, yet the handle must stay valid while its callback runs. The record is
    // freed only after the callback returns, so the test polls for that below.
    EXPECT_EQ(CvnOBGetConnIpAddress(request.handle, &peer), uint32_t{CVN_OB_STATUS_OK});  // still alive
  });
  ASSERT_TRUE(client->Send(Frame(1, "bye")));
  ASSERT_TRUE(script_->WaitCalls(1));
  EXPECT_EQ(during_result, uint32_t{CVN_OB_STATUS_CONNECTION_CLOSED});
  const uint32_t handle = script_->Calls()[0].handle;
  _RM_IP_INFO peer{};
  const auto end = Clock::now() + milliseconds(3000);
  while (CvnOBGetConnIpAddress(handle, &peer) == CVN_OB_STATUS_OK && Clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_EQ(CvnOBGetConnIpAddress(handle, &peer), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
  /* The slot is free again. */
  script_->Run(nullptr);
  script_->echo = true;
  auto next = Connect();
  ASSERT_TRUE(next->Send(Frame(2, "next")));
  ASSERT_TRUE(next->ReadFrame().has_value());
}

TEST_F(OobServer, ResponsesOnAClosedConnectionFail) {
  Start();
  auto client = Connect();
  ASSERT_TRUE(client->Send(Frame(1, "x")));
  ASSERT_TRUE(script_->WaitCalls(1));
  const uint32_t handle = script_->Calls()[0].handle;
  client->Close();
  Response response;
  uint32_t result = CVN_OB_STATUS_QUEUED;
  const auto end = Clock::now() + milliseconds(3000);
  while (result == CVN_OB_STATUS_QUEUED && Clock::now() < end) {
    // The same Response serves each attempt, so done is cleared first. Sends may still be queued
    // until the server notices the close; the loop ends with the first one that is refused.
    response.done = 0;
    result = CvnOBTcpSockSendResp(handle, 1, "x", 1, 5, &response.done, &response.status);
    if (result == CVN_OB_STATUS_QUEUED) {
      ASSERT_TRUE(response.Wait());
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_EQ(result, uint32_t{CVN_OB_STATUS_BAD_HANDLE});  // the record was freed
}

TEST_F(OobServer, IPv6ClientsAreServedWithTheirAddress) {
  Start();
  script_->echo = true;
  RawClient client(port_, true);
  if (!client.ok()) GTEST_SKIP() << "no IPv6 loopback in the test's namespace";
  ASSERT_TRUE(client.Send(Frame(6, "six")));
  ASSERT_TRUE(client.ReadFrame().has_value());
  _RM_IP_INFO peer{};
  ASSERT_EQ(CvnOBGetConnIpAddress(script_->Calls()[0].handle, &peer), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(peer.flags & RM_IP_FLAG_IPV6, RM_IP_FLAG_IPV6);
  EXPECT_EQ(peer.port, htons(client.localPort()));
  EXPECT_EQ(peer.address[15], 1);  // ::1
}

TEST_F(OobServer, WithoutIPv6TheServerRunsForIPv4) {
  using Step = sim::oob::FaultySockets::IPv6Step;
  for (const Step step : {Step::kSocket, Step::kBind, Step::kListen}) {
    SCOPED_TRACE(static_cast<int>(step));
    // The fault must be in place before Start, which opens the listeners. Each round then breaks a
    // different stage of the IPv6 setup and runs a server of its own.
    Faults().IPv6Fails(step, 1);
    Start();
    script_->echo = true;
    auto client = Connect();
    ASSERT_TRUE(client->Send(Frame(3, "v4")));
    ASSERT_TRUE(client->ReadFrame().has_value());
    ASSERT_EQ(CvnOBTcpSockStopServer(), uint32_t{CVN_OB_STATUS_OK});
    Faults().Reset();
  }
}

TEST_F(OobServer, SocketsOnHighDescriptorsAreServed) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max < 1200) GTEST_SKIP() << "descriptor limit below 1200";
  rlimit raised = saved;
  // A soft limit of 1200 allows descriptors up to 1199. Taking the maximum keeps a higher existing
  // limit from being lowered.
  raised.rlim_cur = std::max<rlim_t>(saved.rlim_cur, 1200);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
  // Descriptors from 1100 up lie beyond FD_SETSIZE, 1024 with glibc on Linux, so they don't fit in
  // an fd_set.
  Faults().PlaceSocketsAt(1100);
  Start();
  script_->echo = true;
  auto client = Connect();
  ASSERT_TRUE(client->Send(Frame(11, "high")));
  const auto answer = client->ReadFrame();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->payload, "high");
  ASSERT_EQ(CvnOBTcpSockStopServer(), uint32_t{CVN_OB_STATUS_OK});
  Faults().PlaceSocketsAt(0);
  setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(OobServer, LocalHostAddressesAreCountedWithinTheCapacity) {
  _RM_IP_INFO addresses[8];
  const uint32_t all = CvnGetLocalHostAddrs(8, addresses);
  EXPECT_LE(all, 8u);
  for (uint32_t i = 0; i < all; ++i) EXPECT_EQ(addresses[i].port, 0);
  // Cutting the list to a capacity of 1 can be shown only on a host that has at least two
  // addresses.
  if (all > 1) {
    EXPECT_EQ(CvnGetLocalHostAddrs(1, addresses), 1u);
  }
  EXPECT_EQ(CvnGetLocalHostAddrs(0, addresses), 0u);
  EXPECT_EQ(CvnGetLocalHostAddrs(8, nullptr), 0u);
}

}  // namespace

/* Responses queued after the callback returned, from another thread, and
 * out of the requests' order, each reach their client. */
TEST_F(OobServer, ResponsesQueuedLaterFromAnotherThreadAreSent) {
  Start();
  constexpr uint32_t kClients = 3;
  std::vector<std::unique_ptr<RawClient>> clients;
  for (uint32_t c = 0; c < kClients; ++c) {
    clients.push_back(Connect());
    ASSERT_TRUE(clients.back()->Send(Frame(c, "later " + std::to_string(c))));
  }
  ASSERT_TRUE(script_->WaitCalls(kClients));
  const std::vector<Request> calls = script_->Calls();
  std::vector<std::unique_ptr<Response>> responses;
  std::thread answering([&] {
    // Answers in the reverse of the order in which the calls came. Each response carries its own
    // call's handle and tag, so client c must still receive tag c and the text "later c".
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
      responses.push_back(std::make_unique<Response>());
      Response& response = *responses.back();
      response.payload = call->payload;
      EXPECT_EQ(CvnOBTcpSockSendResp(call->handle, call->tag, response.payload.data(),
                                     static_cast<uint32_t>(response.payload.size()), 10, &response.done,
                                     &response.status),
                uint32_t{CVN_OB_STATUS_QUEUED});
    }
  });
  // After the join only this thread touches responses, so the vector needs no lock.
  answering.join();
  for (uint32_t c = 0; c < kClients; ++c) {
    const auto answer = clients[c]->ReadFrame();
    ASSERT_TRUE(answer.has_value()) << c;
    EXPECT_EQ(answer->tag, c);
    EXPECT_EQ(answer->payload, "later " + std::to_string(c));
  }
  for (const auto& response : responses) {
    ASSERT_TRUE(response->Wait());
    EXPECT_EQ(response->status, 0u);
  }
}

/* A stop ends threads waiting on a silent connection and on a request
 * left unanswered; nothing of the server outlives it. */
TEST_F(OobServer, StopEndsThreadsThatWaitAndLeavesNoDescriptor) {
  // Taken before anything is opened. Both clients of a round are destroyed at its end, so anything
  // above this figure after three rounds was left by the server.
  const size_t before = OpenDescriptors();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Start();
    auto silent = Connect();
    auto asking = Connect();
    ASSERT_TRUE(asking->Send(Frame(7, "unanswered")));
    // The script's calls add up over the rounds, so the totals waited for are 1, 2 and 3.
    ASSERT_TRUE(script_->WaitCalls(static_cast<size_t>(round) + 1));
    ASSERT_EQ(CvnOBTcpSockStopServer(), uint32_t{CVN_OB_STATUS_OK});
    EXPECT_TRUE(silent->ClosedWithin(5000));
    EXPECT_TRUE(asking->ClosedWithin(5000));
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

/* Without wake-up descriptors the threads pass every 10 ms as before:
 * requests are still answered, pipelined ones included, and the stop
 * leaves no descriptor. */
TEST_F(OobServer, ThreadsWithoutWakeUpDescriptorsStillServeAndStop) {
  const size_t before = OpenDescriptors();
  Faults().EventFdsFail(4);
  Start();
  script_->echo = true;
  auto client = Connect();
  std::string burst;
  for (uint32_t tag = 0; tag < 3; ++tag) burst += Frame(tag, "fallback " + std::to_string(tag));
  ASSERT_TRUE(client->Send(burst));
  for (uint32_t tag = 0; tag < 3; ++tag) {
    const auto answer = client->ReadFrame();
    ASSERT_TRUE(answer.has_value()) << tag;
    EXPECT_EQ(answer->payload, "fallback " + std::to_string(tag));
  }
  // The client's own socket would be counted too, so it is closed before the descriptors are
  // compared.
  client.reset();
  ASSERT_EQ(CvnOBTcpSockStopServer(), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(OpenDescriptors(), before);
}
