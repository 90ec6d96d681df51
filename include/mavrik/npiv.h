/*
 * NPIV virtual ports of libmavrik: the virtual ports of a physical port,
 * the targets one of them sees, its attributes, deletion, the generator of
 * virtual names kept in config region 18 of the adapter's flash, and the
 * driver's readiness check. Creation is not offered.
 *
 * Every operation but VPAutoGenRegionInitialize, SwapWWN and IsMounted
 * names the physical port by its port name; the operations on one virtual
 * port name it by its port name as well. No operation takes a lock: two
 * callers of VPAutoGenGetNext receive the same names. No operation changes
 * the caller's buffers before its port and buffer checks have passed.
 *
 * Which of the two names of a list entry or an attribute record is the port
 * name, and what the other driver bytes hold, is the driver's: the records
 * below fix only their positions.
 */
#ifndef MAVRIK_NPIV_H
#define MAVRIK_NPIV_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One virtual port of a VPortList (24 bytes). */
typedef struct VPortListEntry {
  uint8_t wwn1[8];   /* driver entry bytes 0-7 */
  uint8_t wwn2[8];   /* driver entry bytes 8-15 */
  uint32_t value;    /* driver entry bytes 16-19 */
  uint32_t reserved; /* 0 */
} VPortListEntry;

/* count: on entry the entries the caller's buffer holds, on return the
 * driver's number of virtual ports. */
typedef struct VPortList {
  uint32_t count;
  VPortListEntry entry[1]; /* `count` entries in the caller's buffer */
} VPortList;

/* The attributes of one virtual port (312 bytes), in three versions chosen
 * by its first byte: version 1 covers bytes 0-295, versions 2 and 3 bytes
 * 0-311. Each field holds the driver record's bytes named. */
typedef struct VPortAttributes {
  uint8_t version;        /* 1, 2 or 3 on entry; the driver record's on return */
  uint8_t bytes1[3];      /* driver bytes 1-3 */
  uint8_t wwn1[8];        /* driver bytes 4-11 */
  uint8_t wwn2[8];        /* driver bytes 12-19 */
  uint8_t bytes20[256];   /* driver bytes 20-275 */
  uint8_t unused276[4];   /* not written */
  uint8_t bytes280[4];    /* driver bytes 280-283 */
  uint8_t byte284;        /* driver byte 284 */
  uint8_t byte285;        /* driver byte 285 */
  uint8_t byte286;        /* version 3: driver byte 286 */
  uint8_t byte287;        /* driver byte 287 */
  uint8_t bytes288[8];    /* driver bytes 288-295 */
  uint8_t unused296[4];   /* version 2 and 3: not written */
  uint8_t bytes300[8];    /* version 2 and 3: driver bytes 296-303 */
  uint8_t bytes308[4];    /* version 2 and 3: driver bytes 304-307 */
} VPortAttributes;

/* The FCP target mapping VPListTargets fills, with its 64-bit fields
 * aligned to 8 on every host: a u32 entry count (on entry the entries the
 * buffer holds), 4 bytes not written, then entries of 304 bytes from 8. */
#define RM_VPORT_TARGETS_HEAD 8
#define RM_VPORT_TARGET_BYTES 304
#define RM_VPORT_TARGET_OS_DEVICE 0   /* char[256], terminated */
#define RM_VPORT_TARGET_BUS 256       /* u32 */
#define RM_VPORT_TARGET_TARGET 260    /* u32 */
#define RM_VPORT_TARGET_OS_LUN 264    /* u32 */
#define RM_VPORT_TARGET_FC_ID 272     /* u32 */
#define RM_VPORT_TARGET_NODE_WWN 276  /* 8 bytes */
#define RM_VPORT_TARGET_PORT_WWN 284  /* 8 bytes */
#define RM_VPORT_TARGET_FCP_LUN 296   /* u64 */

/*
 * The virtual ports of `port`. When the driver has more than the caller's
 * count, only as many as the buffer holds are filled.
 *
 * Return:
 *   RM_STATUS_OK (0)                        list->count entries filled.
 *   RM_STATUS_ERROR (1)                     a driver failure.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)      an unknown port; driver status 3.
 *   RM_STATUS_ERROR_MORE_DATA (7)           more virtual ports than the
 *                                           buffer holds: count the driver's.
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9) a port in target mode.
 *   RM_STATUS_ERROR_NO_MEMORY (35)          no work buffer.
 *   RM_STATUS_ERROR_HBA_NO_VPORTS (128)     driver status 2.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)       list is null.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  no virtual ports here.
 */
RM_API uint32_t VPList(HBA_NAME port, VPortList* list);

/*
 * The FCP targets virtual port `vport` of `port` sees (RM_VPORT_TARGET_*
 * layout), the fabric's own addresses 0xFFFFFE and 0xFFFFFC and entries the
 * driver flags with bit 3 left out.
 *
 * Return:
 *   RM_STATUS_OK (0)                        count the entries kept.
 *   RM_STATUS_ERROR_MORE_DATA (7)           more nodes than the count: the
 *                                           kept ones of the first count
 *                                           written (none when the driver
 *                                           gave none), count the driver's.
 *   1, 3, 9, 35, 128, 186, 251              as VPList.
 */
