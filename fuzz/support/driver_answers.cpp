#include "driver_answers.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <vector>

#include "fc_driver.h"
#include "fuzz_support.h"
#include "vrk/setup.h"

namespace fuzz_support {
namespace {

enum AnswerFlags : std::uint8_t {
  kSkipSimulator = 1 << 0,
  kSetWords = 1 << 1,
  kDriverStatus = 1 << 2,
  kAnyStatus = 1 << 3,
  kPatch = 1 << 4,
  kFailInvocation = 1 << 5,
};

constexpr unsigned kLastHeaderWord = 11;
constexpr unsigned kStatusWord = 11;
constexpr std::uint32_t kDriverStatusBase = 0xBAD0000;
constexpr unsigned kMaxPatches = 8;
constexpr std::size_t kMaxPatchBytes = 1024;

int g_boards = 0;

void SetWords(FuzzedDataProvider& data, sim::fc::Call& call) {
  const auto mask = data.ConsumeIntegral<std::uint16_t>();
  for (unsigned n = 1; n <= kLastHeaderWord; ++n)
    if ((mask >> n & 1) != 0) call.SetWord(n, data.ConsumeIntegral<std::uint32_t>());
}

void SetDriverStatus(FuzzedDataProvider& data, sim::fc::Call& call, bool any) {
  const std::uint32_t status =
      any ? data.ConsumeIntegral<std::uint32_t>() : kDriverStatusBase + data.ConsumeIntegral<std::uint8_t>();
  call.SetWord(kStatusWord, status);
}

void Patch(FuzzedDataProvider& data, sim::fc::Call& call) {
  const unsigned count = data.ConsumeIntegralInRange<unsigned>(0, kMaxPatches);
  for (unsigned i = 0; i < count; ++i) {
    const unsigned param = data.ConsumeIntegralInRange<unsigned>(1, 3);
    const auto offset = data.ConsumeIntegral<std::uint32_t>();
    const std::vector<std::uint8_t> bytes =
        data.ConsumeBytes<std::uint8_t>(data.ConsumeIntegralInRange<std::size_t>(0, kMaxPatchBytes));
    const std::span<std::uint8_t> target = call.Param(param);
    if (target.empty()) continue;
    const std::size_t at = offset % target.size();
    const std::size_t n = std::min(bytes.size(), target.size() - at);
    if (n != 0) std::memcpy(target.data() + at, bytes.data(), n);
  }
}

/* One answer from `data` (see the header), around the simulator's handler
 * `simulated` (empty for a callback the simulator does not answer). */
int Answer(FuzzedDataProvider& data, const sim::fc::Handler& simulated, sim::fc::Call& call) {
  const auto flags = data.ConsumeIntegral<std::uint8_t>();
  int result = 0;
  if ((flags & kSkipSimulator) == 0 && simulated) result = simulated(call);
  if ((flags & kSetWords) != 0) SetWords(data, call);
  if ((flags & kDriverStatus) != 0) SetDriverStatus(data, call, (flags & kAnyStatus) != 0);
  if ((flags & kPatch) != 0) Patch(data, call);
  if ((flags & kFailInvocation) != 0) result = data.ConsumeIntegralInRange<int>(1, 255);
  return result;
}

void ResetDriver() {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.Reset();
  driver.SetJournaling(false);
}

/* What does not depend on the input is set up once per process: the
 * default boards as the driver starts with them, and the wrappers of the
 * callbacks that answer from the input, which read the input of the moment
 * (none between inputs: the simulator answers alone). Each input then only
 * puts the boards back, instead of building the driver anew. */
std::vector<sim::fc::Board> g_start_boards;
FuzzedDataProvider* g_input = nullptr;
std::vector<std::uint64_t> g_wrapped;

void WrapCallbacks(std::span<const std::uint64_t> callbacks) {
  if (std::equal(callbacks.begin(), callbacks.end(), g_wrapped.begin(), g_wrapped.end())) return;
  ResetDriver();
  sim::fc::Driver& driver = sim::fc::TheDriver();
  g_start_boards = driver.Boards();
  for (const std::uint64_t id : callbacks) {
    auto current = driver.HandlerOf(id);
    sim::fc::Handler simulated = current ? current->first : sim::fc::Handler();
    const sim::fc::Scope scope = current ? current->second : sim::fc::Scope::kBoard;
    driver.SetHandler(
        id,
        [simulated](sim::fc::Call& call) {
          if (g_input != nullptr) return Answer(*g_input, simulated, call);
          return simulated ? simulated(call) : 0;
        },
        scope);
  }
  g_wrapped.assign(callbacks.begin(), callbacks.end());
}

/* The driver as it starts: its default boards, no fault, present. */
void RestoreDriver() {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.SetBoards(g_start_boards);
  driver.ClearFaults();
  driver.SetLoaded(true);
  driver.SetTaggingChannel(true);
}

}  // namespace

DriverAnswers::DriverAnswers(FuzzedDataProvider& data, std::span<const std::uint64_t> callbacks)
    : data_(data) {
  ForgetPauses();
  WrapCallbacks(callbacks);
  RestoreDriver();
  g_input = &data;
}

DriverAnswers::~DriverAnswers() { g_input = nullptr; }

int DriverAnswers::PickBoard() {
  /* An input that has run out reads 0: the first board. */
  const int pick = data_.ConsumeIntegralInRange<int>(0, g_boards + 1);
  return pick <= g_boards ? pick : -1;
}

void RunEntryPoint(const std::uint8_t* data, std::size_t size, std::span<const std::uint64_t> callbacks,
                   std::span<const EntryPoint> entry_points) {
  FuzzedDataProvider input(data, size);
  DriverAnswers answers(input, callbacks);
  const int board = answers.PickBoard();
  const EntryPoint call = entry_points[input.ConsumeIntegralInRange<std::size_t>(0, entry_points.size() - 1)];
  call(input, board);
}

void CheckWithin(bool succeeded, std::uint64_t reported, std::uint64_t capacity, const char* what) {
  if (succeeded && reported > capacity)
    Fail("%s: %" PRIu64 " reported into room for %" PRIu64, what, reported, capacity);
}

std::vector<std::uint8_t> Room(std::size_t record, std::size_t head, std::size_t entry, std::size_t count) {
  return std::vector<std::uint8_t>(std::max(record, head + entry * count));
}

int EnumerateBoards() {
  ResetDriver();
  VRK_BOARD_INFO boards[VRK_MAX_BOARDS] = {};
  g_boards = VRK_InitDiagEnv(boards, VRK_MAX_BOARDS);
  return g_boards;
}

}  // namespace fuzz_support
