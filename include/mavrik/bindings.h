/*
 * Persistent bindings of libmavrik: the binding and node lists exchanged
 * with front ends, and the byte-order conversion of their entries.
 */
#ifndef MAVRIK_BINDINGS_H
#define MAVRIK_BINDINGS_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Binding kinds of FcpBindingEntry.Type (node lists also give 0 by D_ID
 * and 8 for a node listed without SCSI id). */
#define RM_BIND_BY_DID 0x01
#define RM_BIND_BY_WWPN 0x02
#define RM_BIND_BY_WWNN 0x04
#define RM_BIND_BY_ALPA 0x20

/* Binding-support bits. */
#define RM_BINDING_SUPPORT_DID 0x0001
#define RM_BINDING_SUPPORT_WWPN 0x0002
#define RM_BINDING_SUPPORT_WWNN 0x0004
#define RM_BINDING_SUPPORT_AUTOMAP 0x1000
#define RM_BINDING_SUPPORT_ALPA 0x4000

/* One binding or node: 568 bytes, the 64-bit FCP LUN on an 8-byte offset
 * (the padding is explicit, so the layout is the same on every host). */
typedef struct FcpBindingEntry {
  uint32_t Type;
  char OSDeviceName[256];
  uint32_t pathID;
  uint32_t targetID;
  uint32_t lun;
  uint32_t d_id;
  uint8_t wwnn[8];
  uint8_t wwpn[8];
  uint32_t padding1;
  uint8_t fcpLun[8];
  char LUID[256];
  uint32_t nodeState; /* node lists: node-state bits; binding lists: the entry's status */
  uint32_t padding2;
} FcpBindingEntry;

/* `count` entries in (the room), the entries that exist out. */
typedef struct FcpBindingList {
  uint32_t count;
  uint32_t padding;
  FcpBindingEntry entry[1];
} FcpBindingList;

/* The range of SCSI ids a binding may use: the lowest and highest bus id,
 * the lowest and highest target id, three zero words. */
typedef struct BindingRange {
  uint32_t word[7];
} BindingRange;

/*
 * Copies length / 568 whole entries from `source` to `destination`, each
 * 32-bit field and the FCP LUN in the other byte order on a little-endian
 * host (gHostEndian 0); names and texts as they are.
 *
 * Return:
 *   1  always.
 */
RM_API uint32_t SwapBindingData(FcpBindingEntry *destination, const FcpBindingEntry *source, uint32_t length);

#ifdef __cplusplus
}
static_assert(sizeof(FcpBindingEntry) == 568 && offsetof(FcpBindingEntry, wwnn) == 276 &&
              offsetof(FcpBindingEntry, fcpLun) == 296 && offsetof(FcpBindingEntry, LUID) == 304 &&
              offsetof(FcpBindingEntry, nodeState) == 560);
static_assert(offsetof(FcpBindingList, entry) == 8);
#endif

#endif
