/* The library status of a driver DH-CHAP result. */
#ifndef MGMT_API_DHCHAP_H
#define MGMT_API_DHCHAP_H

#include <cstdint>

/* Replaces the driver's DH-CHAP result in `status` by the library status
 * for it: 0 stays 0, the codes 0x8001 to 0x8011, 0x8030 to 0x8034 and
 * 0x8040 have their statuses, every other code becomes 1. */
void mapDhchapStatus(uint32_t* status);

#endif
