/*
 * The statuses the Fibre Channel driver returns in command header word 11
 * that libvrk tells apart. 0 is success; every other value counts as plain
 * failure. Each function's comment says which result each one gives.
 */
#ifndef VRK_DRIVER_STATUS_H
#define VRK_DRIVER_STATUS_H

#include <cstdint>

namespace vrk {

enum DriverStatus : std::uint32_t {
  kDriverNotFound = 0xBAD0003,       // no such port, index or dump region
  kDriverFailed = 0xBAD0004,         // the driver could not run the mailbox command
  kDriverNoMemory = 0xBAD0006,       // the driver could not allocate for an OAS rule
  kDriverNotSupported = 0xBAD0007,   // no dump region of the kind asked
  kDriverBadArgument = 0xBAD000A,    // a request or parameter the driver will not take
  kDriverNoInitiator = 0xBAD000F,    // the local port of an OAS list is not the driver's
  kDriverNoTarget = 0xBAD0010,       // the target port of an OAS list is unknown
  kDriverNoResources = 0xBAD0014,    // the driver ran out of memory or exchanges
  kDriverPortRefused = 0xBAD0020,    // the port named refuses the query
  kDriverWrongPortState = 0xBAD0021, // the port cannot serve the request in its present state
  kDriverOasRuleRefused = 0xBAD002B, // the driver refuses the OAS rule for this LUN
  kDriverOasRuleConflict = 0xBAD002C, // the OAS rule conflicts with one the driver holds
  kDriverOasNotAllowed = 0xBAD0030,  // OAS is not allowed on this port or target
  kDriverBusy = 0xBAD0039,           // the adapter is busy; the request may be sent again
  kDriverRefused = 0xBAD005A,        // the driver refused the request outright
  kDriverTooSmall = 0xBAD005D,       // the reply does not fit the length or capacity given
  kDriverNoVpd = 0xBAD0084,          // the adapter has no vital product data
  kDriverListTooSmall = 0xBAD00B4,   // a virtual-port or node list does not fit its capacity
  kDriverOasRuleNoted = 0xBAD0100,   // the OAS rule taken, with a remark the library does not tell apart
};

}  // namespace vrk

#endif
