#include "fc/adapter_mailbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/shared_services.h"
#include "base/status_codes.h"
#include "fc/mailbox_image.h"
#include "fc/neighbour_services.h"
#include "mavrik/log.h"
#include "mavrik/options.h"

MailboxErrorData gErrorData = {0, 0};

namespace {

constexpr uint32_t kAttempts = 16;
constexpr uint32_t kRetryPauseUs = 500000;
constexpr uint32_t kWordsSent = 32;
constexpr uint32_t kSli4Words = 64;
constexpr uint32_t kSli4Tries = 10;
constexpr uint32_t kSli4PauseMs = 100;

constexpr uint8_t MBX_READ_NV = 0x02;
constexpr uint8_t MBX_INIT_LINK = 0x05;
constexpr uint8_t MBX_DOWN_LINK = 0x06;
constexpr uint8_t MBX_CONFIG_LINK = 0x07;
constexpr uint8_t MBX_PART_SLIM = 0x08;
constexpr uint8_t MBX_CONFIG_RING = 0x09;
constexpr uint8_t MBX_RESET_RING = 0x0A;
constexpr uint8_t MBX_READ_CONFIG = 0x0B;
constexpr uint8_t MBX_READ_RCONFIG = 0x0C;
constexpr uint8_t MBX_READ_STATUS = 0x0E;
constexpr uint8_t MBX_READ_XRI = 0x10;
constexpr uint8_t MBX_READ_REV = 0x11;
constexpr uint8_t MBX_READ_LNK_STAT = 0x12;
constexpr uint8_t MBX_DUMP_MEMORY = 0x17;
constexpr uint8_t MBX_UPDATE_CFG = 0x1B;
constexpr uint8_t MBX_DEL_LD_ENTRY = 0x1D;
constexpr uint8_t MBX_ULA = 0x98;

constexpr uint32_t kEnvOnline = 1;
constexpr uint32_t kEnvOffline = 2;

/* Control registers and adapter memory of the board-state helpers. */
constexpr uint32_t kHostStatusRegister = 8;
constexpr uint32_t kHostAttentionRegister = 0;
constexpr uint32_t kHostControlRegister = 12;
constexpr uint32_t kHostInterruptRegister = 20;
constexpr uint32_t kReadyBit = 1u << 22;
constexpr uint32_t kMailboxReadyBit = 1u << 23;
constexpr uint32_t kStatePolls = 500;
constexpr uint32_t kPostWordOffset = 0xA4;

bool MailboxLogOn() { return (Options.LOG_MODE & kLogFirmwareWwnDiag) != 0; }

/* A LogMessage line, formatted, when the mailbox log bit is set. */
void LogRetryLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogRetryLine(const char* format, ...) {
  if (!MailboxLogOn()) return;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LogMessage(LogFp, text);
}

#define LOG_MAILBOX(...)                                  \
  do {                                                    \
    if (MailboxLogOn()) rm_fprintf(LogFp, __VA_ARGS__);   \
  } while (0)

void RecordFailure(const fc::MailboxView& mb) { gErrorData = {mb.Command(), mb.Status()}; }

/* Issues an SLI-2/3 builder's mailbox; a failure is recorded. */
uint32_t Issue(uint32_t board, fc::MailboxView& mb, uint32_t replyBytes) {
  uint32_t status = IssueMboxWithRetry(board, mb.Record(), kWordsSent, replyBytes);
  if (status != 0) RecordFailure(mb);
  return status;
}

/* Issues an SLI-4 builder's mailbox; a failure is recorded. */
uint32_t IssueSli4(uint32_t board, fc::MailboxView& mb, uint32_t tries) {
  int result = VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb.Record(), kSli4Words, tries, kSli4PauseMs);
  if (result != 0) RecordFailure(mb);
  return static_cast<uint32_t>(result);
}

/* A command with no request words whose reply bytes from byte 4 go to out. */
uint32_t ReadReply(uint32_t board, uint8_t command, uint32_t replyBytes, void* out, uint32_t outBytes) {
  if (out == nullptr && outBytes != 0) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(command);
  uint32_t status = Issue(board, mb, replyBytes);
  if (status == 0 && out != nullptr) mb.CopyOut(4, out, outBytes);
  return status;
}