RM_API uint32_t VPListTargets(HBA_NAME port, HBA_NAME vport, void* targets);

/*
 * The attributes of virtual port `vport`.
 *
 * Return:
 *   RM_STATUS_OK (0)                        the record filled for its
 *                                           version.
 *   RM_STATUS_ERROR_VPORT_WWPN_UNAVAILABLE (126)  a virtual port the driver
 *                                           does not know.
 *   RM_STATUS_ERROR_BAD_VPORT_VERSION (129) a version other than 1, 2, 3
 *                                           (the driver not asked).
 *   1, 3, 128, 186, 251                     as VPList.
 */
RM_API uint32_t VPGetAttributes(HBA_NAME port, HBA_NAME vport, VPortAttributes* attributes);

/*
 * Refuse: the pointers are not read.
 *
 * Return:
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9)  a port in target mode.
 *   RM_STATUS_ERROR_HBA_NO_VPORTS (128)      otherwise.
 */
RM_API uint32_t VPCreate(HBA_NAME port, void* a, void* b);
RM_API uint32_t VPAutoGenCreate(HBA_NAME port, void* a, void* b);

/*
 * Deletes virtual port `vport` through the driver interface, which does
 * not support it.
 *
 * Return:
 *   RM_STATUS_OK (0)                        deleted.
 *   RM_STATUS_ERROR_VPORT_THIRD_PARTY (99)  driver status 15.
 *   RM_STATUS_ERROR_VPORT_WWPN_UNAVAILABLE (126)  driver status 4, 5, 6.
 *   RM_STATUS_ERROR_HBA_NO_VPORTS (128)     driver status 2 (always here).
 *   RM_STATUS_ERROR_INVALID_ACCESS_KEY (211)  driver status 10.
 *   RM_STATUS_ERROR_VPORT_LINK_DOWN (212)   driver status 7.
 *   1, 3, 9, 251                            as VPList.
 */
RM_API uint32_t VPDelete(HBA_NAME port, HBA_NAME vport);

/*
 * The next generated port name and node name (8 bytes each) from the
 * record of config region 18, created from the adapter's factory node name
 * when the region was never written: the port name is the record's base
 * with byte 1 replaced by the low byte of its next index. The record is
 * not advanced.
 *
 * Return:
 *   RM_STATUS_OK (0)                          both names stored.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)        an unknown port.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)         wwpn or wwnn is null.
 *   RM_STATUS_ERROR_AUTOGEN_REGION_READ (232) the record cannot be read.
 *   RM_STATUS_ERROR_AUTOGEN_VPORT_MAX (234)   the next index is above 255.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  no virtual ports here.
 */
RM_API uint32_t VPAutoGenGetNext(HBA_NAME port, uint8_t* wwpn, uint8_t* wwnn);

/*
 * Writes a new name generator record for board number `board`: both names
 * the factory node name, next index 1.
 *
 * Return:
 *   RM_STATUS_OK (0)                           written.
 *   RM_STATUS_ERROR_AUTOGEN_REGION_READ (232)  the factory names unreadable.
 *   RM_STATUS_ERROR_AUTOGEN_REGION_WRITE (233) the region write failed.
 */
RM_API uint32_t VPAutoGenRegionInitialize(uint32_t board);

/*
 * The driver's NPIV ready check-list word into *checklist; *status 2 when
 * its bit 2 (value 4) is set, else 0. A failed driver call answers 1,
 * leaves the check-list word as it was and sets no ready bit (*status 0).
 *
 * Return:
 *   RM_STATUS_OK (0)                        both words stored.
 *   RM_STATUS_ERROR (1)                     the driver call failed.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)      an unknown port.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)       checklist or status is null.
 */
RM_API uint32_t VPReadyStatus(HBA_NAME port, uint32_t* checklist, uint32_t* status);

/* Reverses the bytes of each 4-byte half of an 8-byte name in place (its
 * own inverse); nothing for a null pointer. */
RM_API void SwapWWN(uint8_t* wwn);

/* Return: 0, always. */
RM_API uint32_t IsMounted(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VPortListEntry) == 24);
static_assert(offsetof(VPortList, entry) == 4);
static_assert(sizeof(VPortAttributes) == 312);
static_assert(offsetof(VPortAttributes, wwn1) == 4 && offsetof(VPortAttributes, wwn2) == 12);
static_assert(offsetof(VPortAttributes, bytes20) == 20 && offsetof(VPortAttributes, bytes280) == 280);
static_assert(offsetof(VPortAttributes, byte286) == 286 && offsetof(VPortAttributes, bytes288) == 288);
static_assert(offsetof(VPortAttributes, bytes300) == 300 && offsetof(VPortAttributes, bytes308) == 308);
static_assert(RM_VPORT_TARGET_FCP_LUN + 8 == RM_VPORT_TARGET_BYTES);
#endif

#endif
