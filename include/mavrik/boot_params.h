/*
 * Boot-from-SAN parameters: one record per boot environment of a Fibre
 * Channel adapter (x86 boot BIOS, EFI driver, OpenBoot driver), filled from
 * and written into the adapter's config regions (mavrik/config_regions.h).
 *
 * Every record starts with a valid flag (1 when the environment's region
 * carried its signature) and then slots of four host-order words (value,
 * default, minimum, maximum) from offset 4, slot s at 4 + 16 * s. Only the
 * value travels to and from the regions; the init functions set the
 * limits. Marlowen boards report 0xFFFFFFFF in the link speed, slot 3 and
 * the AL_PA slot; a record whose AL_PA slot holds 0xFFFFFFFF is validated
 * without its AL_PA, link speed and slot 3.
 *
 * No lock is held across a Get or Set; GetSupportedLinkSpeedv2 holds the
 * port's short-task lock around its attribute query only.
 */
#ifndef MAVRIK_BOOT_PARAMS_H
#define MAVRIK_BOOT_PARAMS_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One slot: the value and the limits the init functions set. */
typedef struct BootParamEntry {
  uint32_t value;
  uint32_t defaultValue;
  uint32_t minimum;
  uint32_t maximum;
} BootParamEntry;

#define BOOT_X86_SLOTS 14
#define BOOT_EFI_SLOTS 12
#define BOOT_OB_SLOTS 9
#define BOOT_X86_DEVICES 8
#define BOOT_EFI_DEVICES 8

/* The AL_PA slot value that skips the AL_PA, speed and slot-3 checks. */
#define BOOT_PARAM_NOT_APPLICABLE 0xFFFFFFFFu

/* A boot device of the x86 record: device 0 the primary (region 8), 1-7
 * the alternates (region 9). */
typedef struct BootDeviceX86 {
  uint8_t portName[8]; /* plain order */
  uint32_t did;        /* 24 bits */
  uint32_t lun;        /* 0-255 */
} BootDeviceX86;

typedef struct BootParamsX86 {
  uint32_t valid;
  BootParamEntry slot[BOOT_X86_SLOTS]; /* 1 boot enable, 2 link speed, 8 AL_PA */
  BootDeviceX86 device[BOOT_X86_DEVICES];
} BootParamsX86;

/* A boot device of the EFI record (region 10 entry of the same index). */
typedef struct BootDeviceEFI {
  uint8_t portName[8]; /* plain order */
  uint32_t did;        /* 24 bits */
  uint32_t unused;
  uint8_t lun[8];      /* bytes 0 and 1 carried, 2-7 read as 0 */
} BootDeviceEFI;

typedef struct BootParamsEFI {
  uint32_t valid;
  BootParamEntry slot[BOOT_EFI_SLOTS]; /* 2 link speed, 7 AL_PA */
  uint32_t reserved;
  BootDeviceEFI device[BOOT_EFI_DEVICES];
} BootParamsEFI;

/* The OpenBoot record: one boot device after the slots. */
typedef struct BootParamsOB {
  uint32_t valid;
  BootParamEntry slot[BOOT_OB_SLOTS]; /* 2 link speed, 6 AL_PA */
  uint32_t reserved;
  uint8_t portName[8]; /* plain order */
  uint32_t did;        /* 24 bits */
  uint32_t byteValue;  /* region 8 byte 25 */
  uint8_t lun[8];
  uint32_t wordValue;  /* region 8 u16 at 11 */
  uint32_t reserved2;
} BootParamsOB;

/* The record kinds and modes of BFS_XfrBootParams. */
#define BOOT_PARAMS_KIND_X86 1
#define BOOT_PARAMS_KIND_EFI 2
#define BOOT_PARAMS_KIND_OB 3
#define BOOT_PARAMS_XFR_COPY 0
#define BOOT_PARAMS_XFR_SWAP 1

/*
 * Fill a record from the regions (x86: 0, 8, 9 and the wake-up
 * parameters; EFI: 0, 10, wake-up; OpenBoot: 8, wake-up); a region read
 * as not initialised (217) reads as zero bytes. A null record prints the
 * raw regions instead (XLRM_GetBootParams*Raw).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)             a negative board
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9)        a target-mode adapter
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)   the port answers the
 *                                                  boot-from-SAN feature 0
 *   a region read's failure other than 217 (mavrik/config_regions.h)
 */
