/* Round trips of the out-of-band client against the peer program over
 * loopback, set against the raw round trip to the same peer measured in the
 * same run ("raw_round_trip_ms": one echo at a time over a plain blocking
 * socket on a kept connection). Every connection is opened before the timed
 * part and kept; a caller waits for its answer the way a front end does, by
 * the synchronous call or the library's completion wake-up, never by a
 * sleep. The goal is a round within 5 x the raw round trip plus the
 * transport's cost per extra request; "goal_ratio" is a round's time over
 * that goal (at most 1 meets it). */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "mavrik/oob.h"
#include "oob/connection.h"
#include "peer.h"
#include "raw_client.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr uint32_t kTimeoutSeconds = 10;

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
                             &r.length, kTimeoutSeconds, &r.done, &r.status) == CVN_OB_STATUS_QUEUED;
}

/* Waits on the library's completion wake-up, as the synchronous call does,
 * for at most the request's timeout and a second: true when it was
 * answered. */
bool Answered(Request& r) {
  const auto limit = Clock::now() + std::chrono::seconds(kTimeoutSeconds + 1);
  while (!CvnOBWaitForEvent(&r.done, 100000)) {
    if (Clock::now() > limit) return false;
  }
  return r.status == CVN_OB_STATUS_OK;
}

/* One request by the synchronous call; true when it was answered. */
bool Call(uint32_t handle) {
  Request r;
  r.length = static_cast<uint32_t>(r.response.size());
  return OOB_SendMgmtCommand(handle, 0, r.text.data(), static_cast<uint32_t>(r.text.size()), r.response.data(),
                             &r.length, kTimeoutSeconds) == CVN_OB_STATUS_OK;
}

/* The raw round trip to the peer on `port` in milliseconds: one echo frame
 * at a time over a plain blocking socket, after one left out (the peer's
 * start on a new connection); the least of the means of 5 runs of 40, so
 * that a stall of the machine does not make the floor look higher. 0 when
 * it could not be measured. */
double RawRoundTripMs(uint16_t port) {
  sim::oob::RawClient raw(port);
  if (!raw.ok() || !raw.Send(sim::oob::Frame(0, "echo:raw")) || !raw.ReadFrame().has_value()) return 0;
  constexpr int kRuns = 5;
  constexpr int kTrips = 40;
  double least = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    for (int trip = 1; trip <= kTrips; ++trip) {
      if (!raw.Send(sim::oob::Frame(static_cast<uint32_t>(trip), "echo:raw")) || !raw.ReadFrame().has_value()) {
        return 0;
      }
    }
    const double mean = MsSince(start) / kTrips;
    least = run == 0 ? mean : std::min(least, mean);
  }
  return least;
}

_RM_IP_INFO LoopbackHost(uint16_t port) {
  _RM_IP_INFO host{};
  host.address[0] = 127;
  host.address[3] = 1;
  host.port = port;
  return host;
}

/* RoundTrips/N: one request on each of N kept connections to one peer,
 * queued at once and each waited for on the completion wake-up.
 * "ms_per_answer" is a round's time (each round waits for all its answers),
 * "raw_ratio" (one connection) that over the raw round trip. */
void RoundTrips(benchmark::State& state) {
  const int connections = static_cast<int>(state.range(0));
  sim::oob::PeerProcess peer;
  if (!peer.ok() || CvnOBTcpSockInit() != CVN_OB_STATUS_OK) {
    state.SkipWithError("the peer or the transport did not start");
    return;
  }
  std::vector<uint32_t> handles(connections);
  for (uint32_t& handle : handles) {
    if (CvnOBTcpSockOpenRemoteHost(&handle, LoopbackHost(peer.port()), 0) != CVN_OB_STATUS_OK) {
      state.SkipWithError("open failed");
    }
  }
  /* Each connection's first request (the peer's start on it) is left out. */
  for (const uint32_t handle : handles) {
    if (!Call(handle)) state.SkipWithError("a first request was not answered");
  }
  const double raw = RawRoundTripMs(peer.port());
  std::vector<Request> requests(connections);
  double elapsedMs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < connections; ++i) {
      if (!Send(handles[i], requests[i])) state.SkipWithError("send failed");
    }
    for (Request& r : requests) {
      if (!Answered(r)) state.SkipWithError("a request was not answered");
    }
    elapsedMs += MsSince(start);
  }
  for (const uint32_t handle : handles) CvnOBTcpSockCloseRemoteHost(handle);
  CvnOBTcpSockUninit();
  const double rounds = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double answers = static_cast<double>(state.iterations()) * connections;
  state.counters["requests_per_second"] = benchmark::Counter(answers, benchmark::Counter::kIsRate);
  state.counters["ms_per_answer"] = elapsedMs / rounds;
  state.counters["raw_round_trip_ms"] = raw;
  /* One answer against one raw round trip (with more connections a round
   * holds more answers than one). */
  if (connections == 1) state.counters["raw_ratio"] = raw > 0 ? elapsedMs / rounds / raw : 0;
}
BENCHMARK(RoundTrips)->Arg(1)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

