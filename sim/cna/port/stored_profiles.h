/*
 * The stored channel and profile values of a simulated converged adapter:
 * the multi-channel capabilities, the saved, active and census
 * configurations that describe its functions as channels and profile
 * ports, the profiles it offers with their capacities, and its ARI
 * settings. The default adapter carries them (topology.cpp); a test starts
 * from them and changes what its case needs.
 */
#ifndef SIM_CNA_STORED_PROFILES_H
#define SIM_CNA_STORED_PROFILES_H

#include <cstdint>

#include "cna_sim.h"

namespace sim::cna {

/* Multi-channel type codes of a port descriptor. */
enum : std::uint8_t { MC_TYPE_NONE = 1, MC_TYPE_QMC = 2, MC_TYPE_VNIC1 = 4, MC_TYPE_NPAR = 5, MC_TYPE_UFP = 6 };

/* The capability bits of QMC, NPAR, vNIC1 and UFP: what the stored
 * adapter supports. */
inline constexpr std::uint32_t kStoredMcCapabilities = 0x1 | 0x8 | 0x10 | 0x40;

/* The ids of the stored profiles: an all-NIC one (active and configured),
 * one of NIC, iSCSI and FCoE, and one with RoCE. */
inline constexpr std::uint8_t kStoredNicProfile = 16, kStoredMixedProfile = 17, kStoredRoceProfile = 18;

/* Fills `a`'s capabilities and profile state from its functions: per
 * physical port a port descriptor of type `mc_type` (at most 4 functions,
 * 4 NIC, 1 iSCSI, 1 FCoE, 2 storage), per function its PCIe descriptor and
 * its protocol descriptor (MAC, link, bandwidths 0 to 100; NIC LPVID 0).
 * The ARI settings: IPL maximum 15, next and active maximum 7, settable. */
void AddStoredProfiles(Adapter& a, std::uint8_t mc_type = MC_TYPE_NONE);

}  // namespace sim::cna

#endif