uint32_t SendOnly(uint32_t board, uint8_t command, uint32_t replyBytes) {
  return ReadReply(board, command, replyBytes, nullptr, 0);
}

/* The u32 at word n of a caller's parameter block. */
uint32_t ParamWord(const void* params, size_t n) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(params) + 4 * n, sizeof v);
  return v;
}

uint16_t ParamU16(const void* params, size_t offset) {
  uint16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(params) + offset, sizeof v);
  return v;
}

}  // namespace

uint32_t IssueMboxWithRetry(uint32_t board, VRK_MAILBOX* mailbox, uint32_t, uint32_t outBytes) {
  uint32_t result = 0;
  for (uint32_t attempt = 0; attempt < kAttempts; ++attempt) {
    int issued = IssueMbox(static_cast<int>(board), mailbox, kWordsSent, outBytes);
    if (issued == 0) return 0;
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
        return fc::kStatusOverTemperature;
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
        return 0xFFFFFFFF;
    }
    // The busy status stays in the image after the last attempt, so that the
    // failure can be reported with it.
    if (attempt + 1 < kAttempts) mailbox->mbxStatus = 0;
    cvn_usleep(kRetryPauseUs);
  }
  return result;
}

uint32_t ReadNvparms(uint32_t board, void* out) {
  if (out == nullptr) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_READ_NV);
  for (size_t n = 1; n <= 3; ++n) mb.SetWord(n, 0xFFFFFFFF);
  uint32_t status = Issue(board, mb, 44);
  if (status == 0) mb.CopyOut(4, out, 4);
  return status;
}

uint32_t InitLink(uint32_t board, const void* params) {
  if (params == nullptr) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_INIT_LINK);
  mb.SetByte(8, static_cast<const uint8_t*>(params)[4]);
  return Issue(board, mb, 12);
}

uint32_t DownLink(uint32_t board) { return SendOnly(board, MBX_DOWN_LINK, 8); }

uint32_t ConfigLink(uint32_t board, const void* params) {
  if (params == nullptr) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_CONFIG_LINK);
  mb.SetWord(2, ParamWord(params, 1));
  for (size_t n = 4; n <= 8; ++n) mb.SetWord(n, ParamWord(params, n - 1));
  return Issue(board, mb, 44);
}

uint32_t PartSlim(uint32_t board, void* out) { return ReadReply(board, MBX_PART_SLIM, 44, out, 40); }

uint32_t ConfigRing(uint32_t board, const void* ring) {
  if (ring == nullptr) return rm_status::kInvalidArgument;
  const auto* r = static_cast<const uint8_t*>(ring);
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_CONFIG_RING);
  mb.SetByte(4, r[0] & 0x0F);
  mb.SetByte(5, r[1]);
  mb.SetByte(6, r[2]);
  mb.SetByte(7, r[3] & 0x03);
  mb.SetU16(8, ParamU16(ring, 4));
  mb.SetU16(10, ParamU16(ring, 6));
  return Issue(board, mb, 36);
}

uint32_t ResetRing(uint32_t board) { return SendOnly(board, MBX_RESET_RING, 8); }

uint32_t ReadConfig(uint32_t board, void* out) { return ReadReply(board, MBX_READ_CONFIG, 48, out, 44); }

uint32_t ReadRconfig(uint32_t board, void* out) { return ReadReply(board, MBX_READ_RCONFIG, 52, out, 48); }

uint32_t ReadXri(uint32_t board, void* out) { return ReadReply(board, MBX_READ_XRI, 36, out, 32); }

uint32_t ReadRev(uint32_t board, VRK_MAILBOX* record, uint32_t flag) {
  if (record == nullptr) return rm_status::kInvalidArgument;
  fc::MailboxView mb({reinterpret_cast<uint8_t*>(record), fc::kSli3MailboxBytes});
  mb.Clear();
  mb.SetCommand(MBX_READ_REV);
  mb.OrByte(7, 0x80);
  if (flag != 0) mb.OrByte(7, 0x08);
  return Issue(board, mb, 128) == 0 ? 0 : fc::kStatusMailboxFailed;
}

