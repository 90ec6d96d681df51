/* The feature list's walk over a readable VPD, for the targets that make
 * one: every entry must start inside the buffer the form was built in. */
#ifndef FUZZ_MGMT_FC_VPD_WALK_H
#define FUZZ_MGMT_FC_VPD_WALK_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fc/adapter/adapter_vpd.h"
#include "fuzz_support.h"

namespace vpd_walk {

/* The feature list's outputs of the walk. */
inline constexpr std::size_t kKeywordBytes = 4;
inline constexpr std::size_t kValueBytes = 256;

/* Walks the readable VPD in `form` with outputs of exactly those sizes;
 * stops the run when an entry starts at or past the form's end. */
inline void WalkEntries(const std::vector<std::uint8_t>& form) {
  std::vector<char> keyword(kKeywordBytes);
  std::vector<std::uint8_t> value(kValueBytes);
  const std::uint8_t* const end = form.data() + form.size();
  for (const std::uint8_t* at = form.data(); at != nullptr;) {
    if (at >= end) fuzz_support::Fail("VPD walk left the readable form: %td bytes past it", at - end);
    at = GetNextVpdEntry(at, keyword.data(), kKeywordBytes, value.data(), kValueBytes);
  }
}

}  // namespace vpd_walk

#endif
