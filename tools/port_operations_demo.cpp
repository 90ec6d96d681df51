/* Virtual ports, targets, VPD keywords and OAS LUNs of each port, as a
 * front end reads them.
 *
 * The built-in simulated boards carry no virtual ports and no OAS rules
 * (on a real host the driver creates them, outside this library), so the
 * demonstration first gives the first port two virtual ports and three OAS
 * LUNs on its first target, and its driver the OAS feature. */
#include "port_operations_demo.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "mavrik/npiv.h"
#include "mavrik/oas.h"
#include "mavrik/vpd.h"
#include "oas_state.h"

namespace {

std::string NameText(const std::uint8_t* w) {
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", w[0], w[1], w[2], w[3], w[4],
                w[5], w[6], w[7]);
  return text;
}

/* Virtual ports and OAS rules on the first simulated port. */
void GiveTheFirstPortVirtualPorts() {
  sim::fc::Board* b = sim::fc::TheDriver().FindBoard(0);
  if (b == nullptr) return;
  auto& npiv = b->Area<sim::fc::NpivState>();
  npiv.ready_bits = 0x4;
  npiv.vports = {{sim::fc::WwnFromU64(0x2A00000000C90001), sim::fc::WwnFromU64(0x2B00000000C90001), 2, "vp-a"},
                 {sim::fc::WwnFromU64(0x2A00000000C90002), sim::fc::WwnFromU64(0x2B00000000C90002), 2, "vp-b"}};
  b->Area<sim::fc::DriverInfoState>().feature_list |= 0x2000;
  if (b->remote_ports.empty()) return;
  auto& oas = b->Area<sim::fc::OasState>();
  oas.rules.clear();
  for (std::uint64_t lun = 1; lun <= 3; ++lun)
    oas.rules.push_back({b->port_wwn, b->remote_ports[0].port_wwn, lun, static_cast<std::uint8_t>(lun == 2 ? 0 : 1),
                         static_cast<std::uint8_t>(10 * lun)});
}

void ShowTargets(HBA_NAME port, HBA_NAME vport) {
  constexpr std::uint32_t kRoom = 16;
  std::vector<std::uint8_t> mapping(RM_VPORT_TARGETS_HEAD + kRoom * RM_VPORT_TARGET_BYTES);
  std::memcpy(mapping.data(), &kRoom, sizeof kRoom);
  const std::uint32_t status = VPListTargets(port, vport, mapping.data());
  std::uint32_t count = 0;
  std::memcpy(&count, mapping.data(), sizeof count);
  std::printf("    targets: status %" PRIu32 ", %" PRIu32 "\n", status, status == 0 ? count : 0);
  for (std::uint32_t t = 0; status == 0 && t < count; ++t) {
    const std::uint8_t* e = mapping.data() + RM_VPORT_TARGETS_HEAD + t * RM_VPORT_TARGET_BYTES;
    std::uint32_t fcId = 0;
    std::memcpy(&fcId, e + RM_VPORT_TARGET_FC_ID, sizeof fcId);
    std::printf("      port %s, address %06" PRIx32 "\n", NameText(e + RM_VPORT_TARGET_PORT_WWN).c_str(), fcId);
  }
}

void ShowVirtualPorts(HBA_NAME port) {
  constexpr std::uint32_t kRoom = 8;
  std::vector<std::uint8_t> buffer(sizeof(std::uint32_t) + kRoom * sizeof(VPortListEntry));
  auto* list = reinterpret_cast<VPortList*>(buffer.data());
  list->count = kRoom;
  const std::uint32_t status = VPList(port, list);
  std::printf("  virtual ports: status %" PRIu32 ", %" PRIu32 "\n", status, status == 0 ? list->count : 0);
  for (std::uint32_t v = 0; status == 0 && v < list->count; ++v) {
    HBA_NAME vport;
    std::memcpy(vport.wwn, list->entry[v].wwn1, sizeof vport.wwn);
    std::printf("  vport %s, node %s\n", NameText(list->entry[v].wwn1).c_str(),
                NameText(list->entry[v].wwn2).c_str());
    ShowTargets(port, vport);
  }
}

void ShowVpd(HBA_NAME port) {
  std::vector<std::uint8_t> vpd(RM_VPD_MAX_BYTES);
  std::uint32_t length = RM_VPD_MAX_BYTES;
  const std::uint32_t status = CRM_GetVPD(port, vpd.data(), &length);
  std::printf("  VPD: status %" PRIu32 "\n", status);
  char keyword[4];
  std::uint8_t value[256];
  for (const std::uint8_t* at = vpd.data(); status == 0 && (at = GetNextVpdEntry(at, keyword, 4, value, 256));)
    std::printf("    %s: %s\n", keyword[0] == '\x82' ? "ID" : keyword, reinterpret_cast<const char*>(value));
}

void ShowOasLuns(HBA_NAME port, std::uint32_t board) {
  sim::fc::Board* b = sim::fc::TheDriver().FindBoard(board);
  if (b == nullptr || b->remote_ports.empty()) return;
  HBA_NAME target;
  std::memcpy(target.wwn, b->remote_ports[0].port_wwn.data(), sizeof target.wwn);
  constexpr std::uint32_t kRoom = 8;
  std::vector<std::uint8_t> buffer(8 + kRoom * sizeof(OasLunEntryV2));
  auto* list = reinterpret_cast<OasLunListV2*>(buffer.data());
  list->count = kRoom;
  const std::uint32_t status = CVN_GetOASLunListV2(port, port, target, RM_OAS_LIST_DRIVER, list);
  std::printf("  OAS LUNs of target %s: status %" PRIu32 "\n", NameText(target.wwn).c_str(), status);
  for (std::uint32_t i = 0; status == 0 && i < list->count; ++i)
    std::printf("    LUN %u: %s, priority %u\n", list->entry[i].scsiLun[1], list->entry[i].enabled ? "on" : "off",
                list->entry[i].priority);
}

}  // namespace

void ShowPortOperations(int count) {
  GiveTheFirstPortVirtualPorts();
  for (int n = 0; n < count; ++n) {
    HBA_NAME port = {};
    CvnGetWwpn(static_cast<std::uint32_t>(n), &port);
    std::printf("\nport %s:\n", NameText(port.wwn).c_str());
    ShowVirtualPorts(port);
    ShowVpd(port);
    ShowOasLuns(port, static_cast<std::uint32_t>(n));
  }
}
