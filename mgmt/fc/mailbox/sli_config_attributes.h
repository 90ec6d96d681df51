/*
 * SLI_CONFIG reads of an SLI-4 port's firmware and boot code versions: the
 * running and flash firmware versions, and the controller's additional
 * attributes (boot code versions and the IPL file name). Each needs a driver
 * that takes extended SLI_CONFIG mailboxes. No locks; callers hold the
 * port's short-task lock.
 */
#ifndef MGMT_FC_SLI_CONFIG_ATTRIBUTES_H
#define MGMT_FC_SLI_CONFIG_ATTRIBUTES_H

#include <cstdint>

/* Size of the record SC_PerformCommonGetCntlAddlAttributes fills, and the
 * offsets of its texts. */
inline constexpr uint32_t kCntlAddlRecordBytes = 496;
inline constexpr uint32_t kCntlUniversalBios = 352, kCntlX86Bios = 384, kCntlEfiBios = 416, kCntlFcode = 448,
                          kCntlIplFileName = 480;
inline constexpr uint32_t kCntlVersionBytes = 32, kCntlIplFileNameBytes = 16;
static_assert(kCntlFcode + kCntlVersionBytes == kCntlIplFileName &&
              kCntlIplFileName + kCntlIplFileNameBytes == kCntlAddlRecordBytes);

/* Size of SLI_CFG_GetFwVersion's output: the running firmware version at
 * 0, the version in flash at 32, each at most 31 characters. */
inline constexpr uint32_t kFwVersionBytes = 64;
inline constexpr uint32_t kFwVersionFlash = 32;

/* Return: RM_STATUS_OK (0) both texts set; RM_STATUS_ERROR (1) the command
 * failed; RM_STATUS_ERROR_NOT_SUPPORTED (2) no extended SLI_CONFIG
 * mailboxes; RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null output. */
uint32_t SLI_CFG_GetFwVersion(uint32_t board, char out[kFwVersionBytes]);

/* Copies the four boot code version texts (each cut at its first blank, at
 * most 31 characters) and the IPL file name of COMMON_GET_CNTL_ADDL_ATTRIBUTES
 * into the caller's zeroed 496-byte record at the offsets above.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NOT_SUPPORTED (2) no extended
 * SLI_CONFIG mailboxes; RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record;
 * otherwise the mapped SLI_CONFIG status. */
uint32_t SC_PerformCommonGetCntlAddlAttributes(uint32_t board, char* record);

#endif
