/*
 * Optimized-access-storage (OAS) rules: I/O from one local port to one LUN
 * behind one target port takes the optimized path, optionally with a
 * priority. The driver keeps the rules; the library sets or clears one at a
 * time and reads back the rules of a (local port, target port) pair.
 *
 * After a rule is set or cleared, the library checks that the target is
 * among the local port's remote ports (up to 64 of them); the rule stays
 * with the driver whatever that check finds.
 */
#ifndef VRK_OAS_H
#define VRK_OAS_H

#include <stdint.h>

#include "vrk/types.h"
#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

/* Rules the driver's list holds at most. */
#define VRK_OAS_MAX_RULES 256
/* The state of a rule: set or cleared. */
#define VRK_OAS_RULE_CLEAR 0
#define VRK_OAS_RULE_SET 1
/* Priorities of a priority rule: 0 to 127. */
#define VRK_OAS_MAX_PRIORITY 127

/* A rule with a priority (16 bytes, the LUN 8-byte aligned). */
typedef struct VRK_OAS_PRIORITY_RULE {
  uint8_t reserved;
  uint8_t state;       /* 1 set, 0 clear */
  uint8_t priority;    /* 0 to 127 */
  uint8_t reserved2[5];
  uint64_t lun;
} VRK_OAS_PRIORITY_RULE;

/* One rule of the list (36 bytes, the 64-bit values 4-byte aligned as on
 * the 32-bit host). */
typedef struct __attribute__((packed, aligned(4))) VRK_OAS_LUN_ENTRY {
  uint64_t lun;       /* level k of the 8-byte LUN in bits 16k to 16k+15 */
  uint64_t lunBE;     /* the 8 LUN bytes read as one big-endian number */
  uint8_t flag1;      /* bit 1 of the driver's flags */
  uint8_t flag0;      /* bit 0 of the driver's flags: the rule is on */
  uint8_t priority;
  uint8_t reserved;   /* not touched */
  uint8_t portNames[16]; /* the rule's local and target port names */
} VRK_OAS_LUN_ENTRY;

typedef struct VRK_OAS_LUN_LIST {
  uint32_t count;             /* in: the entries the record holds; out: the driver's rules */
  VRK_OAS_LUN_ENTRY entry[1]; /* `count` entries in the caller's buffer */
} VRK_OAS_LUN_LIST;

/* Sets (state 1) or clears (state 0) the rule for `lun` from localPort to
 * targetPort; option is not used.
 *
 * Return:
 *   VRK_SUCCESS (0)                 the rule sent and the target is a remote
 *                                   port of localPort
 *   VRK_ERR_FAILED (1)              a state other than 0 and 1, a bad board
 *                                   index or a null name (nothing sent), a
 *                                   failed invocation, or a driver status not
 *                                   named here
 *   VRK_OAS_NO_MEMORY (16)          no memory, or driver status 0xBAD0006
 *   VRK_OAS_NODES_UNREADABLE (17)   the rule sent; the remote ports unreadable
 *   VRK_OAS_TARGET_NOT_SEEN (18)    the rule sent; the target not among them
 *   VRK_OAS_PORT_REFUSED (32)       driver status 0xBAD0020, or the version
 *                                   query refused (nothing sent)
 *   VRK_OAS_NOT_ALLOWED (33)        driver status 0xBAD0030
 *   VRK_OAS_RULE_REFUSED (34)       driver status 0xBAD002B or 0xBAD002C
 */
VRK_API int VRK_SetOASLun(int board, const HBA_NAME *localPort, const HBA_NAME *targetPort, uint64_t lun,
                          uint32_t option, uint8_t state);

/* As VRK_SetOASLun with the rule's state and priority; option is not used.
 *
 * Return:
 *   as VRK_SetOASLun, with
 *   VRK_ERR_FAILED (1)          also a null rule or a priority above 127
 *                               (after the version query; no rule sent)
 *   VRK_OAS_DRIVER_TOO_OLD (4)  the driver's OAS version is 0 or below (no
 *                               rule sent)
 */
VRK_API int VRK_SetOASLunV2(int board, const HBA_NAME *localPort, const HBA_NAME *targetPort, uint32_t option,
                            const VRK_OAS_PRIORITY_RULE *rule);

/* The driver's rules from localPort to targetPort, at most list->count of
 * them; count becomes the driver's number of rules. option is not used.
 *
 * Return:
 *   VRK_SUCCESS (0)            the rules copied
 *   VRK_ERR_FAILED (1)         a bad board index or a null name (nothing
 *                              sent), a failed invocation, or a driver status
 *                              not named here
 *   VRK_OAS_NO_TARGET (5)      driver status 0xBAD0010
 *   VRK_ERR_TOO_SMALL (7)      a null list (nothing sent), or more rules than
 *                              the list holds (those that fit copied); also an
 *                              invocation that failed with 7
 *   VRK_OAS_NO_INITIATOR (15)  driver status 0xBAD000F
 *   VRK_OAS_NO_MEMORY (16)
 *   VRK_OAS_PORT_REFUSED (32)  driver status 0xBAD0020
 *   VRK_OAS_NOT_ALLOWED (33)   driver status 0xBAD0030
 */
VRK_API int VRK_GetOASLunList(int board, const HBA_NAME *localPort, const HBA_NAME *targetPort, uint32_t option,
                              VRK_OAS_LUN_LIST *list);

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VRK_OAS_PRIORITY_RULE) == 16);
static_assert(offsetof(VRK_OAS_PRIORITY_RULE, state) == 1);
static_assert(offsetof(VRK_OAS_PRIORITY_RULE, priority) == 2);
static_assert(offsetof(VRK_OAS_PRIORITY_RULE, lun) == 8);
static_assert(sizeof(VRK_OAS_LUN_ENTRY) == 36);
static_assert(alignof(VRK_OAS_LUN_ENTRY) == 4);
static_assert(offsetof(VRK_OAS_LUN_ENTRY, lunBE) == 8);
static_assert(offsetof(VRK_OAS_LUN_ENTRY, flag1) == 16);
static_assert(offsetof(VRK_OAS_LUN_ENTRY, priority) == 18);
static_assert(offsetof(VRK_OAS_LUN_ENTRY, portNames) == 20);
static_assert(offsetof(VRK_OAS_LUN_LIST, entry) == 4);
#endif

#endif