RM_API uint32_t CRM_GetBootParamsX86(int32_t board, void* record);
RM_API uint32_t CRM_GetBootParamsEFI(int32_t board, void* record);
RM_API uint32_t CRM_GetBootParamsOB(int32_t board, void* record);

/*
 * Write a record into the regions: region 0 with the record's AL_PA (the
 * default NV parameters when region 0 reads 217 or 218), then x86 regions
 * 8 and 9, EFI region 10, OpenBoot region 8, then the boot BIOS switch of
 * slot 0 (x86: not on Ferrant boards). The first failure ends it; regions
 * written stay written. A null record writes default regions
 * (XLRM_SetBootParams*Init). The record is not validated here (the
 * LRM_SetBootParams* entry points do that first).
 *
 * Return: 0, 3, 9, 251 as the Gets; a region write's or the wake-up
 * update's failure; a region-0 read's failure other than 217 and 218.
 */
RM_API uint32_t CRM_SetBootParamsX86(int32_t board, const void* record);
RM_API uint32_t CRM_SetBootParamsEFI(int32_t board, const void* record);
RM_API uint32_t CRM_SetBootParamsOB(int32_t board, const void* record);

/*
 * Print the raw regions of a boot environment (rm_printf): each region
 * read well as words and bytes; regions 0 and 4 not on Marlowen boards.
 *
 * Return: the last read's status; a read's failure other than 217 ends
 * the print.
 */
RM_API uint32_t XLRM_GetBootParamsX86Raw(uint32_t board);
RM_API uint32_t XLRM_GetBootParamsEFIRaw(uint32_t board);
RM_API uint32_t XLRM_GetBootParamsOBRaw(uint32_t board);

/*
 * Write default regions: default NV parameters in region 0 (not
 * OpenBoot), empty signed boot regions (slot 3 = 3 on the newest Tessaly
 * FC generation, feature tag 202). With DBG_MODE bit 0x1000 the boot
 * regions are rebuilt first. Every write is attempted.
 *
 * Return:
 *   RM_STATUS_OK (0)   every write succeeded
 *   the rebuild's failure (nothing written)
 *   the first failing write's status
 */
RM_API uint32_t XLRM_SetBootParamsX86Init(uint32_t board);
RM_API uint32_t XLRM_SetBootParamsEFIInit(uint32_t board);
RM_API uint32_t XLRM_SetBootParamsOBInit(uint32_t board);

/*
 * Records from region images (sizes of mavrik/config_regions.h; region 0
 * BFS_REGION0_BYTES, wake-up BFS_WAKEUP_PARAMS_BYTES); a region without
 * its signature leaves the init values.
 *
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4) for a
 * null pointer.
 */
RM_API uint32_t BFS_BuildBootStructX86(uint32_t board, const uint8_t* region0, const uint8_t* region8,
                                       const uint8_t* region9, const uint8_t* wakeup, BootParamsX86* record);
RM_API uint32_t BFS_BuildBootStructEFI(uint32_t board, const uint8_t* region0, const uint8_t* region10,
                                       const uint8_t* wakeup, BootParamsEFI* record);
RM_API uint32_t BFS_BuildBootStructOB(uint32_t board, const uint8_t* region8, const uint8_t* wakeup,
                                      BootParamsOB* record);

/*
 * Region images from a record (x86 region 8 of 60 bytes, region 9 of 88,
 * region 10 of 256, OpenBoot region 8 of 40 in host form).
 *
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4) for a
 * null pointer.
 */
RM_API uint32_t BFS_BuildConfigRegion8_X86(const BootParamsX86* record, uint8_t* region8);
RM_API uint32_t BFS_BuildConfigRegion9(const BootParamsX86* record, uint8_t* region9);
RM_API uint32_t BFS_BuildConfigRegion10(const BootParamsEFI* record, uint8_t* region10);
RM_API uint32_t BFS_BuildConfigRegion8_OB(const BootParamsOB* record, uint8_t* region8);

/* Zero the record and set the limits of its slots; nothing for null. */
RM_API void BFS_InitBootStructX86(BootParamsX86* record);
RM_API void BFS_InitBootStructEFI(BootParamsEFI* record);
RM_API void BFS_InitBootStructOB(BootParamsOB* record);

