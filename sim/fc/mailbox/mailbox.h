/*
 * The adapter mailbox of the simulated boards.
 *
 * The driver's three mailbox roads end here: the plain mailbox
 * (BRFC_MGMT_MBOX with a cleared extension block), the same callback with an
 * extension block, and the SLI_CONFIG road (BRFC_MGMT_MBOX_SLI_CFG_EXT, the
 * image followed by its payload in one buffer). Each command is answered by
 * the handler registered for its command code and the board's SLI class; the
 * handler reads and writes the image and data at the offsets of the command's
 * layout (wire.h helpers, the offsets named in mailbox_wire.h) and returns
 * the completion status the firmware writes into bytes 2-3 of the image.
 *
 * Adding a mailbox command: in the area's own file,
 *
 *   namespace {
 *   std::uint16_t ReadThing(sim::fc::MailboxCall& m) {
 *     m.SetWord(thing::kCountWord, 128);     // words of the completed image
 *     sim::fc::PutU32LE(m.data, 0, 1);       // data the command returns
 *     return sim::fc::kMbxSuccess;
 *   }
 *   const sim::fc::MailboxRegistration kReadThing(0x17, ReadThing);
 *   }  // namespace
 *
 * SLI_CONFIG (0x9B) commands are keyed further by the request header's
 * subsystem and opcode (SliConfigRegistration); the engine finds the request
 * header in the embedded payload (image byte 24) or after the image (byte 256).
 *
 * A command with no handler completes with kMbxRefused. Tests override a
 * handler, or make the next N commands of one code complete with a status
 * (busy three times, then succeed), through the board's MailboxState.
 */
#ifndef SIM_FC_MAILBOX_H
#define SIM_FC_MAILBOX_H

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "fc_driver.h"
#include "mailbox_wire.h"

namespace sim::fc {

/* Completion statuses of the adapter firmware (image bytes 2-3). */
inline constexpr std::uint16_t kMbxSuccess = 0x00;
inline constexpr std::uint16_t kMbxCommandError = 0x01; /* a command the firmware rejects as malformed */
inline constexpr std::uint16_t kMbxOverTemperature = 0xFA;
inline constexpr std::uint16_t kMbxRefused = 0xFC;
inline constexpr std::uint16_t kMbxBusyRetry = 0xFD;
inline constexpr std::uint16_t kMbxFailed = 0xFE;
inline constexpr std::uint16_t kMbxBusy = 0xFF;

inline constexpr std::uint8_t kMbxSliConfig = 0x9B;
inline constexpr std::size_t kMbxImageBytes = 256;

/* Which boards a handler serves. */
enum class SliClass { kAny, kSli3, kSli4 };

struct MailboxCall {
  enum class Road { kPlain, kExtension, kSliConfig };
  Road road;
  Board& board;
  Call& call;
  /* The 256-byte image (on the SLI_CONFIG road, the first 256 bytes of the
   * buffer). */
  std::span<std::uint8_t> image;
  /* Plain road: the 4096-byte work buffer (data sent for 0x84 on the way in,
   * data returned on the way out). Extension road: the extension data, the
   * bytes sent on the way in and the bytes wanted on the way out. SLI_CONFIG
   * road: the payload after the image. */
  std::span<std::uint8_t> data;
  /* Bytes of data the library sent (extension road: the block's count). */
  std::uint32_t data_in = 0;
  /* Bytes of image (and payload) the library sent. */
  std::uint32_t bytes_sent = 0;

  std::uint8_t Command() const { return image[mailbox_image::kCommand]; }
  std::uint32_t Word(unsigned n) const { return GetU32LE(image, 4 * n); }
  void SetWord(unsigned n, std::uint32_t v) { PutU32LE(image, 4 * n, v); }
};

/* Returns the completion status. */
using MailboxHandler = std::function<std::uint16_t(MailboxCall&)>;

struct MailboxRegistration {
  MailboxRegistration(std::uint8_t command, MailboxHandler handler, SliClass sli = SliClass::kAny);
};
struct SliConfigRegistration {
  SliConfigRegistration(std::uint8_t subsystem, std::uint8_t opcode, MailboxHandler handler);
};

/* Per-board mailbox state: test overrides and armed completion statuses. */
struct MailboxState {
  struct Armed {
    std::uint8_t command;
    std::uint16_t status;
    unsigned count;
  };
  std::vector<Armed> armed;
  std::map<std::uint8_t, MailboxHandler> handlers; /* replace the built-in ones */
  std::vector<std::vector<std::uint8_t>> images;   /* every image the firmware saw */
};

/* The next `count` commands `command` of the board complete with `status`
 * without running their handler. */
void ArmMailboxStatus(Board& board, std::uint8_t command, std::uint16_t status, unsigned count = 1);

/* Writes the response header of an SLI_CONFIG command over its request
 * header: the response length, and the status the test armed for the
 * opcode (SliConfigState), if any. False when such a failure was armed. */
bool SliConfigRespond(MailboxCall& m, std::uint32_t responseBytes);
/* The request header and what follows it: in the image when the command is
 * embedded, else the payload after the image. */
std::span<std::uint8_t> SliConfigPayload(MailboxCall& m);
/* SliConfigRespond for the payload SliConfigPayload gives. */
bool SliConfigRespondIn(MailboxCall& m, std::span<std::uint8_t> payload, std::uint32_t responseBytes);

/* Replaces the handler of `command` on this board. */
void SetMailboxHandler(Board& board, std::uint8_t command, MailboxHandler handler);

}  // namespace sim::fc

#endif
