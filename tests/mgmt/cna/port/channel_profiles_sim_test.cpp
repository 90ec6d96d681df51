/* Channel management, profiles, the profile save and selection and the
 * adapter settings end to end: the library started over the simulated
 * converged adapters, whose firmware keeps the channels and profiles as
 * stored values, reached through the exported operations as a front end
 * calls them. The channels run on the default adapter; the profile
 * families on the same adapter at a generation that has profiles. */
#include <gtest/gtest.h>

#include "vori/vori_backend_status.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna_sim.h"
#include "default_topology.h"
#include "fc/features/feature_list.h"
#include "firmware_codes.h"
#include "wire.h"
#include "mavrik/cna_config.h"
#include "profile_lists.h"
#include "started_converged.h"
#include "stored_profiles.h"

namespace {

/* Each case builds the model over its adapters; the default adapter and
 * its model come back afterwards. */
class StoredValues : public testing::Test {
 protected:
  void TearDown() override {
    // The simulator goes back to its default adapters before the model is built again; in the
    // other order the model would still describe the adapters of the finished case.
    sim::cna::TheSimulator().Reset();
    Build();
  }
  static void Build() { started_converged::RebuildModel(); }
  /* The default adapter's functions and stored values at generation 5,
   * which has profiles. */
  static void BuildProfiled() {
    // The adapter is completed as a local value, handed to the simulator and then read by the
    // model, in that order. Profiles added to `a` after SetAdapters would not be part of what
    // Build sees.
    sim::cna::Adapter a = sim::cna::MakeAdapter(0, 5, sim::cna::default_adapter::kPorts);
    sim::cna::AddStoredProfiles(a);
    sim::cna::TheSimulator().SetAdapters({a});
    Build();
  }
  /* The first adapter's NIC function of port `port`. */
  static HBA_NAME Nic(unsigned port = 0) {
    // Both lookups use at(), so a missing adapter or port throws and fails the case instead of
    // reading past the list.
    return gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->NICs.at(port)->HbaName;
  }
  // This refers to the simulator's own state, not a copy: the cases both read what a call has
  // stored and change fields through it. Adapter 0 must exist, since the pointer is dereferenced
  // unchecked.
  static sim::cna::Adapter& Adapter() { return *sim::cna::TheSimulator().FindAdapter(0); }

