/*
 * Walks the model access layer's tag tree and prints the record behind each tag. A controller's
 * tag leads to its ports, NIC functions and iSCSI functions; an iSCSI function leads on to
 * initiators, targets and sessions, each Show function calling the next level down. Tags and
 * Listed turn a failed enumeration into an empty list, so a branch that cannot be read is passed
 * over and the walk goes on. Records are zeroed before they are read and printed with the call's
 * status beside them. Each controller ends with its trace settings, an ARM log and its profiles.
 */
#include "demo_model_access.h"

#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "demo_dcb_access.h"
#include "demo_phy_channels.h"
#include "demo_library.h"
#include "mavrik/model_access.h"
#include "mavrik/model_settings.h"

namespace {

constexpr uint32_t kPortKind = 0;
constexpr uint32_t kNicKind = 1;

// For enumerators that take no parent. The count goes in as the room in the vector and comes back
// as the number of tags, to which the vector is then cut. A failure gives an empty vector, so a
// caller's loop simply does nothing.
std::vector<uint32_t> Tags(uint32_t (*list)(uint32_t*, uint32_t*)) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (list(&count, tags.data()) != 0) count = 0;
  tags.resize(count);
  return tags;
}

/* The tags an enumerator of groups of one kind under `parent` lists. */
std::vector<uint32_t> Listed(uint32_t (*list)(uint32_t, uint32_t, uint32_t*, uint32_t*), uint32_t parent,
                             uint32_t kind) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (list(parent, kind, &count, tags.data()) != 0) count = 0;
  tags.resize(count);
  return tags;
}

// The parent is not always a controller: ShowIscsiFunction passes a function's tag here to list
// its initiators.
std::vector<uint32_t> Hbas(uint32_t controller, uint32_t kind) {
  return Listed(DEMO_ENTRY(MAL_EnumerateHbas), controller, kind);
}

// Six pairs and five dashes take 17 characters, plus the terminator.
std::string Mac(const uint8_t* m) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  return text;
}

/* `bytes` as lines of `perLine` bytes in hexadecimal. */
void HexLines(const char* lead, const uint8_t* bytes, size_t size, size_t perLine) {
  // Each line begins with its offset in hexadecimal. With 70 bytes at 32 a line, the lines start
  // at 000, 020 and 040, and the last holds 6 bytes. perLine must not be 0, or the offset would
  // never advance.
  for (size_t at = 0; at < size; at += perLine) {
    std::printf("%s%03zx:", lead, at);
    for (size_t i = at; i < at + perLine && i < size; ++i) std::printf(" %02x", bytes[i]);
    std::printf("\n");
  }
}

/* A transceiver page as its 64 words, 16 a line. */
void PageLines(const char* name, const uint8_t* page) {
  uint32_t words[MAL_TRANSCEIVER_PAGE_WORDS];
  // The page is a byte array with no promise of word alignment, so it is copied. The words are in
  // host order: bytes 01 02 03 04 print as 04030201 on a little-endian machine. The page must hold
  // at least as many bytes as the array.
  std::memcpy(words, page, sizeof words);
  std::printf("      page %s:\n", name);
  for (int at = 0; at < MAL_TRANSCEIVER_PAGE_WORDS; at += 16) {
    std::printf("       ");
    // Always prints 16 words, so MAL_TRANSCEIVER_PAGE_WORDS has to stay a multiple of 16 for the
    // index to remain inside the array.
    for (int i = at; i < at + 16; ++i) std::printf(" %08" PRIx32, words[i]);
    std::printf("\n");
  }
}

void ShowPort(uint32_t tag) {
  // Zeroed first because all fields, the two transceiver pages included, are printed whatever the
  // status is.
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
  // make_unique zeroes the record, so its strings are empty and its numbers 0 until the call fills
  // them. The record is printed even when the call fails, with the status in the line to tell the
  // difference.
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
  // The size comes from the member array itself, so the dump follows if the record's array changes
  // length.
  HexLines("       ", p->pci_config, sizeof p->pci_config, 32);
}

constexpr uint32_t kIscsiKind = 2;
constexpr uint32_t kLogicalKind = 3;
// The numbers repeat those of kPortKind and kNicKind but belong to another enumerator: these two
// go only to TargetSubGroups, the others only to Hbas.
constexpr uint32_t kPortalKind = 0;
constexpr uint32_t kSessionKind = 1;

std::vector<uint32_t> TargetSubGroups(uint32_t target, uint32_t kind) {
  return Listed(DEMO_ENTRY(MAL_EnumerateTargetSubGroup), target, kind);
}

std::string Address(const MAL_IP_ADDRESS& a, uint8_t flags) {
  if ((flags & MAL_ADDRESS_IPV6) != 0) return a.ipv6_text;
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a.ipv4[0], a.ipv4[1], a.ipv4[2], a.ipv4[3]);
  return text;
}

