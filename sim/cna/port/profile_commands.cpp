/* Firmware commands of the profile family: configuration get and set,
 * capacities, profile list, active profile get and set, link
 * reconfiguration get and set and the ARI settings (profile_lists.h). */
#include <algorithm>
#include <cstring>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "profile_lists.h"

namespace sim::cna {

/* ---- descriptor lists ---- */

namespace {

constexpr std::size_t kResourceLength = 88;
constexpr std::size_t kCapsPcieLength = 40;
constexpr std::size_t kProfileEntry = 516;
constexpr std::size_t kProfileText = 512;
constexpr std::uint32_t kVfTemplateBit = 1u << 27;

void Or32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  fc::PutU32LE(b, at, fc::GetU32LE(b, at) | v);
}

}  // namespace

std::vector<std::uint8_t>& DescriptorList::Append(std::uint8_t type, std::size_t length) {
  last_ = body_.size();
  body_.resize(body_.size() + length);
  body_[last_] = type;
  if (length > 1) body_[last_ + 1] = static_cast<std::uint8_t>(length);
  ++entries_;
  return body_;
}

DescriptorList& DescriptorList::Raw(std::uint8_t type, std::size_t length) {
  body_.resize(body_.size() + std::max<std::size_t>(length, 4));
  last_ = body_.size() - std::max<std::size_t>(length, 4);
  body_[last_] = type;
  body_[last_ + 1] = static_cast<std::uint8_t>(length);
  ++entries_;
  return *this;
}

DescriptorList& DescriptorList::Capability(std::uint8_t type, std::size_t length) {
  if (type == CAPS_PCIE && length == 4) length = kCapsPcieLength;
  Append(type, length);
  return *this;
}

DescriptorList& DescriptorList::Pcie(unsigned pf, std::uint8_t pf_state, std::uint8_t pf_type, std::uint8_t roles,
                                     std::uint8_t sriov_state, bool presentation_chg, bool sriov_chg) {
  auto& b = Append(RESC_PCIE, kResourceLength);
  const std::size_t d = last_;
  Or32(b, d + 4, (pf & 0x3FF) << 16);
  b[d + 12] = sriov_state;
  b[d + 13] = pf_state;
  b[d + 14] = pf_type;
  Or32(b, d + 20, roles | (presentation_chg ? 1u << 27 : 0) | (sriov_chg ? 1u << 28 : 0));
  return *this;
}

DescriptorList& DescriptorList::Protocol(std::uint8_t type, unsigned pf, unsigned link, Mac mac, bool vf_template) {
  auto& b = Append(type, kResourceLength);
  const std::size_t d = last_;
  if (vf_template) Or32(b, d, kVfTemplateBit);
  Or32(b, d + 4, (pf & 0x3FF) << 16);
  /* The MAC and the link word of each protocol's table. */
  const std::size_t mac_at = type == RESC_NIC ? 10 : type == RESC_ISCSI ? 14 : 40;
  const std::size_t link_at = type == RESC_NIC ? 44 : type == RESC_ISCSI ? 32 : 52;
  std::copy(mac.begin(), mac.end(), b.begin() + static_cast<std::ptrdiff_t>(d + mac_at));
  Or32(b, d + link_at, link & 0x3F);
  return *this;
}

DescriptorList& DescriptorList::Rdma(unsigned pf, bool vf_template) {
  auto& b = Append(RESC_RDMA, kResourceLength);
  if (vf_template) Or32(b, last_, kVfTemplateBit);
  Or32(b, last_ + 4, (pf & 0x3FF) << 16);
  return *this;
}

DescriptorList& DescriptorList::Port(unsigned link, std::uint8_t mc_type, unsigned max_pf, unsigned max_nic,
                                     unsigned max_roce, unsigned max_iscsi, unsigned max_fcoe, unsigned max_storage) {
  auto& b = Append(RESC_PORT, kResourceLength);
  const std::size_t d = last_;
  Or32(b, d + 4, (link & 0x3F) | static_cast<std::uint32_t>(mc_type) << 8);
  Or32(b, d + 12, (max_pf & 0xFFF) | (max_storage & 0xFFF) << 16);
  Or32(b, d + 16, (max_nic & 0xFFF) | (max_roce & 0xFFF) << 16);
  Or32(b, d + 20, (max_iscsi & 0xFFF) | (max_fcoe & 0xFFF) << 16);
  return *this;
}

