/* Mailbox commands: the plain, extension and SLI_CONFIG roads and the
 * retrying entry points over them. */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "driver_command.h"
#include "driver_status.h"
#include "mailbox_layout.h"
#include "mailbox_paths.h"
#include "port/clock.h"
#include "vrk/driver_info.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

constexpr std::uint32_t kImageBytes = mailbox_image::kBytes;
constexpr std::uint32_t kWorkBytes = plain_mailbox::kWorkBytes;
constexpr std::uint32_t kMaxExtWords = extension_block::kMaxWords;
constexpr std::uint32_t kMaxSliConfigWords = sli_config::kBufferBytes / 4;

std::uint8_t* Bytes(VRK_MAILBOX* mbox) { return reinterpret_cast<std::uint8_t*>(mbox); }

/* The data a command sends and returns, from its buffer descriptors. */
struct Descriptors {
  std::uint32_t send_length = 0, send_address = 0;
  std::uint32_t receive_length = 0, receive_address = 0;
  bool returns = false;
};

Descriptors DescriptorsOf(const std::uint8_t* image) {
  using namespace mailbox_image;
  Descriptors d;
  const std::uint8_t command = Load(image, kCommand);
  if (std::find(std::begin(kReturningCommands), std::end(kReturningCommands), command) !=
      std::end(kReturningCommands)) {
    d.returns = true;
    d.receive_length = Load(image, kReturnedLength) & kLengthMask;
    d.receive_address = Load(image, kReturnedAddress);
  } else if (command == kExchangingCommand) {
    d.returns = true;
    d.send_length = Load(image, kExchangeSentLength) & kLengthMask;
    d.send_address = Load(image, kExchangeSentAddress);
    d.receive_length = Load(image, kExchangeReturnedLength) & kLengthMask;
    d.receive_address = Load(image, kExchangeReturnedAddress);
  }
  return d;
}

/* Whether the command's data can travel: within the work buffer, and named
 * by explicit buffers rather than raw addresses. */
bool DataAcceptable(const Descriptors& d, const VRK_MBOX_DATA* data) {
  if (d.send_length > kWorkBytes || d.receive_length > kWorkBytes) return false;
  if (data == nullptr) return d.send_address == 0 && d.receive_address == 0;
  return d.send_length == 0 || (data->send != nullptr && d.send_length <= data->sendLength);
}

/* A failed mailbox invocation folded into mbxStatus; returns the result. */
int FoldDriverFailure(VRK_MAILBOX* mbox, std::uint32_t status) {
  switch (status) {
    case kDriverRefused:
      mbox->mbxStatus = MAILBOX_STATUS_REFUSED;
      return VRK_MBOX_REFUSED;
    case kDriverBusy:
      mbox->mbxStatus = MAILBOX_STATUS_BUSY_RETRY;
      return VRK_ERR_FAILED;
    case kDriverFailed:
      mbox->mbxStatus = MAILBOX_STATUS_DRIVER_FAILED;
      return VRK_ERR_FAILED;
    default:
      mbox->mbxStatus = MAILBOX_STATUS_REFUSED;
      return VRK_ERR_FAILED;
  }
}

int Refuse(VRK_MAILBOX* mbox) {
  mbox->mbxStatus = MAILBOX_STATUS_REFUSED;
  return VRK_ERR_FAILED;
}

/* The work buffer, image and extension block of one BRFC_MGMT_MBOX command. */
struct MailboxBuffers {
  WorkBuffer work{kWorkBytes}, image{kImageBytes}, block{extension_block::kBytes};
  explicit operator bool() const { return work && image && block; }
};

/* Sends the image (`words` words, `length` bytes wanted back) and copies it
 * back into the caller's mailbox. 0 when the firmware completed the command;
 * else the driver's failure folded into the mailbox status, or 1 for a
 * firmware status. */
