#include "fc/mailbox/adapter_mailbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/shared_services.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/region_reads.h"
#include "fc/mailbox/port_facts.h"
#include "fc/mailbox/record_field.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

MailboxErrorData gErrorData = {0, 0};

namespace {

constexpr uint32_t kAttempts = 16;
constexpr uint32_t kRetryPauseUs = 500000;
constexpr uint32_t kSli4Tries = 10;
constexpr uint32_t kSli4PauseMs = 100;

namespace mbx = fc::mailbox;

/* Control registers and adapter memory of the board-state helpers. */
constexpr uint32_t kHostStatusRegister = 8;
constexpr uint32_t kHostAttentionRegister = 0;
constexpr uint32_t kHostControlRegister = 12;
constexpr uint32_t kHostInterruptRegister = 20;
constexpr uint32_t kReadyBit = 1u << 22;
constexpr uint32_t kMailboxReadyBit = 1u << 23;
constexpr uint32_t kStatePolls = 500;
constexpr uint32_t kPostWordOffset = 0xA4;

/* The self-test word at kPostWordOffset. */
constexpr size_t kPostCodeByte = 0;      // the error code
constexpr size_t kPostDetailByte = 1;    // tells codes 7 and 8 apart
constexpr size_t kPostFailedByte = 3;    // non-zero: the self-test failed
constexpr size_t kPostWordBytes = 4;
static_assert(kPostFailedByte + 1 == kPostWordBytes);
constexpr uint8_t kPostCode7Or8 = 0x32;  // code 8 with detail 2, else code 7
constexpr uint8_t kPostDetailOfCode8 = 2;
constexpr uint32_t kPostCode7 = 7;
constexpr uint32_t kPostCode8 = 8;

/* A LogMessage line, formatted, when the mailbox log bit is set. */
void LogRetryLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogRetryLine(const char* format, ...) {
  if (!FirmwareDiagOn()) return;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LogMessage(LogFp, text);
}

void RecordFailure(const fc::MailboxView& mb) { gErrorData = {mb.Command(), mb.Status()}; }

/* Issues an SLI-2/3 builder's mailbox; a failure is recorded. */
uint32_t Issue(uint32_t board, fc::MailboxView& mb, uint32_t replyBytes) {
  uint32_t status = IssueMboxWithRetry(board, mb.Record(), VRK_MBOX_WORDS_SLI3, replyBytes);
  if (status != 0) RecordFailure(mb);
  return status;
}

/* Issues an SLI-4 builder's mailbox; a failure is recorded. */
uint32_t IssueSli4(uint32_t board, fc::MailboxView& mb, uint32_t tries) {
  int result = VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb.Record(), VRK_MBOX_WORDS_SLI4, tries, kSli4PauseMs);
  if (result != 0) RecordFailure(mb);
  return static_cast<uint32_t>(result);
}

/* A command with no request words whose reply goes to out whole. */
template <mbx::WholeReply R>
uint32_t ReadReply(uint32_t board, void* out) {
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(R.code);
  uint32_t status = Issue(board, mb, R.replyBytes);
  if (status == 0) mb.CopyOut<R.data>(out);
  return status;
}

/* A command with no request words and no reply read. */
uint32_t SendOnly(uint32_t board, uint8_t command, uint32_t replyBytes) {
  fc::Sli3Mailbox mb;
  mb.SetCommand(command);
  return Issue(board, mb, replyBytes);
}

/* A one-, two- or four-byte field of a caller's parameter block. */
template <fc::Field F>
fc::UintOf<F.bytes> Param(const void* params) {
  return fc::LoadAt<fc::UintOf<F.bytes>>(params, F.offset);
}

}  // namespace