DescriptorList& DescriptorList::Set16(std::size_t at, std::uint16_t value) {
  if (last_ + at + 2 <= body_.size()) fc::PutU16LE(body_, last_ + at, value);
  return *this;
}

DescriptorList& DescriptorList::Set32(std::size_t at, std::uint32_t value) {
  if (last_ + at + 4 <= body_.size()) fc::PutU32LE(body_, last_ + at, value);
  return *this;
}

std::vector<std::uint8_t> DescriptorList::Bytes(std::optional<std::uint32_t> count) const {
  std::vector<std::uint8_t> out(4);
  fc::PutU32LE(out, 0, count.value_or(static_cast<std::uint32_t>(entries_)));
  out.insert(out.end(), body_.begin(), body_.end());
  return out;
}

std::vector<std::uint8_t> ProfileListReply(const std::vector<std::pair<std::uint8_t, std::string>>& profiles,
                                           std::optional<std::uint32_t> count) {
  std::vector<std::uint8_t> out(4 + profiles.size() * kProfileEntry);
  fc::PutU32LE(out, 0, count.value_or(static_cast<std::uint32_t>(profiles.size())));
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const std::size_t at = 4 + i * kProfileEntry;
    out[at] = profiles[i].first;
    out[at + 2] = static_cast<std::uint8_t>(i);
    const std::string& text = profiles[i].second;
    std::memcpy(out.data() + at + 4, text.data(), std::min(text.size(), kProfileText));
  }
  return out;
}

/* ---- the commands ---- */

namespace {

/* Answers `bytes` (cut at the payload) over a zeroed payload. */
void AnswerBytes(Command& cmd, const std::vector<std::uint8_t>& bytes) {
  auto p = cmd.Payload();
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  std::copy_n(bytes.begin(), std::min(bytes.size(), p.size()), p.begin());
  cmd.SetActualLength(static_cast<std::uint32_t>(p.size()));
}

void GetProfileConfig(Command& cmd) {
  const auto p = cmd.Payload();
  if (p.size() < 4) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  const std::uint32_t word = fc::GetU32LE(p, 0);
  const auto id = static_cast<std::uint8_t>(word & 0xFF);
  const unsigned type = (word >> 8) & 3;
  const bool census = ((word >> 10) & 1) != 0;
  ProfileState& s = cmd.adapter->profiles;
  static const std::vector<std::uint8_t> kNone;
  const std::vector<std::uint8_t>* reply = &kNone;
  if (census)
    reply = &s.census;
  else if (type == 0)
    reply = &s.saved;
  else if (type == 2)
    reply = &s.active;
  else if (type == 1 && s.listed.count(id) != 0)
    reply = &s.listed.at(id);
  AnswerBytes(cmd, *reply);
}

/* Word 0 flags and fields of the function descriptors a one-descriptor
 * set changes (the firmware's own tables). */
constexpr std::uint32_t kLldValid = 1u << 23, kMacValid = 1u << 25, kVlanValid = 1u << 26, kImmediate = 1u << 30;
constexpr std::uint32_t kLldBit = 1u << 9;
constexpr std::uint32_t kUnchanged = 0xFFFFFFFF;
struct FunctionFields {
  std::uint8_t type;
  std::size_t mac, link_word, bw_min, bw_max;
};
constexpr FunctionFields kFunctionFields[] = {
    {RESC_NIC, 10, 44, 48, 52}, {RESC_ISCSI, 14, 32, 36, 40}, {RESC_FCOE, 40, 52, 56, 60}};
constexpr std::size_t kNicVlanId = 36, kPortMcType = 5;

unsigned PfOf(std::span<const std::uint8_t> d) { return (fc::GetU32LE(d, 4) >> 16) & 0x3FF; }

/* Applies descriptor `in` to the descriptors of configuration `config`:
 * a port descriptor's multi-channel type to every port (the type is the
 * adapter's), a function descriptor's valid fields to the descriptor of
 * its type and PF. */
void Apply(std::vector<std::uint8_t>& config, std::span<const std::uint8_t> in) {
  const std::uint32_t flags = fc::GetU32LE(in, 0);
  const std::uint32_t count = config.size() >= 4 ? fc::GetU32LE(config, 0) & 0xFFFF : 0;
  std::size_t at = 4;
  for (std::uint32_t i = 0; i < count && at + 2 <= config.size(); ++i) {
    const std::size_t length = config[at + 1];
    if (length < 4 || at + length > config.size()) break;
    const std::span<std::uint8_t> d(config.data() + at, length);
    at += length;
    if (d[0] != in[0] || length < kResourceLength) continue;
    if (in[0] == RESC_PORT) {
      d[kPortMcType] = in[kPortMcType];
      continue;
    }
    if (PfOf(d) != PfOf(in)) continue;
    for (const FunctionFields& f : kFunctionFields) {
      if (f.type != in[0]) continue;
      if ((flags & kMacValid) != 0) std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(f.mac), 6, d.begin() + static_cast<std::ptrdiff_t>(f.mac));
      if ((flags & kLldValid) != 0)
        fc::PutU32LE(d, f.link_word, (fc::GetU32LE(d, f.link_word) & ~kLldBit) | (fc::GetU32LE(in, f.link_word) & kLldBit));
      if (fc::GetU32LE(in, f.bw_min) != kUnchanged) fc::PutU32LE(d, f.bw_min, fc::GetU32LE(in, f.bw_min));
      if (fc::GetU32LE(in, f.bw_max) != kUnchanged) fc::PutU32LE(d, f.bw_max, fc::GetU32LE(in, f.bw_max));
    }
    if (in[0] == RESC_NIC && (flags & kVlanValid) != 0) fc::PutU16LE(d, kNicVlanId, fc::GetU16LE(in, kNicVlanId));
    return;
  }
}

