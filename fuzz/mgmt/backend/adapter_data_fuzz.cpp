/* The replies behind the adapter-wide properties (mgmt/backend/
 * adapter_properties.cpp, adapter_data.cpp, ncsi.cpp): the back end starts
 * once over four simulated adapters of generations 2 to 5; each input then
 * picks an adapter and one reader, and the firmware answers that reader's
 * commands with the input's bytes (a length word of its own for the
 * available personalities). The host configuration that the PCI segment is
 * read from is the input's text. Every value written must stay a text of
 * the value buffer. */
#include <fuzzer/FuzzedDataProvider.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "cna_answers.h"
#include "cna_sim.h"
#include "fuzz_support.h"
#include "sandbox.h"
#include "backend/adapter/adapter_data.h"
#include "backend/adapter/adapter_properties.h"
#include "backend/adapter/controller_identity.h"
#include "backend/command/mailbox_status.h"
#include "backend/adapter/ncsi.h"
#include "backend/command/node_context.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/driver_ids.h"
#include "backend/drivers/vori_glob.h"
#include "port/char_devices.h"
#include "vori/core/backend.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr std::size_t kMaxReply = 1100;

/* Built once: every reset copies it. */
const std::vector<sim::cna::Adapter>& Topology() {
  static const std::vector<sim::cna::Adapter> adapters = {
      sim::cna::MakeAdapter(0, 2, 2), sim::cna::MakeAdapter(1, 3, 2), sim::cna::MakeAdapter(2, 4, 2),
      sim::cna::MakeAdapter(3, 5, 2)};
  return adapters;
}

void ResetSimulator() {
  fuzz_support::ResetSimulator();
  sim::cna::TheSimulator().SetAdapters(Topology());
}

node* AdapterGroup(int instance) {
  node* vg = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
  for (int i = 0; vg != nullptr && i < instance; ++i) vg = vori_next_instance(vg);
  return vg;
}

/* The properties one reader writes. */
void CheckTexts(node* group, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    node* p = group != nullptr ? internal_get_node(group, name, VORI_NODE_PROPERTY) : nullptr;
    if (p != nullptr && strnlen(p->u.prop->val, VORI_VALUE_SIZE) == VORI_VALUE_SIZE)
      fuzz_support::Fail("%s is no text", name);
  }
}