  /* The stored descriptors of a configuration: type and bytes, in order. */
  static std::vector<std::vector<uint8_t>> Descriptors(const std::vector<uint8_t>& config) {
    std::vector<std::vector<uint8_t>> out;
    // The count is the low 16 bits of the leading little-endian word. A configuration shorter than
    // that word has no descriptors.
    const uint32_t count = config.size() >= 4 ? sim::fc::GetU32LE(config, 0) & 0xFFFF : 0;
    // Descriptors start behind the four-byte count word. The type and length bytes must both lie
    // inside the buffer before the length is read.
    for (size_t at = 4, i = 0; i < count && at + 2 <= config.size(); ++i) {
      const size_t length = config[at + 1];
      // A length below 4 or one that runs past the end stops the walk, and the descriptors found
      // so far are returned. Without the lower bound a length of 0 would return the same position
      // again and again until the count ran out.
      if (length < 4 || at + length > config.size()) break;
      out.emplace_back(config.begin() + static_cast<std::ptrdiff_t>(at),
                       config.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
    }
    return out;
  }
  /* The multi-channel code of each saved port descriptor. */
  static std::vector<uint8_t> SavedPortModes() {
    // There is one code for each port descriptor, in stored order, so a two-port adapter gives two
    // entries and a mode applied to one port alone would show.
    std::vector<uint8_t> modes;
    for (const auto& d : Descriptors(Adapter().profiles.saved))
      if (d[0] == sim::cna::RESC_PORT) modes.push_back(d[5]);
    return modes;
  }
  /* The saved protocol descriptor of PCI function `pf`. */
  static std::vector<uint8_t> SavedProtocol(unsigned pf) {
    // The function number is bits 16 to 25 of the word at offset 4. The type is tested first,
    // because a PCIe descriptor names the same function and must not be taken for its protocol
    // descriptor.
    for (const auto& d : Descriptors(Adapter().profiles.saved))
      if (d[0] >= sim::cna::RESC_NIC && d[0] <= sim::cna::RESC_FCOE && ((sim::fc::GetU32LE(d, 4) >> 16) & 0x3FF) == pf)
        return d;
    // A function without a protocol descriptor gives an empty vector, so callers test for it or
    // index with at().
    return {};
  }
};

/* ---- channel management on the default adapter ---- */

TEST_F(StoredValues, ChannelManagementOnTheDefaultAdapter) {
  Build();
  const HBA_NAME nic = Nic();
  RM_CHANNEL_MGMT_CNA_INFO modes{};
  ASSERT_EQ(CRM_GetChannelMgmtCNAInfo(nic, &modes), 0u);
  EXPECT_EQ(modes.SupportedModes, RM_MC_SUPPORTS_QMC | RM_MC_SUPPORTS_VNIC1 | RM_MC_SUPPORTS_UFP | RM_MC_SUPPORTS_NPAR);
  EXPECT_EQ(modes.CurrentMode, 0u);
  EXPECT_EQ(modes.ConfiguredEnabled, 0u);

  RM_CHANNEL_MGMT_CNA_INFO npar{};
  npar.ConfiguredEnabled = 1;
  npar.ConfiguredMode = RM_MC_MODE_NPAR;
  ASSERT_EQ(CRM_SetChannelMgmtCNAInfo(nic, &npar), 0u);
  EXPECT_EQ(SavedPortModes(), (std::vector<uint8_t>{sim::cna::MC_TYPE_NPAR, sim::cna::MC_TYPE_NPAR}))
      << "the mode is the adapter's: every port takes it";
  ASSERT_EQ(CRM_GetChannelMgmtCNAInfo(nic, &modes), 0u);
  EXPECT_EQ(modes.ConfiguredMode, RM_MC_MODE_NPAR);
  EXPECT_EQ(modes.ConfiguredEnabled, 1u);
  EXPECT_EQ(modes.CurrentMode, 0u) << "the running mode changes with the next start";

  auto channels = std::make_unique<RM_CHANNEL_MGMT_PORT_INFO>();
  ASSERT_EQ(CRM_GetChannelMgmtPortInfo(nic, channels.get()), 0u);
  // The mask already follows the configured NPAR mode, although the running mode is still 0.
  EXPECT_EQ(channels->SettableMask, RM_CHANNEL_SETS_BANDWIDTH | RM_CHANNEL_SETS_PORT_TYPE);
  ASSERT_EQ(channels->ChannelCount, 3u) << "port 0's NIC, iSCSI and FCoE functions";
  struct Expected {
    uint32_t type, function;
  };
  // Function numbers alternate between the two ports, so port 0 has the even ones: 0, 2 and 4.
  const Expected expected[] = {
      {RM_CHANNEL_TYPE_NIC, 0}, {RM_CHANNEL_TYPE_ISCSI, 2}, {RM_CHANNEL_TYPE_FCOE, 4}};
  for (size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const RM_CHANNEL_INFO& c = channels->Channels[n];
    EXPECT_EQ(c.PortType, expected[n].type);
    EXPECT_EQ(c.FunctionNumber, expected[n].function);
    EXPECT_EQ(c.LogicalLinkState, 1u);
    EXPECT_EQ(c.MinBandwidth, 0u);
    EXPECT_EQ(c.MaxBandwidth, 100u);
    EXPECT_EQ(c.MACAddress[4], expected[n].function) << "the function's MAC";
    EXPECT_STREQ(c.vNICName, "N/A");
  }

  // The model's channel types are read-only: the first type write (NPAR
  // skips channel 0) fails, and nothing after it runs.
  const std::vector<uint8_t> saved = Adapter().profiles.saved;
  EXPECT_EQ(CRM_SetChannelMgmtPortInfo(nic, channels.get()), 114u);
  // `saved` is a copy taken before the call. Comparing all its bytes also shows that the bandwidth
  // part of the same request was not carried out.
  EXPECT_EQ(Adapter().profiles.saved, saved);

  // The iSCSI channel's share changes; the others are passed back as read.
  channels->SettableMask = RM_CHANNEL_SETS_BANDWIDTH;
  channels->Channels[1].MinBandwidth = 10;
  channels->Channels[1].MaxBandwidth = 50;
  ASSERT_EQ(CRM_SetChannelMgmtPortInfo(nic, channels.get()), 0u);
  // Channel 1 is the iSCSI channel, which is PCI function 2, so its share is looked up in that
  // function's saved descriptor.
  const std::vector<uint8_t> iscsi = SavedProtocol(2);
  ASSERT_FALSE(iscsi.empty());
  // The minimum share is the little-endian word at offset 36 of the descriptor, the maximum the
  // one at offset 40.
  EXPECT_EQ(sim::fc::GetU32LE(iscsi, 36), 10u);
  EXPECT_EQ(sim::fc::GetU32LE(iscsi, 40), 50u);
  ASSERT_EQ(CRM_GetChannelMgmtPortInfo(nic, channels.get()), 0u);
  EXPECT_EQ(channels->Channels[1].MinBandwidth, 10u);
  EXPECT_EQ(channels->Channels[1].MaxBandwidth, 50u);
  EXPECT_EQ(channels->Channels[0].MaxBandwidth, 100u);

  // A share the back end refuses answers the back end's own status, not
  // the model's generic one.
  channels->SettableMask = RM_CHANNEL_SETS_BANDWIDTH;
  // The read above filled in the mask again with both bits, so it had to be narrowed once more.
  // Otherwise the type write would fail with 114 before this minimum of 60 over a maximum of 50
  // was looked at.
  channels->Channels[1].MinBandwidth = 60;
  channels->Channels[1].MaxBandwidth = 50;
  EXPECT_EQ(CRM_SetChannelMgmtPortInfo(nic, channels.get()), static_cast<uint32_t>(VORI_STATUS_MIN_BW_GRT_THAN_MAX_BW));
  ASSERT_EQ(CRM_GetChannelMgmtPortInfo(nic, channels.get()), 0u);
  EXPECT_EQ(channels->Channels[1].MaxBandwidth, 50u);

  RM_CHANNEL_MGMT_CNA_INFO off{};
  // A zeroed record means "disabled", and both ports go back to no multi-channel mode. The mode
  // field plays no part.
  ASSERT_EQ(CRM_SetChannelMgmtCNAInfo(nic, &off), 0u);
  EXPECT_EQ(SavedPortModes(), (std::vector<uint8_t>{sim::cna::MC_TYPE_NONE, sim::cna::MC_TYPE_NONE}));
  ASSERT_EQ(CRM_GetChannelMgmtCNAInfo(nic, &modes), 0u);
  EXPECT_EQ(modes.ConfiguredEnabled, 0u);
}

TEST_F(StoredValues, NoMultichannelModeWhileAPortIsConfiguredForOneGigabit) {
  sim::cna::Adapter a = sim::cna::DefaultAdapters().at(0);
  constexpr std::uint16_t kForcedOneGigabit = 2;
  // The second port alone is changed, while the request below goes through port 0's NIC. The 710
  // therefore shows that the check covers the adapter's other ports too.
  a.link.ports[1].mac_speed = kForcedOneGigabit;
  sim::cna::TheSimulator().SetAdapters({a});
  Build();
  RM_CHANNEL_MGMT_CNA_INFO qmc{};
  qmc.ConfiguredEnabled = 1;
  qmc.ConfiguredMode = RM_MC_MODE_QMC;
  EXPECT_EQ(CRM_SetChannelMgmtCNAInfo(Nic(), &qmc), 710u) << "port 1 runs at 1 Gb";
  // A refused request must leave the saved code of both ports untouched.
  EXPECT_EQ(SavedPortModes(), (std::vector<uint8_t>{sim::cna::MC_TYPE_NONE, sim::cna::MC_TYPE_NONE}));
  RM_CHANNEL_MGMT_CNA_INFO off{};
  EXPECT_EQ(CRM_SetChannelMgmtCNAInfo(Nic(), &off), 0u) << "disabling needs no check";
}

TEST_F(StoredValues, AnAdapterWithoutMultichannelModes) {
  sim::cna::Adapter a = sim::cna::DefaultAdapters().at(0);
  a.mc_capabilities = 0;
  sim::cna::TheSimulator().SetAdapters({a});
  Build();
  RM_CHANNEL_MGMT_CNA_INFO modes{};
  EXPECT_EQ(CRM_GetChannelMgmtCNAInfo(Nic(), &modes), 248u) << "the adapter lists no mode";
  auto channels = std::make_unique<RM_CHANNEL_MGMT_PORT_INFO>();
  // The channel read answers the same 248 instead of an empty list with status 0.
  EXPECT_EQ(CRM_GetChannelMgmtPortInfo(Nic(), channels.get()), 248u);
}

/* ---- profiles ---- */

std::vector<uint8_t> ProfileList(uint32_t capacity) {
  // The entries follow the fixed header, so the record is sized as the offset of Entries plus
  // `capacity` entries. The buffer is zero-filled.
  std::vector<uint8_t> record(offsetof(RM_PROFILE_LIST, Entries) + capacity * sizeof(RM_PROFILE_ENTRY));
  // Count goes in as the capacity and comes back as the number of entries filled, or as the number
  // needed when the capacity is too small.
  reinterpret_cast<RM_PROFILE_LIST*>(record.data())->Count = capacity;
  return record;
}

TEST_F(StoredValues, ProfilesListedAndSelected) {
  BuildProfiled();
  const HBA_NAME nic = Nic();
  auto record = ProfileList(4);
  auto* list = reinterpret_cast<RM_PROFILE_LIST*>(record.data());
  ASSERT_EQ(CRM_ListProfiles(nic, list), 0u);
  EXPECT_EQ(list->ActiveProfileId, sim::cna::kStoredMixedProfile);
  EXPECT_EQ(list->ConfiguredProfileId, sim::cna::kStoredMixedProfile);
  ASSERT_EQ(list->Count, 2u) << "the RoCE profile is not offered";
  EXPECT_EQ(list->Entries[0].ProfileId, sim::cna::kStoredNicProfile);
  EXPECT_STREQ(list->Entries[0].Description, "NIC");
  EXPECT_EQ(list->Entries[0].Flags, RM_PROFILE_ALL_NIC);
  EXPECT_EQ(list->Entries[1].ProfileId, sim::cna::kStoredMixedProfile);
  EXPECT_EQ(list->Entries[1].Flags, 0u);

  auto small = ProfileList(1);
  // The size check counts all three stored profiles, including the RoCE one that is left out of
  // the result. A caller that allocates the returned 3 therefore has enough room, although 2
  // entries are filled.
  EXPECT_EQ(CRM_ListProfiles(nic, reinterpret_cast<RM_PROFILE_LIST*>(small.data())), 7u);
  EXPECT_EQ(reinterpret_cast<RM_PROFILE_LIST*>(small.data())->Count, 3u) << "every profile the adapter has";

  EXPECT_EQ(CRM_SetPortProtocols(nic, nullptr, 50), 1u) << "no such profile";
  // With no port record the third argument names the profile directly, so no write of port
  // protocols follows and the call succeeds, unlike the choice by protocol mix.
  ASSERT_EQ(CRM_SetPortProtocols(nic, nullptr, sim::cna::kStoredNicProfile), 0u);
  EXPECT_EQ(Adapter().profiles.next_id, sim::cna::kStoredNicProfile);
  EXPECT_EQ(Adapter().profiles.active_id, sim::cna::kStoredMixedProfile) << "the active one runs until the restart";
}

TEST_F(StoredValues, ProfilesChosenByTheirProtocolMix) {
  BuildProfiled();
  // `ports` holds the protocols asked for, port by port. `chosen` is the profile expected as the
  // next one, with 0 for none.
  struct Case {
    const char* what;
    std::vector<std::vector<uint32_t>> ports;
    uint32_t status;
    uint8_t chosen;
  };
  /* Over both ports, the NIC profile offers 8 NIC functions; the mixed one
   * 4 NIC, 2 iSCSI and 2 FCoE. The matching profile is selected; the model
   * has no action that writes the ports' protocols, so the write that
   * follows fails with 114. */
  const Case cases[] = {
      {"NIC alone", {{RM_PROTOCOL_NIC}, {RM_PROTOCOL_NIC}}, 114, sim::cna::kStoredNicProfile},
      {"each protocol twice",
       {{RM_PROTOCOL_NIC, RM_PROTOCOL_ISCSI, RM_PROTOCOL_FCOE}, {RM_PROTOCOL_NIC, RM_PROTOCOL_ISCSI, RM_PROTOCOL_FCOE}},
       114,
       sim::cna::kStoredMixedProfile},
      {"one iSCSI function", {{RM_PROTOCOL_NIC, RM_PROTOCOL_ISCSI}}, 251, 0},
  };
  // Two NIC functions select the profile that offers eight, so the NIC count may be lower than the
  // offer. One iSCSI function finds nothing although the mixed profile has two, so its count may
  // not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The selection is cleared for each case. Otherwise the mixed profile chosen by the second
    // case would still be there when the third one expects none.
    Adapter().profiles.next_id = 0;
    RM_PORT_PROTOCOLS ports{};
    ports.PortCount = static_cast<uint32_t>(c.ports.size());
    for (size_t p = 0; p < c.ports.size(); ++p) {
      ports.Ports[p].FunctionCount = static_cast<uint32_t>(c.ports[p].size());
      for (size_t f = 0; f < c.ports[p].size(); ++f) ports.Ports[p].Protocol[f] = c.ports[p][f];
    }
    EXPECT_EQ(CRM_SetPortProtocols(Nic(), &ports, 0), c.status);
    EXPECT_EQ(Adapter().profiles.next_id, c.chosen);
  }
}

/* ---- profile save and selection ---- */

TEST_F(StoredValues, ThePortConfigurationReadChangedAndSaved) {
  BuildProfiled();
  const HBA_NAME nic = Nic();
  auto config = std::make_unique<RM_ADAPTER_PORT_CONFIG>();
  ASSERT_EQ(CRM_GetAdapterPortConfig(nic, config.get()), 0u);
  EXPECT_EQ(config->Version, RM_ADAPTER_PORT_CONFIG_VERSION);
  EXPECT_EQ(config->PortCount, 2u);
  EXPECT_EQ(config->RebootRequired, 0u);
  EXPECT_EQ(config->MaxFCoEPFCount, 1u);
  EXPECT_EQ(config->MaxiSCSIPFCount, 1u);
  EXPECT_EQ(config->Configured.Counts & RM_PROFILE_COUNT_MASK, 16u) << "IPL maximum 15";
  EXPECT_EQ(config->Configured.SriovFlags >> RM_PROFILE_MAX_FUNC_SHIFT, 8u) << "maximum function number 7";
  // Before any write the active and the configured profile must read alike, so one set of checks
  // serves both.
  for (const RM_PROFILE_CONFIG* profile : {&config->Active, &config->Configured}) {
    EXPECT_EQ(profile->ProfileId, sim::cna::kStoredMixedProfile);
    ASSERT_EQ(profile->PortCount, 2u);
    for (uint32_t p = 0; p < 2; ++p) {
      SCOPED_TRACE(p);
      const RM_PROFILE_PORT& port = profile->Ports[p];
      EXPECT_EQ(port.PortNumber, p);
      EXPECT_EQ(port.MCType, RM_MC_MODE_NONE);
      ASSERT_EQ(port.FunctionCount, 3u);
      const uint32_t protocols[] = {RM_PROTOCOL_NIC, RM_PROTOCOL_ISCSI, RM_PROTOCOL_FCOE};
      for (uint32_t f = 0; f < 3; ++f) {
        // Function f of port p is PCI function p + 2f: port 1's second function is 1 + 2 = 3. The
        // fifth byte of the MAC address repeats the number, which ties the address to its
        // function.
        EXPECT_EQ(port.Functions[f].FunctionNumber, p + 2 * f) << f;
        EXPECT_EQ(port.Functions[f].Protocol, protocols[f]) << f;
        EXPECT_EQ(port.Functions[f].MACAddress[4], p + 2 * f) << f;
      }
    }
  }

  // Port 0's iSCSI function becomes a NIC function; nothing else is asked.
  RM_PROFILE_CONFIG& configured = config->Configured;
  configured.ProfileId = RM_PORT_CONFIG_UNCHANGED;
  // Every slot is marked, not just the reported ports and functions. A marked field is passed
  // over, while one left as read would be written back.
  for (RM_PROFILE_PORT& port : configured.Ports) {
    port.MCType = RM_PORT_CONFIG_UNCHANGED;
    for (RM_PROFILE_FUNCTION& f : port.Functions) f.Protocol = RM_PORT_CONFIG_UNCHANGED;
  }
  // This slot is PCI function 2, the one whose saved descriptor is checked after the call.
  configured.Ports[0].Functions[1].Protocol = RM_PROTOCOL_NIC;
  ASSERT_EQ(CRM_SetAdapterPortConfig(nic, config.get()), 0u);
  EXPECT_EQ(SavedProtocol(2).at(0), sim::cna::RESC_NIC) << "the saved configuration took it";
  EXPECT_EQ(SavedProtocol(4).at(0), sim::cna::RESC_FCOE) << "a function left alone";
  EXPECT_EQ(Adapter().reset_needed, 1u);

  auto after = std::make_unique<RM_ADAPTER_PORT_CONFIG>();
  ASSERT_EQ(CRM_GetAdapterPortConfig(nic, after.get()), 0u);
  EXPECT_EQ(after->Configured.Ports[0].Functions[1].Protocol, RM_PROTOCOL_NIC);
  EXPECT_EQ(after->Active.Ports[0].Functions[1].Protocol, RM_PROTOCOL_ISCSI) << "until the restart";
}

/* A configuration's descriptors behind their count word again. */
std::vector<uint8_t> Assembled(const std::vector<std::vector<uint8_t>>& descriptors) {
  // This is the inverse of Descriptors. The count is taken from the list, so an edit may add
  // descriptors without updating anything else.
  std::vector<uint8_t> config(4);
  sim::fc::PutU32LE(config, 0, static_cast<uint32_t>(descriptors.size()));
  for (const auto& d : descriptors) config.insert(config.end(), d.begin(), d.end());
  return config;
}

/* The PCI function a descriptor names (PCIe and protocol descriptors). */
unsigned PfOf(const std::vector<uint8_t>& d) { return (sim::fc::GetU32LE(d, 4) >> 16) & 0x3FF; }

/* A stored function that a profile write leaves alone must come back as
 * it was from an unchanged read and write-back, and from a write that
 * changes another function only. */
TEST_F(StoredValues, FunctionsLeftAloneKeepTheirSavedState) {
  // These are byte offsets inside a PCIe descriptor. The VF count is a 16-bit little-endian value,
  // the others single bytes.
  constexpr size_t kSriovAt = 12, kStateAt = 13, kTypeAt = 14, kVfsAt = 16;
  constexpr uint8_t kRoceType = 8, kRoceRole = 8;
  struct Case {
    const char* what;
    unsigned pf;
    // The edit changes the descriptor list in place and may also insert into it.
    void (*stored)(std::vector<std::vector<uint8_t>>& list);
  };
  const Case cases[] = {
      {"a NIC function that also carries RoCE", 1,
       [](std::vector<std::vector<uint8_t>>& list) {
         // The function's PCIe descriptor has to come before its NIC descriptor in the list,
         // because the loop ends at the NIC one. Returning right after the insertion also keeps
         // the loop from visiting the new descriptor.
         for (size_t i = 0; i < list.size(); ++i) {
           if (PfOf(list[i]) != 1) continue;
           if (list[i][0] == sim::cna::RESC_PCIE) {
             list[i][kTypeAt] = kRoceType;
             list[i][20] |= kRoceRole;
           } else if (list[i][0] == sim::cna::RESC_NIC) {
             // Bytes() gives a whole configuration, so the four bytes of its count word are
             // dropped and the bare descriptor goes in right behind the NIC one.
             const std::vector<uint8_t> rdma = sim::cna::DescriptorList().Rdma(1).Bytes();
             list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, {rdma.begin() + 4, rdma.end()});
             return;
           }
         }
       }},
      {"SR-IOV on with 32 VFs, not changeable", 0,
       [](std::vector<std::vector<uint8_t>>& list) {
         for (auto& d : list)
           if (d[0] == sim::cna::RESC_PCIE && PfOf(d) == 0) {
             d[kSriovAt] = 1;
             sim::fc::PutU16LE(d, kVfsAt, 32);
           }
       }},
      {"a function the saved configuration has disabled", 5,
       [](std::vector<std::vector<uint8_t>>& list) {
         for (auto& d : list)
           if (d[0] == sim::cna::RESC_PCIE && PfOf(d) == 5) d[kStateAt] = 0;
       }},
  };
  for (const Case& c : cases) {
    // Each stored state is written back twice, first exactly as read, then with another function
    // changed. The functions under test are 1, 0 and 5, so PCI function 2 is free to be the
    // changed one.
    for (const bool otherChanged : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (otherChanged ? ", PF 2 changed" : ", unchanged"));
      sim::cna::Adapter a = sim::cna::MakeAdapter(0, 5, sim::cna::default_adapter::kPorts);
      sim::cna::AddStoredProfiles(a);
      // All three stored configurations get the same edit, so that the adapter describes one
      // consistent state.
      for (std::vector<uint8_t>* stored : {&a.profiles.saved, &a.profiles.active, &a.profiles.census}) {
        auto list = Descriptors(*stored);
        c.stored(list);
        *stored = Assembled(list);
      }
      sim::cna::TheSimulator().SetAdapters({a});
      Build();
      const std::vector<uint8_t> before = Adapter().profiles.saved;
      auto config = std::make_unique<RM_ADAPTER_PORT_CONFIG>();
      ASSERT_EQ(CRM_GetAdapterPortConfig(Nic(), config.get()), 0u);
      if (otherChanged) {
        // The protocols alone are marked unchanged here; mode and profile number go back as they
        // were read.
        for (RM_PROFILE_PORT& port : config->Configured.Ports)
          for (RM_PROFILE_FUNCTION& f : port.Functions) f.Protocol = RM_PORT_CONFIG_UNCHANGED;
        config->Configured.Ports[0].Functions[1].Protocol = RM_PROTOCOL_NIC;
      }
      ASSERT_EQ(CRM_SetAdapterPortConfig(Nic(), config.get()), 0u);
      const std::vector<uint8_t> after = Adapter().profiles.saved;
      if (!otherChanged) {
        EXPECT_EQ(after, before) << "the stored configuration is as it was";
        continue;
      }
      // The whole configurations differ once PCI function 2 has changed, so this picks out the one
      // PCIe descriptor to compare. It gives an empty vector if the function has none.
      const auto pcie = [](const std::vector<uint8_t>& config, unsigned pf) {
        for (const auto& d : Descriptors(config))
          if (d[0] == sim::cna::RESC_PCIE && PfOf(d) == pf) return d;
        return std::vector<uint8_t>{};
      };
      const std::vector<uint8_t> was = pcie(before, c.pf), is = pcie(after, c.pf);
      // If the write had dropped the descriptor, indexing it below would read out of bounds, so
      // the case stops here.
      ASSERT_FALSE(is.empty());
      EXPECT_EQ(is[kStateAt], was[kStateAt]) << "pf_state";
      EXPECT_EQ(is[kTypeAt], was[kTypeAt]) << "pf_type";
      EXPECT_EQ(is[kSriovAt], was[kSriovAt]) << "sriov_state";
      EXPECT_EQ(sim::fc::GetU16LE(is, kVfsAt), sim::fc::GetU16LE(was, kVfsAt)) << "number_vfs";
      EXPECT_EQ(pcie(after, 2).at(kTypeAt), 1u) << "PF 2 became a NIC function";
    }
  }
}

