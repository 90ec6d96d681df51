/*
 * FCP priority: the driver gives FCP traffic priorities by a list of match
 * rules, switched on and off by a global flag; and the logical (QoS) link
 * speed of an SLI-4 port.
 *
 * Before a list is sent, the library orders it from the most to the least
 * specific rule: rules without a wildcard first, then those whose first
 * wildcard (a match field of eight 0xFF bytes) is field 4, 3, 2 and last 1.
 * Within one group the rules come in the reverse of their order in the
 * caller's list.
 */
#ifndef VRK_FCP_PRIORITY_H
#define VRK_FCP_PRIORITY_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

/* Rules the driver's list holds, and the capacity a read may ask. */
#define VRK_FCP_PRIORITY_MAX_RULES 998
#define VRK_FCP_PRIORITY_MAX_CAPACITY 1000
/* VRK_GetQoSLinkSpeed's speed when the driver reports none: no limit. */
#define VRK_QOS_SPEED_NO_LIMIT 0xFFFF

/* One rule (36 bytes): four match fields, then a value the library passes
 * on unchanged. */
typedef struct VRK_FCP_PRIORITY_ENTRY {
  uint8_t match[4][8]; /* match fields 1 to 4 */
  uint32_t value;
} VRK_FCP_PRIORITY_ENTRY;

typedef struct VRK_FCP_PRIORITY_LIST {
  uint32_t count; /* the rules; a read's capacity on entry */
  VRK_FCP_PRIORITY_ENTRY entry[1]; /* `count` entries in the caller's buffer */
} VRK_FCP_PRIORITY_LIST;

/* Sets the driver's global FCP priority flag.
 *
 * Return:
 *   VRK_SUCCESS (0)
 *   VRK_ERR_FAILED (1)        the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index (nothing sent)
 */
VRK_API int VRK_QoSSetGlobalFlag(int board, uint32_t flag);

/* The driver's global FCP priority flag.
 *
 * Return:
 *   VRK_SUCCESS (0)           *flag set
 *   VRK_ERR_FAILED (1)        the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null flag (nothing
 *                             sent)
 */
VRK_API int VRK_QoSGetGlobalFlag(int board, uint32_t *flag);

/* The driver's rule list, at most list->count rules (and at most 998)
 * copied; count becomes the driver's number of rules.
 *
 * Return:
 *   VRK_SUCCESS (0)           the rules copied
 *   VRK_ERR_FAILED (1)        a capacity above 1000 (nothing sent), or the
 *                             driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null list (nothing
 *                             sent)
 *   VRK_ERR_TOO_SMALL (7)     the driver holds more rules than the capacity
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_QoSGetConfig(int board, VRK_FCP_PRIORITY_LIST *list);

/* Orders the caller's list in place (see the top), then sends it.
 *
 * Return:
 *   VRK_SUCCESS (0)           sent
 *   VRK_ERR_FAILED (1)        more than 998 rules (the list neither ordered
 *                             nor sent), no memory while ordering (the list
 *                             unchanged), or the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null list (nothing
 *                             sent)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_QoSSetConfig(int board, VRK_FCP_PRIORITY_LIST *list);

/* SLI-4 boards: the logical link speed in units of 10 Mbit/s, or
 * VRK_QOS_SPEED_NO_LIMIT when the driver reports 0.
 *
 * Return:
 *   VRK_SUCCESS (0)            *speed set
 *   VRK_ERR_FAILED (1)         the SLI mode unreadable (a board outside the
 *                              enumeration included), or the driver call
 *                              failed
 *   VRK_ERR_NOT_SUPPORTED (2)  a board below SLI-4
 *   VRK_ERR_BAD_ARGUMENT (3)   a null speed (nothing sent)
 */
VRK_API int VRK_GetQoSLinkSpeed(int board, uint16_t *speed);

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VRK_FCP_PRIORITY_ENTRY) == 36);
static_assert(offsetof(VRK_FCP_PRIORITY_ENTRY, value) == 32);
static_assert(offsetof(VRK_FCP_PRIORITY_LIST, entry) == 4);
#endif

#endif
