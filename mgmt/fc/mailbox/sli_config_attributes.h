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

#include "fc/mailbox/sli_config.h"

/* Size of the record SC_PerformCommonGetCntlAddlAttributes fills, and the
 * offsets of its texts. */
inline constexpr uint32_t kCntlAddlRecordBytes = SLI_CFG_CNTL_ADDL_RECORD_BYTES;
inline constexpr uint32_t kCntlUniversalBios = 352, kCntlX86Bios = 384, kCntlEfiBios = 416, kCntlFcode = 448,
                          kCntlIplFileName = 480;
inline constexpr uint32_t kCntlVersionBytes = 32, kCntlIplFileNameBytes = 16;
static_assert(kCntlFcode + kCntlVersionBytes == kCntlIplFileName &&
              kCntlIplFileName + kCntlIplFileNameBytes == kCntlAddlRecordBytes);

/* Size of SLI_CFG_GetFwVersion's output: the running firmware version at
 * 0, the version in flash at 32, each at most 31 characters. */
inline constexpr uint32_t kFwVersionBytes = SLI_CFG_FW_VERSION_BYTES;
inline constexpr uint32_t kFwVersionFlash = 32;

#endif