/*
 * Check a record for the port `portName`: slots within their maxima, the
 * devices' LUNs and D_IDs, the AL_PA, and the link speed against the
 * port's supported speeds (unless the port forces its speed). An AL_PA of
 * BOOT_PARAM_NOT_APPLICABLE, what a Marlowen port reports, passes (with
 * no speed or slot 3 check) on a Marlowen port only; elsewhere it is no
 * valid AL_PA.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)  any check failed, or a null
 *                                             record
 */
RM_API uint32_t BFS_ValidateBootParamsX86(HBA_NAME portName, const void* record);
RM_API uint32_t BFS_ValidateBootParamsEFI(HBA_NAME portName, const void* record);
RM_API uint32_t BFS_ValidateBootParamsOB(HBA_NAME portName, const void* record);

/*
 * Return: 1 for 0x00 and the 126 NL_Port AL_PAs of arbitrated loop, else
 * 0 (the whole word compared: nothing above 0xFF is valid).
 */
RM_API uint32_t isValidAlpa(uint32_t value);

/*
 * Whether a record's link speed (Gbit/s) suits a supported-speed mask of
 * the HBA API's port-speed bits; -1 for an unknown mask.
 *
 * Return:
 *   0                                         acceptable
 *   1                                         unknown mask, speed not one
 *                                             of 0, 1, 2, 4, 8, 16
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)  not supported by the mask
 */
RM_API uint32_t ValidateLinkSpeed(int32_t supportedMask, uint32_t speed);

/*
 * Return: the port's supported-speed mask from its HBA API attributes
 * (asked under the port's short-task lock, refreshed once on stale data),
 * or -1 when the port has no adapter, the lock is taken or the query
 * fails.
 */
RM_API int32_t GetSupportedLinkSpeedv2(HBA_NAME portName);

/*
 * Copy a record of `kind` (BOOT_PARAMS_KIND_*) as it is (mode 0) or with
 * its words byte-reversed (mode 1; port names stay, LUN bytes reversed as
 * a whole for EFI and OpenBoot).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  another kind or mode, or a null
 *                                         pointer (nothing copied)
 */
RM_API uint32_t BFS_XfrBootParams(void* destination, const void* source, uint32_t kind, uint32_t mode);
/* A record of one kind with its words byte-reversed (as mode 1 above).
 * Return: none; nothing is copied when either pointer is null. */
RM_API void BFS_XfrBootParamsX86(BootParamsX86* destination, const BootParamsX86* source);
RM_API void BFS_XfrBootParamsEFI(BootParamsEFI* destination, const BootParamsEFI* source);
RM_API void BFS_XfrBootParamsOB(BootParamsOB* destination, const BootParamsOB* source);
/* Byte-reverses the four words of a slot in place. */
RM_API void BFS_SwapHbaParam(BootParamEntry* entry);
/* A port name between plain order and the order of regions 8, 9 and 10
 * (each 4-byte half reversed); the same both ways.
 * Return: none; nothing is written when either pointer is null. */
RM_API void BFS_SwapLEWwpnParam(const uint8_t in[8], uint8_t out[8]);
/* The first two LUN bytes of an EFI record into a region 10 entry's LUN
 * (swapped, six zero bytes after), and the same way back.
 * Return: none; nothing is written when either pointer is null. */
RM_API void BFS_SwapEfiLunParam(const uint8_t in[8], uint8_t out[8]);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(BootParamEntry) == 16);
static_assert(sizeof(BootParamsX86) == 356);
static_assert(offsetof(BootParamsX86, slot) == 4 && offsetof(BootParamsX86, device) == 228);
static_assert(sizeof(BootDeviceX86) == 16 && offsetof(BootDeviceX86, lun) == 12);
static_assert(sizeof(BootParamsEFI) == 392);
static_assert(offsetof(BootParamsEFI, reserved) == 196 && offsetof(BootParamsEFI, device) == 200);
static_assert(sizeof(BootDeviceEFI) == 24 && offsetof(BootDeviceEFI, lun) == 16);
static_assert(sizeof(BootParamsOB) == 184);
static_assert(offsetof(BootParamsOB, portName) == 152 && offsetof(BootParamsOB, did) == 160);
static_assert(offsetof(BootParamsOB, byteValue) == 164 && offsetof(BootParamsOB, lun) == 168);
static_assert(offsetof(BootParamsOB, wordValue) == 176);
#endif

#endif