/* The CHAP settings without their secret fields (which hold only the model's mask). */
std::string Chap(const MAL_AUTH_OPTIONS& a) {
  // The name is added only when there is one: method "One-Way CHAP" with name "demo-initiator"
  // gives "One-Way CHAP, target name demo-initiator", and without a name just the method.
  return std::string(a.method) + (a.target_chap_name[0] != '\0' ? std::string(", target name ") + a.target_chap_name : "");
}

void ShowSession(uint32_t tag) {
  auto s = std::make_unique<MAL_SESSION_PROPERTIES>();
  const uint32_t st = DEMO_ENTRY(MAL_GetSessionProperties)(tag, s.get());
  // An ISID is 48 bits long, hence twelve hexadecimal digits with leading zeros kept.
  std::printf("          session: MAL_GetSessionProperties %u; %s, TSIH %d, ISID %012" PRIx64 ", initiator %s, "
              "boot %s\n",
              static_cast<unsigned>(st), s->status, s->tsih, s->isid, s->initiator_name, s->iscsi_boot);
  // Only the first connection slot is shown, however many the session has. Its one flags field
  // decides the address form for both the source and the destination.
  const MAL_CONNECTION_PROPERTIES& c = s->connections[0];
  std::printf("            connection %d: %s, %s:%d to %s:%d, digests %s/%s, MSS %d\n", c.connection_id, c.status,
              Address(c.source, c.flags).c_str(), c.source_port, Address(c.destination, c.flags).c_str(),
              c.destination_port, c.header_digest, c.data_digest, c.tcp_mss);
}

void ShowTarget(uint32_t tag) {
  auto t = std::make_unique<MAL_TARGET_PROPERTIES>();
  const uint32_t st = DEMO_ENTRY(MAL_GetTargetProperties)(tag, t.get());
  std::printf("        target %s (alias \"%s\"): MAL_GetTargetProperties %u; ETO %d, digests %s/%s, CHAP %s\n",
              t->name, t->alias, static_cast<unsigned>(st), t->eto, t->login.header_digest, t->login.data_digest,
              Chap(t->auth).c_str());
  // The sub-group listing supplies only the number of portals; their details come from the target
  // record's own array. The smaller of the two limits is used so that a longer listing cannot run
  // past that array.
  const size_t portals = std::min<size_t>(TargetSubGroups(tag, kPortalKind).size(), MAL_TARGET_PORTALS);
  for (size_t i = 0; i < portals; ++i)
    std::printf("          portal %s:%d, group tag %d\n", Address(t->portals[i].address, t->portals[i].flags).c_str(),
                t->portals[i].port_number, t->portals[i].portal_group_tag);
  // Sessions, unlike portals, are records of their own and are read one by one through their tags.
  for (const uint32_t session : TargetSubGroups(tag, kSessionKind)) ShowSession(session);
}

