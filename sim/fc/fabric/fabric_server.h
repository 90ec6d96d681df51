/*
 * The fabric's well-known CT servers as every local port reaches them: the
 * driver's CT pass-through (BRFC_MGMT_SEND_CT) and the HBA API vendor
 * library's HBA_SendCTPassThru answer through FabricAnswer alike.
 *
 * The management server behind GS type 0xFA answers the fabric object query
 * (command 0x0103) per board from FabricObjectState: an accept carrying the
 * board's payload (a big-endian entry count, then entries whose first word
 * holds the entry length in its upper and the tag in its lower 16 bits), or
 * a reject with the board's reason. By default every board rejects with
 * reason 11 (command not supported), as a fabric without the service does.
 */
#ifndef SIM_FC_FABRIC_SERVER_H
#define SIM_FC_FABRIC_SERVER_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

/* CT header fields (wire order) and the codes the servers use. */
namespace ct_wire {
inline constexpr std::size_t kRevision = 0, kGsType = 4, kGsSubtype = 5, kCode = 8, kReason = 13;
inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::uint16_t kAccept = 0x8002, kReject = 0x8001;
inline constexpr std::uint8_t kReasonNotSupported = 0x0B;
inline constexpr std::uint16_t kFabricObjectQuery = 0x0103;
inline constexpr std::uint32_t kManagementServer = 0xFFFFFA, kNameServer = 0xFFFFFC;
}  // namespace ct_wire

/* Per-board answer of the fabric object query. */
struct FabricObjectState {
  /* Set: the query is rejected with this reason; unset: accepted. */
  std::optional<std::uint8_t> reject_reason = ct_wire::kReasonNotSupported;
  /* The accept's payload after the CT header. */
  std::vector<std::uint8_t> payload;
};

/* Payload of an accepted query: the count, then one 8-byte entry per (tag,
 * value) pair. */
std::vector<std::uint8_t> FabricObjectPayload(std::span<const std::pair<std::uint16_t, std::uint32_t>> entries);

/* The well-known address a CT request's GS type reaches (0xFA to 0xFD their
 * own servers, any other the name server). */
std::uint32_t CtDestination(std::uint8_t gsType);

/* The CT header of an answer to `request` (at least 16 bytes): accept, or
 * reject with `reason`. */
std::vector<std::uint8_t> CtAnswer(std::span<const std::uint8_t> request, bool accept,
                                   std::uint8_t reason = ct_wire::kReasonNotSupported);

/* What the fabric answers `request` (at least 16 bytes) sent from `board`'s
 * port to `destination`: the name server and the management server answer,
 * every other server rejects. */
std::vector<std::uint8_t> FabricAnswer(Board& board, std::uint32_t destination,
                                       std::span<const std::uint8_t> request);

/* The name server's answer (passthru.cpp). */
std::vector<std::uint8_t> NameServerAnswer(const Board& board, std::span<const std::uint8_t> request);

}  // namespace sim::fc

#endif
