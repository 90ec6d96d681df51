/*
 * Results of libvrk's functions.
 *
 * Most functions return a small int, 0 for success, from the shared
 * vocabulary below. Where a family of functions gives one of these numbers a
 * meaning of its own (3 is the driver's busy answer for the loopback test, 2
 * the end of a mailbox retry loop), the family has its own names for them,
 * further down. The functions in the HBA API's shape answer with the HBA
 * API's HBA_STATUS_* numbers (hbaapi.h) and VRK_ERR_NO_MEMORY. Each
 * function's comment lists, one per line, every result it gives.
 */
#ifndef VRK_VRK_STATUS_H
#define VRK_VRK_STATUS_H

/* Shared results. */
#define VRK_SUCCESS 0
#define VRK_ERR_FAILED 1        /* the driver call failed, or the board's SLI mode could not be read */
#define VRK_ERR_NOT_SUPPORTED 2 /* not supported on this board, or not at all */
#define VRK_ERR_BAD_ARGUMENT 3  /* a board index outside the enumeration, a null pointer, a bad value */
#define VRK_ERR_BAD_TYPE 4      /* a bad type, or the wrong SLI mode for the road asked */
#define VRK_ERR_TOO_SMALL 7     /* the caller's buffer is too small (the length needed is returned) */
#define VRK_ERR_NO_MEMORY 12    /* a work buffer could not be allocated */
#define VRK_ERR_REFUSED 22      /* a register, memory or PCI access refused by the driver */

/* Functions that return a count (boards, entries) return it, and this when
 * they fail. */
#define VRK_NO_ENTRIES 0

/* getDrvBrdNum for a board index outside the last enumeration. */
#define VRK_NO_INSTANCE 0xFFFFFFFFu

/* Driver information (VRK_GetDrvInfo, get_sli_mode). */
#define VRK_DRVINFO_FAILED 2 /* the driver information or an attribute query failed */

/* Mailbox commands. */
#define VRK_MBOX_REFUSED 3      /* the driver refused the command (mbxStatus 0xFC), or the board is of the other SLI family */
#define VRK_MBOX_RETRIES_OVER 2 /* failed, or busy after the last try */

/* Board states: what SetBrdEnv and VRK_SetDumpEnv return and vrk_state
 * holds; SetBrdEnv's 0 is its failure. */
#define VRK_ENV_FAILED 0
#define VRK_STATE_NORMAL 1
#define VRK_STATE_OFFLINE 2      /* also a board the driver reports out of its normal state */
#define VRK_STATE_DUMP 4         /* VRK_SetDumpEnv: the dump was induced */
#define VRK_STATE_DUMP_OFFLINE 5

/* Configuration-region reads (VRK_IssueDumpMBox and the SLI-2/3 reader):
 * the firmware's dump statuses, and a null buffer. */
#define VRK_REGION_STATUS_FFFD 4
#define VRK_REGION_STATUS_FFF7 5
#define VRK_REGION_STATUS_FFF6 6
#define VRK_REGION_NO_BUFFER 4
/* valid_region's size for a region the library does not know. */
#define VRK_REGION_UNKNOWN 0u
/* Region 22 read, but not 512 bytes beginning "RG22" (65534). */
#define VRK_REGION22_BAD_FORM 0xFFFE

/* OAS LUN rules (VRK_SetOASLun, VRK_SetOASLunV2, VRK_GetOASLunList). */
#define VRK_OAS_DRIVER_TOO_OLD 4     /* the driver's OAS version takes no priority rules */
#define VRK_OAS_NO_TARGET 5          /* driver status 0xBAD0010 */
#define VRK_OAS_NO_INITIATOR 15      /* driver status 0xBAD000F */
#define VRK_OAS_NO_MEMORY 16         /* no memory, or driver status 0xBAD0006 */
#define VRK_OAS_NODES_UNREADABLE 17  /* the rule sent; the local port's remote ports unreadable */
#define VRK_OAS_TARGET_NOT_SEEN 18   /* the rule sent; the target is not among the remote ports */
#define VRK_OAS_PORT_REFUSED 32      /* driver status 0xBAD0020, or the version query refused */
#define VRK_OAS_NOT_ALLOWED 33       /* driver status 0xBAD0030 */
#define VRK_OAS_RULE_REFUSED 34      /* driver status 0xBAD002B or 0xBAD002C */

/* The driver's dump-region descriptor (VRK_GetDriverDumpRegion). */
#define VRK_DUMP_REGION_NO_RESOURCES 3 /* driver status 0xBAD0014 */
#define VRK_DUMP_REGION_NOT_FOUND 4    /* driver status 0xBAD0003 */

/* Loopback. */
#define VRK_LOOPBACK_PORT_STATE 2     /* the port cannot loop in its present state (0xBAD0021) */
#define VRK_LOOPBACK_BUSY 3           /* driver status 0xBAD0039 */
#define VRK_LOOPBACK_BAD_DESCRIPTOR 4 /* nothing sent */
#define VRK_LOOPBACK_BAD_PARAMETER 6  /* driver status 0xBAD000A */

/* Vital product data (GetVPDInfo). */
#define VRK_VPD_NONE 1   /* driver status 0xBAD0084 */
#define VRK_VPD_FAILED 3 /* any other failure */

/* Virtual ports. */
#define VRK_NPIV_UNKNOWN_PORT 5

/* CT requests (GetCTInfo): a byte count of 0 or more, or one of these. */
#define VRK_CT_NO_REPLY 0     /* driver status 0xBAD0021 */
#define VRK_CT_REFUSED (-1)   /* driver status 0xBAD005A */
#define VRK_CT_NO_MEMORY (-2) /* or driver status 0xBAD0014 */
#define VRK_CT_TOO_LARGE (-3) /* a request above 245760 bytes, or driver status 0xBAD005D */
#define VRK_CT_FAILED (-4)    /* not a well-known address, bad arguments, another driver failure */

/* The management command and response pair. */
#define VRK_MGMT_RSP_PORT_STATE 250 /* SendMgmtResponse: driver status 0xBAD0021 */
#define VRK_MGMT_FAILED 252         /* bad arguments, or a driver failure not named here */
#define VRK_MGMT_REFUSED 253        /* driver status 0xBAD005A */
#define VRK_MGMT_PORT_STATE 254     /* SendMgmtCommand: driver status 0xBAD0021 */
#define VRK_MGMT_TOO_SMALL 255      /* driver status 0xBAD005D, or a reply longer than the caller's buffer */

/* Virtual-machine priority tagging (vrk/priority_tagging.h), beside the
 * shared results 0, 1, 2, 3, 4, 7 and 12. */
#define VRK_TAG_NO_FABRIC_LIST 8  /* the fabric has allocated no priorities */
#define VRK_TAG_NOT_READY 9       /* the driver's table is not ready */
#define VRK_TAG_DISABLED 10       /* priority tagging is off in the driver */
#define VRK_TAG_UPDATE_REFUSED 11 /* the driver refused an update entry */

#endif
