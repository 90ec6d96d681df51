/* The iSCSI initiator firmware's SendTargets and its continuation
 * (iscsi_state.h): answered parsed from the send-target portal of the
 * discovery session. */
#include <strings.h>

#include <algorithm>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kOpcodeSendTargets = 33;
constexpr std::uint8_t kOpcodeRetrieveTargets = 34;

/* Request: session handle 0, parse_data 4, text key 8 (256 bytes). */
constexpr std::size_t kTextKey = 8;
constexpr std::size_t kTextKeySize = 256;
constexpr std::size_t kSendTargetsRequest = kTextKey + kTextKeySize;
/* Continuation: target_index u16 at 0, num_of_targets u16 at 2. */
constexpr std::size_t kRetrieveRequest = 12;

/* The parsed answer: count at 0, records from 4; a record is
 * num_addr_entries u32, the name (224 bytes) and 32-byte entries, the
 * room of one at least. */
constexpr std::size_t kRecords = 4;
constexpr std::size_t kNameAt = 4;
constexpr std::size_t kNameSize = 224;
constexpr std::size_t kEntries = 4 + kNameSize;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kEntryPort = 24;
constexpr std::size_t kEntryTag = 28;
constexpr const char* kKeyPrefix = "SendTargets=";

std::size_t PortalCount(const IscsiTarget& t) {
  std::size_t n = 0;
  for (const auto& g : t.groups) n += g.portals.size();
  return n;
}

/* Writes `targets` from `first`, at most `most`, over `out`. Return: false
 * when one did not fit (the count says how many did). */
bool PutRecords(std::span<std::uint8_t> out, const std::vector<IscsiTarget>& targets, std::size_t first,
                std::size_t most) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  std::size_t at = kRecords;
  std::uint32_t written = 0;
  bool fitted = true;
  for (std::size_t i = first; i < targets.size() && written < most; ++i) {
    const IscsiTarget& t = targets[i];
    const std::size_t size = kEntries + kEntrySize * std::max<std::size_t>(PortalCount(t), 1);
    if (at + size > out.size()) {
      fitted = false;
      break;
    }
    fc::PutU32LE(out, at, static_cast<std::uint32_t>(PortalCount(t)));
    fc::PutText(out, at + kNameAt, kNameSize, t.name);
    std::size_t e = at + kEntries;
    for (const auto& g : t.groups)
      for (const auto& p : g.portals) {
        fc::PutU16LE(out, e, 24);
        fc::PutU8(out, e + 3, p.address.type);
        fc::PutBytes(out, e + 4, p.address.bytes);
        fc::PutU16LE(out, e + kEntryPort, p.port);
        fc::PutU32LE(out, e + kEntryTag, g.tag);
        e += kEntrySize;
      }
    at += size;
    ++written;
  }
  fc::PutU32LE(out, 0, written);
  return fitted;
}

void SendTargets(Command& cmd) {
  auto payload = cmd.Payload();
  if (payload.size() < kSendTargetsRequest) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  IscsiFunction& st = IscsiOf(*cmd.function);
  const auto session = st.discovery_sessions.find(fc::GetU32LE(payload, 0));
  if (session == st.discovery_sessions.end()) return cmd.Fail(MB_STATUS_INVALID_SESSION, MB_ADDL_NONE);
  const auto* key_at = payload.data() + kTextKey;
  const std::string key(key_at, std::find(key_at, key_at + kTextKeySize, 0));
  st.text_keys.push_back(key);
  const std::string wanted = key.rfind(kKeyPrefix, 0) == 0 ? key.substr(std::string(kKeyPrefix).size()) : "";
  st.last_send_targets.clear();
  for (const IscsiTarget& t : st.send_target_portals[session->second].targets)
    if (wanted == "All" || strcasecmp(wanted.c_str(), t.name.c_str()) == 0) st.last_send_targets.push_back(t);
  if (!PutRecords(payload, st.last_send_targets, 0, st.last_send_targets.size()))
    return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  cmd.SetActualLength(static_cast<std::uint32_t>(payload.size()));
}

void RetrieveTargets(Command& cmd) {
  auto payload = cmd.Payload();
  if (payload.size() < kRetrieveRequest) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const IscsiFunction& st = IscsiOf(*cmd.function);
  const std::size_t first = fc::GetU16LE(payload, 0), most = fc::GetU16LE(payload, 2);
  if (!PutRecords(payload, st.last_send_targets, first, most))
    return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  cmd.SetActualLength(static_cast<std::uint32_t>(payload.size()));
}

const CommandRegistration kSendTargets(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeSendTargets, 0, SendTargets);
const CommandRegistration kRetrieveTargets(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeRetrieveTargets, 0, RetrieveTargets);

}  // namespace
}  // namespace sim::cna
