/* Parts of the OAS functions shared with their tests (not exported). */
#ifndef VRK_OAS_INTERNAL_H
#define VRK_OAS_INTERNAL_H

#include <cstdint>
#include <span>

#include "vrk/oas.h"

namespace vrk {

/* The rule text of a rule into `text` (which holds at least 53 bytes):
 * format 00, whose first field is `version` as given (0 for a driver whose
 * OAS version is above 0), or with a priority format 01. Returns the
 * length written. */
std::size_t FormatOasRule(char* text, std::size_t size, std::uint32_t version, const HBA_NAME& local,
                          const HBA_NAME& target, std::uint64_t lun);
std::size_t FormatOasPriorityRule(char* text, std::size_t size, const HBA_NAME& local, const HBA_NAME& target,
                                  std::uint64_t lun, std::uint8_t priority);

/* The entries of a driver list of `rules` rules into `list` (its count the
 * capacity): at most the capacity and the 256 entries the list holds;
 * count becomes `rules`. Returns VRK_SUCCESS, or VRK_ERR_TOO_SMALL when the
 * capacity was below `rules`. */
int DecodeOasList(std::span<const std::uint8_t, 6656> reply, std::uint32_t rules, VRK_OAS_LUN_LIST* list);

}  // namespace vrk

#endif