int SendMailbox(const char* function, int board, VRK_MAILBOX* mbox, std::uint32_t words,
                std::uint32_t length, MailboxBuffers& b,
                int line = CallerLine()) {
  DriverCommand cmd(BRFC_MGMT_MBOX, function, line);
  cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, words * 4).Set(VRK_CMD_WORD_LENGTH_BACK, length);
  const bool ok = cmd.Send(b.work.data(), b.image.data(), b.block.data());
  std::memcpy(mbox, b.image.data(), words * 4);
  if (!ok) return FoldDriverFailure(mbox, cmd.Status());
  return mbox->mbxStatus != MAILBOX_STATUS_SUCCESS ? VRK_ERR_FAILED : VRK_SUCCESS;
}

std::chrono::microseconds WholeSeconds(std::uint32_t ms) {
  return std::chrono::seconds((static_cast<std::uint64_t>(ms) + 999) / 1000);
}

}  // namespace

int IssuePlainMbox(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length,
                   std::uint32_t sliMode, const VRK_MBOX_DATA* data) {
  const bool sli4 = sliMode == 4;
  if (words > (sli4 ? VRK_MBOX_WORDS_SLI4 : VRK_MBOX_WORDS_SLI3) ||
      length > (sli4 ? plain_mailbox::kMaxLengthSli4 : plain_mailbox::kMaxLengthSli3))
    return Refuse(mbox);
  MailboxBuffers b;
  if (!b) return VRK_ERR_NO_MEMORY;
  std::memcpy(b.image.data(), mbox, words * 4);
  Store(b.image.data(), mailbox_image::kStatus, MAILBOX_STATUS_SUCCESS);
  const Descriptors d = DescriptorsOf(b.image.data());
  if (!DataAcceptable(d, data)) return Refuse(mbox);
  if (d.send_length != 0 && data != nullptr) std::memcpy(b.work.data(), data->send, d.send_length);

  mbox->mbxStatus = MAILBOX_STATUS_SUCCESS;
  if (const int rc = SendMailbox("_IssueMbox", board, mbox, words, length, b); rc != VRK_SUCCESS) return rc;
  if (d.returns && data != nullptr && data->receive != nullptr)
    std::memcpy(data->receive, b.work.data(), std::min(d.receive_length, data->receiveLength));
  return VRK_SUCCESS;
}

int IssueExtendedSLIConfig(int board, VRK_MAILBOX* mbox, std::uint32_t code, std::uint32_t words) {
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  if (sli <= 3) return VRK_ERR_NOT_SUPPORTED;
  if (words > kMaxSliConfigWords) return VRK_ERR_FAILED;
  WorkBuffer work(sli_config::kBufferBytes);
  if (!work) return VRK_ERR_NO_MEMORY;
  const std::uint32_t bytes = words * 4;
  std::memcpy(work.data(), mbox, bytes);
  DriverCommand cmd(BRFC_MGMT_MBOX_SLI_CFG_EXT, "IssueExtendedSLIConfig");
  cmd.ForBoard(board)
      .Set(VRK_CMD_WORD_LENGTH_SENT, bytes)
      .Set(VRK_CMD_WORD_LENGTH_BACK, bytes)
      .Set(sli_config::kWordTransferCode, code);
  if (!cmd.Send(work.data())) return VRK_ERR_FAILED;
  std::memcpy(mbox, work.data(), std::min(cmd.Word(VRK_CMD_WORD_LENGTH_BACK), bytes));
  return VRK_SUCCESS;
}

int IssueMboxEx(int board, VRK_MAILBOX* mbox, void* ext, std::uint8_t flag, std::uint32_t wordsIn,
                std::uint32_t wordsOut) {
  using namespace extension_block;
  if (wordsIn > kMaxExtWords || wordsOut > kMaxExtWords) return Refuse(mbox);
  mbox->mbxStatus = MAILBOX_STATUS_SUCCESS;
  MailboxBuffers b;
  if (!b) return VRK_ERR_NO_MEMORY;
  std::memcpy(b.image.data(), mbox, VRK_MBOX_WORDS_SLI3 * 4);
  const std::uint32_t in = wordsIn * 4, out = wordsOut * 4;
  Store(b.block.data(), kBytesSent, in);
  Store(b.block.data(), kBytesWanted, out);
  Store(b.block.data(), kFlag, flag);
  if (in != 0) std::memcpy(At(b.block.data(), kData), ext, in);

  if (const int rc = SendMailbox("IssueMboxEx", board, mbox, VRK_MBOX_WORDS_SLI3, kImageBytes, b); rc != VRK_SUCCESS)
    return rc;
  if (out != 0) std::memcpy(ext, At(b.block.data(), kData), out);
  return VRK_SUCCESS;
}

}  // namespace vrk

