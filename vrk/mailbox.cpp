/* Mailbox commands: the plain, extension and SLI_CONFIG roads and the
 * retrying entry points over them. */
#include <algorithm>
#include <cstring>

#include "driver_command.h"
#include "mailbox_paths.h"
#include "port/clock.h"
#include "vrk/driver_info.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

constexpr std::uint32_t kImageBytes = 256;
constexpr std::uint32_t kWorkBytes = 4096;
constexpr std::uint32_t kExtBlockBytes = 2057;
constexpr std::uint32_t kExtHeaderBytes = 9;
constexpr std::uint32_t kExtDataBytes = 2048;
constexpr std::uint32_t kMaxExtWords = 512;
constexpr std::uint32_t kMaxSliConfigWords = kWorkBytes / 4;

constexpr std::uint32_t kStatusRefused = 0xBAD005A;
constexpr std::uint32_t kStatusBusy = 0xBAD0039;
constexpr std::uint32_t kStatusDriverFailed = 0xBAD0004;

std::uint8_t* Bytes(VRK_MAILBOX* mbox) { return reinterpret_cast<std::uint8_t*>(mbox); }

std::uint32_t ImageWord(const std::uint8_t* image, unsigned n) { return LoadLE<std::uint32_t>(image, 4 * n); }

/* The data a command sends and returns, from its buffer descriptors. */
struct Descriptors {
  std::uint32_t send_length = 0, send_address = 0;
  std::uint32_t receive_length = 0, receive_address = 0;
  bool returns = false;
};

Descriptors DescriptorsOf(const std::uint8_t* image) {
  Descriptors d;
  switch (image[1]) {
    case 0x38:
    case 0x8D:
    case 0x8F:
      d.returns = true;
      d.receive_length = ImageWord(image, 3) & 0xFFFFFF;
      d.receive_address = ImageWord(image, 4);
      break;
    case 0x84:
      d.returns = true;
      d.send_length = ImageWord(image, 2) & 0xFFFFFF;
      d.send_address = ImageWord(image, 3);
      d.receive_length = ImageWord(image, 5) & 0xFFFFFF;
      d.receive_address = ImageWord(image, 6);
      break;
    default:
      break;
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
    case kStatusRefused:
      mbox->mbxStatus = MAILBOX_STATUS_REFUSED;
      return 3;
    case kStatusBusy:
      mbox->mbxStatus = MAILBOX_STATUS_BUSY_RETRY;
      return 1;
    case kStatusDriverFailed:
      mbox->mbxStatus = MAILBOX_STATUS_DRIVER_FAILED;
      return 1;
    default:
      mbox->mbxStatus = MAILBOX_STATUS_REFUSED;
      return 1;
  }
}

int Refuse(VRK_MAILBOX* mbox) {
  mbox->mbxStatus = MAILBOX_STATUS_REFUSED;
  return 1;
}

/* The work buffer, image and extension block of one BRFC_MGMT_MBOX command. */
struct MailboxBuffers {
  WorkBuffer work{kWorkBytes}, image{kImageBytes}, block{kExtBlockBytes};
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
  cmd.ForBoard(board).Set(2, words * 4).Set(3, length);
  const bool ok = cmd.Send(b.work.data(), b.image.data(), b.block.data());
  std::memcpy(mbox, b.image.data(), words * 4);
  if (!ok) return FoldDriverFailure(mbox, cmd.Status());
  return mbox->mbxStatus != 0 ? 1 : 0;
}

std::chrono::microseconds WholeSeconds(std::uint32_t ms) {
  return std::chrono::seconds((static_cast<std::uint64_t>(ms) + 999) / 1000);
}

}  // namespace

