/* The simulated host of the demonstration: only the simulator's own
 * interfaces (sandbox, Fibre Channel driver), never the product's. */
#include "demo_host.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "adapter_state.h"
#include "cna_sim.h"
#include "fc_driver.h"
#include "mailbox.h"
#include "host_view.h"
#include "iscsi_state.h"
#include "oas_state.h"
#include "sandbox.h"

namespace demo {
namespace {

/* The driver's feature bit of OAS, and its NPIV-ready check-list bit. */
constexpr std::uint32_t kOasFeature = 0x2000;
constexpr std::uint32_t kNpivReady = 0x4;

void GiveTheFirstPortVirtualPorts() {
  sim::fc::Board* b = sim::fc::TheDriver().FindBoard(0);
  if (b == nullptr) return;
  auto& npiv = b->Area<sim::fc::NpivState>();
  npiv.ready_bits = kNpivReady;
  npiv.vports = {{sim::fc::WwnFromU64(0x2A00000000C90001), sim::fc::WwnFromU64(0x2B00000000C90001), 2, "vp-a"},
                 {sim::fc::WwnFromU64(0x2A00000000C90002), sim::fc::WwnFromU64(0x2B00000000C90002), 2, "vp-b"}};
  b->Area<sim::fc::DriverInfoState>().feature_list |= kOasFeature;
  if (b->remote_ports.empty()) return;
  auto& oas = b->Area<sim::fc::OasState>();
  oas.rules.clear();
  for (std::uint64_t lun = 1; lun <= 3; ++lun)
    oas.rules.push_back({b->port_wwn, b->remote_ports[0].port_wwn, lun, static_cast<std::uint8_t>(lun == 2 ? 0 : 1),
                         static_cast<std::uint8_t>(10 * lun)});
}

/* The first port's VPD names the program types and ids its family takes,
 * as a real board's does (the built-in text names none). */
void NameTheFirstBoardsProgramTypes() {
  if (sim::fc::Board* b = sim::fc::TheDriver().FindBoard(0)) b->program_type = "T2:0X78,T3:0X79,0X7A,";
}

/* A datastore with the dump files an earlier dump left there. */
void PutDumpFiles() {
  const std::string folder = "/vmfs/volumes/datastore1";
  std::filesystem::create_directories(folder);
  for (const char* name : {"SIM1000-1.dmp", "SIM1000-1.txt", "SIM1001-1.dmp"})
    std::ofstream(folder + "/" + name) << std::string(5000, 'd');
}

/* A second converged adapter, of a generation with profiles: one NIC
 * port whose NIC function's profile adds RoCE and which exposes two
 * virtual functions, and two profiles to choose from. */
void AddAProfiledAdapter() {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = sim.Adapters();
  sim::cna::Adapter a = sim::cna::MakeAdapter(static_cast<std::uint32_t>(adapters.size()), 5, 1);
  std::erase_if(a.functions, [](const sim::cna::Function& f) { return f.kind == sim::cna::Kind::kFcoe; });
  a.functions[0].vf_count = 2;
  const auto config = sim::cna::DescriptorList()
                          .Port(0, 5, 2, 2, 1)
                          .Pcie(0, 1, 1, 0x9, 1, false, true)
                          .Protocol(sim::cna::RESC_NIC, 0, 0, a.functions[0].mac)
                          .Rdma(0)
                          .Bytes();
  auto& p = a.profiles;
  p.saved = p.active = p.census = p.listed[2] = config;
  p.listed[1] = sim::cna::DescriptorList().Port(0, 5, 2, 2).Bytes();
  p.list = sim::cna::ProfileListReply({{1, "NIC only"}, {2, "NIC and RoCE"}});
  p.capacities[1] = sim::cna::DescriptorList().Capability(sim::cna::CAPS_NIC).Bytes();
  p.capacities[2] =
      sim::cna::DescriptorList().Capability(sim::cna::CAPS_NIC).Capability(sim::cna::CAPS_ROCE).Bytes();
  p.active_id = p.next_id = 2;
  adapters.push_back(std::move(a));
  sim.SetAdapters(std::move(adapters));
}

/* The first converged adapter is divided into channels (QMC on both
 * ports): a NIC and an iSCSI function on port 0 with their bandwidth
 * shares and the NIC's VLAN. */
void DivideTheFirstAdapterIntoChannels() {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = sim.Adapters();
  if (adapters.empty()) return;
  sim::cna::Adapter& a = adapters[0];
  constexpr std::uint8_t kQmc = 2;
  a.mc_capabilities = 0x219; /* QMC, NPAR, vNIC1, HPQMC */
  const auto config = sim::cna::DescriptorList()
                          .Port(0, kQmc, 4)
                          .Port(1, kQmc, 4)
                          .Pcie(0, 1, 1, 1)
                          .Protocol(sim::cna::RESC_NIC, 0, 0)
                          .Set16(36, 100) /* vlan_id */
                          .Set32(48, 40)  /* bw_min */
                          .Set32(52, 100) /* bw_max */
                          .Pcie(2, 1, 2, 2)
                          .Protocol(sim::cna::RESC_ISCSI, 2, 0)
                          .Set32(36, 20)
                          .Set32(40, 60)
                          .Bytes();
  a.profiles.saved = a.profiles.active = config;
  sim.SetAdapters(std::move(adapters));
}

/* The initiator login options a user saved on the first iSCSI function
 * (one-way CHAP, the header digest preferred); the back end reads them
 * from its saved file, since the adapter still carries the configuration
 * signature an earlier start stamped. */
void PutSavedInitiatorOptions() {
  const std::vector<sim::cna::Adapter> adapters = sim::cna::TheSimulator().Adapters();
  if (!adapters.empty()) {
    std::uint8_t signature[132] = {3}; /* config_change_source 3, little-endian */
    sim::cna::WriteFlashObject(adapters[0].serial, "config-signature", signature);
  }
  const std::string folder = "/scratch/Corvane";
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  const std::string path = folder + "/intr_logopts.txt";
  std::ofstream(path) << "Vortigen0,iSCSIPhysicalHBA0,LogicalHBA0,Yes,Yes,CRC32C,None,One-Way CHAP,,,"
                         "storage-chap,demo-secret-12,Preferred,Preferred,Prohibited\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

/* The first adapter's port-0 iSCSI function: a send-target portal at
 * 192.168.10.50 that lists two targets (the first of them takes logins and
 * shows one unit), and two units behind its open session. */
void GiveTheFirstIscsiFunctionDiscoveryAndLuns() {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = sim.Adapters();
  if (adapters.empty()) return;
  for (sim::cna::Function& f : adapters[0].functions) {
    if (f.kind != sim::cna::Kind::kIscsi || f.port != 0) continue;
    sim::cna::IscsiFunction& st = sim::cna::IscsiOf(f);
    const sim::cna::IscsiPortal at{sim::cna::IscsiAddress::V4(192, 168, 10, 60), 3260};
    st.send_target_portals.push_back({{sim::cna::IscsiAddress::V4(192, 168, 10, 50), 3260},
                                      {},
                                      {{0, "iqn.2001-04.com.example:backup", {{3, {at}}}},
                                       {0, "iqn.2001-04.com.example:media", {{4, {at}}}}}});
    if (st.sessions.empty()) break;
    sim::cna::IscsiLun disk, tape;
    disk.lun = {0, 1};
    disk.last_block = 41943039; /* 20 GB of 512-byte blocks */
    tape.lun = {0, 2};
    tape.device_type = 1;
    tape.model = "SIMTAPE";
    tape.serial = "SIM00002";
    st.sessions[0].luns = {disk, tape};
    /* The first target the portal lists takes logins, and a session to it
     * lists one unit. */
    st.reachable.push_back({"iqn.2001-04.com.example:backup", {at}, {}, true, true});
    sim::cna::IscsiLun backup;
    backup.lun = {0, 3};
    backup.model = "SIMVAULT";
    backup.serial = "SIM00003";
    st.new_session_luns = {backup};
    break;
  }
  sim.SetAdapters(std::move(adapters));
}

/* The first converged adapter keeps failure-analysis data. */
void GiveTheFirstAdapterFatData() {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = sim.Adapters();
  if (adapters.empty()) return;
  adapters[0].firmware_log.fat_log.assign(70000, 0xFA);
  sim.SetAdapters(std::move(adapters));
}

}  // namespace

bool SetUpSimulatedHost() {
  const sim::sandbox::Result entry = sim::sandbox::Enter(sim::sandbox::DefaultOptions());
  if (!entry.ok()) {
    std::fprintf(stderr, "cvn_demo: cannot enter the sandbox: %s\n", entry.error.c_str());
    return false;
  }
  sim::sandbox::PutInstalledPreferenceFile();
  GiveTheFirstPortVirtualPorts();
  NameTheFirstBoardsProgramTypes();
  PutDumpFiles();
  PutSavedInitiatorOptions();
  AddAProfiledAdapter();
  GiveTheFirstAdapterFatData();
  GiveTheFirstIscsiFunctionDiscoveryAndLuns();
  DivideTheFirstAdapterIntoChannels();
  return true;
}

std::size_t SimulatedMailboxCommands() {
  std::size_t count = 0;
  for (sim::fc::Board b : sim::fc::TheDriver().Boards()) count += b.Area<sim::fc::MailboxState>().images.size();
  return count;
}

}  // namespace demo
