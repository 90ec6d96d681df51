/* What the simulated firmware answers to the pause, switch and
 * network-boot commands (flow_boot_commands.cpp): per physical port its
 * pause switches; per PCI function its switch forwarding type, its OEM
 * execution configuration (volatile boot MAC and boot VLAN) and its boot
 * configuration; per adapter the option ROMs enabled. Writes of the pause
 * switches keep only the switches: their lock flags are in the journal.
 * Every process of one sandbox shares this state
 * (sim/cna/core/shared_state.h): a field added here goes into the field
 * lists of shared_state.cpp as well. */
#ifndef SIM_CNA_FLOW_BOOT_STATE_H
#define SIM_CNA_FLOW_BOOT_STATE_H

#include <array>
#include <cstdint>
#include <map>

namespace sim::cna {

struct PausePort {
  std::uint8_t tx = 1; /* 1 on, 0 off */
  std::uint8_t rx = 1;
};

struct FunctionBoot {
  std::uint8_t port_fwd_type = 2;   /* 3 VEPA, 2 VEB */
  bool switch_unsupported = false;  /* the switch commands answer "not supported" (66) */
  std::array<std::uint8_t, 6> volatile_mac{};
  std::uint16_t vlan_id = 0;
  std::uint8_t vlan_prio = 0;
  bool vle = false;
  /* boot_status, bios_instance, native_mode, boot_method, future (u32). */
  std::array<std::uint8_t, 8> boot_config{1, 0, 0, 1, 0, 0, 0, 0};
};

struct FlowBootState {
  std::array<PausePort, 4> ports{};
  std::map<std::uint8_t, FunctionBoot> functions; /* by PCI function number */
  std::uint32_t expansion_rom = 0xFFFFFFFF;       /* bit n: PCI function n's option ROM */
};

}  // namespace sim::cna

#endif