/* The fleet: H peer processes, each a server on its own loopback port of
 * the test's network namespace, and one client sending one request to
 * every host per round over kept connections. The client's table holds 32
 * connections, so with more hosts a round goes in batches of 32, the
 * connections of the next batch opened between batches, outside the timed
 * part.
 *   Fleet/0/H: one synchronous call per host in turn; the goal is each
 *              call within 5 x the raw round trip.
 *   Fleet/1/H: a batch's requests queued at once, then waited for on the
 *              completion wake-up; each round also times one request to
 *              one host alone, and "per_request_ms" is the cost of
 *              each further host ((round - one request) / (H - 1)); the
 *              goal is 5 x the raw round trip plus H x per_request_ms.
 * "Time" and "ms_per_round" are a round's time, "ms_per_host" that over H
 * (flat from 5 to 50 hosts when a host costs the same however many there
 * are), "connect_ms" the open of a new connection with its first answer
 * (not in the rounds). Over plain blocking sockets to the same peers, in
 * the same run: "raw_ms_per_host" the same rounds (the machine's own cost
 * of a host, which grows with the processes a round wakes),
 * "raw_connect_ms" a connect with its first echo, and "peer_start_ms" the
 * same for a peer's first connection. A request left unanswered fails the
 * run. */
constexpr uint32_t kTableSlots = 32;
constexpr int kRawFleetRounds = 20;

class Fleet {
 public:
  explicit Fleet(int hosts) {
    for (int i = 0; i < hosts; ++i) {
      peers_.push_back(std::make_unique<sim::oob::PeerProcess>());
      if (!peers_.back()->ok()) return;
    }
    handles_.assign(peers_.size(), 0);
    started_ = true;
  }
  /* Closes every connection (before the transport stops). */
  void CloseAll() {
    for (uint32_t& handle : handles_) {
      if (handle != 0) CvnOBTcpSockCloseRemoteHost(handle);
      handle = 0;
    }
  }

  bool started() const { return started_; }
  size_t hosts() const { return peers_.size(); }
  uint16_t port(size_t host) const { return peers_[host]->port(); }
  uint32_t handle(size_t host) const { return handles_[host]; }

  /* Opens the connections of hosts [first, first + count), closing others
   * first to make room; false when an open failed. */
  bool OpenBatch(size_t first, size_t count) {
    for (size_t host = 0; host < handles_.size(); ++host) {
      if (handles_[host] == 0 || (host >= first && host < first + count)) continue;
      CvnOBTcpSockCloseRemoteHost(handles_[host]);
      handles_[host] = 0;
    }
    for (size_t host = first; host < first + count; ++host) {
      if (handles_[host] != 0) continue;
      /* The connect and the first answer on the new connection are not a
       * round's cost. */
      const auto start = Clock::now();
      if (CvnOBTcpSockOpenRemoteHost(&handles_[host], LoopbackHost(port(host)), 0) != CVN_OB_STATUS_OK) return false;
      if (!Call(handles_[host])) return false;
      connectMs_ += MsSince(start);
      ++connects_;
    }
    return true;
  }

  double connectMs() const { return connects_ != 0 ? connectMs_ / connects_ : 0; }

 private:
  std::vector<std::unique_ptr<sim::oob::PeerProcess>> peers_;
  std::vector<uint32_t> handles_;
  bool started_ = false;
  double connectMs_ = 0;
  uint32_t connects_ = 0;
};

/* A plain blocking connect and its first echo, in milliseconds; 0 when it
 * failed. */
double RawConnectMs(uint16_t port, std::unique_ptr<sim::oob::RawClient>& raw) {
  const auto start = Clock::now();
  raw = std::make_unique<sim::oob::RawClient>(port);
  if (!raw->ok() || !raw->Send(sim::oob::Frame(0, "echo:raw")) || !raw->ReadFrame().has_value()) return 0;
  return MsSince(start);
}

/* Plain connects to every host with their first echo, each the host's
 * first connection: the peer's own start of a connection, in milliseconds
 * each. */
double PeerStartMs(const Fleet& fleet) {
  double total = 0;
  for (size_t host = 0; host < fleet.hosts(); ++host) {
    std::unique_ptr<sim::oob::RawClient> raw;
    const double ms = RawConnectMs(fleet.port(host), raw);
    if (ms == 0) return 0;
    total += ms;
  }
  return total / static_cast<double>(fleet.hosts());
}

