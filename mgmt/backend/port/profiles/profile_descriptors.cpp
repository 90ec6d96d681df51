/* The descriptor walks and views of the profile commands
 * (profile_descriptors.h). */
#include "backend/port/profiles/profile_descriptors.h"

#include <cstdio>

namespace profile_desc {

using namespace profile_layout;

namespace {

std::uint32_t Le32At(std::span<const std::uint8_t> b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

/* Whether `d` is of `type` and holds a record of `size` bytes. */
bool Holds(const Descriptor& d, std::uint8_t type, std::size_t size) { return d.type == type && d.bytes.size() >= size; }

std::uint16_t Count(std::uint32_t word, std::uint32_t shift) {
  return static_cast<std::uint16_t>((word >> shift) & kCountMask);
}

}  // namespace

std::uint8_t Descriptor::U8(std::size_t at) const { return at < bytes.size() ? bytes[at] : 0; }
std::uint16_t Descriptor::U16(std::size_t at) const {
  return at + 2 <= bytes.size() ? static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}
std::uint32_t Descriptor::U32(std::size_t at) const { return Le32At(bytes, at); }

std::uint32_t ResourceCount(std::span<const std::uint8_t> reply) { return Le32At(reply, 0) & kResourceCountMask; }
std::uint32_t CapabilityCount(std::span<const std::uint8_t> reply) { return Le32At(reply, 0); }

namespace detail {
std::optional<Descriptor> DescriptorAt(std::span<const std::uint8_t> reply, std::size_t at, std::size_t length_at) {
  if (at + kResHeaderSize > reply.size()) return std::nullopt;
  const std::size_t length = reply[at + length_at];
  if (length < kResHeaderSize || length > reply.size() - at) return std::nullopt;
  return Descriptor{reply[at], reply.subspan(at, length)};
}
}  // namespace detail

std::optional<std::uint16_t> PfNumber(const Descriptor& d) {
  if (d.bytes.size() < kPfWordAt + 4) return std::nullopt;
  return static_cast<std::uint16_t>((d.U32(kPfWordAt) >> kPfNumberShift) & kPfNumberMask);
}

std::optional<PcieFunction> AsPcie(const Descriptor& d) {
  if (!Holds(d, kResPcie, sizeof(ResDescPcie))) return std::nullopt;
  const std::uint32_t word20 = d.U32(offsetof(ResDescPcie, word20));
  return PcieFunction{
      .pf_number = *PfNumber(d),
      .sriov_state = d.U8(offsetof(ResDescPcie, sriov_state)),
      .pf_state = d.U8(offsetof(ResDescPcie, pf_state)),
      .pf_type = d.U8(offsetof(ResDescPcie, pf_type)),
      .mission_roles = static_cast<std::uint8_t>(word20 & kMissionRolesMask),
      .presentation_chg = (word20 & kPresentationChg) != 0,
      .sriov_state_chg = (word20 & kSriovStateChg) != 0,
  };
}

std::optional<ProtocolFunction> AsProtocol(const Descriptor& d) {
  std::size_t link_at = 0, mac_at = 0, size = 0;
  switch (d.type) {
    case kResNic:
      link_at = offsetof(ResDescNic, word44), mac_at = offsetof(ResDescNic, mac_address), size = sizeof(ResDescNic);
      break;
    case kResIscsi:
      link_at = offsetof(ResDescIscsi, word32), mac_at = offsetof(ResDescIscsi, iscsi_mac_address),
      size = sizeof(ResDescIscsi);
      break;
    case kResFcoe:
      link_at = offsetof(ResDescFcoe, word52), mac_at = offsetof(ResDescFcoe, enode_mac), size = sizeof(ResDescFcoe);
      break;
    default: return std::nullopt;
  }
  if (d.bytes.size() < size) return std::nullopt;
  ProtocolFunction f{.type = d.type,
                     .pf_number = *PfNumber(d),
                     .link_number = static_cast<std::uint8_t>(d.U32(link_at) & kLinkNumberMask),
                     .vf_template = (d.U32(0) & kVfTemplate) != 0,
                     .mac = {}};
  for (std::size_t i = 0; i < f.mac.size(); ++i) f.mac[i] = d.U8(mac_at + i);
  return f;
}

std::optional<RdmaFunction> AsRdma(const Descriptor& d) {
  if (!Holds(d, kResRdma, sizeof(ResDescRdma))) return std::nullopt;
  return RdmaFunction{.pf_number = *PfNumber(d), .vf_template = (d.U32(0) & kVfTemplate) != 0};
}

std::optional<Port> AsPort(const Descriptor& d) {
  if (!Holds(d, kResPort, sizeof(ResDescPort))) return std::nullopt;
  const std::uint32_t w4 = d.U32(offsetof(ResDescPort, word4));
  const std::uint32_t w12 = d.U32(offsetof(ResDescPort, word12));
  const std::uint32_t w16 = d.U32(offsetof(ResDescPort, word16));
  const std::uint32_t w20 = d.U32(offsetof(ResDescPort, word20));
  return Port{
      .link_number = static_cast<std::uint8_t>(w4 & kLinkNumberMask),
      .mc_type = static_cast<std::uint8_t>((w4 >> kMcTypeShift) & kMcTypeMask),
      .max_pf_count = Count(w12, kLowCountShift),
      .max_storage_pf_count = Count(w12, kHighCountShift),
      .max_nic_pf_count = Count(w16, kLowCountShift),
      .max_roce_pf_count = Count(w16, kHighCountShift),
      .max_iscsi_pf_count = Count(w20, kLowCountShift),
      .max_fcoe_pf_count = Count(w20, kHighCountShift),
  };
}

const char* ProtocolName(std::uint8_t type) {
  switch (type) {
    case kResNic: return "NIC";
    case kResIscsi: return "iSCSI";
    case kResFcoe: return "FCoE";
    default: return nullptr;
  }
}

std::string MacText(const std::array<std::uint8_t, 6>& mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

}  // namespace profile_desc
