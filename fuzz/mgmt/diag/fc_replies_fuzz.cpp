/* Driver replies read by the Fibre Channel test bodies: the ELS echo
 * replies (their code, reason and length), the PCI loopback and POST
 * mailboxes and the board states, all from the input through the
 * simulated driver; the cycle counts and patterns (up to 8 bytes; 8 without
 * a terminator) from the input too. */
#include <cstdint>
#include <memory>
#include <vector>

#include "callback_ids.h"
#include "diag/fc/fc_tests.h"
#include "driver_target.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;

std::uint32_t Board(int b) { return static_cast<std::uint32_t>(b); }

/* The cycle count (up to `most`), stop flag and pattern of one run. The
 * pattern holds up to 8 bytes: exactly 8 without a terminator, fewer in a
 * block just large enough for them and their NUL. */
struct CycleRun {
  CycleRun(FuzzedDataProvider& in, std::uint32_t most)
      : cycles(in.ConsumeIntegralInRange<std::uint32_t>(0, most)), stop(in.ConsumeBool()) {
    const std::vector<std::uint8_t> bytes =
        in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 8));
    size = bytes.size();
    block = std::make_unique<char[]>(size < 8 ? size + 1 : 8);  // zeroed
    for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<char>(bytes[i] | 1);  // no NUL inside
  }
  const char* Pattern() const { return size == 0 ? nullptr : block.get(); }
  /* No more cycles or cycle errors than cycles asked for. */
  void CheckWithin() const {
    fuzz_support::CheckWithin(true, r.ComplCycles, cycles, "cycles run");
    fuzz_support::CheckWithin(true, r.CycleErrors, cycles, "cycle errors");
  }

  std::uint32_t cycles;
  std::uint8_t stop;
  std::size_t size = 0;
  std::unique_ptr<char[]> block;
  rm_diag_results r{};
};

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      const HBA_NAME to = fuzz_support::InputName<HBA_NAME>(in);
      CycleRun run(in, 4);
      Diag_RunEchoTest(Board(b), &to, run.cycles, run.stop, &run.r, 0, run.Pattern());
      run.CheckWithin();
    },
    [](FuzzedDataProvider& in, int b) {
      CycleRun run(in, 3);
      Diag_RunPCILoopbackTest(Board(b), run.cycles, run.stop, &run.r, 0, run.Pattern());
      run.CheckWithin();
    },
    [](FuzzedDataProvider& in, int b) {
      CycleRun run(in, 3);
      Diag_RunLoopbackTest(Board(b), in.ConsumeBool(), run.cycles, run.stop, &run.r, 0, run.Pattern());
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
