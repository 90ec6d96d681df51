/* The stored channel and profile values of an adapter (stored_profiles.h). */
#include "stored_profiles.h"

#include <set>

#include "profile_lists.h"

namespace sim::cna {

namespace {

/* PCIe pf_type and role bits, and the protocol descriptor, of a kind. */
struct KindDescriptors {
  std::uint8_t pf_type;
  std::uint8_t roles;
  std::uint8_t protocol;
  std::size_t bw_min, bw_max; /* where its bandwidths sit */
};
// Every kind other than iSCSI and FCoE takes the NIC row. The two bandwidth offsets are
// neighbouring 32-bit words, but they sit elsewhere in each protocol descriptor, so Configuration
// must use the pair of the same kind it adds.
KindDescriptors DescriptorsOf(Kind kind) {
  switch (kind) {
    case Kind::kIscsi: return {2, 2, RESC_ISCSI, 36, 40};
    case Kind::kFcoe: return {4, 4, RESC_FCOE, 56, 60};
    default: return {1, 1, RESC_NIC, 48, 52};
  }
}

constexpr std::uint32_t kMinBandwidth = 0, kMaxBandwidth = 100;
constexpr unsigned kMaxPf = 4, kMaxNic = 4, kMaxIscsi = 1, kMaxFcoe = 1, kMaxStorage = 2;
/* next_max_pf_id 7, max_pf_id (the IPL maximum) 15, active_max_pf_id 7,
 * cari (settable). */
constexpr std::uint32_t kAriWord = 7u | 15u << 8 | 7u << 16 | 1u << 31;

DescriptorList Configuration(const Adapter& a, std::uint8_t mc_type) {
  DescriptorList list;
  // The set gives each port once and in ascending order, so two functions on port 0 and one on
  // port 1 yield two port descriptors. A port that has nothing but virtual functions gets none.
  std::set<unsigned> ports;
  for (const Function& f : a.functions)
    if (!f.vf) ports.insert(f.port);
  for (const unsigned p : ports) list.Port(p, mc_type, kMaxPf, kMaxNic, 0, kMaxIscsi, kMaxFcoe, kMaxStorage);
  for (const Function& f : a.functions) {
    if (f.vf) continue;
    const KindDescriptors k = DescriptorsOf(f.kind);
    list.Pcie(f.function, 1, k.pf_type, k.roles)
        .Protocol(k.protocol, f.function, f.port, f.mac)
        .Set32(k.bw_min, kMinBandwidth)
        .Set32(k.bw_max, kMaxBandwidth);
  }
  return list;
}

/* What a listed profile offers: per port its maxima, as the capacities
 * name its protocols. */
std::vector<std::uint8_t> Listed(unsigned ports, unsigned nic, unsigned roce, unsigned iscsi, unsigned fcoe) {
  DescriptorList list;
  // Ports are numbered from 0 up to the count, and the storage maximum is the sum of the two
  // storage kinds, for example 1 + 1 = 2 for the mixed profile.
  for (unsigned p = 0; p < ports; ++p) list.Port(p, 0, kMaxPf, nic, roce, iscsi, fcoe, iscsi + fcoe);
  return list.Bytes();
}

}  // namespace

void AddStoredProfiles(Adapter& a, std::uint8_t mc_type) {
  // The capabilities are the same for any `mc_type`, which reaches only the port descriptors of
  // the configuration.
  a.mc_capabilities = kStoredMcCapabilities;
  ProfileState& s = a.profiles;
  s.saved = s.active = s.census = Configuration(a, mc_type).Bytes();
  std::set<unsigned> port_set;
  for (const Function& f : a.functions) port_set.insert(f.port);
  const auto ports = static_cast<unsigned>(port_set.size());
  s.list = ProfileListReply({{kStoredNicProfile, "NIC"},
                             {kStoredMixedProfile, "NIC, iSCSI and FCoE"},
                             {kStoredRoceProfile, "NIC with RoCE"}});
  // Keep each pair in step: a protocol with a nonzero count in Listed has its capability in the
  // entry of the same id.
  s.listed[kStoredNicProfile] = Listed(ports, 4, 0, 0, 0);
  s.capacities[kStoredNicProfile] = DescriptorList().Capability(CAPS_NIC).Bytes();
  s.listed[kStoredMixedProfile] = Listed(ports, 2, 0, 1, 1);
  s.capacities[kStoredMixedProfile] =
      DescriptorList().Capability(CAPS_NIC).Capability(CAPS_ISCSI).Capability(CAPS_FCOE).Bytes();
  s.listed[kStoredRoceProfile] = Listed(ports, 2, 2, 0, 0);
  s.capacities[kStoredRoceProfile] = DescriptorList().Capability(CAPS_NIC).Capability(CAPS_ROCE).Bytes();
  s.active_id = s.next_id = kStoredMixedProfile;
  // The word works out as 0x80070F07.
  s.ari_word = kAriWord;
}

}  // namespace sim::cna