/* The protocol descriptor of a PCIe `pf_type` (1 NIC, 2 iSCSI, 4 FCoE,
 * 8 RoCE over a NIC function); 0 for none. */
std::uint8_t ProtocolOfPfType(std::uint8_t pf_type) {
  switch (pf_type) {
    case 1:
    case 8:
      return RESC_NIC;
    case 2:
      return RESC_ISCSI;
    case 4:
      return RESC_FCOE;
    default:
      return 0;
  }
}

const FunctionFields* FieldsOf(std::uint8_t type) {
  for (const FunctionFields& f : kFunctionFields)
    if (f.type == type) return &f;
  return nullptr;
}

/* Makes protocol descriptor `d` one of `type`: its PF, MAC and link move
 * to the new table's places, the rest starts cleared. */
void Retype(std::span<std::uint8_t> d, std::uint8_t type) {
  const FunctionFields* from = FieldsOf(d[0]);
  const FunctionFields* to = FieldsOf(type);
  if (from == nullptr || to == nullptr || from == to || d.size() < kResourceLength) return;
  std::vector<std::uint8_t> was(d.begin(), d.end());
  std::fill(d.begin() + 2, d.end(), 0);
  d[0] = type;
  fc::PutU32LE(d, 4, fc::GetU32LE(was, 4));
  std::copy_n(was.begin() + static_cast<std::ptrdiff_t>(from->mac), 6, d.begin() + static_cast<std::ptrdiff_t>(to->mac));
  fc::PutU32LE(d, to->link_word, fc::GetU32LE(was, from->link_word) & 0x3F);
}

/* A whole configuration (PCIe descriptors, then the ISAP descriptor) sets
 * the state, type and SR-IOV fields of the saved PCIe descriptors of the
 * same PFs, the protocol of their protocol descriptors, and each saved
 * port's multi-channel type from the ISAP's `MC_Type` byte of its link;
 * the other saved descriptors stay. The adapter then needs a restart to
 * run it. Return: false when the set is no whole configuration. */
