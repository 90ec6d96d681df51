/*
 * Walking the descriptor lists of the profile command family: the resource
 * descriptors of a profile configuration reply and the capability
 * descriptors of a capacities reply, and typed views of the descriptors the
 * readers take fields from. Every reader of a profile configuration walks it
 * here.
 *
 * A walk visits at most the reply's count of descriptors, each starting
 * where the previous one's `descriptor_length` ends, whatever its type. The
 * firmware's count and lengths are not trusted: the walk ends at a length
 * below the 4-byte header or at a descriptor that would end past the
 * buffer, so it never reads past the buffer and always ends. A typed view
 * is had only of a descriptor of its type that holds every field the view
 * reads; a shorter one is not that record.
 */
#ifndef VG_VORI_BACKEND_PORT_PROFILE_DESCRIPTORS_H
#define VG_VORI_BACKEND_PORT_PROFILE_DESCRIPTORS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "backend/port/profiles/profile_layouts.h"

namespace profile_desc {

/* One descriptor met by a walk: its type and its bytes (its whole length,
 * inside the buffer). */
struct Descriptor {
  std::uint8_t type = 0;
  std::span<const std::uint8_t> bytes;

  /* The little-endian fields at `at`; 0 past the descriptor's end. */
  std::uint8_t U8(std::size_t at) const;
  std::uint16_t U16(std::size_t at) const;
  std::uint32_t U32(std::size_t at) const;
};

/* Visits the resource descriptors of a profile configuration reply in
 * order; `visit` returns false to end the walk. Return: the number of
 * descriptors visited. */
template <typename Visit>
std::size_t WalkResources(std::span<const std::uint8_t> reply, Visit&& visit);
/* The same over the capability descriptors of a capacities reply. */
template <typename Visit>
std::size_t WalkCapabilities(std::span<const std::uint8_t> reply, Visit&& visit);

/* The descriptor count a reply claims (not bounded by the buffer). */
std::uint32_t ResourceCount(std::span<const std::uint8_t> reply);
std::uint32_t CapabilityCount(std::span<const std::uint8_t> reply);

/* `pf_number` (bits 16-25 of word 4) of any descriptor long enough to hold
 * word 4, whatever its type. */
std::optional<std::uint16_t> PfNumber(const Descriptor& d);

/* A PCIe function descriptor (type 80). */
struct PcieFunction {
  std::uint16_t pf_number;
  std::uint8_t sriov_state;
  std::uint8_t pf_state;
  std::uint8_t pf_type;
  std::uint8_t mission_roles;
  bool presentation_chg;
  bool sriov_state_chg;
};
std::optional<PcieFunction> AsPcie(const Descriptor& d);

/* A protocol descriptor of a function: NIC (81), iSCSI (82) or FCoE (83). */
struct ProtocolFunction {
  std::uint8_t type;
  std::uint16_t pf_number;
  std::uint8_t link_number;
  bool vf_template;
  std::array<std::uint8_t, 6> mac;
};
std::optional<ProtocolFunction> AsProtocol(const Descriptor& d);

/* An RDMA descriptor (84): RoCE added to the NIC function `pf_number`. */
struct RdmaFunction {
  std::uint16_t pf_number;
  bool vf_template;
};
std::optional<RdmaFunction> AsRdma(const Descriptor& d);

/* A physical port descriptor (85). */
struct Port {
  std::uint8_t link_number;
  std::uint8_t mc_type;
  std::uint16_t max_pf_count;
  std::uint16_t max_storage_pf_count;
  std::uint16_t max_nic_pf_count;
  std::uint16_t max_roce_pf_count;
  std::uint16_t max_iscsi_pf_count;
  std::uint16_t max_fcoe_pf_count;
};
std::optional<Port> AsPort(const Descriptor& d);

/* The protocol name of a function descriptor type: "NIC", "iSCSI", "FCoE";
 * nullptr for another type. */
const char* ProtocolName(std::uint8_t type);
/* A MAC address as "%02x-%02x-%02x-%02x-%02x-%02x". */
std::string MacText(const std::array<std::uint8_t, 6>& mac);

/* ---- the walks ---- */

namespace detail {
/* The descriptor at `at` of `reply` whose length sits at `length_at`, or
 * none where the walk must end. */
std::optional<Descriptor> DescriptorAt(std::span<const std::uint8_t> reply, std::size_t at, std::size_t length_at);

template <typename Visit>
std::size_t Walk(std::span<const std::uint8_t> reply, std::uint32_t count, std::size_t first, std::size_t length_at,
                 Visit&& visit) {
  std::size_t at = first;
  std::size_t visited = 0;
  while (visited < count) {
    const std::optional<Descriptor> d = DescriptorAt(reply, at, length_at);
    if (!d) break;
    ++visited;
    if (!visit(*d)) break;
    at += d->bytes.size();
  }
  return visited;
}
}  // namespace detail

template <typename Visit>
std::size_t WalkResources(std::span<const std::uint8_t> reply, Visit&& visit) {
  return detail::Walk(reply, ResourceCount(reply), profile_layout::kResourcesAt, 1, visit);
}

template <typename Visit>
std::size_t WalkCapabilities(std::span<const std::uint8_t> reply, Visit&& visit) {
  return detail::Walk(reply, CapabilityCount(reply), profile_layout::kCapsAt, 1, visit);
}

}  // namespace profile_desc

#endif
