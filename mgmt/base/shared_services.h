/*
 * Small helpers shared across the library: sleeping, byte swapping by the
 * host byte order, the privilege test, vendor and proxy tests on port
 * names, VPD program-type parsing and the forced-link-speed capability.
 */
#ifndef MGMT_BASE_SHARED_SERVICES_H
#define MGMT_BASE_SHARED_SERVICES_H

#include <cstdint>

#include "mavrik/host.h"
#include "mavrik/types.h"
#include "vrk/port_info.h"

/* Sleeps `microseconds` (through the library's clock, waiting in select):
 * select's result, 0 when the time passed, -1 when a signal cut it short. */
int cvn_usleep(uint32_t microseconds);

/* True when the real user id of the process is 0. */
bool IsPrivilegedUser();

/* Copies byteCount / 4 words, each with its bytes reversed; a remainder of
 * 1 to 3 bytes is not copied. Returns the number of words. */
uint32_t SwapDataBlock(void* destination, const void* source, uint32_t byteCount);

/* Copies the first min(length, 18) bytes of fixed-format sense data into
 * host form: on a little-endian host the information field (bytes 3-6) and
 * the command-specific field (bytes 8-11) are reversed when they lie whole
 * within `length`. Nothing beyond `length` is read or written. */
void SwapScsiSenseBlock(uint8_t* destination, const uint8_t* source, uint32_t length);

/* 1 when bytes 2 and 3 of the name are 0 and byte 4 is 0xC9, else 0. */
uint32_t IsCorvanePort(const uint8_t name[8]);
/* Every adapter passes the vendor test: 1. */
uint32_t IsCorvaneHBA(...);
/* 1 when the port name stands for the IPv4 address 127.0.0.1, else 0. */
uint32_t IsProxyLocalhost(HBA_NAME name);
/* No board has a driver name on this platform: 1, nothing written. */
uint32_t GetWinDriverNameByBoard(uint32_t board, char* name);

/* Reads the adapter's VPD record of `board` through the driver; the caller
 * sets the record's version to 1 first. The driver interface's result: 0,
 * or its failure code (3 for an unknown board). */
uint32_t CVNVRKGetVPD(int board, VRK_VPD* record);

/* Value of one hexadecimal digit, modulo 256; other characters are not
 * rejected. */
int HexToInt(uint8_t c);
/* 0 when the section of `type` in a VPD program-type text ("T2:0X18,1A,")
 * lists `id`, 1 otherwise; looks at no more than 256 characters. */
uint32_t checkVPDProgType(const char* text, uint8_t type, uint8_t id);

/* Stores 1 in `supported` when the port is a Tessaly Fibre Channel port
 * (feature tag 200) whose port attributes hold the link speed text (849),
 * else 0. Returns the failing query's status, the attribute build's status
 * (as an 8-bit value), 8 when no buffer can be had, or 0. */
uint32_t getForcedLinkSpeedSupport(HBA_NAME name, uint8_t* supported);

/* Device names are not looked up on this platform: 0, nothing done. */
int establish_udev_hash_table();
int find_udev_name(...);
int get_udev_name(...);

#endif
