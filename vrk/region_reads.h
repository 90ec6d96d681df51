/* Configuration-region reads shared with the region functions (not
 * exported). */
#ifndef VRK_REGION_READS_H
#define VRK_REGION_READS_H

#include <cstdint>

namespace vrk {

/* Reads the whole of configuration region `region` of an SLI-2/3 board into
 * `data` (which holds the region's size) through dump-memory mailboxes.
 * `length` is neither read nor written. Returns VRK_SUCCESS;
 * VRK_REGION_STATUS_FFFD, _FFF7, _FFF6 for those firmware statuses; another
 * status as it stands; the mailbox result when the status is 0;
 * VRK_ERR_BAD_ARGUMENT unknown region or null data. */
int LEG_IssueDumpMBox(int board, void* data, std::uint32_t* length, std::uint32_t region);

}  // namespace vrk

#endif
