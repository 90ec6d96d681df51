#include "fc/adapter/adapter_wwn.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/shared_services.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/region_reads.h"
#include "fc/mailbox/port_facts.h"
#include "mavrik/config_regions.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/board_env.h"
#include "vrk/mailbox.h"
#include "vrk/registers.h"
#include "vrk/vrk_status.h"

namespace {

constexpr size_t kNameBytes = 8;
constexpr uint32_t kRegionBytes = 1000;
constexpr uint32_t kFactoryRegion = 32;
constexpr uint32_t kNamesRegion = 0;

/* The NV-parameter mailbox. */
constexpr uint8_t kMbxReadNv = 0x02;
constexpr uint8_t kMbxWriteNv = 0x03;
constexpr uint8_t kMbxRestart = 0x1A;
constexpr uint8_t kMbxWriteVolatile = 0x32;
constexpr size_t kNvPortName = 20;
constexpr size_t kNvNodeName = 28;
constexpr size_t kNvAddressWord = 9;  // hard AL_PA (low byte), preferred D_ID (upper 24 bits)
constexpr size_t kNvQueryWordFirst = 1, kNvQueryWordLast = 3;
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
constexpr uint8_t kOwnerBit = 0x01;   // byte 0 of an SLI-2/3 image the host hands over
constexpr size_t kRestartFlags = 4;  // bit 0: skip the power-on self-test
constexpr uint8_t kSkipPost = 0x01;
static_assert(kNvNodeName + kNameBytes == 4 * kNvAddressWord);

constexpr uint32_t kReadTries = 10, kReadPauseMs = 500;
constexpr uint32_t kWriteTries = 10, kWritePauseMs = 6000;
constexpr uint32_t kSli4Tries = 10, kSli4PauseMs = 100;
constexpr uint32_t kRestartAttempts = 5;
constexpr uint32_t kReadyPolls = 1000;
constexpr uint32_t kHostStatusRegister = 8;
constexpr uint32_t kHostStatusReady = (1u << 22) | (1u << 23);  // HS_MBRDY, HS_FFRDY

/* Ferrant family codes: their port name starts 0x24. */
bool IsFerrantFamily(uint32_t family) {
  return family == 0xE10A || family == 0xE10C || family == 0xE100 || family == 0xFC50 || family == 0xE131;
}


void LogName(const char* format, const uint8_t* n) {
  if (FirmwareDiagOn()) rm_fprintf(LogFp, format, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
}

void LogPair(const uint8_t* wwpn, const uint8_t* wwnn) {
  LogName("[ReadAdapterWWN] wwpn: %02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x\n", wwpn);
  LogName("[ReadAdapterWWN] wwnn: %02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x\n", wwnn);
}

/* A stored name into network order (SLI-2/3 reversal), or as it stands. */
void NameFromStored(const uint8_t* stored, uint8_t* name, bool sli4) {
  if (sli4) {
    std::memcpy(name, stored, kNameBytes);
  } else {
    fc::SwapNameHalves(stored, name);
  }
}

uint32_t ReadRegion(uint32_t board, bool sli4, uint32_t region, uint8_t* buffer, const char* fallbackLog) {
  uint32_t length = kRegionBytes;
  if (sli4) {
    const int status = VRK_IssueDumpMBox(static_cast<int>(board), kDumpTypeConfigRegion, 0, region, 0, buffer, &length);
    if (status != VRK_SUCCESS)
      LOG_FIRMWARE_DIAG("[ReadAdapterWWN] VRK_IssueDumpMBox(Region %u) failed (Board:%u, returnStat:%d).\n", region, board,
              status);
    return static_cast<uint32_t>(status);
  }
  uint32_t status = region == kFactoryRegion ? ReadFlashIEEEAddress(board, buffer)
                                             : DumpConfigurationData(board, buffer, kNamesRegion, 4, 0, &length);
  if (status == RM_STATUS_OK) return status;
  if (BFS_ReadConfigRegion(board, region, kRegionBytes, &length, buffer) == RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG(fallbackLog, board, status);
    return RM_STATUS_OK;
  }
  return status;
}

uint32_t ReadFactoryPair(uint32_t board, bool sli4, uint8_t* wwpn, uint8_t* wwnn) {
  LOG_FIRMWARE_DIAG("[ReadAdapterWWN] Case: CVN_READ_WWN_DEFAULT. Board: %u. Calling ReadFlashIEEEAddress...\n", board);
  uint8_t region[kRegionBytes] = {};
  const uint32_t status = ReadRegion(
      board, sli4, kFactoryRegion, region,
      "[ReadAdapterWWN] ReadFlashIEEEAddress failed (Board:%u, returnStat:%u). BFS_ReadConfigRegion(32) succeeded.\n");
  if (status != RM_STATUS_OK) return status;
  uint8_t name[kNameBytes];
  NameFromStored(region, name, sli4);
  std::memcpy(wwpn, name, kNameBytes);
  std::memcpy(wwnn, name, kNameBytes);
  if (sli4) {
    wwpn[0] = 0x10;
  } else if (IsFerrantFamily(AdapterFamily(board))) {
    wwpn[0] = 0x24;
  }
  wwnn[0] = 0x20;
  LogName("[ReadAdapterWWN] wwpn: %02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x\n", wwpn);
  return RM_STATUS_OK;
}

uint32_t ReadNonVolatilePair(uint32_t board, bool sli4, uint8_t* wwpn, uint8_t* wwnn) {
  LOG_FIRMWARE_DIAG("[ReadAdapterWWN] Case: CVN_READ_WWN_NON_VOLATILE. Board:%u. Calling DumpConfigurationData(0)...\n", board);
  uint8_t region[kRegionBytes] = {};
  const uint32_t status = ReadRegion(
      board, sli4, kNamesRegion, region,
      "[ReadAdapterWWN] DumpConfigurationData(0) failed (Board:%u, returnStat:%u). BFS_ReadConfigRegion(0) succeeded.\n");
  if (status != RM_STATUS_OK) return status;
  NameFromStored(region, wwpn, sli4);
  NameFromStored(region + kNameBytes, wwnn, sli4);
  LogPair(wwpn, wwnn);
  return RM_STATUS_OK;
}

uint32_t ReadVolatilePair(uint32_t board, bool sli4, uint8_t* wwpn, uint8_t* wwnn) {
  LOG_FIRMWARE_DIAG("[ReadAdapterWWN] Case: CVN_READ_WWN_VOLATILE. Board:%u. Calling ReadNvramParams...\n", board);
  uint8_t record[fc::kSli4MailboxBytes] = {};
  const uint32_t status = sli4 ? ReadNvramParamsSLI4(board, record) : ReadNvramParams(board, record);
  if (status != RM_STATUS_OK) {
    if (sli4) LOG_FIRMWARE_DIAG("[ReadAdapterWWN] ReadNvramParamsSLI4 failed. Board:%u. returnStat=%u\n", board, status);
    return status;
  }
  NameFromStored(record + kNvPortName, wwpn, sli4);
  NameFromStored(record + kNvNodeName, wwnn, sli4);
  LogPair(wwpn, wwnn);
  return RM_STATUS_OK;
}

void RecordFailure(const fc::MailboxView& mb) { gErrorData = {mb.Command(), mb.Status()}; }

/* Issues the NV-parameter mailbox. The SLI-2/3 road asks the whole image
 * back, so that a write built on a read carries every parameter. */
uint32_t IssueNv(uint32_t board, bool sli4, fc::MailboxView& mb, uint32_t tries, uint32_t pauseMs) {
  const int status = sli4 ? VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb.Record(), VRK_MBOX_WORDS_SLI4,
                                                     kSli4Tries, kSli4PauseMs)
                          : VRK_IssueMboxWithRetry(static_cast<int>(board), mb.Record(), VRK_MBOX_WORDS_SLI3,
                                                   fc::kSli3MailboxBytes, tries, pauseMs);
  if (status != VRK_SUCCESS) RecordFailure(mb);
  return static_cast<uint32_t>(status);
}

void LogNvFailure(bool sli4, uint32_t status, const fc::MailboxView& mb) {
  if (sli4)
    LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] VRK_IssueMboxWithRetryV2 returnStat: 0x%x; mb4.mbxCommand: 0x%x; mb4.mbxStatus: 0x%x\n",
            status, mb.Command(), mb.Status());
  else
    LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] VRK_IssueMboxWithRetry returnStat: 0x%x; mb.mbxCommand: 0x%x; mb.mbxStatus: 0x%x\n",
            status, mb.Command(), mb.Status());
}