/* ---- adapter settings ---- */

uint32_t NextMaxFunction() { return sim::cna::TheSimulator().FindAdapter(0)->profiles.ari_word & 0xFF; }

TEST_F(StoredValues, TheAriFunctionCountAndFactoryDefaults) {
  BuildProfiled();
  const HBA_NAME nic = Nic();
  struct Case {
    uint32_t count, status, next;
  };
  /* IPL maximum 15; the count is 8 (maximum 7) at the start. */
  const Case cases[] = {{0, 4, 7}, {8, 0, 7}, {9, 4, 7}, {17, 4, 7}, {16, 0, 15}};
  // The order of the rows matters: 16 comes last because it is the one that changes the stored
  // maximum, to 15, while the rows before it expect 7. A count of 9 is refused although it lies
  // below the IPL limit of 16.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(CRM_SetAriFuncs(nic, c.count), c.status);
    EXPECT_EQ(NextMaxFunction(), c.next);
  }
  ASSERT_EQ(CRM_SetAdapterPortConfigDefaults(nic), 0u);
  EXPECT_EQ(NextMaxFunction(), Adapter().profiles.ari_factory_max) << "the count is the factory's again";

  // Clearing bit 31 marks the count as not settable. The same 16 that was accepted above now gives
  // 2.
  Adapter().profiles.ari_word &= ~(1u << 31);
  EXPECT_EQ(CRM_SetAriFuncs(nic, 16), 2u) << "the adapter's count cannot be set";
  EXPECT_EQ(CRM_SetAdapterPortConfigDefaults(nic), 0u) << "factory defaults without a count to reset";
}

}  // namespace
