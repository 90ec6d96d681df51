/* The security mailbox command (0xF9): the board's download key. */
#include <algorithm>

#include "mailbox.h"
#include "security_state.h"

namespace sim::fc {
namespace {

namespace wire = security_wire;

// Reverses the bytes of each whole 4-byte group in place, so "ABCD" becomes "DCBA"; a trailing
// partial group stays as it is. A second pass restores the input, which is why the get and set
// paths can share it.
void ReverseGroups(std::span<std::uint8_t> bytes) {
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
}

std::uint16_t GetKek(MailboxCall& m, SecurityState& state) {
  ++state.gets;
  const std::size_t length = std::min(state.kek_id.size(), wire::kGetTextBytes);
  // The length field carries the id's full size even when the text below is cut to 64 bytes.
  PutU32LE(m.image, wire::kGetLength, static_cast<std::uint32_t>(state.kek_id.size()));
  std::span<std::uint8_t> text = m.image.subspan(wire::kGetText, wire::kGetTextBytes);
  std::fill(text.begin(), text.end(), std::uint8_t{0});
  std::copy_n(state.kek_id.begin(), length, text.begin());
  // The swap runs after the zero padding and over the whole field, so padding moves too: "ABCDE"
  // goes out as "DCBA", three zeros, then "E".
  ReverseGroups(text);
  return kMbxSuccess;
}

std::uint16_t SetKek(MailboxCall& m, SecurityState& state) {
  std::vector<std::uint8_t> text(m.image.begin() + wire::kSetText,
                                 m.image.begin() + wire::kSetText + wire::kSetTextBytes);
  ReverseGroups(text);
  // Only the first 124 bytes of the image travel: the id's last group is lost.
  const std::size_t sent = std::min<std::size_t>(m.bytes_sent, wire::kSetText + wire::kSetTextBytes);
  // Text counts only as far as it was sent: 124 bytes sent leave 60 of text, so a claimed length
  // of 64 is cut to 60. The clamp to zero keeps a short transfer from wrapping the unsigned
  // difference.
  const std::size_t received = sent > wire::kSetText ? sent - wire::kSetText : 0;
  const std::size_t length = std::min<std::size_t>({GetU16LE(m.image, wire::kSetLength), received});
  const std::string id(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
  const auto key = std::find_if(state.keys.begin(), state.keys.end(),
                                [&](const SecurityKey& k) { return k.id == id; });
  // Root keys, whose parent is empty, are refused explicitly; otherwise an empty parent would
  // match the empty kek_id that a zeroize leaves behind. After a zeroize, therefore, this path
  // accepts no key.
  if (key == state.keys.end() || key->parent.empty() || key->parent != state.kek_id) return kMbxSecurityRefused;
  state.kek_id = id;
  // Only accepted commands are journaled, with image bytes 16-63: the 8 bytes of key words and the
  // 40-byte blob.
  state.sets.push_back({id, std::vector<std::uint8_t>(m.image.begin() + wire::kSetWords,
                                                      m.image.begin() + wire::kSetBlob + wire::kSetBlobBytes)});
  return kMbxSuccess;
}

std::uint16_t Security(MailboxCall& m) {
  SecurityState& state = m.board.Area<SecurityState>();
  switch (m.image[wire::kSubcommand]) {
    case wire::kGetKek: return GetKek(m, state);
    case wire::kSetKek: return SetKek(m, state);
    case wire::kZeroize:
      ++state.zeroizes;
      state.kek_id.clear();
      return kMbxSuccess;
    default: return kMbxSecurityNotSupported;
  }
}

const MailboxRegistration kSecurity(kMbxSecurity, Security, SliClass::kSli3);

}  // namespace
}  // namespace sim::fc