/* The fleet over plain blocking sockets, one kept per host: the mean time
 * of a connect with its first echo, and of a host in a round (one echo at a
 * time, or queued on every socket at once and then read), in milliseconds.
 * Zeros when a connect or an echo failed. */
struct RawFleetFigures {
  double connectMs = 0;
  double msPerHost = 0;
};

RawFleetFigures RawFleet(const Fleet& fleet, bool queued, int rounds) {
  const size_t hosts = fleet.hosts();
  std::vector<std::unique_ptr<sim::oob::RawClient>> raws(hosts);
  RawFleetFigures figures;
  for (size_t host = 0; host < hosts; ++host) {
    const double ms = RawConnectMs(fleet.port(host), raws[host]);
    if (ms == 0) return {};
    figures.connectMs += ms / static_cast<double>(hosts);
  }
  const std::string frame = sim::oob::Frame(1, "echo:raw");
  const auto start = Clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (auto& raw : raws) {
      if (!raw->Send(frame) || (!queued && !raw->ReadFrame().has_value())) return {};
    }
    for (auto& raw : raws) {
      if (queued && !raw->ReadFrame().has_value()) return {};
    }
  }
  figures.msPerHost = MsSince(start) / rounds / static_cast<double>(hosts);
  return figures;
}

/* A batch of hosts by synchronous calls, one after the other. */
bool CallEach(const Fleet& fleet, size_t first, size_t count) {
  for (size_t host = first; host < first + count; ++host) {
    if (!Call(fleet.handle(host))) return false;
  }
  return true;
}

/* A batch of hosts, queued at once, then each waited for. */
bool QueueAll(const Fleet& fleet, size_t first, size_t count) {
  std::vector<Request> requests(count);
  bool ok = true;
  for (size_t i = 0; i < count; ++i) ok = Send(fleet.handle(first + i), requests[i]) && ok;
  for (Request& r : requests) ok = ok && Answered(r);
  return ok;
}

void FleetRounds(benchmark::State& state) {
  const bool queued = state.range(0) != 0;
  Fleet fleet(static_cast<int>(state.range(1)));
  if (!fleet.started() || CvnOBTcpSockInit() != CVN_OB_STATUS_OK) {
    state.SkipWithError("a peer or the transport did not start");
    return;
  }
  const double peerStart = PeerStartMs(fleet);
  const double raw = RawRoundTripMs(fleet.port(0));
  const RawFleetFigures rawFleet = RawFleet(fleet, queued, kRawFleetRounds);
  const size_t hosts = fleet.hosts();
  const size_t firstBatch = std::min<size_t>(hosts, kTableSlots);
  bool ok = fleet.OpenBatch(0, firstBatch);
  double roundsMs = 0;
  double singleMs = 0;
  for (auto _ : state) {
    if (!ok) break;
    double roundMs = 0;
    for (size_t first = 0; ok && first < hosts; first += kTableSlots) {
      const size_t count = std::min<size_t>(kTableSlots, hosts - first);
      ok = fleet.OpenBatch(first, count);
      const auto start = Clock::now();
      ok = ok && (queued ? QueueAll(fleet, first, count) : CallEach(fleet, first, count));
      roundMs += MsSince(start);
    }
    if (queued && ok) {
      /* The last host's connection is still open. */
      const auto start = Clock::now();
      ok = QueueAll(fleet, hosts - 1, 1);
      singleMs += MsSince(start);
    }
    state.SetIterationTime(roundMs / 1000);
    roundsMs += roundMs;
  }
  fleet.CloseAll();
  CvnOBTcpSockUninit();
  if (!ok) {
    state.SkipWithError("a request was not answered");
    return;
  }
  const double rounds = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double round = roundsMs / rounds;
  double goal = 5 * raw;
  if (queued) {
    const double perRequest = hosts > 1 ? (round - singleMs / rounds) / static_cast<double>(hosts - 1) : 0;
    goal += static_cast<double>(hosts) * perRequest;
    state.counters["per_request_ms"] = perRequest;
  } else {
    goal *= static_cast<double>(hosts);
  }
  state.counters["ms_per_round"] = round;
  state.counters["ms_per_host"] = round / static_cast<double>(hosts);
  state.counters["raw_round_trip_ms"] = raw;
  state.counters["goal_ratio"] = goal > 0 ? round / goal : 0;
  state.counters["connect_ms"] = fleet.connectMs();
  state.counters["raw_connect_ms"] = rawFleet.connectMs;
  state.counters["raw_ms_per_host"] = rawFleet.msPerHost;
  state.counters["peer_start_ms"] = peerStart;
}
BENCHMARK(FleetRounds)
    ->Name("Fleet")
    ->ArgsProduct({{0, 1}, {5, 20, 50}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
