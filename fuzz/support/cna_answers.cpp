/*
 * Turns fuzzer bytes into the replies that the simulated drivers and firmware give the back end. A
 * CnaAnswers object resets the simulator and hangs a rewrite on each named request; when such a
 * request is answered, Answer reads flags from the input and alters the header, reply and result
 * in place. The mailbox functions instead replace a command's payload with a fixed reply, usually
 * one held by TakeReply. Both kinds keep references to their caller's data, so ResetSimulator must
 * drop them before that data goes away.
 */
#include "cna_answers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "model_reads.h"
#include "port/char_devices.h"
#include "backend/drivers/vori_glob.h"
#include "vori/vori_api.h"

namespace fuzz_support {
namespace {

enum AnswerFlags : std::uint8_t {
  kZero = 1 << 0,
  kDriverStatus = 1 << 1,
  kPatch = 1 << 2,
  // Only steers kPatch: flags of 12 (4 + 8) patch from the end, while 8 alone changes nothing.
  kFromEnd = 1 << 3,
  kFail = 1 << 4,
  kHead = 1 << 5,
};

constexpr std::size_t kDriverStatusOffset = 24;
constexpr std::size_t kHeadBytes = 16;
constexpr unsigned kMaxPatches = 8;
constexpr std::size_t kMaxPatchBytes = 1024;
constexpr int kErrnos[] = {EIO, EINVAL, ENODEV, EBUSY, ETIMEDOUT};

void Patch(FuzzedDataProvider& data, std::span<std::uint8_t> reply, bool from_end) {
  const unsigned count = data.ConsumeIntegralInRange<unsigned>(0, kMaxPatches);
  for (unsigned i = 0; i < count; ++i) {
    const auto offset = data.ConsumeIntegral<std::uint32_t>();
    const std::vector<std::uint8_t> bytes =
        data.ConsumeBytes<std::uint8_t>(data.ConsumeIntegralInRange<std::size_t>(0, kMaxPatchBytes));
    // Offset and bytes are consumed before this test, so an empty reply uses up the same input as
    // a full one.
    if (reply.empty()) continue;
    const std::size_t back = offset % reply.size();
    // In a 100-byte reply, offset 103 wraps to 3: the patch starts at byte 3, or from the end at
    // byte 96, where at most 4 bytes fit.
    const std::size_t at = from_end ? reply.size() - 1 - back : back;
    const std::size_t n = std::min(bytes.size(), reply.size() - at);
    if (n != 0) std::memcpy(reply.data() + at, bytes.data(), n);
  }
}

/* One answer from `data` (see the header) over the simulator's. */
int Answer(FuzzedDataProvider& data, bool device, std::span<std::uint8_t> header, std::span<std::uint8_t> reply,
           int result) {
  const auto flags = data.ConsumeIntegral<std::uint8_t>();
  if ((flags & kZero) != 0) std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  if ((flags & kDriverStatus) != 0) {
    const auto status = data.ConsumeIntegral<std::uint32_t>();
    if (header.size() >= kDriverStatusOffset + sizeof status)
      std::memcpy(header.data() + kDriverStatusOffset, &status, sizeof status);
  }
  if ((flags & kHead) != 0) {
    const std::vector<std::uint8_t> head = data.ConsumeBytes<std::uint8_t>(kHeadBytes);
    // ConsumeBytes returns fewer than 16 bytes when the input runs short, and the reply may be
    // shorter still.
    const std::size_t n = std::min(head.size(), reply.size());
    if (n != 0) std::memcpy(reply.data(), head.data(), n);
  }
  if ((flags & kPatch) != 0) Patch(data, reply, (flags & kFromEnd) != 0);
  // Decided last, so a failing call still leaves its altered header and reply behind. The range
  // from 1 keeps a callback's failure from reading as success.
  if ((flags & kFail) != 0) {
    if (!device) return data.ConsumeIntegralInRange<int>(1, 255);
    errno = data.PickValueInArray(kErrnos);
    return -1;
  }
  return result;
}

}  // namespace

void ResetSimulator() {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  sim.SetJournaling(false);
  sim.SetStateSharing(false);  // one process: nothing to share
}

bool StartBackEnd() {
  EnterSandbox();
  UseConvergedSimulator();
  ResetSimulator();
  return VORI_init() == VORI_STATUS_SUCCESS;
}

const std::vector<std::uint8_t>& TakeReply(FuzzedDataProvider& data, std::size_t most) {
  static std::vector<std::uint8_t> reply;
  if (reply.capacity() < most) reply.reserve(most);
  const std::vector<std::uint8_t> bytes =
      data.ConsumeBytes<std::uint8_t>(data.ConsumeIntegralInRange<std::size_t>(0, most));
  // Copying into the reserved room keeps the static buffer; moving `bytes` in would swap in a new
  // allocation for every input.
  reply.assign(bytes.begin(), bytes.end());
  return reply;
}

void AnswerMailbox(std::uint8_t opcode, std::uint8_t version, const std::vector<std::uint8_t>& reply) {
  AnswerMailboxOf(1, opcode, version, reply);
}

void AnswerMailboxOf(std::uint8_t subsystem, std::uint8_t opcode, std::uint8_t version,
                     const std::vector<std::uint8_t>& reply) {
  sim::cna::TheSimulator().SetCommandHandler(subsystem, opcode, version,
                                             [&reply](sim::cna::Command& cmd) { AnswerWith(cmd, reply); });
}

CnaAnswers::CnaAnswers(FuzzedDataProvider& data, std::span<const CnaRequest> requests) {
  ForgetPauses();
  ResetSimulator();
  for (const CnaRequest& r : requests) {
    // Selects how kFail reports. The rewrite captures it by value because it ends with this loop
    // pass, but `data` by reference, so successive answers read on through one input.
    const bool device = r.route == sim::cna::Route::kNicDevice || r.route == sim::cna::Route::kIscsiDevice;
    sim::cna::TheSimulator().SetAnswerRewrite(
        r.route, r.request, [&data, device](std::span<std::uint8_t> header, std::span<std::uint8_t> reply,
                                            int result) { return Answer(data, device, header, reply, result); });
  }
}

CnaAnswers::~CnaAnswers() { ResetSimulator(); }

void UseConvergedSimulator() {
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  ResetSimulator();
}

void ClearFunctionTables() {
  // Held over both steps, so no other holder of the mutex sees the zeroed slots, where 0 would
  // pass for an open descriptor.
  std::lock_guard lock(vori_tables_mutex());
  vori_glob = vori_global{};
  std::fill(std::begin(vori_glob.nic.os_handles), std::end(vori_glob.nic.os_handles), -1);
  std::fill(std::begin(vori_glob.iscsi.os_handles), std::end(vori_glob.iscsi.os_handles), -1);
}

}  // namespace fuzz_support