void LogRestartFailure(uint32_t status, uint16_t mbxStatus, int result) {
  if (!FirmwareDiagOn()) return;
  char text[160];
  std::snprintf(text, sizeof text,
                "[ChangeAdapterWWN] VRK_IssueMboxWithRetry (0x1A) failed. ReturnStat = %u (mb.mbxStatus = %x, "
                "vrkStatus = %x)\n",
                status, mbxStatus, static_cast<unsigned>(result));
  LogMessage(LogFp, text);
}

/* The restart's completion status as a library status. */
uint32_t RestartFailure(uint16_t mbxStatus, bool* final) {
  *final = true;
  switch (mbxStatus) {
    case 0xFC: return RM_STATUS_ERROR_MAILBOX_FAILED;
    case 0xFE: return RM_STATUS_ERROR_RESPONSE_TIMEOUT;
    case 0xFA: return RM_STATUS_ERROR_ADAPTER_STOPPED;
    default: break;
  }
  *final = false;
  if (mbxStatus == 0xFD || mbxStatus == 0xFF) return RM_STATUS_ERROR_MAILBOX_BUSY_RETRY;
  return mbxStatus;
}

/* Up to five restarts with the self-test skipped. */
uint32_t RestartSkippingPost(uint32_t board) {
  uint32_t status = RM_STATUS_OK;
  for (uint32_t attempt = 1; attempt <= kRestartAttempts; ++attempt) {
    fc::Sli3Mailbox mb;
    mb.SetCommand(kMbxRestart);
    mb.Bytes()[0] |= kOwnerBit;
    mb.Bytes()[kRestartFlags] |= kSkipPost;
    const int result = VRK_IssueMboxWithRetry(static_cast<int>(board), mb.Record(), VRK_MBOX_WORDS_SLI3,
                                              fc::kSli3MailboxBytes, kWriteTries, kWritePauseMs);
    if (result == VRK_SUCCESS) return RM_STATUS_OK;
    if (result == VRK_MBOX_REFUSED) return RM_STATUS_ERROR_ADAPTER_STOPPED;
    bool final = false;
    status = RestartFailure(mb.Status(), &final);
    if (final || attempt == kRestartAttempts) return status;
    LogRestartFailure(status, mb.Status(), result);
    if (result == VRK_MBOX_RETRIES_OVER || status == RM_STATUS_ERROR_MAILBOX_BUSY_RETRY) cvn_usleep(200 * 1000);
  }
  return status;
}

