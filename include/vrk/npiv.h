/*
 * NPIV virtual ports: readiness, resources, the virtual-port list and
 * attributes, and the remote nodes a physical or virtual port sees; plus
 * the entry points for creating and deleting virtual ports, target mapping
 * by port name and DH-CHAP authentication, which this library does not
 * support.
 *
 * Lists carry a u32 count: the caller's capacity on entry, the total on
 * return.
 */
#ifndef VRK_NPIV_H
#define VRK_NPIV_H

#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>
#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

#define VRK_MAX_VPORTS 4096
#define VRK_MAX_NPIV_NODES 512

/* Virtual-port resources (16 bytes, the driver's). */
typedef struct VRK_VPORT_RESOURCES {
  uint32_t word[4];
} VRK_VPORT_RESOURCES;

/* One virtual port of the list (20 bytes, copied as the driver gives it). */
typedef struct VRK_VPORT_ENTRY {
  uint8_t name1[8];
  uint8_t name2[8];
  uint32_t word;
} VRK_VPORT_ENTRY;

typedef struct VRK_VPORT_LIST {
  uint32_t count;
  VRK_VPORT_ENTRY entry[1]; /* `count` entries in the caller's buffer */
} VRK_VPORT_LIST;

/* Virtual-port attributes (340 bytes, the driver's). */
typedef struct VRK_VPORT_ATTRIBUTES {
  uint8_t bytes[340];
} VRK_VPORT_ATTRIBUTES;

/* One remote node (308 bytes). */
typedef struct VRK_NPIV_NODE {
  uint32_t word0;
  HBA_SCSIID scsiId;
  uint32_t fcId;
  uint8_t nodeWwn[8];
  uint8_t portWwn[8];
  uint8_t fcpLun[8];
  uint32_t flags;
  uint32_t reserved; /* not copied */
} VRK_NPIV_NODE;

typedef struct VRK_NPIV_NODE_LIST {
  uint32_t count;
  VRK_NPIV_NODE node[1]; /* `count` entries in the caller's buffer */
} VRK_NPIV_NODE_LIST;

/* The port's NPIV ready check-list bits.
 *
 * Return:
 *   VRK_SUCCESS (0)           *bits set
 *   VRK_ERR_FAILED (1)        the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null output
 */
VRK_API int VRK_NPIVReadyTest(int board, uint32_t *bits);

/* Fills the caller's resource record.
 *
 * Return:
 *   VRK_SUCCESS (0)           the record filled
 *   VRK_ERR_FAILED (1)        the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null record
 */
VRK_API int VRK_VPGetResource(int board, VRK_VPORT_RESOURCES *resources);

/* The virtual ports, at most list->count entries.
 *
 * Return:
 *   VRK_SUCCESS (0)           count the driver's total, the entries that fit
 *                             copied
 *   VRK_ERR_FAILED (1)        the driver call failed (the record unchanged)
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null list
 *   VRK_ERR_TOO_SMALL (7)     the driver's list does not fit (count
 *                             unchanged)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_VPGetList(int board, VRK_VPORT_LIST *list);

/* One virtual port's attributes.
 *
 * Return:
 *   VRK_SUCCESS (0)            the record filled
 *   VRK_ERR_FAILED (1)         another failure
 *   VRK_ERR_BAD_ARGUMENT (3)   a bad board index or a null argument
 *   VRK_NPIV_UNKNOWN_PORT (5)  a port name the driver does not know
 */
VRK_API int VRK_VPGetAttrib(int board, const HBA_WWN *portName, VRK_VPORT_ATTRIBUTES *attributes);

/* The remote nodes the port `portName` sees, at most nodes->count entries;
 * count always becomes the driver's total.
 *
 * Return:
 *   VRK_SUCCESS (0)            the entries that fit copied
 *   VRK_ERR_FAILED (1)         another failure
 *   VRK_ERR_NOT_SUPPORTED (2)  the driver refuses the query (0xBAD0020)
 *   VRK_ERR_BAD_ARGUMENT (3)   a bad board index or a null argument
 *   VRK_ERR_TOO_SMALL (7)      the list is too small for the driver's nodes
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_GetAllNodeInfoByWWN(int board, const HBA_WWN *portName, VRK_NPIV_NODE_LIST *nodes);

/* Not supported: none sends anything or touches its arguments.
 *
 * Return (each):
 *   VRK_ERR_NOT_SUPPORTED (2)
 */
VRK_API int VRK_VPCreate(int board, void *request);
VRK_API int VRK_VPDelete(int board, const uint8_t *vport);
VRK_API int VRK_VPDeleteV2(uint32_t board, const uint8_t *vport, uint32_t option, uint32_t flags);
VRK_API int VRK_GetFcpTargetMappingByWWN(int board, const HBA_WWN *portName, void *mapping);
VRK_API int VRK_GetAuthConfig(int board, void *configuration);
VRK_API int VRK_SetAuthConfig(int board, const void *configuration, const void *password);
VRK_API int VRK_DeleteAuthConfig(int board, HBA_WWN local, HBA_WWN remote, const void *password);
VRK_API int VRK_GetAuthPassword(int board, void *password);
VRK_API int VRK_SetAuthPassword(int board, const void *password);
VRK_API int VRK_InitiateAuthentication(int board, HBA_WWN local, HBA_WWN remote);
VRK_API int VRK_EnableAuthentication(int board);
VRK_API int VRK_DisableAuthentication(int board);
VRK_API int VRK_GetAuthStatus(int board, void *status);
VRK_API int VRK_GetAuthConfigList(int board, HBA_WWN local, void *list);

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VRK_VPORT_RESOURCES) == 16);
static_assert(sizeof(VRK_VPORT_ENTRY) == 20);
static_assert(offsetof(VRK_VPORT_LIST, entry) == 4);
static_assert(sizeof(VRK_VPORT_ATTRIBUTES) == 340);
static_assert(sizeof(HBA_SCSIID) == 268);
static_assert(sizeof(VRK_NPIV_NODE) == 308);
static_assert(offsetof(VRK_NPIV_NODE, scsiId) == 4);
static_assert(offsetof(VRK_NPIV_NODE, fcId) == 272);
static_assert(offsetof(VRK_NPIV_NODE, nodeWwn) == 276);
static_assert(offsetof(VRK_NPIV_NODE, portWwn) == 284);
static_assert(offsetof(VRK_NPIV_NODE, fcpLun) == 292);
static_assert(offsetof(VRK_NPIV_NODE, flags) == 300);
static_assert(offsetof(VRK_NPIV_NODE_LIST, node) == 4);
#endif

#endif
