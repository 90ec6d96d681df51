/* Converged adapters: the model's start and stop on the default adapter,
 * with the firmware commands and driver invocations one start sends; and
 * one 540-byte command (the controller attributes) on the NIC and on the
 * iSCSI management callbacks. Each NIC command first
 * rediscovers the NIC functions; each management call attaches, invokes one
 * callback and detaches. The counters give the callback invocations per
 * command (each one attachment) as the simulator's journal counts them. */
#include <benchmark/benchmark.h>

#include <algorithm>

#include "cna_sim.h"
#include "backend/startup/backend_core.h"
#include "backend/command/ioctl_path.h"
#include "port/char_devices.h"
#include "backend/drivers/driver_channels.h"
#include "backend/command/mailbox_status.h"
#include "vori/vori_api.h"

namespace {

constexpr std::uint32_t kAttributes = 540;

void UseDefaultAdapter() {
  sim::cna::TheSimulator().Reset();
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_glob.iscsi.valid_hba = os_get_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  vori_glob.nic.valid_hba = os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
}

int SendAttributes(std::int32_t channel) {
  std::uint8_t payload[kAttributes] = {};
  return VORI_prepare_mailbox_cmd(1, MB_OPCODE_CONTROLLER_ATTRIBUTES, MB_SUBSYSTEM_COMMON, kAttributes,
                                  kAttributes + 16, payload, 1, 0, 0, channel);
}

void BM_Command540(benchmark::State& state) {
  const auto channel = static_cast<std::int32_t>(state.range(0));
  UseDefaultAdapter();
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.ClearJournal();
  if (SendAttributes(channel) != 0) state.SkipWithError("command failed");
  const double invocations = static_cast<double>(sim.Journal().size());
  sim.SetJournaling(false);
  for (auto _ : state) benchmark::DoNotOptimize(SendAttributes(channel));
  state.counters["invocations/cmd"] = invocations;
  /* attach, invoke and detach per invocation */
  state.counters["mgmt_calls/cmd"] = 3 * invocations;
  state.SetLabel(channel == VORI_DRIVER_NIC ? "NIC" : "iSCSI");
}
/* VORI_init and VORI_exit of the only client: discovery, the adapter and
 * function groups and their commands, then the stop. */
void BM_VoriInitDefaultAdapter(benchmark::State& state) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
  sim.ClearJournal();
  if (VORI_init() != 0) state.SkipWithError("VORI_init failed");
  VORI_exit();
  double mailboxes = 0;
  for (const auto& e : sim.Journal()) mailboxes += e.MailboxHeader().empty() ? 0 : 1;
  const double invocations = static_cast<double>(sim.Journal().size());
  sim.SetJournaling(false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(VORI_init());
    VORI_exit();
  }
  sim.SetJournaling(true);
  state.counters["commands/start"] = mailboxes;
  state.counters["requests/start"] = invocations;
}
BENCHMARK(BM_VoriInitDefaultAdapter)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Command540)->Arg(VORI_DRIVER_NIC)->Arg(VORI_DRIVER_ISCSI)->Unit(benchmark::kMicrosecond);

}  // namespace