bool ApplyWhole(std::vector<std::uint8_t>& saved, std::span<const std::uint8_t> p) {
  constexpr std::size_t kIsapLength = 68, kMcTypeAt = 52, kPcieStateAt = 12, kPfTypeAt = 14, kPcieStateEnd = 18;
  const std::uint32_t count = fc::GetU32LE(p, 4);
  if (count == 0 || p.size() != 8 + kResourceLength * (count - 1) + kIsapLength) return false;
  const auto isap = p.subspan(8 + kResourceLength * (count - 1), kIsapLength);
  if (isap[0] != RESC_ISAP) return false;
  const std::uint32_t saved_count = saved.size() >= 4 ? fc::GetU32LE(saved, 0) & 0xFFFF : 0;
  for (std::size_t at = 4, i = 0; i < saved_count && at + kResourceLength <= saved.size(); ++i) {
    const std::size_t length = saved[at + 1];
    if (length < 4) break;
    const auto d = std::span<std::uint8_t>(saved).subspan(at, std::min(length, saved.size() - at));
    if (d[0] == RESC_PORT && d.size() > kPortMcType) d[kPortMcType] = isap[kMcTypeAt + (d[4] & 0x3F) % 4];
    /* A saved descriptor too short for a whole function descriptor names no
     * PF to match: it stays as it is. */
    for (std::uint32_t k = 0; d.size() >= kResourceLength && k + 1 < count; ++k) {
      const auto in = p.subspan(8 + kResourceLength * k, kResourceLength);
      if (PfOf(in) != PfOf(d)) continue;
      if (d[0] == RESC_PCIE)
        std::copy(in.begin() + kPcieStateAt, in.begin() + kPcieStateEnd, d.begin() + kPcieStateAt);
      else if (const std::uint8_t type = ProtocolOfPfType(in[kPfTypeAt]); type != 0)
        Retype(d, type);
    }
    at += length;
  }
  return true;
}

/* The personality write: PCIe descriptors alone, each with no_save (bit
 * 31 of word 0). Their pf_state and pf_type go to the saved PCIe
 * descriptors of the same PFs. Return: false when the set is no such
 * write. */
bool ApplyPersonality(Command& cmd, std::span<const std::uint8_t> p) {
  constexpr std::uint32_t kNoSave = 1u << 31;
  constexpr std::size_t kPfState = 13, kPfType = 14;
  const std::uint32_t count = fc::GetU32LE(p, 4);
  if (count == 0 || p.size() < 8 + kResourceLength * count) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    const auto in = p.subspan(8 + kResourceLength * k, kResourceLength);
    if (in[0] != RESC_PCIE || (fc::GetU32LE(in, 0) & kNoSave) == 0) return false;
  }
  ProfileState& s = cmd.adapter->profiles;
  if (s.refuse_personality) {
    cmd.Fail(MB_STATUS_FAILED, 81);
    return true;
  }
  std::vector<std::uint8_t>& saved = s.saved;
  const std::uint32_t saved_count = saved.size() >= 4 ? fc::GetU32LE(saved, 0) & 0xFFFF : 0;
  for (std::size_t at = 4, i = 0; i < saved_count && at + kResourceLength <= saved.size(); ++i) {
    const std::size_t length = saved[at + 1];
    if (length < 4) break;
    const auto d = std::span<std::uint8_t>(saved).subspan(at, kResourceLength);
    for (std::uint32_t k = 0; d[0] == RESC_PCIE && k < count; ++k) {
      const auto in = p.subspan(8 + kResourceLength * k, kResourceLength);
      if (PfOf(in) != PfOf(d)) continue;
      d[kPfState] = in[kPfState];
      d[kPfType] = in[kPfType];
    }
    at += length;
  }
  static constexpr std::pair<std::uint8_t, const char*> kNames[] = {{1, "NIC"}, {2, "iSCSI"}, {4, "FCoE"}};
  for (const auto& [type, name] : kNames)
    if (p[8 + kPfType] == type) s.configured_personality = name;
  return true;
}

/* A set of one NIC, iSCSI, FCoE or port descriptor changes that
 * descriptor of the saved configuration (with `immediate`, of the active
 * one too); any other set's descriptors become the saved configuration. */
