/*
 * What the simulated boards keep for the Fibre Channel diagnostics: the
 * locate beacon (mailbox 0x2A on SLI-2/3, SLI_CONFIG opcodes 0x46 and 0x45
 * of the common subsystem on SLI-4) and the PCI loopback (mailbox 0x84,
 * the sent bytes returned, one byte changed when a test asks).
 *
 * Layouts: 0x2A keeps the state at image byte 8 (set: word 1 = 1, byte 8
 * the new state). 0x46/0x45 carry the port in bits 0..5 of request byte 16
 * (payload byte 24 + 16), 0x45 the new state at request byte 17; 0x46
 * returns the state at response byte 16.
 */
#ifndef SIM_FC_DIAG_TESTS_STATE_H
#define SIM_FC_DIAG_TESTS_STATE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim::fc {

namespace diag_wire {
inline constexpr std::uint8_t kBeaconCommand = 0x2A;
inline constexpr std::size_t kBeaconWord1 = 4, kBeaconState = 8;
inline constexpr std::uint8_t kGetBeaconOpcode = 0x46, kSetBeaconOpcode = 0x45;
inline constexpr std::size_t kBeaconPortByte = 24 + 16, kBeaconOnByte = 24 + 17, kBeaconResponseState = 24 + 16;
inline constexpr std::uint8_t kBeaconPortMask = 0x3F;
inline constexpr std::uint32_t kBeaconResponseBytes = 4;
inline constexpr std::uint8_t kPciLoopbackCommand = 0x84;
inline constexpr unsigned kPciSendLengthWord = 2, kPciReceiveLengthWord = 5;
inline constexpr std::uint32_t kLengthMask = 0xFFFFFF;
}  // namespace diag_wire

struct DiagTestsState {
  /* The adapter's beacon value (0 off, 1 on; others as a test sets it). */
  std::uint8_t beacon = 0;
  /* The SLI-4 port numbers the beacon requests named, in order. */
  std::vector<std::uint8_t> beacon_ports;
  /* PCI loopback: this byte of the returned data is changed. */
  std::optional<std::size_t> changed_byte;
  /* PCI loopback: the bytes each command sent. */
  std::vector<std::uint32_t> pci_sent;
};

}  // namespace sim::fc

#endif
