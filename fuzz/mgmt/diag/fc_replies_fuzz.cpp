/* Driver replies read by the Fibre Channel test bodies: the ELS echo
 * replies (their code, reason and length), the PCI loopback and POST
 * mailboxes and the board states, all from the input through the
 * simulated driver; the cycle counts and patterns (up to 8 bytes; 8 without
 * a terminator) from the input too. */
#include <cstdint>
#include <memory>
#include <vector>

#include "callback_ids.h"
#include "diag/fc_tests.h"
#include "driver_target.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;

std::uint32_t Board(int b) { return static_cast<std::uint32_t>(b); }

/* A pattern of up to 8 bytes: exactly 8 without a terminator, fewer in a
 * block just large enough for them and their NUL. */
std::unique_ptr<char[]> Pattern(FuzzedDataProvider& in, std::size_t* size) {
  const std::vector<std::uint8_t> bytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 8));
  *size = bytes.size();
  auto block = std::make_unique<char[]>(bytes.size() < 8 ? bytes.size() + 1 : 8);  // zeroed
  for (std::size_t i = 0; i < bytes.size(); ++i) block[i] = static_cast<char>(bytes[i] | 1);  // no NUL inside
  return block;
}

void Within(const rm_diag_results& r, std::uint32_t cycles) {
  fuzz_support::CheckWithin(true, r.ComplCycles, cycles, "cycles run");
  fuzz_support::CheckWithin(true, r.CycleErrors, cycles, "cycle errors");
}

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      const HBA_NAME to = fuzz_support::InputName<HBA_NAME>(in);
      const std::uint32_t cycles = in.ConsumeIntegralInRange<std::uint32_t>(0, 4);
      const std::uint8_t stop = in.ConsumeBool();
      std::size_t n = 0;
      const auto pattern = Pattern(in, &n);
      rm_diag_results r{};
      Diag_RunEchoTest(Board(b), &to, cycles, stop, &r, 0, n == 0 ? nullptr : pattern.get());
      Within(r, cycles);
    },
    [](FuzzedDataProvider& in, int b) {
      const std::uint32_t cycles = in.ConsumeIntegralInRange<std::uint32_t>(0, 3);
      std::size_t n = 0;
      const auto pattern = Pattern(in, &n);
      rm_diag_results r{};
      Diag_RunPCILoopbackTest(Board(b), cycles, in.ConsumeBool(), &r, 0, n == 0 ? nullptr : pattern.get());
      Within(r, cycles);
    },
    [](FuzzedDataProvider& in, int b) {
      const std::uint32_t cycles = in.ConsumeIntegralInRange<std::uint32_t>(0, 3);
      std::size_t n = 0;
      const auto pattern = Pattern(in, &n);
      rm_diag_results r{};
      Diag_RunLoopbackTest(Board(b), in.ConsumeBool(), cycles, in.ConsumeBool(), &r, 0,
                           n == 0 ? nullptr : pattern.get());
    },
    [](FuzzedDataProvider&, int b) {
      rm_diag_results r{};
      Diag_RunPostTest(Board(b), &r);
    },
};

const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_SEND_ELS, cb::BRFC_MGMT_MBOX, cb::BRFC_MGMT_SETDIAG,
                                    cb::BRFC_MGMT_LOOPBACK_TEST, cb::BRFC_MGMT_LOOPBACK_MODE};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
