/* Driver and library information. */
#ifndef VRK_DRIVER_INFO_H
#define VRK_DRIVER_INFO_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

/* featureList bits. */
#ifndef RESET_SUPPORTED
#define RESET_SUPPORTED 0x20
#endif
#ifndef VOLATILE_SUPPORTED
#define VOLATILE_SUPPORTED 0x40
#endif
#define VRK_FEATURE_PERSIST_LINK_DOWN 0x400 /* the link held down on request */
#define VRK_FEATURE_EXT_SLI_CONFIG 0x1000 /* extended SLI_CONFIG mailboxes */
#define VRK_FEATURE_OAS 0x2000            /* optimized-access storage */

/* Driver information of one board (148 bytes). */
typedef struct VRK_DRV_INFO {
  uint8_t version;          /* the caller's; neither read nor changed */
  uint8_t recordTag;        /* 21 */
  uint8_t reserved1[2];     /* not written */
  uint8_t interfaceLevel[3]; /* 4, 0, 1 */
  uint8_t reserved2;        /* not written */
  char drvVersion[16];      /* first 16 bytes of the adapter's DriverVersion */
  char drvName[8];          /* first 8 bytes of the adapter's DriverName */
  uint8_t driverBytes[16];  /* the driver's, copied unchanged */
  uint8_t driverBytes2[8];  /* the driver's, copied unchanged */
  uint32_t reserved3[6];    /* 0 */
  uint32_t portFcId;
  uint8_t portWwn[8];
  uint8_t nodeWwn[8];
  char hostName[32];        /* gethostname, at most 32 bytes */
  uint32_t reserved4;       /* 0 */
  uint32_t sliMode;         /* 4 and above: SLI-4 */
  uint32_t featureList;
  uint32_t featureList2;    /* a further feature word of the driver's */
} VRK_DRV_INFO;

/* The library's registration signature as CallVer reports it (72 bytes). */
typedef struct VRK_SIGNATURE_INFO {
  uint32_t version;         /* 0x02000101 */
  char name[32];            /* "brfc-mgmt" */
  char vendor[32];          /* "CRV" */
  uint32_t callbackCount;   /* 78 */
} VRK_SIGNATURE_INFO;

/* Fills `info` from the driver information, the adapter and port
 * attributes and the extended SLI_CONFIG probe (a failing probe only leaves
 * bit 0x1000 clear).
 *
 * Return:
 *   VRK_SUCCESS (0)           the record filled
 *   VRK_DRVINFO_FAILED (2)    the driver information or either attribute
 *                             query failed (the record untouched)
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null record
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_GetDrvInfo(int board, VRK_DRV_INFO *info);

/* The board's SLI mode, read afresh through VRK_GetDrvInfo; *mode is set
 * only on success.
 *
 * Return:
 *   VRK_SUCCESS (0)           *mode set
 *   VRK_DRVINFO_FAILED (2)    the driver information or an attribute query
 *                             failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int get_sli_mode(int board, uint32_t *mode);

/* The adapter type word (the PCI device id). *type is cleared first.
 *
 * Return:
 *   VRK_SUCCESS (0)           *type set
 *   VRK_ERR_FAILED (1)        the invocation failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null output
 *   VRK_ERR_NO_MEMORY (12)
 *   the driver's status as it stands when it is nonzero (0xBAD00xx)
 */
VRK_API int get_hba_type(int board, uint32_t *type);

/* The library interface revision: 4 and 0.
 *
 * Return:
 *   VRK_SUCCESS (0)
 *   VRK_ERR_BAD_ARGUMENT (3)  a null output
 */
VRK_API int GetVrkRev(uint32_t *major, uint32_t *minor);

/* The driver's 6276-byte module information into `info`.
 *
 * Return:
 *   VRK_SUCCESS (0)           the record copied
 *   VRK_ERR_BAD_ARGUMENT (3)  a null buffer (nothing sent)
 *   the invocation's own result when nonzero, else the driver's status as it
 *   stands (0xBAD00xx)
 */
VRK_API int ModInfo(void *info);

/* Fills `library` with the library's signature values, then the driver's
 * 72-byte version record into `driverVersion`.
 *
 * Return:
 *   VRK_SUCCESS (0)           both filled
 *   VRK_ERR_BAD_ARGUMENT (3)  a null buffer (nothing filled or sent)
 *   the invocation's own result when nonzero, else the driver's status as it
 *   stands (0xBAD00xx)
 */
VRK_API int CallVer(void *driverVersion, VRK_SIGNATURE_INFO *library);

/* Writes the library version "11.2.156.19" into `text`, which must hold 31
 * bytes (at most 30 characters and the terminating zero are written);
 * nothing is written when text is null.
 *
 * Return:
 *   the length of the full text (11)
 */
VRK_API int VRK_GetLibVer(char *text);

/* Reads the board's PCI location (segment, bus, device and function) into
 * the caller's 48-byte buffer, as the driver lays it out.
 *
 * Return:
 *   VRK_SUCCESS (0)           the location copied
 *   VRK_ERR_FAILED (1)        the driver call failed (no error line)
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null buffer
 */
VRK_API int VRK_GetPCIIds(int board, void *location);

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VRK_DRV_INFO) == 148);
static_assert(offsetof(VRK_DRV_INFO, interfaceLevel) == 4);
static_assert(offsetof(VRK_DRV_INFO, drvVersion) == 8);
static_assert(offsetof(VRK_DRV_INFO, drvName) == 24);
static_assert(offsetof(VRK_DRV_INFO, driverBytes) == 32);
static_assert(offsetof(VRK_DRV_INFO, portFcId) == 80);
static_assert(offsetof(VRK_DRV_INFO, hostName) == 100);
static_assert(offsetof(VRK_DRV_INFO, sliMode) == 136);
static_assert(sizeof(VRK_SIGNATURE_INFO) == 72);
static_assert(offsetof(VRK_SIGNATURE_INFO, callbackCount) == 68);
#endif

#endif
