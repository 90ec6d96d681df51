#include "demo_model_access.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "demo_dcb_access.h"
#include "demo_library.h"
#include "mavrik/model_access.h"

namespace {

constexpr uint32_t kPortKind = 0;
constexpr uint32_t kNicKind = 1;

std::vector<uint32_t> Tags(uint32_t (*list)(uint32_t*, uint32_t*)) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (list(&count, tags.data()) != 0) count = 0;
  tags.resize(count);
  return tags;
}

std::vector<uint32_t> Hbas(uint32_t controller, uint32_t kind) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (DEMO_ENTRY(MAL_EnumerateHbas)(controller, kind, &count, tags.data()) != 0) count = 0;
  tags.resize(count);
  return tags;
}

std::string Mac(const uint8_t* m) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  return text;
}

/* `bytes` as lines of `perLine` bytes in hexadecimal. */
void HexLines(const char* lead, const uint8_t* bytes, size_t size, size_t perLine) {
  for (size_t at = 0; at < size; at += perLine) {
    std::printf("%s%03zx:", lead, at);
    for (size_t i = at; i < at + perLine && i < size; ++i) std::printf(" %02x", bytes[i]);
    std::printf("\n");
  }
}

/* A transceiver page as its 64 words, 16 a line. */
void PageLines(const char* name, const uint8_t* page) {
  uint32_t words[MAL_TRANSCEIVER_PAGE_WORDS];
  std::memcpy(words, page, sizeof words);
  std::printf("      page %s:\n", name);
  for (int at = 0; at < MAL_TRANSCEIVER_PAGE_WORDS; at += 16) {
    std::printf("       ");
    for (int i = at; i < at + 16; ++i) std::printf(" %08" PRIx32, words[i]);
    std::printf("\n");
  }
}

void ShowPort(uint32_t tag) {
  MAL_PORT_PROPERTIES p{};
  const uint32_t st = DEMO_ENTRY(MAL_GetPortPhysicalProperties)(tag, &p);
  std::printf("    port %d (%s): MAL_GetPortPhysicalProperties %u; state %u, beacon %u, link %s, interface %s, "
              "PHY 0x%" PRIx32 ", FCoE WWPN %s, FCoE speed %s\n",
              p.port_number, p.port_name, static_cast<unsigned>(st), static_cast<unsigned>(p.port_state),
              static_cast<unsigned>(p.beacon_state), p.physical_link_status, p.interface_type, p.phy_type,
              p.fcoe_wwpn, p.fcoe_link_speed);
  PageLines("A0", p.page_a0);
  PageLines("A2", p.page_a2);
}

void ShowNic(uint32_t tag) {
  auto p = std::make_unique<MAL_NIC_PHYS_PROPERTIES>();
  const uint32_t st = DEMO_ENTRY(MAL_GetNicPhysicalProperties)(tag, p.get());
  std::printf("    NIC %s on port %d: MAL_GetNicPhysicalProperties %u; MAC %s, permanent %s, factory %s\n", p->if_name,
              p->port_number, static_cast<unsigned>(st), Mac(p->mac).c_str(), Mac(p->permanent_mac).c_str(),
              Mac(p->factory_default_mac).c_str());
  std::printf("      PCI %04" PRIx32 ":%04" PRIx32 " at %" PRIx32 ":%02" PRIx32 ":%02" PRIx32 ".%" PRIx32
              ", driver %s %s, link %s, speed %s, MTU %d of %d, SR-IOV %u, vNIC %u %s\n",
              p->pci.vendor_id, p->pci.device_id, p->pci.domain, p->pci.bus, p->pci.device, p->pci.function,
              p->driver.name, p->driver.version, p->logical_link_status, p->port_speed, p->mtu, p->max_mtu,
              static_cast<unsigned>(p->sriov_state), static_cast<unsigned>(p->vnic.enabled), p->vnic.name);
  std::printf("      PCI configuration space:\n");
  HexLines("       ", p->pci_config, sizeof p->pci_config, 32);
}

}  // namespace

void ShowModelAccessRecords() {
  for (const uint32_t controller : Tags(DEMO_ENTRY(MAL_EnumerateVortigens))) {
    std::printf("  controller tag %u\n", static_cast<unsigned>(controller));
    for (const uint32_t port : Hbas(controller, kPortKind)) {
      ShowPort(port);
      ShowPortDcbSettings(port);
    }
    for (const uint32_t nic : Hbas(controller, kNicKind)) ShowNic(nic);
    ShowControllerSettings(controller);
  }
}
