/* The slots of the start-up steps (startup_steps.h). */
#include "backend/command/startup_steps.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace {

/* One slot per step of a kind, in its order; `fallback` answers for an
 * empty slot. */
template <class Fn, std::size_t N>
class Slots {
 public:
  // The exchange swaps the pointer in one atomic step, so of two threads filling the same slot
  // each gets back what it replaced. An index of N or more stores nothing and answers nullptr, the
  // same answer as for an empty slot.
  Fn Register(std::size_t at, Fn fn) { return at < N ? slots_[at].exchange(fn) : nullptr; }
  // The slot is loaded once, so the pointer that is tested is also the one returned, even if a
  // registration comes in between.
  Fn At(std::size_t at, Fn fallback = nullptr) const {
    const Fn fn = slots_[at].load();
    return fn != nullptr ? fn : fallback;
  }

 private:
  std::array<std::atomic<Fn>, N> slots_{};
};

Slots<VoriAdapterStepFn, VORI_ADAPTER_STEP_COUNT> adapter_steps;
Slots<VoriFunctionStepFn, VORI_FUNCTION_STEP_COUNT> function_steps;
Slots<VoriHostStepFn, VORI_HOST_STEP_COUNT> host_steps;
/* What an empty port-discovery slot runs. */
std::atomic<VoriAdapterStepFn> default_port_discovery{nullptr};

constexpr auto kPortDiscoverySlot = static_cast<std::size_t>(VoriAdapterStep::kPortDiscovery);
// These asserts tie each count to the last enumerator of its kind. The counts size the arrays and
// bound the run loops, so a step added at the end without raising its count stops the build.
static_assert(static_cast<int>(VoriAdapterStep::kAdditionalAttributes) + 1 == VORI_ADAPTER_STEP_COUNT);
static_assert(static_cast<int>(VoriFunctionStep::kFactoryMac) + 1 == VORI_FUNCTION_STEP_COUNT);
static_assert(static_cast<int>(VoriHostStep::kRefreshIscsiTargets) + 1 == VORI_HOST_STEP_COUNT);

}  // namespace

VoriAdapterStepFn vori_register_adapter_step(VoriAdapterStep step, VoriAdapterStepFn fn) {
  return adapter_steps.Register(static_cast<std::size_t>(step), fn);
}

VoriFunctionStepFn vori_register_function_step(VoriFunctionStep step, VoriFunctionStepFn fn) {
  return function_steps.Register(static_cast<std::size_t>(step), fn);
}

VoriHostStepFn vori_register_host_step(VoriHostStep step, VoriHostStepFn fn) {
  return host_steps.Register(static_cast<std::size_t>(step), fn);
}

VoriAdapterStepFn vori_register_default_port_discovery(VoriAdapterStepFn fn) {
  return default_port_discovery.exchange(fn);
}

void vori_run_adapter_steps(node* vg) {
  // Read once before the loop: a default registered while the steps run takes effect with the next
  // run.
  const VoriAdapterStepFn port_discovery = default_port_discovery.load();
  // The index is the enumerator's value, so reordering the enumerators changes the order in which
  // the steps run.
  for (std::size_t i = 0; i < VORI_ADAPTER_STEP_COUNT; ++i)
    if (const VoriAdapterStepFn fn = adapter_steps.At(i, i == kPortDiscoverySlot ? port_discovery : nullptr)) fn(vg);
}

void vori_run_function_steps(node* phba, std::int32_t vg_port_number, std::int32_t driver_type) {
  for (std::size_t i = 0; i < VORI_FUNCTION_STEP_COUNT; ++i)
    if (const VoriFunctionStepFn fn = function_steps.At(i)) fn(phba, vg_port_number, driver_type);
}

void vori_run_host_step(VoriHostStep step) {
  if (const VoriHostStepFn fn = host_steps.At(static_cast<std::size_t>(step))) fn();
}
