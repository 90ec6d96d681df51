/*
 * Where the default converged adapter sits: the simulated FC driver shows
 * its FCoE functions as boards on the same bus with the same serial number,
 * so both simulators take the values from here.
 */
#ifndef SIM_CNA_DEFAULT_TOPOLOGY_H
#define SIM_CNA_DEFAULT_TOPOLOGY_H

#include <cstdint>

namespace sim::cna::default_adapter {

inline constexpr int kGeneration = 3;
inline constexpr unsigned kPorts = 2;
inline constexpr std::uint8_t kBus = 6;
inline constexpr const char* kSerial = "CNA1000";
inline constexpr std::uint16_t kVendorId = 0x19A2;
inline constexpr std::uint16_t kFcoeDeviceId = 0x0714;
/* The second default adapter: generation 5, one port, no FCoE. */
inline constexpr std::uint32_t kIpv6Instance = 4;
inline constexpr int kIpv6Generation = 5;
/* PCI function number of port p's FCoE function: 2 * kPorts + p. */
inline constexpr std::uint8_t FcoeFunction(unsigned port) { return static_cast<std::uint8_t>(2 * kPorts + port); }

}  // namespace sim::cna::default_adapter

#endif