using namespace vrk;

namespace {

int IssueMboxChecked(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length,
                     const VRK_MBOX_DATA* data) {
  if (mbox == nullptr) return VRK_ERR_BAD_ARGUMENT;
  /* A board outside the enumeration has no SLI mode to read. */
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  if (sli == 4) return VRK_MBOX_REFUSED;
  return IssuePlainMbox(board, mbox, words, length, sli, data);
}

int RetryPlain(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length, std::uint32_t tries,
               std::uint32_t delayMs, const VRK_MBOX_DATA* data) {
  if (mbox == nullptr) return VRK_ERR_BAD_ARGUMENT;
  if (tries == 0) return VRK_SUCCESS;
  VRK_MAILBOX copy;
  int result = VRK_SUCCESS;
  for (std::uint32_t attempts = 0;;) {
    std::memset(&copy, 0, sizeof copy);
    std::memcpy(&copy, mbox, std::min<std::uint32_t>(words, VRK_MBOX_WORDS_SLI4) * 4);
    /* The 256-byte copy bounds the request whatever the board's mode; a
     * board outside the enumeration fails like a refused command. */
    result = words > VRK_MBOX_WORDS_SLI4 || length > kImageBytes || !ValidBoard(board)
                 ? Refuse(&copy)
                 : IssuePlainMbox(board, &copy, words, length, 4, data);
    if (result == VRK_SUCCESS || result == VRK_MBOX_REFUSED || copy.mbxStatus == MAILBOX_STATUS_SUCCESS) break;
    if (copy.mbxStatus != MAILBOX_STATUS_BUSY_RETRY) {
      result = VRK_MBOX_RETRIES_OVER;
      break;
    }
    port::Sleep(WholeSeconds(delayMs));
    if (++attempts >= tries) {
      result = VRK_MBOX_RETRIES_OVER;
      break;
    }
  }
  std::memcpy(mbox, &copy, std::min(length, kImageBytes));
  return result;
}

/* The road of an SLI-4 command: plain, or extended with its transfer code
 * (the code's value). */
enum class Road : int { kMalformed = -1, kPlain = 0, kExtendedCode1 = 1, kExtendedCode2 = 2 };

Road ChooseSliConfigRoad(VRK_MAILBOX* mbox, std::uint32_t words) {
  using namespace sli_config;
  std::uint8_t* b = Bytes(mbox);
  const Road plain = words == VRK_MBOX_WORDS_SLI4 ? Road::kPlain : Road::kMalformed;
  if (mbox->mbxCommand != MBX_SLI_CONFIG) return plain;
  const bool embedded = (Load(b, kFlags) & kEmbedded) != 0;
  if (embedded) {
    if (Load(b, kEmbeddedSubsystem) == kCommonSubsystem && Load(b, kEmbeddedExtendedWord) != 0) {
      std::memset(At(b, kEmbeddedCleared), 0, kEmbeddedCleared.size);
      return Load(b, kEmbeddedOpcode) == kOpcodeCode1 ? Road::kExtendedCode1 : Road::kExtendedCode2;
    }
    return plain;
  }
  /* The payload's request header follows the image: a request without one,
   * or one larger than the transfer buffer, cannot travel. */
  if (words <= VRK_MBOX_WORDS_SLI4 || words > kMaxSliConfigWords) return Road::kMalformed;
  std::memset(At(b, kPayloadCleared), 0, kPayloadCleared.size);
  return Load(b, kPayloadSubsystem) == kPayloadSubsystemCode1 ? Road::kExtendedCode1 : Road::kExtendedCode2;
}

int RetrySli4(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t tries, std::uint32_t delayMs,
              const VRK_MBOX_DATA* data) {
  if (mbox == nullptr) return VRK_ERR_BAD_ARGUMENT;
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  if (sli < 4) return VRK_ERR_BAD_TYPE;
  const Road road = ChooseSliConfigRoad(mbox, words);
  if (road == Road::kMalformed) return VRK_ERR_BAD_TYPE;
  for (;;) {
    mbox->mbxStatus = MAILBOX_STATUS_SUCCESS;
    const int result = road == Road::kPlain
                           ? IssuePlainMbox(board, mbox, words, words * 4, sli, data)
                           : IssueExtendedSLIConfig(board, mbox, static_cast<std::uint32_t>(road), words);
    if (result == VRK_SUCCESS) return VRK_SUCCESS;
    if (mbox->mbxStatus == MAILBOX_STATUS_SUCCESS) return result;
    if (mbox->mbxStatus != MAILBOX_STATUS_BUSY_RETRY || tries == 0 || --tries == 0) return VRK_MBOX_RETRIES_OVER;
    port::Sleep(WholeSeconds(delayMs));
  }
}

}  // namespace