uint32_t IssueMboxWithRetry(uint32_t board, VRK_MAILBOX* mailbox, uint32_t, uint32_t outBytes) {
  uint32_t result = RM_STATUS_OK;
  for (uint32_t attempt = 0; attempt < kAttempts; ++attempt) {
    int issued = IssueMbox(static_cast<int>(board), mailbox, VRK_MBOX_WORDS_SLI3, outBytes);
    if (issued == 0) return RM_STATUS_OK;
    const uint32_t command = mailbox->mbxCommand;
    const uint32_t status = mailbox->mbxStatus;
    LogRetryLine(
        "[IssueMboxWithRetry] *** IssueMbox failed. IssueMbox status: 0x%x, mbxCommand: 0x%x, mbxStatus: 0x%x, "
        "board: 0x%x\n",
        static_cast<unsigned>(issued), command, status, board);
    switch (status) {
      case MAILBOX_STATUS_OVER_TEMPERATURE:
        LogRetryLine("[IssueMboxWithRetry] MAILBOX_STATUS_OVERHEAT.(mbxCommand: 0x%x, board: 0x%x)\n", command,
                     board);
        return RM_STATUS_ERROR_ADAPTER_STOPPED;
      case MAILBOX_STATUS_REFUSED:
      case MAILBOX_STATUS_DRIVER_FAILED:
        return status;
      case MAILBOX_STATUS_BUSY_RETRY:
        LogRetryLine(
            "[IssueMboxWithRetry] \tMAILBOX_STATUS_BUSY_RETRY (0xFD). MAILBOX Retry #%u(mbxCommand: 0x%x, board: "
            "0x%x)\n",
            attempt, command, board);
        result = MAILBOX_STATUS_BUSY_RETRY;
        break;
      case MAILBOX_STATUS_BUSY:
        LogRetryLine(
            "[IssueMboxWithRetry] \tDriver busy (0xFF). MAILBOX Retry #%u(mbxCommand: 0x%x, board: 0x%x)\n",
            attempt, command, board);
        result = static_cast<uint32_t>(issued);
        break;
      default:
        LogRetryLine("[IssueMboxWithRetry] Unknown error.(mbxCommand: 0x%x, board: 0x%x)\n", command, board);
        return RM_STATUS_FAILED;
    }
    // The busy status stays in the image after the last attempt, so that the
    // failure can be reported with it.
    if (attempt + 1 < kAttempts) mailbox->mbxStatus = 0;
    cvn_usleep(kRetryPauseUs);
  }
  return result;
}

uint32_t ReadNvparms(uint32_t board, void* out) {
  namespace r = mbx::read_nv;
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(r::kCode);
  uint8_t allOnes[r::kRequestWords.bytes];
  std::memset(allOnes, 0xFF, sizeof allOnes);
  mb.CopyIn<r::kRequestWords>(allOnes, sizeof allOnes);
  uint32_t status = Issue(board, mb, r::kReplyBytes);
  if (status == 0) mb.CopyOut<r::kReplyFirstWord>(out);
  return status;
}

