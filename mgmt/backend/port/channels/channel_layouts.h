/*
 * The records of multi-channel management (mailbox subsystem 1): the
 * capabilities (123), the firmware configuration's function_caps (58), and
 * the fields of the function descriptors that a channel reads and writes
 * inside a one-descriptor profile configuration set (165). Offsets count
 * from the start of the payload or of the descriptor; all little-endian.
 */
#ifndef VG_VORI_BACKEND_PORT_CHANNEL_LAYOUTS_H
#define VG_VORI_BACKEND_PORT_CHANNEL_LAYOUTS_H

#include <cstddef>
#include <cstdint>

#include "backend/port/profiles/profile_layouts.h"

namespace channel_layout {

/* ---- capabilities (123, version 0, 12 bytes) ---- */
struct GetCapabilityParams {
  std::uint32_t capabilities; /* the multi-channel bits; request: rsvd0 = 0 */
  std::uint32_t switch_type;
  std::uint32_t rsvd0;
};
static_assert(sizeof(GetCapabilityParams) == 12);
static_assert(offsetof(GetCapabilityParams, switch_type) == 4);

/* ---- firmware configuration (58, 156 bytes): function_caps ---- */
inline constexpr std::size_t kFwConfigSize = 156;
inline constexpr std::size_t kFunctionCapsAt = 120;
/* Multi-channel management is not offered on the adapter. */
inline constexpr std::uint32_t kNoMultiChannel = 0x40;
static_assert(kFunctionCapsAt + 4 <= kFwConfigSize);

/* ---- reset needed (84, 4 bytes): change_status u8 at 0 ---- */
inline constexpr std::size_t kResetNeededSize = 4;

/* ---- profile configuration set of one descriptor (184 bytes) ---- */
inline constexpr std::size_t kSetSize = 184;
inline constexpr std::size_t kSetCountAt = offsetof(profile_layout::SetProfileConfigIn, resource_descriptor_count);
inline constexpr std::size_t kSetDescriptorAt = sizeof(profile_layout::SetProfileConfigIn);
static_assert(kSetDescriptorAt + 2 * profile_layout::kResDescriptorSize == kSetSize);

/* Word 0 of a function descriptor. */
inline constexpr std::uint32_t kLogicalLinkDisableValid = 1u << 23;
inline constexpr std::uint32_t kMacAddrValid = 1u << 25;
inline constexpr std::uint32_t kVlanValid = 1u << 26;
inline constexpr std::uint32_t kQosUnits = 1u << 28;
inline constexpr std::uint32_t kImmediate = 1u << 30;
inline constexpr std::uint32_t kNoSave = 1u << 31;
/* Port descriptor: mc_type is byte 5 (bits 8-15 of word 4). */
inline constexpr std::size_t kPortMcTypeAt = 5;

/* Where a protocol descriptor keeps what a channel shows. */
struct ChannelFields {
  std::size_t mac;       /* 6 bytes */
  std::size_t link_word; /* link_number bits 0-5; lld bit 9 */
  std::size_t bw_min;
  std::size_t bw_max;
};
inline constexpr std::uint32_t kLldBit = 1u << 9;
inline constexpr ChannelFields kNicFields{offsetof(profile_layout::ResDescNic, mac_address),
                                          offsetof(profile_layout::ResDescNic, word44),
                                          offsetof(profile_layout::ResDescNic, bw_min),
                                          offsetof(profile_layout::ResDescNic, bw_max)};
inline constexpr ChannelFields kIscsiFields{offsetof(profile_layout::ResDescIscsi, iscsi_mac_address),
                                            offsetof(profile_layout::ResDescIscsi, word32),
                                            offsetof(profile_layout::ResDescIscsi, bw_min),
                                            offsetof(profile_layout::ResDescIscsi, bw_max)};
inline constexpr ChannelFields kFcoeFields{offsetof(profile_layout::ResDescFcoe, enode_mac),
                                           offsetof(profile_layout::ResDescFcoe, word52),
                                           offsetof(profile_layout::ResDescFcoe, bw_min),
                                           offsetof(profile_layout::ResDescFcoe, bw_max)};
static_assert(kNicFields.mac == 10 && kNicFields.link_word == 44 && kNicFields.bw_min == 48 && kNicFields.bw_max == 52);
static_assert(kIscsiFields.mac == 14 && kIscsiFields.link_word == 32 && kIscsiFields.bw_min == 36);
static_assert(kFcoeFields.mac == 40 && kFcoeFields.link_word == 52 && kFcoeFields.bw_min == 56);

/* NIC descriptor only: vlan_id, channel_id (bits 16-27 of word 44),
 * channel_id_type (bits 28-31) and the eight counts a set marks unchanged. */
inline constexpr std::size_t kNicVlanIdAt = offsetof(profile_layout::ResDescNic, vlan_id);
inline constexpr std::uint32_t kChannelIdShift = 16, kChannelIdMask = 0xFFF;
inline constexpr std::uint32_t kChannelIdTypeShift = 28, kChannelIdTypeMask = 0xF;
inline constexpr std::size_t kNicCounts[] = {
    offsetof(profile_layout::ResDescNic, mac_unicast_count),  offsetof(profile_layout::ResDescNic, vlan_count),
    offsetof(profile_layout::ResDescNic, mac_mcast_count),    offsetof(profile_layout::ResDescNic, lro_queue_count),
    offsetof(profile_layout::ResDescNic, toe_conn_count),     offsetof(profile_layout::ResDescNic, iface_count),
    offsetof(profile_layout::ResDescNic, tunnel_iface_count),
    offsetof(profile_layout::ResDescNic, direct_tenant_iface_count)};
static_assert(kNicCounts[0] == 8 && kNicCounts[1] == 18 && kNicCounts[2] == 20 && kNicCounts[3] == 28 &&
              kNicCounts[4] == 32 && kNicCounts[5] == 38 && kNicCounts[6] == 60 && kNicCounts[7] == 62);
static_assert(kNicVlanIdAt == 36);

}  // namespace channel_layout

#endif