extern "C" int IssueMbox(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length) {
  return IssueMboxChecked(board, mbox, words, length, nullptr);
}

extern "C" int IssueMboxData(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length,
                             const VRK_MBOX_DATA* data) {
  return IssueMboxChecked(board, mbox, words, length, data);
}

extern "C" int VRK_IssueMboxWithRetry(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length,
                                      std::uint32_t tries, std::uint32_t delayMs) {
  return RetryPlain(board, mbox, words, length, tries, delayMs, nullptr);
}

extern "C" int VRK_IssueMboxWithRetryData(int board, VRK_MAILBOX* mbox, std::uint32_t words,
                                          std::uint32_t length, std::uint32_t tries, std::uint32_t delayMs,
                                          const VRK_MBOX_DATA* data) {
  return RetryPlain(board, mbox, words, length, tries, delayMs, data);
}

extern "C" int VRK_IssueMboxWithRetryV2(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t tries,
                                        std::uint32_t delayMs) {
  return RetrySli4(board, mbox, words, tries, delayMs, nullptr);
}

extern "C" int VRK_IssueMboxWithRetryV2Data(int board, VRK_MAILBOX* mbox, std::uint32_t words,
                                            std::uint32_t tries, std::uint32_t delayMs,
                                            const VRK_MBOX_DATA* data) {
  return RetrySli4(board, mbox, words, tries, delayMs, data);
}

extern "C" int VRK_IssueMboxWithRetryEx(int board, VRK_MAILBOX* mbox, void* ext, std::uint8_t flag,
                                        std::uint32_t wordsIn, std::uint32_t wordsOut, std::uint32_t tries,
                                        std::uint32_t delayMs) {
  if (wordsIn > kMaxExtWords || wordsOut > kMaxExtWords) return VRK_MBOX_RETRIES_OVER;
  if (mbox == nullptr || (ext == nullptr && (wordsIn != 0 || wordsOut != 0))) return VRK_ERR_BAD_ARGUMENT;
  if (tries == 0) return VRK_SUCCESS;
  const auto pause = delayMs <= 1000 ? std::chrono::microseconds(delayMs * 1000ull) : WholeSeconds(delayMs);
  VRK_MAILBOX copy;
  std::uint8_t ext_copy[extension_block::kData.size];
  int result = VRK_SUCCESS;
  for (std::uint32_t attempts = 0;;) {
    std::memcpy(&copy, mbox, sizeof copy);
    std::memset(ext_copy, 0, sizeof ext_copy);
    if (wordsIn != 0) std::memcpy(ext_copy, ext, wordsIn * 4);
    /* A board outside the enumeration fails like a refused command. */
    result = ValidBoard(board) ? IssueMboxEx(board, &copy, ext_copy, flag, wordsIn, wordsOut) : Refuse(&copy);
    if (result == VRK_SUCCESS || copy.mbxStatus == MAILBOX_STATUS_SUCCESS) break;
    if (copy.mbxStatus != MAILBOX_STATUS_BUSY_RETRY) {
      result = VRK_MBOX_RETRIES_OVER;
      break;
    }
    port::Sleep(pause);
    if (++attempts >= tries) {
      result = VRK_MBOX_RETRIES_OVER;
      break;
    }
  }
  std::memcpy(mbox, &copy, sizeof copy);
  if (wordsOut != 0) std::memcpy(ext, ext_copy, wordsOut * 4);
  return result;
}
