/*
 * Forced link speeds of SLI-4 Fibre Channel ports: the table of link codes
 * with their texts, the two converters, the reading of a port's forced
 * speed and its setting by text.
 */
#ifndef MGMT_FC_LINK_SPEED_H
#define MGMT_FC_LINK_SPEED_H

#include <cstdint>
#include <span>

#include "fc/inventory/board_map.h"
#include "mavrik/types.h"

inline constexpr uint32_t kLinkCodeTextBytes = 256;
/* The link code that lets the port choose its speed. */
inline constexpr uint16_t kLinkCodeAuto = 0xFFFF;

/* One row of the link-code table (516 bytes). */
struct RM_INIT_LINK_CODE {
  uint32_t code;
  char text[kLinkCodeTextBytes];
  char upper[kLinkCodeTextBytes];
};
static_assert(sizeof(RM_INIT_LINK_CODE) == 516);

/* The rows in order; the last (code 32) ends the table and never matches. */
std::span<const RM_INIT_LINK_CODE> LinkCodeTable();

/* The text of `code`, copied cut at `size` with its NUL.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT (4) for a code not
 * in the table (the text untouched). */
uint32_t initLinkCodeToSpeedValString(uint32_t code, char* text, uint32_t size);

/* The link code of a speed text ("8", "10 Gbit/sec", "auto"); upper or
 * lower case alike; a text without "GBIT" reads as Gbit/sec.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT (4) for a text
 * that matches no row (the code untouched). */
uint32_t strSpeedValToInitLinkCode(uint16_t* code, const char* text, uint32_t length);

/* The forced speed of an SLI-4 port: its text ("Auto Detect" or a table
 * text, cut at `size`) and the link-speed capability word. The port's lock
 * is taken here. The outputs change only on success (the capability also
 * when the code is not in the table).
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                  not an SLI-4 board
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)    the driver has a "link-speed"
 *                                        parameter (the speed is set there),
 *                                        or the port has no forced speeds
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)   no board number
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4) a code not in the table
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)    the port's lock cannot be had
 *   a mailbox failure */
uint32_t getFCLinkSpeedAttrs(const HBA_NAME* name, HBA_HANDLE handle, uint32_t* capability, char* text,
                             uint32_t size);

/* Forces the port's speed to the one a text names.
 * Return: the conversion's RM_STATUS_ERROR_INVALID_ARGUMENT (4), else the
 * setting's status. */
uint32_t setFCLinkSpeedAttr(HBA_NAME name, const char* text, uint32_t length);

#endif