uint32_t ReadLinkStatus(uint32_t board, void* out) { return ReadReply(board, MBX_READ_LNK_STAT, 44, out, 40); }

uint32_t DumpMemory(uint32_t board, void* out, uint32_t address, uint32_t count) {
  if (out == nullptr) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_DUMP_MEMORY);
  mb.OrByte(0, 0x02);
  mb.SetByte(4, 1);  // adapter memory
  mb.SetWord(3, address & ~3u);
  mb.SetWord(4, count);
  // A count too large for one reply is refused by the mailbox layer; the
  // length asked for must not wrap round to a small one on the way there.
  const uint64_t reply = (uint64_t{count} + 6) * 4;
  const uint32_t replyBytes = reply > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(reply);
  if (Issue(board, mb, replyBytes) != 0) return fc::kStatusMailboxFailed;
  mb.CopyOut(20, out, uint64_t{count} * 4);
  return 0;
}

uint32_t UpdateConfig(uint32_t board, const void* data, uint32_t region, uint32_t length, uint32_t byteCount) {
  if (length > fc::kUpdateConfigMaxData || (data == nullptr && length != 0)) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_UPDATE_CFG);
  mb.SetByte(4, 2);  // config region
  mb.SetU16(8, static_cast<uint16_t>(region));
  mb.SetU16(10, static_cast<uint16_t>(length));
  mb.SetWord(4, byteCount);
  mb.CopyIn(20, data, length);
  return Issue(board, mb, 120);
}

uint32_t DeleteLoadEntry(uint32_t board, const uint32_t* programId) {
  if (programId == nullptr) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_DEL_LD_ENTRY);
  mb.OrByte(4, 0x01);
  mb.SetWord(2, programId[0]);
  mb.SetWord(3, programId[1]);
  return Issue(board, mb, 8);
}

uint32_t ReadUla(uint32_t board, uint32_t* out) {
  if (out == nullptr) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_ULA);
  mb.SetWord(1, fc::kUlaAccessWord);
  uint32_t status = Issue(board, mb, 32);
  if (status == 0) {
    out[0] = mb.Word(2);
    out[1] = mb.Word(3);
  }
  return status;
}

uint32_t WriteUla(uint32_t board, const uint32_t* in) {
  if (in == nullptr) return rm_status::kInvalidArgument;
  SetBrdEnv(static_cast<int>(board), kEnvOffline);
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_ULA);
  mb.SetWord(1, fc::kUlaAccessWord);
  mb.SetWord(2, in[0]);
  mb.SetWord(3, in[1]);
  uint32_t status = Issue(board, mb, 32);
  SetBrdEnv(static_cast<int>(board), kEnvOnline);
  return status;
}

uint32_t ReadStatus(uint32_t board, void* out, uint32_t clear) {
  if (out == nullptr) return rm_status::kInvalidArgument;
  fc::Sli4Mailbox mb;
  mb.SetCommand(MBX_READ_STATUS);
  mb.SetByte(4, clear & 0x01);
  uint32_t status = CvnIsSli4(board) ? IssueSli4(board, mb, kSli4Tries) : Issue(board, mb, 52);
  if (status == 0) mb.CopyOut(4, out, 48);
  return status;
}

uint32_t ReadRev4(uint32_t board, VRK_MAILBOX* record) {
  if (record == nullptr) return rm_status::kInvalidArgument;
  fc::MailboxView mb({reinterpret_cast<uint8_t*>(record), fc::kSli4MailboxBytes});
  mb.Clear();
  mb.SetCommand(MBX_READ_REV);
  uint32_t status = IssueSli4(board, mb, kSli4Tries);
  if (status == 0) return 0;
  LOG_MAILBOX("[ReadRev4] VRK_IssueMboxWithRetryV2 (Board %u): returnStat %u, mbxCommand= 0x%x, mbxStatus=0x%x\n",
              board, status, mb.Command(), mb.Status());
  return fc::kStatusMailboxFailed;
}

