/*
 * The model access layer: every call of the management library into the
 * property model, one at a time under one process-wide mutex, optionally
 * traced in the library log (LOG_MODE bit 0x80000) with every value and
 * parameter masked, and with the model's status mapped onto the library's
 * status codes. Also the typed readers of property texts, the address and
 * byte-string texts they share, and the enumerators of group instances.
 *
 * MAL_VORI_Init runs once per process before any other call, MAL_VORI_Exit
 * once after the last.
 */
#ifndef MAVRIK_MODEL_ACCESS_H
#define MAVRIK_MODEL_ACCESS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Node kinds of a name look-up. */
enum { MAL_NODE_ANY = 0, MAL_NODE_GROUP = 1, MAL_NODE_PROPERTY = 2, MAL_NODE_ACTION = 3 };
enum {
  MAL_VALUE_SIZE = 256,        /* a value text, NUL included */
  MAL_PARAM_COUNT = 6,         /* texts of an action's parameter block */
  MAL_NEW_TAGS_SIZE = 4097,    /* words of an action's new-tags list */
  MAL_STATUS_TEXT_SIZE = 600,  /* the model's last status text */
  MAL_TAG_LIST_SIZE = 1024,    /* least capacity of an enumerator's list */
  MAL_BYTE_ARRAY_SIZE = 1536   /* most capacity of MAL_StrToByteArray */
};
/* First byte of an action parameter that is not given. */
#define MAL_PARAM_ABSENT 0xFF

/* Starts the property model and reads its service and hierarchy version
 * texts into the two 256-byte buffers.
 * Return: RM_STATUS_OK (0) started, both texts written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process is building the model.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure to start or to read a version. */
RM_API uint32_t MAL_VORI_Init(char* serviceVersion, char* hierarchyVersion);

/* Stops the property model and destroys the mutex.
 * Return: RM_STATUS_OK (0) stopped.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the model reported a failure. */
RM_API uint32_t MAL_VORI_Exit(void);

/* The tag of the child `name` of `parentTag` of kind `kind` (0 to 3) into `tag`.
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any failure. */
RM_API uint32_t MAL_get_node_tag(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind);

/* The value text of a property into `value` (`size` bytes; callers pass 256).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure. */
RM_API uint32_t MAL_get_property_val(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size);

/* Writes the value text `value` (`length` characters) of a property.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure. */
RM_API uint32_t MAL_set_property_val(uint32_t parentTag, uint32_t propertyTag, const char* value, uint32_t length);

/* The instance numbers of group `name` under `parentTag` into `instances`
 * (1,024 entries) and their number into `count`.
 * Return: RM_STATUS_OK (0) listed (count 0 when there is none).
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any failure. */
RM_API uint32_t MAL_get_valid_instances(uint32_t parentTag, const char* name, uint32_t* instances, uint32_t* count);

/* Has the model re-read a group from its adapter.
 * Return: RM_STATUS_OK (0) refreshed.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) any other failure. */
RM_API uint32_t MAL_refresh_group(uint32_t groupTag);

/* Runs an action on a context group with six 256-byte parameters (first
 * byte 0xFF: not given); the tags of groups it makes go to `newTags`
 * (4,097 words, cleared by the caller).
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: the model's own status when `rawStatus` is not 0, else
 *         RM_STATUS_ERROR_MAL_OR_VORI (114), for any other failure. */
RM_API uint32_t MAL_do_action(uint32_t contextTag, uint32_t actionTag, char params[][MAL_VALUE_SIZE],
                              uint32_t* newTags, uint32_t rawStatus);

/* As MAL_do_action, and the model's last status code and text (600 bytes)
 * of that action into `code` and `text`, whatever its outcome.
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) another process holds the adapter.
 * Return: the model's own status for any other failure. */
RM_API uint32_t MAL_do_action_with_status(uint32_t contextTag, uint32_t actionTag, char params[][MAL_VALUE_SIZE],
                                          uint32_t* newTags, int32_t* code, char* text);

/* The model's last status code and text (600 bytes).
 * Return: the model call's own result, unmapped (RM_STATUS_OK (0) in practice). */
RM_API uint32_t MAL_get_last_status(int32_t* code, char* text);

/* Reads (and, with tracing on, logs) the model's last status when `status` is not 0.
 * Return: `status` unchanged. */
RM_API uint32_t MAL_ProcessVORIStatus(uint32_t status);

/* Take and release the layer's mutex around one direct model call.
 * Return: the result of the pthread call (0 on success). */
RM_API uint32_t MAL_EnterCriticalSection(void);
RM_API uint32_t MAL_LeaveCriticalSection(void);

