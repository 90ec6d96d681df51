/* Virtual ports, targets, VPD keywords and OAS LUNs of each port, as a
 * front end reads them. The virtual ports and OAS rules are the simulated
 * host's (demo_host.h): on a real host the driver holds them. */
#include "port_operations_demo.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "demo_library.h"
#include "mavrik/entry_points.h"
#include "mavrik/fc_queries.h"
#include "mavrik/library_information.h"
#include "mavrik/npiv.h"
#include "mavrik/oas.h"
#include "mavrik/vpd.h"

namespace {

using demo::WwnText;

void ShowTargets(HBA_NAME port, HBA_NAME vport) {
  constexpr std::uint32_t kRoom = 16;
  std::vector<std::uint8_t> mapping(RM_VPORT_TARGETS_HEAD + kRoom * RM_VPORT_TARGET_BYTES);
  std::memcpy(mapping.data(), &kRoom, sizeof kRoom);
  const std::uint32_t status = DEMO_ENTRY(LRM_VPListTargets)(port, vport, mapping.data());
  std::uint32_t count = 0;
  std::memcpy(&count, mapping.data(), sizeof count);
  std::printf("    targets: status %" PRIu32 ", %" PRIu32 "\n", status, status == 0 ? count : 0);
  for (std::uint32_t t = 0; status == 0 && t < count && t < kRoom; ++t) {
    const std::uint8_t* e = mapping.data() + RM_VPORT_TARGETS_HEAD + t * RM_VPORT_TARGET_BYTES;
    std::uint32_t fcId = 0;
    std::memcpy(&fcId, e + RM_VPORT_TARGET_FC_ID, sizeof fcId);
    std::printf("      port %s, address %06" PRIx32 "\n", WwnText(e + RM_VPORT_TARGET_PORT_WWN).c_str(), fcId);
  }
}

void ShowVirtualPorts(HBA_NAME port) {
  constexpr std::uint32_t kRoom = 8;
  std::vector<std::uint8_t> buffer(sizeof(std::uint32_t) + kRoom * sizeof(VPortListEntry));
  auto* list = reinterpret_cast<VPortList*>(buffer.data());
  list->count = kRoom;
  const std::uint32_t status = DEMO_ENTRY(LRM_VPList)(port, list);
  std::printf("  virtual ports: status %" PRIu32 ", %" PRIu32 "\n", status, status == 0 ? list->count : 0);
  for (std::uint32_t v = 0; status == 0 && v < list->count && v < kRoom; ++v) {
    HBA_NAME vport;
    std::memcpy(vport.wwn, list->entry[v].wwn1, sizeof vport.wwn);
    std::printf("  vport %s, node %s\n", WwnText(list->entry[v].wwn1).c_str(), WwnText(list->entry[v].wwn2).c_str());
    ShowTargets(port, vport);
  }
}

void ShowVpd(HBA_NAME port) {
  std::vector<std::uint8_t> vpd(RM_VPD_MAX_BYTES);
  std::uint32_t length = RM_VPD_MAX_BYTES;
  const std::uint32_t status = DEMO_ENTRY(LRM_GetVPD)(port, vpd.data(), &length);
  std::printf("  VPD: status %" PRIu32 "\n", status);
  char keyword[4];
  std::uint8_t value[256];
  auto* next = DEMO_ENTRY(RM_GetNextVpdEntry);
  for (const std::uint8_t* at = vpd.data(); status == 0 && (at = next(at, keyword, 4, value, 256));)
    std::printf("    %s: %s\n", keyword[0] == '\x82' ? "ID" : keyword, reinterpret_cast<const char*>(value));
}

/* The port of the port's first FCP target, if it has one. */
std::optional<HBA_NAME> FirstTarget(HBA_NAME port) {
  std::vector<std::uint8_t> buffer(sizeof(FcpTargetMappingList));
  auto* list = reinterpret_cast<FcpTargetMappingList*>(buffer.data());
  list->numberOfEntries = 1;
  const std::uint32_t status = DEMO_ENTRY(LRM_GetFcpTargetMapping)(port, list);
  if ((status != 0 && status != RM_STATUS_ERROR_MORE_DATA) || list->numberOfEntries == 0) return std::nullopt;
  if (status == RM_STATUS_ERROR_MORE_DATA) {
    buffer.resize(sizeof(FcpTargetMappingList) + list->numberOfEntries * sizeof(FcpTargetMappingEntry));
    list = reinterpret_cast<FcpTargetMappingList*>(buffer.data());
    if (DEMO_ENTRY(LRM_GetFcpTargetMapping)(port, list) != 0 || list->numberOfEntries == 0) return std::nullopt;
  }
  HBA_NAME target;
  std::memcpy(target.wwn, list->entry[0].portWWN, sizeof target.wwn);
  return target;
}

void ShowOasLuns(HBA_NAME port) {
  const std::optional<HBA_NAME> target = FirstTarget(port);
  if (!target) return;
  constexpr std::uint32_t kRoom = 8;
  std::vector<std::uint8_t> buffer(8 + kRoom * sizeof(OasLunEntryV2));
  auto* list = reinterpret_cast<OasLunListV2*>(buffer.data());
  list->count = kRoom;
  const std::uint32_t status = DEMO_ENTRY(LRM_GetOASLunListV2)(port, port, *target, RM_OAS_LIST_DRIVER, list);
  std::printf("  OAS LUNs of target %s: status %" PRIu32 "\n", WwnText(target->wwn).c_str(), status);
  for (std::uint32_t i = 0; status == 0 && i < list->count && i < kRoom; ++i)
    std::printf("    LUN %u: %s, priority %u\n", list->entry[i].scsiLun[1], list->entry[i].enabled ? "on" : "off",
                list->entry[i].priority);
}

}  // namespace

void ShowPortOperations(const demo::Ports& ports) {
  for (const demo::Port& port : ports) {
    std::printf("\nport %s:\n", WwnText(port.name.wwn).c_str());
    ShowVirtualPorts(port.name);
    ShowVpd(port.name);
    ShowOasLuns(port.name);
  }
}