int IssuePlainMbox(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length,
                   std::uint32_t sliMode, const VRK_MBOX_DATA* data) {
  const bool sli4 = sliMode == 4;
  if (words > (sli4 ? VRK_MBOX_WORDS_SLI4 : VRK_MBOX_WORDS_SLI3) || length > (sli4 ? 2048u : 128u))
    return Refuse(mbox);
  MailboxBuffers b;
  if (!b) return 12;
  std::memcpy(b.image.data(), mbox, words * 4);
  b.image.data()[2] = b.image.data()[3] = 0;
  const Descriptors d = DescriptorsOf(b.image.data());
  if (!DataAcceptable(d, data)) return Refuse(mbox);
  if (d.send_length != 0 && data != nullptr) std::memcpy(b.work.data(), data->send, d.send_length);

  mbox->mbxStatus = 0;
  if (const int rc = SendMailbox("_IssueMbox", board, mbox, words, length, b); rc != 0) return rc;
  if (d.returns && data != nullptr && data->receive != nullptr)
    std::memcpy(data->receive, b.work.data(), std::min(d.receive_length, data->receiveLength));
  return 0;
}

int IssueExtendedSLIConfig(int board, VRK_MAILBOX* mbox, std::uint32_t code, std::uint32_t words) {
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != 0) return 1;
  if (sli <= 3) return 2;
  if (words > kMaxSliConfigWords) return 1;
  WorkBuffer work(kWorkBytes);
  if (!work) return 12;
  const std::uint32_t bytes = words * 4;
  std::memcpy(work.data(), mbox, bytes);
  DriverCommand cmd(BRFC_MGMT_MBOX_SLI_CFG_EXT, "IssueExtendedSLIConfig");
  cmd.ForBoard(board).Set(2, bytes).Set(3, bytes).Set(6, code);
  if (!cmd.Send(work.data())) return 1;
  std::memcpy(mbox, work.data(), std::min(cmd.Word(3), bytes));
  return 0;
}

int IssueMboxEx(int board, VRK_MAILBOX* mbox, void* ext, std::uint8_t flag, std::uint32_t wordsIn,
                std::uint32_t wordsOut) {
  if (wordsIn > kMaxExtWords || wordsOut > kMaxExtWords) return Refuse(mbox);
  mbox->mbxStatus = 0;
  MailboxBuffers b;
  if (!b) return 12;
  std::memcpy(b.image.data(), mbox, VRK_MBOX_WORDS_SLI3 * 4);
  const std::uint32_t in = wordsIn * 4, out = wordsOut * 4;
  StoreLE(b.block.data(), 0, in);
  StoreLE(b.block.data(), 4, out);
  b.block.data()[8] = flag;
  if (in != 0) std::memcpy(b.block.data() + kExtHeaderBytes, ext, in);

  if (const int rc = SendMailbox("IssueMboxEx", board, mbox, VRK_MBOX_WORDS_SLI3, kImageBytes, b); rc != 0)
    return rc;
  if (out != 0) std::memcpy(ext, b.block.data() + kExtHeaderBytes, out);
  return 0;
}

}  // namespace vrk

using namespace vrk;

namespace {

int IssueMboxChecked(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length,
                     const VRK_MBOX_DATA* data) {
  if (mbox == nullptr) return 3;
  /* A board outside the enumeration has no SLI mode to read: 1. */
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != 0) return 1;
  if (sli == 4) return 3;
  return IssuePlainMbox(board, mbox, words, length, sli, data);
}

int RetryPlain(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length, std::uint32_t tries,
               std::uint32_t delayMs, const VRK_MBOX_DATA* data) {
  if (mbox == nullptr) return 3;
  if (tries == 0) return 0;
  VRK_MAILBOX copy;
  int result = 0;
  for (std::uint32_t attempts = 0;;) {
    std::memset(&copy, 0, sizeof copy);
    std::memcpy(&copy, mbox, std::min<std::uint32_t>(words, VRK_MBOX_WORDS_SLI4) * 4);
    /* The 256-byte copy bounds the request whatever the board's mode; a
     * board outside the enumeration fails like a refused command. */
    result = words > VRK_MBOX_WORDS_SLI4 || length > kImageBytes || !ValidBoard(board)
                 ? Refuse(&copy)
                 : IssuePlainMbox(board, &copy, words, length, 4, data);
    if (result == 0 || result == 3 || copy.mbxStatus == 0) break;
    if (copy.mbxStatus != MAILBOX_STATUS_BUSY_RETRY) {
      result = 2;
      break;
    }
    port::Sleep(WholeSeconds(delayMs));
    if (++attempts >= tries) {
      result = 2;
      break;
    }
  }
  std::memcpy(mbox, &copy, std::min(length, kImageBytes));
  return result;
}

