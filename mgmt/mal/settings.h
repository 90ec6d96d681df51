/*
 * Steps shared by the setting operations of the model access layer
 * (function_settings.cpp, firmware_logging.cpp) and the VPD byte walk,
 * which the fuzz targets reach directly.
 */
#ifndef MGMT_MAL_SETTINGS_H
#define MGMT_MAL_SETTINGS_H

#include <cstddef>
#include <cstdint>

#include "mal/model_access.h"

/* The model's last status code when it could not be read. */
inline constexpr int32_t kMalStatusUnread = -1;

/* Bytes of a MAC address text, NUL included. */
inline constexpr size_t MAL_MAC_TEXT_SIZE = 18;

/* The model's text of a MAC address, "xx-xx-xx-xx-xx-xx" (lower case). */
void MalMacText(const uint8_t* mac, char (&text)[MAL_MAC_TEXT_SIZE]);

/* The model's text of an IPv4 address, "%d.%d.%d.%d", into `text` (256 bytes). */
void MalIpv4Text(const uint8_t* address, char* text);

/* The text of `address` into `text` (256 bytes): its IPv6 bytes as eight
 * groups of four hexadecimal digits when `flags` has MAL_ADDRESS_IPV6,
 * else its IPv4 address. */
void MalAddressText(const MAL_IP_ADDRESS& address, uint8_t flags, char* text);

/* Copies `text` into parameter `slot` of `block`, cut to 255 characters;
 * a null text marks the slot not given. */
void MalPutParam(MalActionBlock& block, int slot, const char* text);

/* Looks up the child group `group` of `parent` and its action `action`,
 * runs it (raw flag 0) with the group as context, and on a failure reads
 * the model's last status (so that its reason is logged) into `code`
 * (kMalStatusUnread when that read fails; `code` may be null).
 * Return: the look-ups' status (114), or the action's (0, 64, 114). */
uint32_t MalRunGroupAction(uint32_t parent, const char* group, const char* action, MalActionBlock& block,
                           int32_t* code = nullptr);

/* Runs the action `name` of `context` (raw flag 0) with `block`; when it
 * fails, writes "<operation>: " and the model's last status text to the
 * library log whenever the log is open, whatever its bits. With
 * `modelCode`, the action's own last status code, read in the same hold
 * of the model's mutex (untouched when the look-up fails).
 * Return: the look-up's status (114), or the action's (0, 64, 114). */
uint32_t MalRunActionLogged(uint32_t context, const char* name, MalActionBlock& block, const char* operation,
                            int32_t* modelCode = nullptr);

/* Writes `text` to the property `name` of `group`; with `code`, the
 * model's status code of the write comes back with it (MalSetPropertyWithStatus;
 * left as it was when the look-up fails).
 * Return: the look-up's status (114), or the write's (0, 64, 114). */
uint32_t MalWriteProperty(uint32_t group, const char* name, const char* text, int32_t* code = nullptr);

/* The bytes of `count` hexadecimal texts one after another into `buffer`
 * (`capacity` bytes; each text gives half its length, rounded up);
 * `length` becomes 0 at the start and the bytes written at the end.
 * Return: RM_STATUS_OK (0) converted.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) the next text would not fit.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a capacity above 1,536 (the converter's). */
uint32_t MalVpdBytes(const char (*texts)[MAL_VALUE_SIZE], size_t count, uint8_t* buffer, uint32_t capacity,
                     uint32_t* length);

/* The number of modes of a SupportedModes text: 0 when empty, else 1 plus
 * its commas within the first `width` characters. */
uint32_t MalModeCount(const char* text, size_t width);

#endif
