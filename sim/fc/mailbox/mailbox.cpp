/* The mailbox engine: the driver's two mailbox callbacks, dispatch of each
 * command to its handler and the armed completion statuses. */
#include "mailbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "adapter_state.h"

namespace sim::fc {
namespace {


using Key = std::pair<std::uint8_t, SliClass>;

// The map is a function-local static, so it is built on first use. Registration objects at
// namespace scope in other source files run their constructors in no fixed order between files,
// and a plain global map might not exist yet when one of them inserts.
std::map<Key, MailboxHandler>& Handlers() {
  static std::map<Key, MailboxHandler> handlers;
  return handlers;
}

// Keyed by subsystem first, then opcode; lookup and registration must build the pair in the same
// order.
std::map<std::pair<std::uint8_t, std::uint8_t>, MailboxHandler>& SliConfigHandlers() {
  static std::map<std::pair<std::uint8_t, std::uint8_t>, MailboxHandler> handlers;
  return handlers;
}

template <class Map, class K>
void RegisterOnce(Map& map, const K& key, MailboxHandler handler, const char* what) {
  // emplace leaves an existing entry alone and reports false, so a duplicate key stops the program
  // instead of one handler silently winning. The SLI class is part of the mailbox key, so one
  // command code may have separate kSli3 and kSli4 handlers.
  if (!map.emplace(key, std::move(handler)).second) {
    std::fprintf(stderr, "simulated FC driver: %s registered twice\n", what);
    std::abort();
  }
}

/* SLI_CONFIG: the request header (opcode, subsystem) of the embedded payload
 * or of the payload after the image. */
std::uint16_t CompleteSliConfig(MailboxCall& m) {
  using namespace sli_config;
  const bool embedded = (m.Word(kFlagsWord) & kEmbedded) != 0;
  std::span<const std::uint8_t> request;
  if (embedded)
    request = m.image.subspan(kEmbeddedRequest);
  else if (m.road == MailboxCall::Road::kSliConfig)
    request = m.data;
  // A non-embedded command on the plain or extension road leaves the request empty and is refused
  // here, before the opcode and subsystem bytes are read.
  if (request.size() < kSubsystem + 1) return kMbxRefused;
  const std::uint8_t opcode = request[kOpcode];
  auto it = SliConfigHandlers().find({request[kSubsystem], opcode});
  if (it == SliConfigHandlers().end()) return kMbxRefused;
  const std::uint16_t status = it->second(m);
  // A forced status replaces the handler's only after the handler has run, so its changes to the
  // payload and board state remain.
  const auto& forced = m.board.Area<SliConfigState>().mailbox_status;
  const auto f = forced.find(opcode);
  return f == forced.end() ? status : f->second;
}

// Looks from the most specific to the most general: the board's own override, the handler for its
// SLI class, then the one for any class. With sli_mode 3, a command registered only for kSli4
// gives nullptr.
const MailboxHandler* FindHandler(Board& board, std::uint8_t command) {
  auto& own = board.Area<MailboxState>().handlers;
  if (auto it = own.find(command); it != own.end()) return &it->second;
  const SliClass sli = board.sli_mode >= 4 ? SliClass::kSli4 : SliClass::kSli3;
  for (SliClass c : {sli, SliClass::kAny})
    if (auto it = Handlers().find({command, c}); it != Handlers().end()) return &it->second;
  return nullptr;
}

// Uses up one completion of the oldest entry armed for this command. Busy armed with count 3, then
// success with count 1, gives three busy completions, one success, then the normal handler.
bool TakeArmed(MailboxState& state, std::uint8_t command, std::uint16_t* status) {
  for (auto it = state.armed.begin(); it != state.armed.end(); ++it) {
    if (it->command != command) continue;
    *status = it->status;
    // Erasing invalidates the iterator, which is harmless only because the function returns at
    // once.
    if (--it->count == 0) state.armed.erase(it);
    return true;
  }
  return false;
}

void Complete(MailboxCall& m) {
  MailboxState& state = m.board.Area<MailboxState>();
  // Copied before dispatch because handlers write their reply over the same image; the record
  // keeps the request as sent.
  state.images.emplace_back(m.image.begin(), m.image.end());
  std::uint16_t status = kMbxRefused;
  if (!TakeArmed(state, m.Command(), &status)) {
    if (const MailboxHandler* h = FindHandler(m.board, m.Command()))
      status = (*h)(m);
    else if (m.Command() == kMbxSliConfig)
      status = CompleteSliConfig(m);
  }
  // Written last, so it overrides whatever a handler left in bytes 2-3.
  PutU16LE(m.image, mailbox_image::kStatus, status);
}

/* BRFC_MGMT_MBOX: work buffer, 256-byte image, 2057-byte extension block. */
int PlainMailbox(Call& call) {
  auto work = call.Param(1);
  auto image = call.Param(2);
  auto ext = call.Param(3);
  using namespace extension_block;
  const std::uint32_t sent = call.Word(mailbox_image::kWordBytesSent);
  if (sent > kMbxImageBytes || call.Word(mailbox_image::kWordReplyLength) > work.size()) {
    call.SetStatus(kStatusRefused);
    return 0;
  }
  // Any nonzero byte among the nine header bytes, the flag included, selects the extension road;
  // data bytes alone do not.
  const bool extension = std::any_of(ext.begin(), ext.begin() + kHeaderBytes, [](std::uint8_t b) { return b != 0; });
  MailboxCall m{MailboxCall::Road::kPlain, *call.board, call, image, work, 0, sent};
  if (extension) {
    const std::uint32_t in = GetU32LE(ext, kBytesIn);
    const std::uint32_t out = GetU32LE(ext, kBytesOut);
    if (in > kDataBytes || out > kDataBytes) {
      call.SetStatus(kStatusRefused);
      return 0;
    }
    m.road = MailboxCall::Road::kExtension;
    m.data = ext.subspan(kData, kDataBytes);
    m.data_in = in;
  }
  Complete(m);
  return 0;
}

/* BRFC_MGMT_MBOX_SLI_CFG_EXT: one 4096-byte buffer, the image then its
 * payload; word 3 returns the bytes written back. */
int SliConfigMailbox(Call& call) {
  using namespace sli_config;
  auto buffer = call.Param(1);
  const std::uint32_t sent = call.Word(kWordBytesSent);
  const std::uint32_t code = call.Word(kWordTransferCode);
  if (sent < 4 || sent > buffer.size() || (code != 1 && code != 2)) {
    call.SetStatus(kStatusRefused);
    return 0;
  }
  // The payload length is what was sent beyond the image: 300 bytes sent give a data_in of 44, 200
  // give 0 instead of wrapping below zero.
  MailboxCall m{MailboxCall::Road::kSliConfig, *call.board, call, buffer.first(kMbxImageBytes),
                buffer.subspan(kMbxImageBytes), sent > kMbxImageBytes ? sent - static_cast<std::uint32_t>(kMbxImageBytes) : 0, sent};
  Complete(m);
  call.SetWord(kWordBytesBack, sent);
  return 0;
}

const HandlerRegistration kPlain(cb::BRFC_MGMT_MBOX, PlainMailbox);
const HandlerRegistration kSliConfig(cb::BRFC_MGMT_MBOX_SLI_CFG_EXT, SliConfigMailbox);

}  // namespace

MailboxRegistration::MailboxRegistration(std::uint8_t command, MailboxHandler handler, SliClass sli) {
  RegisterOnce(Handlers(), Key{command, sli}, std::move(handler), "mailbox command");
}

SliConfigRegistration::SliConfigRegistration(std::uint8_t subsystem, std::uint8_t opcode, MailboxHandler handler) {
  RegisterOnce(SliConfigHandlers(), std::make_pair(subsystem, opcode), std::move(handler), "SLI_CONFIG command");
}

void ArmMailboxStatus(Board& board, std::uint8_t command, std::uint16_t status, unsigned count) {
  // A zero count is dropped because TakeArmed decrements before it tests, and an unsigned 0 would
  // wrap to a huge count.
  if (count > 0) board.Area<MailboxState>().armed.push_back({command, status, count});
}

void SetMailboxHandler(Board& board, std::uint8_t command, MailboxHandler handler) {
  board.Area<MailboxState>().handlers[command] = std::move(handler);
}

}  // namespace sim::fc
