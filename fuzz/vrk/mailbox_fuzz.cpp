/* Mailbox replies read by libvrk (vrk/mailbox.cpp): the completed image,
 * the extension block and the SLI_CONFIG payload with the lengths the
 * driver gives back, answered from the input
 * (fuzz/support/driver_answers.h). The command image comes from the input
 * too, so that every road (plain, with data buffers, extension, the
 * SLI_CONFIG ones) is taken; the caller's buffers are exactly as large as
 * declared. */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "vrk/mailbox.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kMaxWords = 1100;      // past the 1024 of an SLI_CONFIG payload
constexpr std::uint32_t kMaxLength = 2100;     // past the 2048 reply bytes of SLI-4
constexpr std::uint32_t kMaxExtWords = 520;    // past the 512 of an extension block
constexpr std::uint32_t kMaxTries = 4;
constexpr std::uint32_t kMaxData = 4200;       // past the 4096-byte work buffer

/* The caller's mailbox buffer: the 256-byte image, or `words` words when
 * more, filled from the input. */
Bytes Image(FuzzedDataProvider& in, std::uint32_t words) {
  Bytes image(std::max<std::size_t>(sizeof(VRK_MAILBOX), words * 4));
  const Bytes given = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, image.size()));
  std::copy(given.begin(), given.end(), image.begin());
  return image;
}

VRK_MAILBOX* AsMailbox(Bytes& image) { return reinterpret_cast<VRK_MAILBOX*>(image.data()); }

/* The data buffers of a command that carries them, or none. */
struct Data {
  Bytes send, receive;
  VRK_MBOX_DATA record{};
  bool present;
  explicit Data(FuzzedDataProvider& in)
      : send(in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxData))),
        receive(in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxData)),
        present(in.ConsumeBool()) {
    record = {send.empty() ? nullptr : send.data(), static_cast<std::uint32_t>(send.size()),
              receive.empty() ? nullptr : receive.data(), static_cast<std::uint32_t>(receive.size())};
  }
  const VRK_MBOX_DATA* get() const { return present ? &record : nullptr; }
};

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      const auto words = in.ConsumeIntegralInRange<std::uint32_t>(0, VRK_MBOX_WORDS_SLI4 + 4);
      const auto length = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxLength);
      Bytes image = Image(in, 0);
      const Data data(in);
      IssueMboxData(b, AsMailbox(image), words, length, data.get());
    },
    [](FuzzedDataProvider& in, int b) {
      const auto words = in.ConsumeIntegralInRange<std::uint32_t>(0, VRK_MBOX_WORDS_SLI4 + 4);
      const auto length = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxLength);
      const auto tries = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxTries);
      Bytes image = Image(in, 0);
      const Data data(in);
      VRK_IssueMboxWithRetryData(b, AsMailbox(image), words, length, tries, in.ConsumeIntegral<std::uint32_t>(),
                                 data.get());
    },
    [](FuzzedDataProvider& in, int b) {
      const auto words = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxWords);
      const auto tries = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxTries);
      Bytes image = Image(in, words);
      const Data data(in);
      VRK_IssueMboxWithRetryV2Data(b, AsMailbox(image), words, tries, in.ConsumeIntegral<std::uint32_t>(),
                                   data.get());
    },
    [](FuzzedDataProvider& in, int b) {
      const auto words_in = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxExtWords);
      const auto words_out = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxExtWords);
      const auto tries = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxTries);
      const auto flag = in.ConsumeIntegral<std::uint8_t>();
      Bytes image = Image(in, 0);
      Bytes ext(std::max<std::size_t>(std::max(words_in, words_out) * 4, 1));
      VRK_IssueMboxWithRetryEx(b, AsMailbox(image), ext.data(), flag, words_in, words_out, tries,
                               in.ConsumeIntegral<std::uint32_t>());
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, cb::BRFC_MGMT_GET_BRFCVRK_INFO
};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