uint32_t InitLink(uint32_t board, const void* params) {
  namespace r = mbx::init_link;
  if (params == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(r::kCode);
  mb.Set<r::kLinkByte>(Param<r::kParamLinkByte>(params));
  return Issue(board, mb, r::kReplyBytes);
}

uint32_t DownLink(uint32_t board) {
  return SendOnly(board, mbx::down_link::kCode, mbx::down_link::kReplyBytes);
}

uint32_t ConfigLink(uint32_t board, const void* params) {
  namespace r = mbx::config_link;
  if (params == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(r::kCode);
  mb.Set<r::kWord2>(Param<r::kParamWord1>(params));
  mb.CopyIn<r::kWords4To8>(static_cast<const uint8_t*>(params) + r::kParamWords3To7.offset,
                           r::kParamWords3To7.bytes);
  return Issue(board, mb, r::kReplyBytes);
}

uint32_t PartSlim(uint32_t board, void* out) { return ReadReply<mbx::kPartSlim>(board, out); }

uint32_t ConfigRing(uint32_t board, const void* ring) {
  namespace r = mbx::config_ring;
  if (ring == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(r::kCode);
  mb.Set<r::kRingByte0>(Param<r::kParamByte0>(ring) & r::kRingByte0Mask);
  mb.Set<r::kRingByte1>(Param<r::kParamByte1>(ring));
  mb.Set<r::kRingByte2>(Param<r::kParamByte2>(ring));
  mb.Set<r::kRingByte3>(Param<r::kParamByte3>(ring) & r::kRingByte3Mask);
  mb.Set<r::kRingU16At4>(Param<r::kParamU16At4>(ring));
  mb.Set<r::kRingU16At6>(Param<r::kParamU16At6>(ring));
  return Issue(board, mb, r::kReplyBytes);
}

uint32_t ResetRing(uint32_t board) {
  return SendOnly(board, mbx::reset_ring::kCode, mbx::reset_ring::kReplyBytes);
}

uint32_t ReadConfig(uint32_t board, void* out) { return ReadReply<mbx::kReadConfig>(board, out); }

uint32_t ReadRconfig(uint32_t board, void* out) { return ReadReply<mbx::kReadRconfig>(board, out); }

uint32_t ReadXri(uint32_t board, void* out) { return ReadReply<mbx::kReadXri>(board, out); }

uint32_t ReadRev(uint32_t board, VRK_MAILBOX* record, uint32_t flag) {
  namespace r = mbx::read_rev;
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::MailboxView mb({reinterpret_cast<uint8_t*>(record), fc::kSli3MailboxBytes});
  mb.Clear();
  mb.SetCommand(r::kCode);
  mb.SetBits<r::kRequestFlags>(r::kRevisionShift, r::kBitMask);
  if (flag != 0) mb.SetBits<r::kRequestFlags>(r::kFlagShift, r::kBitMask);
  if (Issue(board, mb, r::kReplyBytes) != 0) return RM_STATUS_ERROR_MAILBOX_COMMAND;
  return RM_STATUS_OK;
}

uint32_t ReadLinkStatus(uint32_t board, void* out) { return ReadReply<mbx::kReadLinkStatus>(board, out); }

uint32_t DumpMemory(uint32_t board, void* out, uint32_t address, uint32_t count) {
  namespace r = mbx::region_command;
  namespace d = mbx::dump_memory;
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(d::kCode);
  mb.SetBits<mbx::kFlags>(d::kFlagShift, d::kFlagMask);
  mb.Set<r::kType>(r::kTypeAdapterMemory);
  mb.Set<r::kAddress>(address & ~d::kAddressAlignMask);
  mb.Set<r::kCount>(count);
  // A count too large for one reply is refused by the mailbox layer; the
  // length asked for must not wrap round to a small one on the way there.
  const uint64_t reply = (uint64_t{count} + d::kReplyExtraWords) * 4;
  const uint32_t replyBytes = reply > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(reply);
  if (Issue(board, mb, replyBytes) != 0) return RM_STATUS_ERROR_MAILBOX_COMMAND;
  mb.CopyOut<r::kData>(out, uint64_t{count} * 4);
  return RM_STATUS_OK;
}

uint32_t UpdateConfig(uint32_t board, const void* data, uint32_t region, uint32_t length, uint32_t byteCount) {
  namespace r = mbx::region_command;
  namespace u = mbx::update_config;
  if (length > u::kMaxData || (data == nullptr && length != 0)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(u::kCode);
  mb.Set<r::kType>(r::kTypeConfigRegion);
  mb.Set<r::kRegion>(static_cast<uint16_t>(region));
  mb.Set<r::kU16At10>(static_cast<uint16_t>(length));
  mb.Set<r::kCount>(byteCount);
  mb.CopyIn<r::kData>(data, length);
  return Issue(board, mb, u::kReplyBytes);
}

namespace {

/* An UPDATE_CFG upkeep request of the given type. */
uint32_t RegionUpkeep(uint32_t board, uint8_t type, uint16_t region, uint16_t length) {
  namespace r = mbx::region_command;
  namespace u = mbx::update_config;
  fc::Sli3Mailbox mb;
  mb.SetCommand(u::kCode);
  mb.Set<r::kType>(type);
  mb.Set<r::kRegion>(region);
  mb.Set<r::kU16At10>(length);
  uint32_t status = IssueMboxWithRetry(board, mb.Record(), u::kUpkeepRequestBytes / 4, u::kUpkeepReplyBytes);
  if (status != 0) RecordFailure(mb);
  return status;
}

}  // namespace

uint32_t InitializeRegion(uint32_t board, uint16_t region, uint16_t length) {
  return RegionUpkeep(board, mbx::update_config::kTypeInitialiseRegion, region, length);
}

uint32_t CleanupRegionConfig(uint32_t board) { return RegionUpkeep(board, mbx::update_config::kTypeCleanup, 0, 0); }

uint32_t DeleteLoadEntry(uint32_t board, const uint32_t* programId) {
  namespace r = mbx::delete_load_entry;
  if (programId == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(r::kCode);
  mb.SetBits<r::kRequestFlags>(r::kProgramIdShift, r::kProgramIdMask);
  mb.CopyIn<r::kProgramId>(programId, r::kProgramId.bytes);
  return Issue(board, mb, r::kReplyBytes);
}

uint32_t LoadExpRomStep(uint32_t board, uint8_t step, const uint32_t* programId, uint32_t* continuation,
                        uint8_t* progress) {
  namespace r = mbx::load_exp_rom;
  if (programId == nullptr || continuation == nullptr || progress == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(r::kCode);
  mb.Set<r::kStep>(step);
  mb.Set<r::kContinuation>(*continuation);
  mb.CopyIn<r::kProgramId>(programId, r::kProgramId.bytes);
  const uint32_t status = Issue(board, mb, step == r::kStepContinueErase ? r::kEraseBytes : r::kStepBytes);
  if (status != RM_STATUS_OK) return status;
  *progress = mb.Get<r::kProgress>();
  *continuation = mb.Get<r::kContinuation>();
  return RM_STATUS_OK;
}

uint32_t ReadUla(uint32_t board, uint32_t* out) {
  namespace r = mbx::ula;
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(r::kCode);
  mb.Set<r::kAccessWord>(r::kAccessWordValue);
  uint32_t status = Issue(board, mb, r::kReplyBytes);
  if (status == 0) {
    out[0] = mb.Get<r::kWord2>();
    out[1] = mb.Get<r::kWord3>();
  }
  return status;
}

uint32_t WriteUla(uint32_t board, const uint32_t* in) {
  namespace r = mbx::ula;
  if (in == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  SetBrdEnv(static_cast<int>(board), VRK_ENV_OFFLINE);
  fc::Sli3Mailbox mb;
  mb.SetCommand(r::kCode);
  mb.Set<r::kAccessWord>(r::kAccessWordValue);
  mb.Set<r::kWord2>(in[0]);
  mb.Set<r::kWord3>(in[1]);
  uint32_t status = Issue(board, mb, r::kReplyBytes);
  SetBrdEnv(static_cast<int>(board), VRK_ENV_ONLINE);
  return status;
}

uint32_t ReadStatus(uint32_t board, void* out, uint32_t clear) {
  namespace r = mbx::read_status;
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli4Mailbox mb;
  mb.SetCommand(r::kCode);
  mb.Set<r::kRequestFlags>(static_cast<uint8_t>((clear & r::kClearMask) << r::kClearShift));
  uint32_t status = CvnIsSli4(board) ? IssueSli4(board, mb, kSli4Tries) : Issue(board, mb, r::kReplyBytes);
  if (status == 0) mb.CopyOut<r::kReplyCounters>(out);
  return status;
}

uint32_t ReadRev4(uint32_t board, VRK_MAILBOX* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::MailboxView mb({reinterpret_cast<uint8_t*>(record), fc::kSli4MailboxBytes});
  mb.Clear();
  mb.SetCommand(mbx::read_rev::kCode);
  uint32_t status = IssueSli4(board, mb, kSli4Tries);
  if (status == 0) return RM_STATUS_OK;
  LOG_FIRMWARE_DIAG("[ReadRev4] VRK_IssueMboxWithRetryV2 (Board %u): returnStat %u, mbxCommand= 0x%x, mbxStatus=0x%x\n",
              board, status, mb.Command(), mb.Status());
  return RM_STATUS_ERROR_MAILBOX_COMMAND;
}

uint32_t ReadForcedLinkSpeed(uint32_t board, void* out) {
  namespace r = mbx::read_config_sli4;
  if (!CvnIsSli4(board)) return RM_STATUS_ERROR;
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli4Mailbox mb;
  mb.SetCommand(r::kCode);
  uint32_t status = IssueSli4(board, mb, 1);
  if (status != 0) {
    LOG_FIRMWARE_DIAG(
        "[ReadForcedLinkSpeed] ReadForcedLinkSpeed failed (Board:%u, command: %x vrkStatus:%u). mbxStatus = %x.\n",
        board, mb.Command(), status, mb.Status());
    return status;
  }
  if (mb.Get<r::kForcedLinkSpeeds>() == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  mb.CopyOut<r::kReplyData>(out);
  return RM_STATUS_OK;
}

uint32_t ResetPortStatistics(uint32_t board) {
  namespace r = mbx::clear_link_status;
  if (CvnIsSli4(board)) {
    fc::Sli4Mailbox mb;
    mb.SetCommand(r::kCode);
    mb.Set<r::kRequestWord1>(r::kClearCountersMask << r::kClearCountersShift);
    uint32_t status = IssueSli4(board, mb, kSli4Tries);
    if (status != 0) return status;
  }
  uint8_t scratch[mbx::read_status::kReplyCounters.bytes];
  return ReadStatus(board, scratch, 1);
}

uint32_t MapVirtualToPhysical(uint32_t address) { return (address >> 16) * 16 + (address & 0xFFFF); }

uint32_t ReadFlashIEEEAddress(uint32_t board, void* out) {
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t sliMode = 0;
  if (BoardAttributeInt32(board, kAttrSliMode, &sliMode) != 0) sliMode = 0;
  const uint32_t region = sliMode < 4 ? 16 : 32;
  uint32_t length = 0;
  return DumpConfigurationData(board, out, region, 2, 0, &length);
}

uint32_t Restart(uint32_t board) {
  SetBrdEnv(static_cast<int>(board), VRK_ENV_OFFLINE);
  SetBrdEnv(static_cast<int>(board), VRK_ENV_ONLINE);
  return RM_STATUS_OK;
}

uint32_t InitializeLumbrae(uint32_t board) {
  SetBrdEnv(static_cast<int>(board), VRK_ENV_OFFLINE);
  cvn_usleep(2000);
  return RM_STATUS_OK;
}

uint32_t AutomaticRestart(uint32_t board) {
  SetBrdEnv(static_cast<int>(board), VRK_ENV_OFFLINE);
  GetAdapterState(board);
  return RM_STATUS_OK;
}

uint32_t SetPolledMode(uint32_t board) {
  const int b = static_cast<int>(board);
  SetBrdEnv(b, VRK_ENV_OFFLINE);
  const struct {
    uint32_t reg;
    uint32_t value;
  } writes[] = {{kHostControlRegister, 0}, {kHostAttentionRegister, 0xFFFFFFFF}, {kHostInterruptRegister, 0xFFFF}};
  uint32_t status = RM_STATUS_OK;
  for (const auto& w : writes) {
    if (WriteCtlReg(b, &w.value, w.reg) != 0) {
      status = RM_STATUS_ERROR_CTLREG_WRITE;
      break;
    }
  }
  SetBrdEnv(b, VRK_ENV_ONLINE);
  return status;
}

namespace {

/* Polls the host status register until `bit` is set or the polls run out.
 * Returns false when a read failed; `left` holds the polls remaining. */
bool PollHostStatus(uint32_t board, uint32_t bit, uint32_t* left) {
  *left = kStatePolls;
  for (;;) {
    uint32_t value = 0;
    if (ReadCtlReg(static_cast<int>(board), &value, kHostStatusRegister) != 0) return false;
    --*left;
    if (*left == 0 || (value & bit) != 0) return true;
  }
}

}  // namespace

uint32_t GetAdapterState(uint32_t board) {
  uint32_t left = 0;
  if (!PollHostStatus(board, kReadyBit, &left)) return RM_STATUS_ERROR_CTLREG_READ;
  if (left == 0) {
    uint32_t post = CheckPostStatus(board);
    return post != 0 ? post : fc::kAdapterNotReady;
  }
  if (!PollHostStatus(board, kMailboxReadyBit, &left)) return RM_STATUS_ERROR_CTLREG_READ;
  uint32_t post = CheckPostStatus(board);
  if (post != 0) return post;
  return left > 0 ? fc::kAdapterReady : fc::kAdapterMailboxNotReady;
}

uint32_t fc::DecodePostStatus(const uint8_t bytes[4]) {
  if (bytes[kPostFailedByte] == 0) return RM_STATUS_OK;
  uint32_t code = bytes[kPostCodeByte];
  if (bytes[kPostCodeByte] == kPostCode7Or8)
    code = bytes[kPostDetailByte] == kPostDetailOfCode8 ? kPostCode8 : kPostCode7;
  return RM_STATUS_ERROR_POST | code;
}

uint32_t CheckPostStatus(uint32_t board) {
  uint8_t bytes[kPostWordBytes] = {};
  if (ReadMem(static_cast<int>(board), bytes, kPostWordOffset, sizeof bytes) != 0) return RM_STATUS_ERROR_MEMORY_READ;
  return fc::DecodePostStatus(bytes);
}