VORI_status_t Get(node* group, const char* name, property_function handler) {
  node* p = group != nullptr ? internal_get_node(group, name, VORI_NODE_PROPERTY) : nullptr;
  char value[VORI_VALUE_SIZE] = {};
  return p != nullptr ? handler(p, value, VORI_PROP_GET) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fuzz_support::UseConvergedSimulator();
  ResetSimulator();
  sim::cna::TheSimulator().PublishHostFiles(true);
  if (VORI_init() != VORI_STATUS_SUCCESS || AdapterGroup(3) == nullptr) fuzz_support::Fail("no adapters");
  sim::cna::TheSimulator().PublishHostFiles(false);
  for (int i = 0; i < 4; ++i) {
    node* iscsi = get_first_instance(AdapterGroup(i), "iSCSIPhysicalHBA");
    if (iscsi == nullptr) continue;
    node* lhba = get_first_instance(iscsi, "LogicalHBA");
    if (lhba == nullptr) lhba = initialize_LogicalHBA(iscsi, nullptr, nullptr, nullptr);
    if (lhba != nullptr) set_prop_val(lhba, "IfName", "vmhba%d", 30 + i);
    /* Read through its device, so that the host configuration is read;
     * the callbacks served the start, which left the device closed. */
    const int slot = get_port_number(iscsi) - 1;
    std::lock_guard lock(vori_tables_mutex());
    vori_glob.iscsi.driver_type[slot] &= ~VORI_CHANNEL_CALLBACK;
    if (vori_glob.iscsi.os_handles[slot] < 0) {
      const std::string device = VORI_ISCSI_DEVICE_PREFIX + std::to_string(slot);
      vori_glob.iscsi.os_handles[slot] = vori_devices().open(device.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (vori_glob.iscsi.os_handles[slot] < 0) fuzz_support::Fail("no iSCSI device %d", slot);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  node* vg = AdapterGroup(in.ConsumeIntegralInRange<int>(0, 3));
  const int reader = in.ConsumeIntegralInRange<int>(0, 10);
  const std::vector<std::uint8_t>* reply = &fuzz_support::TakeReply(in, kMaxReply);
  const std::uint32_t response_length = in.ConsumeIntegral<std::uint32_t>();
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  ResetSimulator();
  /* Every command of this input answers the input's bytes. */
  const sim::cna::CommandHandler answer = [reply, response_length](sim::cna::Command& cmd) {
    auto payload = cmd.Payload();
    if (!reply->empty()) std::memcpy(payload.data(), reply->data(), std::min(payload.size(), reply->size()));
    cmd.response_length = response_length;
    cmd.SetActualLength(static_cast<std::uint32_t>(payload.size()));
  };
  const struct {
    std::uint8_t subsystem, opcode, version;
  } kCommands[] = {{1, 76, 0}, {1, 113, 0}, {11, 20, 0}, {18, 8, 1}, {1, 121, 0}, {1, 91, 0}, {1, 91, 1},
                   {19, 3, 0}, {19, 2, 0},  {1, 86, 0},  {1, 32, 0}, {1, 191, 0}};
  for (const auto& c : kCommands) sim.SetCommandHandler(c.subsystem, c.opcode, c.version, answer);

  node* ncsi = internal_get_node(vg, "NCSI", VORI_NODE_GROUP);
  switch (reader) {
    case 0:
      VORI_update_oem_props(vg);
      CheckTexts(internal_get_node(vg, "OEM", VORI_NODE_GROUP),
                 {"CorvaneSerialNumber", "OEMSerialNumber", "PersonalityManagementWord"});
      break;
    case 1:
      VORI_update_available_personalities(vg);
      CheckTexts(internal_get_node(vg, "Personality", VORI_NODE_GROUP), {"AvailablePersonalities"});
      break;
    case 2:
      VORI_update_diagnostics_prop(vg);
      for (node* port = get_first_instance(vg, "PortDiscoveryAndConfiguration"); port != nullptr;
           port = vori_next_instance(port))
        VORI_update_is_clear_counter(get_port_number(port), port);
      break;
    case 3:
      VORI_update_cntr_additional_attribs(vg);
      CheckTexts(vg, {"FCoEUniversalVersion", "UEFISCSIVersion", "PXEBIOSVersion", "PHYFirmwareVersion",
                      "PHYConfigurationId", "IPLFileName"});
      break;
    case 4: {
      node* f = vori_first_function(vg);
      if (f == nullptr) break;
      VORI_update_vpd_data(f, get_port_number(f), std::strcmp(f->node_name, "NICPhysicalHBA") == 0 ? 2 : 1);
      CheckTexts(internal_get_node(f, "VPD", VORI_NODE_GROUP), {"VPDData0", "VPDData8"});
      break;
    }
    case 5: {
      node* fru = internal_get_node(vg, "FRUVPD", VORI_NODE_GROUP);
      Get(fru, "FRUVPDData0", handle_fru_vpd_data);
      CheckTexts(fru, {"FRUVPDData0", "FRUVPDData8", "FRUVPDData10"});
      break;
    }
    case 6:
      Get(vg, "QFVName", handle_QFVName);
      CheckTexts(vg, {"QFVName"});
      break;
    case 7:
      VORI_get_ncsi_attributes(0, 0, ncsi, ncsi, 0, 0);
      for (const char* group : {"NCSIStaticConfiguration0", "NCSIDynamicConfiguration0"}) {
        node* g = internal_get_node(ncsi, group, VORI_NODE_GROUP);
        if (g != nullptr) VORI_get_ncsi_attributes(0, 0, ncsi, g, 0, 0);
        CheckTexts(g, {"Port0MAC", "Port1MAC", "MgmtVLANId"});
      }
      break;
    case 8:
      Get(ncsi, "NCSIVersion", handle_get_ncsi_version);
      CheckTexts(ncsi, {"NCSIVersion"});
      break;
    case 9:
      Get(vg, "OneView", handle_OneView);
      break;
    default: {
      sim::sandbox::WriteFile(sim::cna::kEsxConfPath, in.ConsumeRemainingBytesAsString());
      node* iscsi = get_first_instance(vg, "iSCSIPhysicalHBA");
      node* pci = internal_get_node(iscsi, "PCI", VORI_NODE_GROUP);
      Get(pci, "DomainNumber", handle_DomainNumber);
      CheckTexts(pci, {"DomainNumber"});
      break;
    }
  }
  return 0;
}
