/* Round trips of the out-of-band client against the peer program over
 * loopback: one request at a time on one connection, and one request on
 * each of 32 connections at once. "ms_per_answer" is the time to a
 * round's answers, "requests_per_second" the rate, and "raw_round_trip_ms"
 * one echo over a plain socket to the same peer in the same run. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "faulty_sockets.h"
#include "mavrik/oob.h"
#include "peer.h"
#include "raw_client.h"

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

/* The raw round trip to the peer on `port` in milliseconds: one echo frame
 * at a time over a plain blocking socket, the mean of 200; the floor the
 * transport's figures are set against. 0 when it could not be measured. */
double RawRoundTripMs(uint16_t port) {
  sim::oob::RawClient raw(port);
  if (!raw.ok()) return 0;
  constexpr int kTrips = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int trip = 0; trip < kTrips; ++trip) {
    if (!raw.Send(sim::oob::Frame(static_cast<uint32_t>(trip), "echo:raw")) || !raw.ReadFrame().has_value()) return 0;
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kTrips;
}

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
  state.counters["raw_round_trip_ms"] = RawRoundTripMs(peer.port());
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

/* The fleet: 50 peer processes, each a server on its own loopback port of
 * the test's network namespace, and one client sending one request to
 * every host per round.
 *   Fleet/0: by OOB_SendMgmtCommand through the cache (16 entries for 50
 *            hosts, so every open connects); the synchronous call wakes
 *            when its answer is stored.
 *   Fleet/1: queued at once on up to 32 connections, then waited for; the
 *            floor is the transport's two 10 ms passes per batch.
 * "ms_per_host" is a round's time divided by the hosts, "connects_per_host"
 * the connects it made per host, "raw_round_trip_ms" one echo over a plain
 * socket to the same peer program in the same run. A request left
 * unanswered fails the run. */
constexpr int kFleetHosts = 50;
constexpr uint32_t kBatch = 32;

_RM_IP_INFO FleetHost(uint16_t port) {
  _RM_IP_INFO host{};
  host.address[0] = 127;
  host.address[3] = 1;
  host.port = port;
  return host;
}

/* One request to every host through the cache; false when one failed. */
bool RoundThroughTheCache(const std::vector<std::unique_ptr<sim::oob::PeerProcess>>& fleet) {
  for (const auto& peer : fleet) {
    uint32_t handle = 0;
    if (OOB_CvnOBTcpSockOpenRemoteHost(&handle, FleetHost(peer->port()), 0, 0) != CVN_OB_STATUS_OK) return false;
    Request r;
    r.length = static_cast<uint32_t>(r.response.size());
    const uint32_t status = OOB_SendMgmtCommand(handle, 0, r.text.data(), static_cast<uint32_t>(r.text.size()),
                                                r.response.data(), &r.length, 10);
    OOB_CvnOBTcpSockCloseRemoteHost(handle);
    if (status != CVN_OB_STATUS_OK) return false;
  }
  return true;
}

/* One request to every host, queued at once in batches of 32 connections. */
bool RoundQueuedAtOnce(const std::vector<std::unique_ptr<sim::oob::PeerProcess>>& fleet) {
  for (size_t first = 0; first < fleet.size(); first += kBatch) {
    const size_t count = std::min<size_t>(kBatch, fleet.size() - first);
    std::vector<uint32_t> handles(count);
    std::vector<Request> requests(count);
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
      ok = CvnOBTcpSockOpenRemoteHost(&handles[i], FleetHost(fleet[first + i]->port()), 0) == CVN_OB_STATUS_OK &&
           Send(handles[i], requests[i]) && ok;
    }
    for (Request& r : requests) {
      while (ok && !Done(r)) std::this_thread::sleep_for(std::chrono::microseconds(200));
      ok = ok && r.status == CVN_OB_STATUS_OK;
    }
    for (const uint32_t handle : handles) CvnOBTcpSockCloseRemoteHost(handle);
    if (!ok) return false;
  }
  return true;
}

void Fleet(benchmark::State& state) {
  const bool queued = state.range(0) != 0;
  std::vector<std::unique_ptr<sim::oob::PeerProcess>> fleet;
  for (int i = 0; i < kFleetHosts; ++i) {
    fleet.push_back(std::make_unique<sim::oob::PeerProcess>());
    if (!fleet.back()->ok()) {
      state.SkipWithError("a peer did not start");
      return;
    }
  }
  const double raw = RawRoundTripMs(fleet.front()->port());
  sim::oob::ScopedFaultySockets counting;
  if (OOB_CvnOBTcpSockInit() != CVN_OB_STATUS_OK) {
    state.SkipWithError("the transport did not start");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!(queued ? RoundQueuedAtOnce(fleet) : RoundThroughTheCache(fleet))) {
      state.SkipWithError("a request was not answered");
      break;
    }
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  const uint32_t connects = counting->ConnectCalls();
  OOB_CvnOBTcpSockUninit();
  const double rounds = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["ms_per_host"] = elapsed.count() / rounds / kFleetHosts;
  state.counters["connects_per_host"] = connects / rounds / kFleetHosts;
  state.counters["raw_round_trip_ms"] = raw;
}
BENCHMARK(Fleet)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