/* One entry of a reader's list: a property name, the caller's field and
 * its width in bytes (used by the string reader). */
typedef struct MAL_PROP_ENTRY {
  const char* name;
  void* field;
  uint32_t width;
} MAL_PROP_ENTRY;

/* An IPv6 field of the IPv6 reader: the address, then its text. */
typedef struct MAL_IPV6_FIELD {
  uint8_t address[16];
  char text[64];
} MAL_IPV6_FIELD;

/* The typed readers: each reads the `count` entries of `entries` of the
 * group `groupTag` into their fields.
 * Return: RM_STATUS_OK (0) every reported entry read.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) an entry met a busy adapter; later fields untouched.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) the last reported entry that could not be read.
 * Return: RM_STATUS_ERROR (1) (MAC reader only) a text of fewer than six parts. */
RM_API uint32_t MAL_GetBoolProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetIntProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetInt64Properties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetHexProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetHex64Properties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetIpAddrProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetIpV6AddrProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetMacAddrProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);
RM_API uint32_t MAL_GetStringProperties(uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries);

/* Return: 1 when `text` reads as an IPv4 address, else 0 (also for null). */
RM_API uint32_t IsIpv4(const char* text);
/* Return: 1 when every byte (4, or 16) is 0, else 0. */
RM_API uint32_t isIpAddressAllZeros(const uint8_t* address);
RM_API uint32_t isIpv6AddressAllZeros(const uint8_t* address);
/* Return: 0 when every byte (4, 16 or 6) is 0 or every byte is 0xFF, else 1. */
RM_API uint32_t isNewIpAddress(const uint8_t* address);
RM_API uint32_t isNewIpv6Address(const uint8_t* address);
RM_API uint32_t isNewMacAddress(const uint8_t* address);
/* Writes the 16-byte address as eight groups of four hex digits into
 * `text` (at least 40 bytes).
 * Return: none. */
RM_API void Ipv6AddressToString(const uint8_t* address, char* text);
/* Parses an IPv6 text (altered in place) into 16 bytes; an unusable text gives all zero.
 * Return: none. */
RM_API void MAL_IPv6_StrToBin(char* text, uint8_t* address);
/* Turns a hexadecimal text into bytes; `length` holds the capacity on
 * entry (at most 1,536) and the byte count on return.
 * Return: RM_STATUS_OK (0) converted.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument or a capacity over 1,536.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) more bytes than the capacity; `length` holds the count, nothing converted. */
RM_API uint32_t MAL_StrToByteArray(uint8_t* bytes, const char* text, uint32_t* length);

/* The enumerators: the tags of every instance of one group under a parent
 * into `tags`, their number into `count`, which holds the list's capacity
 * (at least 1,024) on entry. The kinds: MAL_EnumerateHbas 0
 * "PortDiscoveryAndConfiguration", 1 "NICPhysicalHBA", 2
 * "iSCSIPhysicalHBA", 3 "LogicalHBA"; MAL_EnumerateTargetSubGroup 0
 * "TargetPortal", 1 "Session", 2 "LUN". MAL_EnumeratePMPorts lists the
 * ports of `profileGroup` ("ActiveProfile" or "ConfiguredProfile").
 * Return: RM_STATUS_OK (0) listed (count 0 when there is none).
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_INSUFFICIENT_BUFF (29) a capacity below 1,024; nothing read, count unchanged.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) an unknown kind.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed; count holds the number of instances and
 *         the entries from the failing one on still hold instance numbers. */
RM_API uint32_t MAL_EnumerateVortigens(uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateHbas(uint32_t controller, uint32_t kind, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateTargets(uint32_t logicalHba, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateTargetSubGroup(uint32_t target, uint32_t kind, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateSendTargetPortals(uint32_t logicalHba, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateExtFatModules(uint32_t controller, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateChannels(uint32_t port, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateProfiles(uint32_t controller, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumerateProtocols(uint32_t profile, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumeratePMPorts(uint32_t controller, const char* profileGroup, uint32_t* count, uint32_t* tags);
RM_API uint32_t MAL_EnumeratePMPortFunctions(uint32_t profilePort, uint32_t* count, uint32_t* tags);

/* The instance number of the group `groupTag` among the instances of
 * `group` under `parent` into `instance`.
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) no instance of that group has the tag.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed. */
RM_API uint32_t MAL_TagToInstance(uint32_t parent, const char* group, uint32_t groupTag, uint32_t* instance);

#ifdef __cplusplus
}
#endif

#endif