void ShowInitiator(uint32_t tag) {
  auto p = std::make_unique<MAL_ISCSI_LOGICAL_PROPERTIES>();
  const uint32_t st = DEMO_ENTRY(MAL_GetiSCSILogicalProperties)(tag, p.get());
  std::printf("      initiator %s (alias \"%s\"): MAL_GetiSCSILogicalProperties %u; enabled %u, digests %s/%s, "
              "CHAP %s, QoS %d-%d bit/s, %d byte/s, %d IO/s\n",
              p->initiator_name, p->initiator_alias, static_cast<unsigned>(st), static_cast<unsigned>(p->enabled),
              p->login.header_digest, p->login.data_digest, Chap(p->auth).c_str(), p->qos.min_bits_per_second,
              p->qos.max_bits_per_second, p->qos.max_bytes_per_second, p->qos.max_ios_per_second);
  std::vector<uint32_t> targets(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  // This enumerator takes no kind, so it does not fit Listed and the same steps are written out
  // here: room in, number out, and 0 on failure.
  if (DEMO_ENTRY(MAL_EnumerateTargets)(tag, &count, targets.data()) != 0) count = 0;
  for (uint32_t i = 0; i < count; ++i) ShowTarget(targets[i]);
}

void ShowIscsiFunction(uint32_t tag) {
  auto p = std::make_unique<MAL_ISCSI_PHYS_PROPERTIES>();
  const uint32_t st = DEMO_ENTRY(MAL_GetiSCSIPhysicalProperties)(tag, p.get());
  std::printf("    iSCSI function on port %d: MAL_GetiSCSIPhysicalProperties %u; driver %s %s, default ETO %d, "
              "LDTO %d, BIOS %u\n",
              p->port_number, static_cast<unsigned>(st), p->driver.name, p->driver.version, p->default_eto, p->ldto,
              static_cast<unsigned>(p->bios_enabled));
  // The function's own tag is the parent here, which is how the walk gets from a physical function
  // to its initiators.
  for (const uint32_t logical : Hbas(tag, kLogicalKind)) ShowInitiator(logical);
}

/* A function's VPD bytes, 32 a line. */
void ShowVpd(const char* kind, uint32_t tag) {
  uint8_t vpd[MAL_VPD_LEAST_SIZE] = {};
  // Goes in as the buffer's size and is used afterwards as the number of bytes to dump. On failure
  // it may still hold the size, so 0 is printed instead and the dump is left out.
  uint32_t length = sizeof vpd;
  const uint32_t st = DEMO_ENTRY(MAL_GetVPD)(tag, vpd, &length);
  std::printf("    %s function tag %u: MAL_GetVPD %u, %u bytes\n", kind, static_cast<unsigned>(tag),
              static_cast<unsigned>(st), static_cast<unsigned>(st == 0 ? length : 0));
  if (st == 0) HexLines("      ", vpd, length, 32);
}

/* The controller's extended trace: its limits, then each module's modes. */
void ShowExtFat(uint32_t controller) {
  auto d = std::make_unique<MAL_EXTFAT_DATA>();
  const uint32_t st = DEMO_ENTRY(MAL_GetExtFatData)(controller, d.get());
  std::printf("    MAL_GetExtFatData %u: %u modules, %u modes (%s), %s logging, %u entries of %u bytes, "
              "%u functions, %u ports\n",
              static_cast<unsigned>(st), static_cast<unsigned>(d->NumSupportedModules),
              static_cast<unsigned>(d->NumSupportedModes), d->SupportedModes, d->LoggingType,
              static_cast<unsigned>(d->MaxLogEntries), static_cast<unsigned>(d->LogEntrySize),
              static_cast<unsigned>(d->MaxLoggingFunctions), static_cast<unsigned>(d->MaxLoggingPorts));
  // Bounded by the reported number and by the array's size, so a controller that reports more
  // modules than MAL_EXTFAT_MODULES still stays within the array; the modes below are bounded the
  // same way.
  for (uint32_t i = 0; i < d->NumSupportedModules && i < MAL_EXTFAT_MODULES; ++i) {
    const MAL_EXTFAT_MODULE& m = d->Modules[i];
    std::printf("      module %s:", m.ModuleString);
    // The number of modes is given once for the controller and applied to every module.
    for (uint32_t j = 0; j < d->NumSupportedModes && j < MAL_EXTFAT_MODES; ++j)
      std::printf(" %s level %u ports 0x%" PRIx32 " functions 0x%" PRIx32, m.Modes[j].Mode,
                  static_cast<unsigned>(m.Modes[j].TraceLevel), m.Modes[j].PortMask, m.Modes[j].PCIFunctionMask);
    std::printf("\n");
  }
}

/* An ARM log snapshot from RAM into a file of the sandbox. */
void RetrieveArmLog(uint32_t controller) {
  // The controller's tag is part of the name, so each controller's log goes to a file of its own.
  const std::string path = "/tmp/demo-mal-arm-" + std::to_string(controller) + ".log";
  const uint32_t st = DEMO_ENTRY(MAL_RetrieveArmLog)(controller, path.c_str(), "RAM");
  struct stat info {};
  // Measured on the file itself and not taken from the call; -1 means the file could not be looked
  // up.
  const long long size = stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
  std::printf("    MAL_RetrieveArmLog %u: %lld bytes in %s\n", static_cast<unsigned>(st), size, path.c_str());
}

}  // namespace

// The function lists are enumerated afresh for each use. NIC and iSCSI functions are gone through
// twice, so the VPD dumps of a controller stand together after all its function records.
void ShowModelAccessRecords() {
  for (const uint32_t controller : Tags(DEMO_ENTRY(MAL_EnumerateVortigens))) {
    std::printf("  controller tag %u\n", static_cast<unsigned>(controller));
    for (const uint32_t port : Hbas(controller, kPortKind)) {
      ShowPort(port);
      ShowPortDcbSettings(port);
      ShowPortPhyAndChannels(port);
    }
    for (const uint32_t nic : Hbas(controller, kNicKind)) ShowNic(nic);
    for (const uint32_t iscsi : Hbas(controller, kIscsiKind)) ShowIscsiFunction(iscsi);
    for (const uint32_t nic : Hbas(controller, kNicKind)) ShowVpd("NIC", nic);
    for (const uint32_t iscsi : Hbas(controller, kIscsiKind)) ShowVpd("iSCSI", iscsi);
    ShowExtFat(controller);
    RetrieveArmLog(controller);
    ShowControllerSettings(controller);
    ShowControllerProfiles(controller);
    SaveChangedProfile(controller);
  }
}
