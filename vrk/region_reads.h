/* Configuration-region reads shared with the region functions (not
 * exported). */
#ifndef VRK_REGION_READS_H
#define VRK_REGION_READS_H

#include <cstdint>

namespace vrk {

/* Reads the whole of configuration region `region` of an SLI-2/3 board into
 * `data` (which holds the region's size) through dump-memory mailboxes.
 * `length` is neither read nor written. Returns 0; 4, 5, 6 for the
 * firmware's statuses 0xFFFD, 0xFFF7, 0xFFF6; another status as it stands;
 * the mailbox result when the status is 0; 3 unknown region or null data. */
int LEG_IssueDumpMBox(int board, void* data, std::uint32_t* length, std::uint32_t region);

}  // namespace vrk

#endif
