/*
 * The model access layer's test console: numbered commands that run one
 * operation of the layer each, with its record built from argument texts,
 * and print what it returned on standard output; the address parsers and
 * printers the console uses.
 */
#ifndef MAVRIK_TEST_CONSOLE_H
#define MAVRIK_TEST_CONSOLE_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Parses a dotted IPv4 text (7 to 15 characters, digits and exactly three
 * dots; runs of dots count as one separator) into the four bytes `address`.
 * Return: RM_STATUS_OK (0) parsed.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a null argument, another form or a part above
 *         255; `address` untouched. */
RM_API uint32_t MAL_StrToIpAddress(uint8_t* address, const char* text);

/* Parses a MAC text "xx-xx-xx-xx-xx-xx" (17 characters, hexadecimal digits
 * and exactly five '-') into the six bytes `mac`.
 * Return: RM_STATUS_OK (0) parsed.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a null argument, another form or a part above
 *         255; `mac` untouched. */
RM_API uint32_t MAL_StrToMacAddress(uint8_t* mac, const char* text);

/* Print the six bytes as "xx-xx-xx-xx-xx-xx", the four bytes as
 * "%d.%d.%d.%d", on standard output without a line break.
 * Return: none; a null address prints nothing. */
RM_API void MALTST_PrintMacAddress(const uint8_t* mac);
RM_API void MALTST_PrintIpAddress(const uint8_t* address);

#ifdef __cplusplus
}
#endif

#endif
