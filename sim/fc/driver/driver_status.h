/*
 * The statuses the simulated Fibre Channel driver returns in command header
 * word 11, 0 being success. The simulator keeps its own list, written from
 * what a driver answers, not from the client library's.
 */
#ifndef SIM_FC_DRIVER_STATUS_H
#define SIM_FC_DRIVER_STATUS_H

#include <cstdint>

namespace sim::fc {

/* Header word 0 names no board of the driver. */
inline constexpr std::uint32_t kStatusNoSuchBoard = 0xBAD0001;
/* The driver has no handler for the callback, or refuses the feature. */
inline constexpr std::uint32_t kStatusUnsupported = 0xBAD0002;
/* No such remote port or index, or a configuration-space access outside
 * the space (or refused by the board). */
inline constexpr std::uint32_t kStatusNotFound = 0xBAD0003;
/* A dump region asked with less room than it holds (the count word
 * still gives its size). */
inline constexpr std::uint32_t kStatusNoResources = 0xBAD0014;
/* A parameter out of range, an ELS to an unknown port, a loopback test
 * while the port is not looping, a rule text or list the driver cannot
 * read. */
inline constexpr std::uint32_t kStatusBadArgument = 0xBAD000A;
/* An OAS rule or list whose local port the board does not host. */
inline constexpr std::uint32_t kStatusNoInitiator = 0xBAD000F;
/* A virtual-port query for a port name the board does not host. */
inline constexpr std::uint32_t kStatusPortRefused = 0xBAD0020;
/* A loopback request the port cannot serve in its state (no link). */
inline constexpr std::uint32_t kStatusWrongPortState = 0xBAD0021;
/* A mailbox request over the driver's sizes, a CT request to an address
 * that is not well known. */
inline constexpr std::uint32_t kStatusRefused = 0xBAD005A;
/* The answer does not fit the caller's length or capacity. */
inline constexpr std::uint32_t kStatusTooSmall = 0xBAD005D;
/* A virtual-port or node list longer than the caller's capacity. */
inline constexpr std::uint32_t kStatusListTooSmall = 0xBAD00B4;

}  // namespace sim::fc

#endif