void WaitForPortReady(uint32_t board) {
  uint32_t polls = 0;
  for (; polls < kReadyPolls; ++polls) {
    cvn_usleep(100 * 1000);
    uint32_t value = 0;
    if (ReadCtlReg(static_cast<int>(board), &value, kHostStatusRegister) == VRK_SUCCESS &&
        (value & kHostStatusReady) == kHostStatusReady) {
      LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] HS_MBRDY and HS_FFRDY conditions met. Board is ready for MBX_WRITE_VOLATILE.\n");
      break;
    }
  }
  LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] waittime spent=%u (x100 ms). Calling MBX_WRITE_VOLATILE...\n", polls);
}

/* Offline, warm start and a restart with the self-test skipped, so that the
 * firmware takes volatile names. `tookOffline` tells whether this took the
 * board offline, so that the caller brings it back on every way out. */
uint32_t PreparePortReady(uint32_t board, bool* tookOffline) {
  LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Step 3: Put adapter in Port Ready state (off-line, WarmStart, and Restart skip post)\n");
  const int b = static_cast<int>(board);
  *tookOffline = false;
  if (VRK_SetDumpEnv(b, VRK_ENV_QUERY) != VRK_ENV_WARM_START) {
    const int offline = VRK_SetDumpEnv(b, VRK_ENV_OFFLINE);
    if (offline != VRK_STATE_OFFLINE) {
      LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Failed to put HBA offline. VRK_SetDumpEnv(board, 2) returned %d\n", offline);
      return static_cast<uint32_t>(offline);
    }
    *tookOffline = true;
    LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Board is in offline mode...\n");
    cvn_usleep(500 * 1000);
    const int warm = VRK_SetDumpEnv(b, VRK_ENV_WARM_START);
    if (warm != VRK_ENV_WARM_START) {
      LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Failed to put HBA in WarmStart. VRK_SetDumpEnv(board, 3) returned %d\n", warm);
      return static_cast<uint32_t>(warm);
    }
    LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Board is in WarmStart mode...\n");
    cvn_usleep(500 * 1000);
  }
  const uint32_t status = RestartSkippingPost(board);
  WaitForPortReady(board);
  if (status != RM_STATUS_OK) LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] MBX_RESTART with skip_post(1) failed. Status=%u\n", status);
  return status;
}

