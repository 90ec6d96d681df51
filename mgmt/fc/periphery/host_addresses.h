/*
 * Text forms of IP addresses and the lines of the managed-host list.
 */
#ifndef MGMT_FC_HOST_ADDRESSES_H
#define MGMT_FC_HOST_ADDRESSES_H

#include <cstdint>
#include <string>

#include "mavrik/fc_periphery.h"

/* Room CRM_IPtoStrA's callers give: eight words of four digits, seven
 * ":" and the terminator. */
inline constexpr uint32_t kAddressTextSize = 40;

/* The text of one IPv6 word, lower-case hexadecimal without leading
 * zeros. The text lives until the calling thread's next call. */
const char* lcrm_IPv6WordToStrA(uint8_t high, uint8_t low);

/* The address text CRM_IPtoStrA writes. */
std::string AddressText(const _RM_IP_INFO& address);

#endif