/* The road of an SLI-4 command: plain (code 0) or extended with its
 * transfer code; -1 when the request is malformed. */
int ChooseSliConfigRoad(VRK_MAILBOX* mbox, std::uint32_t words) {
  std::uint8_t* b = Bytes(mbox);
  if (mbox->mbxCommand != MBX_SLI_CONFIG) return words == VRK_MBOX_WORDS_SLI4 ? 0 : -1;
  const bool embedded = (ImageWord(b, 1) & 1) != 0;
  if (embedded) {
    if (b[25] == 1 && ImageWord(b, 38) != 0) {
      std::memset(b + 160, 0, 8);
      return b[24] == 0xAC ? 1 : 2;
    }
    return words == VRK_MBOX_WORDS_SLI4 ? 0 : -1;
  }
  /* The payload's request header follows the image: a request without one,
   * or one larger than the transfer buffer, cannot travel. */
  if (words <= VRK_MBOX_WORDS_SLI4 || words > kMaxSliConfigWords) return -1;
  std::memset(b + 24, 0, 8);
  return b[257] == 9 ? 1 : 2;
}

int RetrySli4(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t tries, std::uint32_t delayMs,
              const VRK_MBOX_DATA* data) {
  if (mbox == nullptr) return 3;
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != 0) return 1;
  if (sli < 4) return 4;
  const int road = ChooseSliConfigRoad(mbox, words);
  if (road < 0) return 4;
  for (;;) {
    mbox->mbxStatus = 0;
    const int result = road == 0 ? IssuePlainMbox(board, mbox, words, words * 4, sli, data)
                                 : IssueExtendedSLIConfig(board, mbox, static_cast<std::uint32_t>(road), words);
    if (result == 0) return 0;
    if (mbox->mbxStatus == 0) return result;
    if (mbox->mbxStatus != MAILBOX_STATUS_BUSY_RETRY || tries == 0 || --tries == 0) return 2;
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
  if (wordsIn > kMaxExtWords || wordsOut > kMaxExtWords) return 2;
  if (mbox == nullptr || (ext == nullptr && (wordsIn != 0 || wordsOut != 0))) return 3;
  if (tries == 0) return 0;
  const auto pause = delayMs <= 1000 ? std::chrono::microseconds(delayMs * 1000ull) : WholeSeconds(delayMs);
  VRK_MAILBOX copy;
  std::uint8_t ext_copy[kExtDataBytes];
  int result = 0;
  for (std::uint32_t attempts = 0;;) {
    std::memcpy(&copy, mbox, sizeof copy);
    std::memset(ext_copy, 0, sizeof ext_copy);
    if (wordsIn != 0) std::memcpy(ext_copy, ext, wordsIn * 4);
    /* A board outside the enumeration fails like a refused command. */
    result = ValidBoard(board) ? IssueMboxEx(board, &copy, ext_copy, flag, wordsIn, wordsOut) : Refuse(&copy);
    if (result == 0 || copy.mbxStatus == 0) break;
    if (copy.mbxStatus != MAILBOX_STATUS_BUSY_RETRY) {
      result = 2;
      break;
    }
    port::Sleep(pause);
    if (++attempts >= tries) {
      result = 2;
      break;
    }
  }
  std::memcpy(mbox, &copy, sizeof copy);
  if (wordsOut != 0) std::memcpy(ext, ext_copy, wordsOut * 4);
  return result;
}
