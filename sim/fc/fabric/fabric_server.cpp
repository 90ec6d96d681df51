/* The fabric's CT servers: the management server's fabric object query and
 * the dispatch by destination. */
#include "fabric_server.h"

namespace sim::fc {
namespace {

// The code is big-endian at bytes 8 and 9: 01 03 reads as 0x0103.
std::uint16_t CodeOf(std::span<const std::uint8_t> request) {
  return static_cast<std::uint16_t>(request[ct_wire::kCode] << 8 | request[ct_wire::kCode + 1]);
}

std::vector<std::uint8_t> ManagementServerAnswer(Board& board, std::span<const std::uint8_t> request) {
  if (CodeOf(request) != ct_wire::kFabricObjectQuery) return CtAnswer(request, false);
  const FabricObjectState& state = board.Area<FabricObjectState>();
  // A set reason wins over any stored payload; the board accepts only once the reason is unset.
  if (state.reject_reason) return CtAnswer(request, false, *state.reject_reason);
  auto answer = CtAnswer(request, true);
  answer.insert(answer.end(), state.payload.begin(), state.payload.end());
  return answer;
}

void AppendU32BE(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::vector<std::uint8_t> FabricObjectPayload(std::span<const std::pair<std::uint16_t, std::uint32_t>> entries) {
  constexpr std::uint32_t kEntryBytes = 8;
  std::vector<std::uint8_t> out;
  AppendU32BE(out, static_cast<std::uint32_t>(entries.size()));
  for (const auto& [tag, value] : entries) {
    // The length covers this word and the value after it, so tag 0x0001 is sent as 0x00080001.
    AppendU32BE(out, kEntryBytes << 16 | tag);
    AppendU32BE(out, value);
  }
  return out;
}

std::uint32_t CtDestination(std::uint8_t gsType) {
  // 0xFA gives 0xFFFFFA, the management server; a type outside the range, such as 0x02, gives
  // 0xFFFFFC.
  return gsType >= 0xFA && gsType <= 0xFD ? 0xFFFF00u | gsType : ct_wire::kNameServer;
}

std::vector<std::uint8_t> CtAnswer(std::span<const std::uint8_t> request, bool accept, std::uint8_t reason) {
  // Starting from the request's header returns its revision, GS type and subtype unchanged. The
  // copy takes 16 bytes unconditionally, so the caller must supply at least that many.
  std::vector<std::uint8_t> a(request.begin(), request.begin() + ct_wire::kHeaderBytes);
  const std::uint16_t code = accept ? ct_wire::kAccept : ct_wire::kReject;
  a[ct_wire::kCode] = static_cast<std::uint8_t>(code >> 8);
  a[ct_wire::kCode + 1] = static_cast<std::uint8_t>(code);
  // Bytes 10 and 11 are zeroed so that the request's values there are not echoed.
  a[ct_wire::kCode + 2] = a[ct_wire::kCode + 3] = 0;
  if (!accept) a[ct_wire::kReason] = reason;
  return a;
}

std::vector<std::uint8_t> FabricAnswer(Board& board, std::uint32_t destination,
                                       std::span<const std::uint8_t> request) {
  if (destination == ct_wire::kNameServer) return NameServerAnswer(board, request);
  if (destination == ct_wire::kManagementServer) return ManagementServerAnswer(board, request);
  // 0xFFFFFB and 0xFFFFFD, which CtDestination can return, end here with the default reason 0x0B.
  return CtAnswer(request, false);
}

}  // namespace sim::fc