void PutNames(fc::MailboxView& mb, bool sli4, const HBA_NAME& wwpn, const HBA_NAME& wwnn) {
  uint8_t stored[kNameBytes];
  NameFromStored(wwpn.wwn, stored, sli4);
  std::memcpy(mb.Bytes().data() + kNvPortName, stored, kNameBytes);
  NameFromStored(wwnn.wwn, stored, sli4);
  std::memcpy(mb.Bytes().data() + kNvNodeName, stored, kNameBytes);
  LogName("[ChangeAdapterWWN] wwnn: %02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x\n", wwnn.wwn);
  LogName("[ChangeAdapterWWN] wwpn: %02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x\n", wwpn.wwn);
}

bool AllZero(const HBA_NAME& a, const HBA_NAME& b) {
  static constexpr HBA_NAME kZero{};
  return std::memcmp(a.wwn, kZero.wwn, kNameBytes) == 0 && std::memcmp(b.wwn, kZero.wwn, kNameBytes) == 0;
}

uint32_t WriteVolatileNames(uint32_t board, bool sli4, fc::MailboxView& mb) {
  LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Step 4: MBX_WRITE_VOLATILE...\n");
  mb.SetCommand(kMbxWriteVolatile);
  if (!sli4) mb.Bytes()[0] |= kOwnerBit;
  const uint32_t status = IssueNv(board, sli4, mb, kWriteTries, kWritePauseMs);
  if (status != RM_STATUS_OK) {
    LOG_FIRMWARE_DIAG(sli4 ? "[ChangeAdapterWWN] MBX_WRITE_VOLATILE. VRK_IssueMboxWithRetryV2=%u, mb4.mbxCommand=0x%x, "
                   "mb4.mbxStatus=0x%x\n"
                 : "[ChangeAdapterWWN] MBX_WRITE_VOLATILE. VRK_IssueMboxWithRetry=%u, mb.mbxCommand=0x%x, "
                   "mb.mbxStatus=0x%x\n",
            status, mb.Command(), mb.Status());
    return status;
  }
  return RM_STATUS_OK;
}

}  // namespace

namespace fc {
void SwapNameHalves(const uint8_t in[8], uint8_t out[8]) {
  for (size_t i = 0; i < 4; ++i) {
    out[i] = in[3 - i];
    out[4 + i] = in[7 - i];
  }
}
}  // namespace fc

uint32_t ReadNvramParams(uint32_t board, uint8_t* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::MailboxView mb(std::span<uint8_t>(record, fc::kSli3MailboxBytes));
  mb.Clear();
  mb.SetCommand(kMbxReadNv);
  for (size_t w = kNvQueryWordFirst; w <= kNvQueryWordLast; ++w) mb.SetWord(w, kAllOnes);
  return IssueNv(board, false, mb, kReadTries, kReadPauseMs);
}

