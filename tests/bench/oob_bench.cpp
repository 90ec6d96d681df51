/* Round trips of the out-of-band client against the peer program over
 * loopback: one request at a time on one connection, and one request on
 * each of 32 connections at once. The send and select threads each wake
 * every 10 ms, so an answer takes up to about two of their passes;
 * "ms_per_answer" shows how close it comes to that, "requests_per_second"
 * the rate. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mavrik/oob.h"
#include "peer.h"

namespace {

struct Request {
  std::string text = "echo:bench";
  std::string response = std::string(64, '\0');
  uint32_t length = 64;
  uint32_t done = 0;
  uint32_t status = 0;
};

bool Send(uint32_t handle, Request& r) {
  r.length = static_cast<uint32_t>(r.response.size());
  r.done = 0;
  return CvnOBTcpSockSendReq(handle, r.text.data(), static_cast<uint32_t>(r.text.size()), r.response.data(),
                             &r.length, 10, &r.done, &r.status) == CVN_OB_STATUS_QUEUED;
}

bool Done(Request& r) { return std::atomic_ref<uint32_t>(r.done).load(std::memory_order_acquire) != 0; }

void RoundTrips(benchmark::State& state) {
  const int connections = static_cast<int>(state.range(0));
  sim::oob::PeerProcess peer;
  if (!peer.ok() || CvnOBTcpSockInit() != CVN_OB_STATUS_OK) {
    state.SkipWithError("the peer or the transport did not start");
    return;
  }
  _RM_IP_INFO host{};
  host.address[0] = 127;
  host.address[3] = 1;
  host.port = peer.port();
  std::vector<uint32_t> handles(connections);
  for (uint32_t& handle : handles) {
    if (CvnOBTcpSockOpenRemoteHost(&handle, host, 0) != CVN_OB_STATUS_OK) state.SkipWithError("open failed");
  }
  std::vector<Request> requests(connections);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < connections; ++i) {
      if (!Send(handles[i], requests[i])) state.SkipWithError("send failed");
    }
    for (Request& r : requests) {
      while (!Done(r)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  for (const uint32_t handle : handles) CvnOBTcpSockCloseRemoteHost(handle);
  CvnOBTcpSockUninit();
  const double answers = static_cast<double>(state.iterations()) * connections;
  state.counters["requests_per_second"] = benchmark::Counter(answers, benchmark::Counter::kIsRate);
  /* Each round waits for all its answers, so this is the time to an answer. */
  state.counters["ms_per_answer"] = elapsed.count() / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(RoundTrips)->Arg(1)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