uint32_t ReadForcedLinkSpeed(uint32_t board, void* out) {
  if (!CvnIsSli4(board)) return 1;
  if (out == nullptr) return rm_status::kInvalidArgument;
  fc::Sli4Mailbox mb;
  mb.SetCommand(MBX_READ_CONFIG);
  uint32_t status = IssueSli4(board, mb, 1);
  if (status != 0) {
    LOG_MAILBOX(
        "[ReadForcedLinkSpeed] ReadForcedLinkSpeed failed (Board:%u, command: %x vrkStatus:%u). mbxStatus = %x.\n",
        board, mb.Command(), status, mb.Status());
    return status;
  }
  if (mb.U16(26) == 0) return rm_status::kNotSupported;
  mb.CopyOut(4, out, 252);
  return 0;
}

uint32_t ResetPortStatistics(uint32_t board) {
  if (CvnIsSli4(board)) {
    fc::Sli4Mailbox mb;
    mb.SetCommand(MBX_READ_LNK_STAT);
    mb.SetWord(1, 0xC0000000);  // clear the link counters
    uint32_t status = IssueSli4(board, mb, kSli4Tries);
    if (status != 0) return status;
  }
  uint8_t scratch[48];
  return ReadStatus(board, scratch, 1);
}

uint32_t MapVirtualToPhysical(uint32_t address) { return (address >> 16) * 16 + (address & 0xFFFF); }

uint32_t ReadFlashIEEEAddress(uint32_t board, void* out) {
  if (out == nullptr) return rm_status::kInvalidArgument;
  uint32_t sliMode = 0;
  if (CvnGetFCAttrInt32ByBoardNum(board, kAttrSliMode, &sliMode) != 0) sliMode = 0;
  const uint32_t region = sliMode < 4 ? 16 : 32;
  uint32_t length = 0;
  return DumpConfigurationData(board, out, region, 2, 0, &length);
}

uint32_t Restart(uint32_t board) {
  SetBrdEnv(static_cast<int>(board), kEnvOffline);
  SetBrdEnv(static_cast<int>(board), kEnvOnline);
  return 0;
}

uint32_t InitializeLumbrae(uint32_t board) {
  SetBrdEnv(static_cast<int>(board), kEnvOffline);
  cvn_usleep(2000);
  return 0;
}

uint32_t AutomaticRestart(uint32_t board) {
  SetBrdEnv(static_cast<int>(board), kEnvOffline);
  GetAdapterState(board);
  return 0;
}

uint32_t SetPolledMode(uint32_t board) {
  const int b = static_cast<int>(board);
  SetBrdEnv(b, kEnvOffline);
  const struct {
    uint32_t reg;
    uint32_t value;
  } writes[] = {{kHostControlRegister, 0}, {kHostAttentionRegister, 0xFFFFFFFF}, {kHostInterruptRegister, 0xFFFF}};
  uint32_t status = 0;
  for (const auto& w : writes) {
    if (WriteCtlReg(b, &w.value, w.reg) != 0) {
      status = fc::kStatusCtlRegWriteFailed;
      break;
    }
  }
  SetBrdEnv(b, kEnvOnline);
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
  if (!PollHostStatus(board, kReadyBit, &left)) return fc::kStatusCtlRegReadFailed;
  if (left == 0) {
    uint32_t post = CheckPostStatus(board);
    return post != 0 ? post : 1;
  }
  if (!PollHostStatus(board, kMailboxReadyBit, &left)) return fc::kStatusCtlRegReadFailed;
  uint32_t post = CheckPostStatus(board);
  if (post != 0) return post;
  return left > 0 ? 2 : 3;
}

uint32_t fc::DecodePostStatus(const uint8_t bytes[4]) {
  if (bytes[3] == 0) return 0;
  uint32_t code = bytes[0];
  if (bytes[0] == 0x32) code = bytes[1] == 2 ? 8 : 7;
  return kStatusPostError | code;
}

uint32_t CheckPostStatus(uint32_t board) {
  uint8_t bytes[4] = {};
  if (ReadMem(static_cast<int>(board), bytes, kPostWordOffset, sizeof bytes) != 0) return fc::kStatusMemReadFailed;
  return fc::DecodePostStatus(bytes);
}