uint32_t ReadNvramParamsSLI4(uint32_t board, uint8_t* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::MailboxView mb(std::span<uint8_t>(record, fc::kSli4MailboxBytes));
  mb.Clear();
  mb.SetCommand(kMbxReadNv);
  const uint32_t status = IssueNv(board, true, mb, kSli4Tries, kSli4PauseMs);
  if (status != RM_STATUS_OK)
    LOG_FIRMWARE_DIAG("[ReadNvramParamsSLI4] VRK_IssueMboxWithRetryV2 (Board %u): returnStat %u, mbxCommand= 0x%x, mbxStatus=0x%x\n",
            board, status, mb.Command(), mb.Status());
  return status;
}

uint32_t ReadAdapterWWN(uint32_t board, uint32_t mode, uint8_t* wwpn, uint8_t* wwnn) {
  if (wwpn == nullptr || wwnn == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const bool sli4 = CvnIsSli4(board) != 0;
  switch (mode) {
    case CVN_READ_WWN_DEFAULT: return ReadFactoryPair(board, sli4, wwpn, wwnn);
    case CVN_READ_WWN_NON_VOLATILE: return ReadNonVolatilePair(board, sli4, wwpn, wwnn);
    case CVN_READ_WWN_VOLATILE: return ReadVolatilePair(board, sli4, wwpn, wwnn);
    default: return RM_STATUS_OK;
  }
}

uint32_t ChangeAdapterWWN(uint32_t board, HBA_NAME wwpn, HBA_NAME wwnn, uint32_t kind) {
  const uint32_t change = kind & 0xFFFFu;
  if (change != CVN_WRITE_WWN_VOLATILE && change != CVN_WRITE_WWN_NON_VOLATILE) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (change == CVN_WRITE_WWN_NON_VOLATILE)
    LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Case: CVN_WRITE_WWN_NON_VOLATILE. Board:%u.\n", board);
  else
    LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Case: MBX_WRITE_VOLATILE. Board:%u.\n", board);
  const bool sli4 = CvnIsSli4(board) != 0;

  LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Step 1: MBX_READ_NV...\n");
  fc::Sli4Mailbox mb;
  uint32_t status = sli4 ? ReadNvramParamsSLI4(board, mb.Bytes().data()) : ReadNvramParams(board, mb.Bytes().data());
  if (status != RM_STATUS_OK) {
    LogNvFailure(sli4, status, mb);
    return status;
  }

  LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Step 2: Filling in WWPN and WWNN...!\n");
  PutNames(mb, sli4, wwpn, wwnn);

  if (change == CVN_WRITE_WWN_NON_VOLATILE) {
    LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] Step 3: MBX_WRITE_NV (0x3)...\n");
    mb.SetCommand(kMbxWriteNv);
    status = IssueNv(board, sli4, mb, kWriteTries, kWritePauseMs);
    if (status != RM_STATUS_OK) LogNvFailure(sli4, status, mb);
    return status;
  }

  if (AllZero(wwpn, wwnn)) {
    const uint32_t word9 = mb.Word(kNvAddressWord);
    LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] hardAL_PA=0x%x, Pref_DID=0x%x. Setting to 0.\n", word9 & 0xFFu, word9 >> 8);
    mb.SetWord(kNvAddressWord, 0);
  }
  if (sli4) {
    LOG_FIRMWARE_DIAG("[ChangeAdapterWWN] SLI-4 detected. Skip Port Ready state preparation(off-line, WarmStart, and Restart "
            "skip post).\n");
    return WriteVolatileNames(board, sli4, mb);
  }
  /* A written change brings the board online; so does every failure once
   * the board was taken offline here, so that a refused change never
   * leaves the port down. */
  bool tookOffline = false;
  status = PreparePortReady(board, &tookOffline);
  if (status == RM_STATUS_OK) status = WriteVolatileNames(board, sli4, mb);
  if (status == RM_STATUS_OK || tookOffline) VRK_SetDumpEnv(static_cast<int>(board), VRK_ENV_ONLINE);
  return status;
}
