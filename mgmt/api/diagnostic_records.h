/*
 * Records of the diagnostic entry points: the PCI register records the
 * caller passes; the result records are mavrik/diagnostics.h's.
 */
#ifndef MGMT_API_DIAGNOSTIC_RECORDS_H
#define MGMT_API_DIAGNOSTIC_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "mavrik/diagnostics.h"

/* Configuration space bytes of the classic and the PCI Express read. */
inline constexpr uint32_t kPciClassicBytes = 256;
inline constexpr uint32_t kPciExpressBytes = 316;

/* Version 2 register record: configuration space from offset 0, then the
 * PCI kind of the port. */
struct PciRegistersV2 {
  uint8_t space[kPciExpressBytes];
  uint32_t pciKind;
};
static_assert(sizeof(PciRegistersV2) == 320);
static_assert(offsetof(PciRegistersV2, pciKind) == 316);

#endif
