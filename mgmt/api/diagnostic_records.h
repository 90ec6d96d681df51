/*
 * Records of the diagnostic entry points: the PCI register records the
 * caller passes, and the D_Port result record of the diagnostic engine
 * (the caller's D_Port record has the same layout).
 */
#ifndef MGMT_API_DIAGNOSTIC_RECORDS_H
#define MGMT_API_DIAGNOSTIC_RECORDS_H

#include <cstddef>
#include <cstdint>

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

/* One step of a D_Port test. */
struct DPortStep {
  uint8_t first;
  uint8_t second;
  uint8_t flags;  // bit 0: the second value is present
  uint8_t reserved;
  uint32_t value1;
  uint32_t value2;
};
static_assert(sizeof(DPortStep) == 12);

inline constexpr uint8_t kDPortSecondValuePresent = 0x1;
inline constexpr uint32_t kDPortMaxSteps = 32;

struct _RM_DIAG_RESULTS_DPORT {
  uint32_t summary[11];  // words 0 to 10: job state (1), failure flag (5), ...
  uint32_t reserved11;
  uint8_t result;        // overall result
  uint8_t stepCount;
  uint8_t reserved50[2];
  uint32_t word13;
  uint32_t word14;
  uint16_t half30;
  uint16_t half31;
  DPortStep steps[kDPortMaxSteps];
  uint8_t reserved448[64];
};
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, result) == 48);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, stepCount) == 49);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, word13) == 52);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, half30) == 60);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, steps) == 64);
static_assert(sizeof(_RM_DIAG_RESULTS_DPORT) == 512);

#endif