void SetProfileConfig(Command& cmd) {
  const auto p = cmd.Payload();
  ProfileState& s = cmd.adapter->profiles;
  if (p.size() < 8 || s.refuse_set) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const std::uint8_t type = p.size() >= 8 + kResourceLength ? p[8] : 0;
  if (fc::GetU32LE(p, 4) == 1 && type >= RESC_NIC && type <= RESC_PORT && type != RESC_RDMA) {
    const auto in = p.subspan(8, kResourceLength);
    Apply(s.saved, in);
    if ((fc::GetU32LE(in, 0) & kImmediate) != 0) Apply(s.active, in);
    return;
  }
  if (ApplyPersonality(cmd, p)) return;
  cmd.adapter->reset_needed = 1;
  if (ApplyWhole(s.saved, p)) return;
  std::vector<std::uint8_t> saved(4);
  fc::PutU32LE(saved, 0, fc::GetU32LE(p, 4) & 0xFFFF);
  saved.insert(saved.end(), p.begin() + 8, p.end());
  s.saved = std::move(saved);
}

void GetCapacities(Command& cmd) {
  const auto p = cmd.Payload();
  if (p.size() < 4) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  const ProfileState& s = cmd.adapter->profiles;
  const auto it = s.capacities.find(p[0]);
  AnswerBytes(cmd, it != s.capacities.end() ? it->second : std::vector<std::uint8_t>{});
}

void GetProfileList(Command& cmd) { AnswerBytes(cmd, cmd.adapter->profiles.list); }

void GetActiveProfile(Command& cmd) {
  auto reply = cmd.Reply(4);
  if (reply.empty()) return;
  fc::PutU16LE(reply, 0, cmd.adapter->profiles.active_id);
  fc::PutU16LE(reply, 2, cmd.adapter->profiles.next_id);
}

void SetActiveProfile(Command& cmd) {
  const auto p = cmd.Payload();
  if (p.size() < 4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const std::uint32_t word = fc::GetU32LE(p, 0);
  cmd.adapter->profiles.next_id = (word >> 31) != 0 ? 0 : static_cast<std::uint16_t>(word & 0xFF);
}

void GetLinkReconfig(Command& cmd) { AnswerBytes(cmd, cmd.adapter->profiles.link_reconfig); }

void SetLinkReconfig(Command& cmd) {
  const auto p = cmd.Payload();
  if (p.size() < 4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const std::uint32_t word = fc::GetU32LE(p, 0);
  cmd.adapter->profiles.next_link_config_id = (word >> 31) != 0 ? 0 : static_cast<std::uint8_t>(word & 0xFF);
}

void GetAriSettings(Command& cmd) {
  if (cmd.adapter->profiles.ari_unknown) return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_INVALID_OPCODE);
  auto reply = cmd.Reply(4);
  if (!reply.empty()) fc::PutU32LE(reply, 0, cmd.adapter->profiles.ari_word);
}

/* next_max_pf_id u8 at 0, fd bit 7 of byte 3. */
void SetAriSettings(Command& cmd) {
  ProfileState& s = cmd.adapter->profiles;
  if (s.ari_unknown) return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_INVALID_OPCODE);
  auto request = cmd.Reply(4);
  if (request.empty()) return;
  const std::uint8_t next = (request[3] & 0x80) != 0 ? s.ari_factory_max : request[0];
  s.ari_word = (s.ari_word & ~0xFFu) | next;
}

const CommandRegistration kGetConfig(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_PROFILE_CONFIG, 1, GetProfileConfig);
const CommandRegistration kSetConfig(MB_SUBSYSTEM_COMMON, MB_OPCODE_SET_PROFILE_CONFIG, 1, SetProfileConfig);
const CommandRegistration kGetCaps(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_PROFILE_CAPACITIES, 1, GetCapacities);
const CommandRegistration kGetList(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_PROFILE_LIST, 0, GetProfileList);
const CommandRegistration kGetActive(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_ACTIVE_PROFILE, 0, GetActiveProfile);
const CommandRegistration kSetActive(MB_SUBSYSTEM_COMMON, MB_OPCODE_SET_ACTIVE_PROFILE, 0, SetActiveProfile);
const CommandRegistration kGetLink(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_LINK_RECONFIG, 0, GetLinkReconfig);
const CommandRegistration kSetLink(MB_SUBSYSTEM_COMMON, MB_OPCODE_SET_LINK_RECONFIG, 0, SetLinkReconfig);
const CommandRegistration kGetAri(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_ARI_SETTINGS, 0, GetAriSettings);
const CommandRegistration kSetAri(MB_SUBSYSTEM_COMMON, MB_OPCODE_SET_ARI_SETTINGS, 0, SetAriSettings);

}  // namespace
}  // namespace sim::cna
