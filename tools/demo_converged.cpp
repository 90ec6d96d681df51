/* The converged adapters as a front end reads them: groups, properties and
 * instances of the property model, by name, through the VORI_* entry
 * points: identity, versions, functions with their iSCSI BIOS switch,
 * targets, portals, time-outs and sessions with their boot flag, a
 * send-target portal's discovery and the LUNs behind a target, the
 * initiator's IPv4 settings and a ping, serial numbers, personalities,
 * the PCI Express link, the NC-SI state, the profiles, each NIC
 * function's MACs, MTU, SR-IOV state and virtual functions, a port's
 * PHY, the firmware event
 * log, the firmware's logging modules, an ARM log and the FAT data saved to
 * files, each port's link, state and speeds and each NIC function's speed
 * and vNIC, each port's DCBX and LLDP, each port's pause switches and each
 * NIC function's VEPA state and network boot, the personalities, advanced
 * mode, ARI numbers, FCoE names and speeds and the soft caps; then the model
 * once more through
 * the model access layer, which starts it and reads its two versions, each
 * port's record with its transceiver pages, each NIC function's record
 * with its PCI configuration space, each function's VPD bytes, each
 * controller's extended trace and an ARM log saved to a file, and an
 * initiator's portal, target, login, logout and one-way CHAP set through
 * the iSCSI writers. */
#include "demo_converged.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "demo_iscsi_writers.h"
#include "demo_library.h"
#include "demo_model_access.h"
#include "demo_test_console.h"
#include "demo_controller_paths.h"
#include "mavrik/model_access.h"
#include "vori/vori_api.h"

namespace {

constexpr node_tag_t kRoot = 0;
constexpr int32_t kMaxInstances = 1024;

/* The child of `parent` named `name` of kind `type`, or -1. */
node_tag_t Child(node_tag_t parent, const std::string& name, int32_t type) {
  node_tag_t tag = -1;
  if (parent < 0 || DEMO_ENTRY(VORI_get_node_tag)(parent, name.c_str(), &tag, type) != VORI_STATUS_SUCCESS)
    return -1;
  return tag;
}

/* A property of `group` as a front end reads it, or "?". */
std::string Value(node_tag_t group, const char* name) {
  const node_tag_t property = Child(group, name, VORI_NODE_PROPERTY);
  char v[VORI_VALUE_SIZE] = {};
  if (property < 0 || DEMO_ENTRY(VORI_get_property_val)(group, property, v, sizeof v) != VORI_STATUS_SUCCESS)
    return "?";
  return v;
}

/* The instances of dynamic group `kind` under `parent`, as (number, tag). */
std::vector<std::pair<int32_t, node_tag_t>> Instances(node_tag_t parent, const char* kind) {
  std::vector<int32_t> numbers(kMaxInstances);
  int32_t count = 0;
  std::vector<std::pair<int32_t, node_tag_t>> found;
  if (DEMO_ENTRY(VORI_get_valid_instances)(parent, kind, numbers.data(), &count) != VORI_STATUS_SUCCESS) return found;
  for (int32_t i = 0; i < count && i < kMaxInstances; ++i) {
    const node_tag_t tag = Child(parent, kind + std::to_string(numbers[i]), VORI_NODE_GROUP);
    if (tag >= 0) found.emplace_back(numbers[i], tag);
  }
  return found;
}

/* "0000:06:00.2" from the function's PCI group. */
std::string PciName(node_tag_t pci) {
  auto number = [&](const char* name) { return std::strtoul(Value(pci, name).c_str(), nullptr, 0); };
  char text[16];
  std::snprintf(text, sizeof text, "%04lx:%02lx:%02lx.%lx", number("DomainNumber"), number("BusNumber"),
                number("DeviceNumber"), number("FunctionNumber"));
  return text;
}

/* An adapter's serial numbers, personalities, PCI Express link and NC-SI
 * state. */
void ShowAdapterData(node_tag_t vg) {
  const node_tag_t oem = Child(vg, "OEM", VORI_NODE_GROUP);
  const node_tag_t personality = Child(vg, "Personality", VORI_NODE_GROUP);
  const node_tag_t ncsi = Child(vg, "NCSI", VORI_NODE_GROUP);
  std::printf("  serial numbers: maker %s, OEM %s; personalities %s\n", Value(oem, "CorvaneSerialNumber").c_str(),
              Value(oem, "OEMSerialNumber").c_str(), Value(personality, "AvailablePersonalities").c_str());
  std::printf("  PCI Express link %s at %s\n", Value(vg, "PCIExpressBusWidth").c_str(),
              Value(vg, "PCIExpressLinkSpeed").c_str());
  std::printf("  NC-SI %s, handshake %s, version %s\n", Value(ncsi, "NCSISupport").c_str(),
              Value(ncsi, "NCSIVGHandShake").c_str(), Value(ncsi, "NCSIVersion").c_str());
}

/* The ports and functions of one profile tree. */
void ShowProfileTree(node_tag_t pm, const char* tree) {
  const node_tag_t group = Child(pm, tree, VORI_NODE_GROUP);
  std::printf("  %s %s:", tree, Value(group, "ProfileId").c_str());
  for (const auto& [number, port] : Instances(group, "Port")) {
    /* A "?" (the configured tree's pending MCType and MACAddress have no
     * handler yet) is left out. */
    const std::string mc = Value(port, "MCType");
    std::printf(" port %d%s%s [", static_cast<int>(number), mc == "?" ? "" : " ", mc == "?" ? "" : mc.c_str());
    const char* sep = "";
    for (const auto& [n, f] : Instances(port, "Function")) {
      const std::string mac = Value(f, "MACAddress");
      std::printf("%s%s %s%s%s", sep, Value(f, "FunctionNumber").c_str(), Value(f, "Protocol").c_str(),
                  mac == "?" ? "" : " ", mac == "?" ? "" : mac.c_str());
      sep = ", ";
    }
    std::printf("]");
  }
  std::printf("\n");
}

/* The profiles an adapter offers and its two profile trees, where its
 * generation has profiles. */
void ShowProfiles(node_tag_t vg) {
  const node_tag_t pm = Child(vg, "ProfileManagement", VORI_NODE_GROUP);
  const auto profiles = Instances(pm, "Profile");
  if (profiles.empty()) return;
  std::printf("  profiles:");
  const char* between = "";
  for (const auto& [number, profile] : profiles) {
    std::printf("%s %s \"%s\" (", between, Value(profile, "ProfileId").c_str(),
                Value(profile, "ProfileDescription").c_str());
    between = ",";
    const char* sep = "";
    for (const auto& [n, protocol] : Instances(profile, "Protocol")) {
      std::printf("%s%s %s", sep, Value(protocol, "ProtocolName").c_str(), Value(protocol, "FunctionCount").c_str());
      sep = ", ";
    }
    std::printf(")");
  }
  std::printf("; at most %s functions per port\n", Value(pm, "MaxFunctionsPerPort").c_str());
  ShowProfileTree(pm, "ActiveProfile");
  ShowProfileTree(pm, "ConfiguredProfile");
}

/* The initiator's login options of a LogicalHBA as the back end saved
 * them; its CHAP secrets read masked, as every front end sees them. */
void ShowInitiatorOptions(node_tag_t lhba) {
  const node_tag_t login = Child(lhba, "InitiatorLoginOptions", VORI_NODE_GROUP);
  const node_tag_t auth = Child(login, "Authentication", VORI_NODE_GROUP);
  std::printf("    initiator login options: InitialR2T %s, ImmediateData %s, HeaderDigest %s (%s), DataDigest %s (%s)\n",
              Value(login, "InitialR2T").c_str(), Value(login, "ImmediateData").c_str(),
              Value(login, "HeaderDigest").c_str(), Value(login, "HeaderParam").c_str(),
              Value(login, "DataDigest").c_str(), Value(login, "DataParam").c_str());
  std::printf("      CHAP %s (%s), target CHAP name %s, target secret \"%s\", initiator secret \"%s\"\n",
              Value(auth, "AuthenticationMethod").c_str(), Value(auth, "CHAPParam").c_str(),
              Value(auth, "TargetCHAPName").c_str(), Value(auth, "TargetSecret").c_str(),
              Value(auth, "InitiatorSecret").c_str());
}

/* The iSCSI function's BIOS switch, then the targets of its LogicalHBA:
 * each with its type and extended time-out, its portals and its sessions
 * (with their boot flag). */
void ShowTargets(node_tag_t iscsi) {
  std::printf("    iSCSI BIOS enabled: %s\n", Value(iscsi, "iSCSIBIOSEnable").c_str());
  for (const auto& [l, lhba] : Instances(iscsi, "LogicalHBA")) {
    if (Value(iscsi, "PortNumber") == "0") ShowInitiatorOptions(lhba);
    for (const auto& [t, target] : Instances(lhba, "Target")) {
      std::printf("    target %s (%s), ETO %s\n", Value(target, "TargetISCSIName").c_str(),
                  Value(target, "TargetType").c_str(), Value(target, "ETO").c_str());
      for (const auto& [p, portal] : Instances(target, "TargetPortal"))
        std::printf("      portal %s:%s, group %s\n", Value(portal, "TargetIPAddress").c_str(),
                    Value(portal, "TargetPortNumber").c_str(), Value(portal, "PortalGroupTag").c_str());
      for (const auto& [n, session] : Instances(target, "Session")) {
        const std::string status = Value(session, "SessionStatus"); /* refreshes the session first */
        std::printf("      session %s, ISID %s, boot %s", status.c_str(), Value(session, "ISID").c_str(),
                    Value(session, "iSCSIBoot").c_str());
        for (const auto& [c, conn] : Instances(session, "Connection"))
          std::printf(", to %s:%s", Value(conn, "DestinationIPAddress").c_str(),
                      Value(conn, "DestinationPortNumber").c_str());
        std::printf("\n");
      }
    }
  }
}

/* Runs action `name` of `group` with `values` in parameter order. */
VORI_status_t ActWith(node_tag_t group, const char* name, std::initializer_list<const char*> values) {
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  for (auto& p : params) p[0] = static_cast<char>(VORI_PARAM_ABSENT);
  std::size_t i = 0;
  for (const char* v : values) {
    if (v[0] != '\0') std::snprintf(params[i], VORI_VALUE_SIZE, "%s", v);
    ++i;
  }
  const node_tag_t action = Child(group, name, VORI_NODE_ACTION);
  if (action < 0) return VORI_STATUS_FAILURE;
  return DEMO_ENTRY(VORI_do_action)(group, action, params, nullptr);
}

/* The target's first session made the boot session and back again (an
 * open boot session is not logged out). */
void ShowBootSession(node_tag_t target) {
  const auto sessions = Instances(target, "Session");
  if (sessions.empty()) return;
  const node_tag_t session = sessions.front().second;
  const node_tag_t boot = Child(session, "iSCSIBoot", VORI_NODE_PROPERTY);
  for (const char* value : {"True", "False"}) {
    const VORI_status_t st = DEMO_ENTRY(VORI_set_property_val)(session, boot, value, static_cast<int32_t>(std::strlen(value) + 1));
    std::printf("      iSCSIBoot %s: %d, reads %s\n", value, static_cast<int>(st), Value(session, "iSCSIBoot").c_str());
  }
}

/* A static target added to the first adapter's port-0 iSCSI function,
 * logged in, shown, logged out. */
void ShowLoginAndLogout(node_tag_t iscsi) {
  constexpr const char* kTarget = "iqn.2001-04.com.example:demo";
  const auto lhbas = Instances(iscsi, "LogicalHBA");
  if (lhbas.empty()) return;
  const node_tag_t lhba = lhbas.front().second;
  std::printf("    AddTarget %s at 192.168.10.40: %d\n", kTarget,
              static_cast<int>(ActWith(lhba, "AddTarget", {kTarget, "192.168.10.40"})));
  node_tag_t target = -1;
  for (const auto& [t, tag] : Instances(lhba, "Target"))
    if (Value(tag, "TargetISCSIName") == kTarget) target = tag;
  if (target < 0) return;
  std::printf("    Login: %d\n", static_cast<int>(ActWith(target, "Login", {})));
  for (const auto& [n, session] : Instances(target, "Session")) {
    const node_tag_t conn = Instances(session, "Connection").empty() ? -1 : Instances(session, "Connection")[0].second;
    std::printf("      session %d %s, ISID qualifier %s, persistent %s, to %s:%s\n", static_cast<int>(n),
                Value(session, "SessionStatus").c_str(), Value(session, "ISIDQualifier").c_str(),
                Value(session, "Persistent").c_str(), Value(conn, "DestinationIPAddress").c_str(),
                Value(conn, "DestinationPortNumber").c_str());
  }
  ShowBootSession(target);
  const VORI_status_t logout = ActWith(target, "Logout", {});
  std::printf("    Logout: %d, sessions left %zu\n", static_cast<int>(logout), Instances(target, "Session").size());
}

/* A send-target portal added to the first adapter's port-0 iSCSI function,
 * its targets discovered, the LUNs behind each target with a session
 * listed, and the portal deleted again. */
void ShowDiscoveryAndLuns(node_tag_t iscsi) {
  const auto lhbas = Instances(iscsi, "LogicalHBA");
  if (lhbas.empty()) return;
  const node_tag_t lhba = lhbas.front().second;
  const node_tag_t discovery = Child(lhba, "Discovery", VORI_NODE_GROUP);
  std::printf("    AddSendTargetPortal 192.168.10.50:3260: %d\n",
              static_cast<int>(ActWith(discovery, "AddSendTargetPortal", {"192.168.10.50", "3260"})));
  const auto portals = Instances(discovery, "SendTargetPortal");
  if (portals.empty()) return;
  std::printf("    DiscoverTargets: %d\n", static_cast<int>(ActWith(portals.front().second, "DiscoverTargets", {})));
  for (const auto& [t, target] : Instances(lhba, "Target")) {
    std::printf("      target %s (%s)\n", Value(target, "TargetISCSIName").c_str(), Value(target, "TargetType").c_str());
    if (Instances(target, "Session").empty()) continue;
    ActWith(target, "ReScanLUNS", {});
    for (const auto& [n, lun] : Instances(target, "LUN"))
      std::printf("        LUN %s: %s, blocks of %s, type %s, %s %s, serial %s\n", Value(lun, "LUNNumber").c_str(),
                  Value(lun, "LUNSize").c_str(), Value(lun, "BlockSize").c_str(), Value(lun, "LUNType").c_str(),
                  Value(lun, "DeviceVendorName").c_str(), Value(lun, "DeviceModelNumber").c_str(),
                  Value(lun, "LUNSerialNumber").c_str());
  }
  std::printf("    DeleteSendTargetPortal %d: %d\n", static_cast<int>(portals.front().first),
              static_cast<int>(ActWith(discovery, "DeleteSendTargetPortal",
                                       {std::to_string(portals.front().first).c_str()})));
}

/* The IPv6 settings of an iSCSI function ("N/A" where the adapter has no
 * IPv6), its initiator counters and the counters of its sessions. */
void ShowIpv6AndCounters(node_tag_t iscsi) {
  const node_tag_t tcpip = Child(Child(iscsi, "Network", VORI_NODE_GROUP), "TCPIPConfiguration", VORI_NODE_GROUP);
  const node_tag_t ipv6 = Child(tcpip, "IPv6Configuration", VORI_NODE_GROUP);
  std::printf("    IPv6 %s, link-local %s, routable %s and %s, gateway %s\n", Value(ipv6, "IPv6State").c_str(),
              Value(ipv6, "InitiatorLinkLocalAddress").c_str(), Value(ipv6, "InitiatorRoutableAddress1").c_str(),
              Value(ipv6, "InitiatorRoutableAddress2").c_str(), Value(ipv6, "DefaultIPv6Gateway").c_str());
  for (const auto& [l, lhba] : Instances(iscsi, "LogicalHBA")) {
    const node_tag_t stats = Child(lhba, "iSCSIStatistics", VORI_NODE_GROUP);
    std::printf("    initiator: node roles %s, %s sessions, %s login failures, %s logins accepted\n",
                Value(stats, "NodeRoles").c_str(), Value(stats, "SessionCount").c_str(),
                Value(stats, "LoginFailures").c_str(), Value(stats, "LoginAcceptRsps").c_str());
    for (const auto& [t, target] : Instances(lhba, "Target"))
      for (const auto& [n, session] : Instances(target, "Session")) {
        const node_tag_t counters = Child(session, "iSCSISessionStatistics", VORI_NODE_GROUP);
        std::printf("      session counters: %s commands, %s responses, %s octets sent, %s received\n",
                    Value(counters, "CmdPdus").c_str(), Value(counters, "RspPdus").c_str(),
                    Value(counters, "TxDataOctetsHigh").c_str(), Value(counters, "RxDataOctetsHigh").c_str());
      }
  }
}

/* The IPv4 settings of the first adapter's port-0 iSCSI function, and a
 * ping of its first target's portal. */
void ShowIpv4AndPing(node_tag_t iscsi) {
  const node_tag_t tcpip = Child(Child(iscsi, "Network", VORI_NODE_GROUP), "TCPIPConfiguration", VORI_NODE_GROUP);
  std::string vlan = Value(tcpip, "VLANEnabled");
  if (vlan == "True") vlan = "id " + Value(tcpip, "VLANId") + " priority " + Value(tcpip, "Priority");
  std::printf("    IPv4 %s mask %s, gateway %s, DHCP %s, VLAN %s\n", Value(tcpip, "InitiatorIPAddress").c_str(),
              Value(tcpip, "InitiatorSubnetMask").c_str(), Value(tcpip, "DefaultGateway").c_str(),
              Value(tcpip, "DHCPEnabled").c_str(), vlan.c_str());
  std::printf("    Ping 192.168.10.20: %d\n", static_cast<int>(ActWith(tcpip, "Ping", {"192.168.10.20"})));
}

/* The iSCSI function's route and ARP tables and iSNS servers; with
 * `change`, a route added and deleted again. */
void ShowRoutesArpAndIsns(node_tag_t iscsi, bool change) {
  const node_tag_t tcpip = Child(Child(iscsi, "Network", VORI_NODE_GROUP), "TCPIPConfiguration", VORI_NODE_GROUP);
  const node_tag_t routes = Child(tcpip, "RouteTable", VORI_NODE_GROUP);
  const node_tag_t arp = Child(tcpip, "ARPTable", VORI_NODE_GROUP);
  const node_tag_t isns = Child(iscsi, "iSNS", VORI_NODE_GROUP);
  auto show_routes = [&] {
    for (const auto& [n, r] : Instances(routes, "RouteTableEntry"))
      std::printf("    route %d: %s/%s via %s\n", static_cast<int>(n), Value(r, "Destination").c_str(),
                  Value(r, "SubnetMask").c_str(), Value(r, "Gateway").c_str());
  };
  show_routes();
  for (const auto& [n, e] : Instances(arp, "ARPTableEntry"))
    std::printf("    ARP %d: %s at %s\n", static_cast<int>(n), Value(e, "IPAddress").c_str(),
                Value(e, "MACAddress").c_str());
  std::printf("    iSNS enabled: %s\n", Value(isns, "iSNSEnabled").c_str());
  for (const auto& [n, s] : Instances(isns, "iSNSServer"))
    std::printf("    iSNS server %d: %s port %s\n", static_cast<int>(n), Value(s, "IPAddress").c_str(),
                Value(s, "PortNumber").c_str());
  if (!change) return;
  std::printf("    AddRouteTableEntry 10.20.0.0/255.255.0.0 via 192.168.10.1: %d\n",
              static_cast<int>(ActWith(routes, "AddRouteTableEntry", {"10.20.0.0", "255.255.0.0", "192.168.10.1"})));
  show_routes();
  for (const auto& [n, r] : Instances(routes, "RouteTableEntry"))
    if (Value(r, "Destination") == "10.20.0.0")
      std::printf("    DeleteRouteTableEntry %d: %d\n", static_cast<int>(n),
                  static_cast<int>(ActWith(routes, "DeleteRouteTableEntry", {std::to_string(n).c_str()})));
  show_routes();
}

/* The first port's PHY type and statistics, and the first entries of the
 * firmware event log. */
void ShowPhyAndEventLog(node_tag_t vg) {
  constexpr std::size_t kEntriesShown = 3;
  const auto ports = Instances(vg, "PortDiscoveryAndConfiguration");
  if (!ports.empty()) {
    const node_tag_t port = ports.front().second;
    const node_tag_t baset = Child(port, "BaseT10G", VORI_NODE_GROUP);
    std::printf("  port %d PHY type %s: temperature %s, diagnostic status %s, frames %s\n", ports.front().first,
                Value(port, "PHYType").c_str(), Value(baset, "Temperature").c_str(),
                Value(baset, "10GBaseTDiagStatus").c_str(), Value(baset, "PHYFrameCounter").c_str());
  }
  const auto entries = Instances(Child(vg, "EventLog", VORI_NODE_GROUP), "EventLogEntry");
  std::printf("  event log: %zu entries\n", entries.size());
  for (std::size_t i = 0; i < entries.size() && i < kEntriesShown; ++i) {
    const node_tag_t e = entries[i].second;
    std::printf("    #%s at %s s, %s: %s\n", Value(e, "SequenceNumber").c_str(), Value(e, "TimeStamp").c_str(),
                Value(e, "Severity").c_str(), Value(e, "Description").c_str());
  }
}

/* A NIC function's MACs, MTU and SR-IOV state, then its virtual
 * functions. */
void ShowNicFunction(node_tag_t nic) {
  std::printf("    MAC %s, permanent %s, factory %s; MTU %s; SR-IOV %s\n", Value(nic, "MACAddress").c_str(),
              Value(nic, "PermanentMACAddress").c_str(), Value(nic, "FactoryDefaultMACAddress").c_str(),
              Value(nic, "MTUSize").c_str(), Value(nic, "SRIOVState").c_str());
  for (const auto& [n, vf] : Instances(nic, "NICLogicalHBA"))
    std::printf("    VF %d: MAC %s, VLAN %s, rate %s Mb/s, link %s\n", static_cast<int>(n), Value(vf, "MACAddress").c_str(),
                Value(vf, "VLANID").c_str(), Value(vf, "TxRate").c_str(), Value(vf, "LinkStatus").c_str());
}

/* Runs action `name` of `group` with one parameter or two. */
VORI_status_t Act(node_tag_t group, const char* name, const std::string& p0, const std::string& p1 = "") {
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  std::snprintf(params[0], VORI_VALUE_SIZE, "%s", p0.c_str());
  std::snprintf(params[1], VORI_VALUE_SIZE, "%s", p1.c_str());
  const node_tag_t action = Child(group, name, VORI_NODE_ACTION);
  if (action < 0) return VORI_STATUS_FAILURE;
  return DEMO_ENTRY(VORI_do_action)(group, action, params, nullptr);
}

long FileSize(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -1;
  std::fseek(f, 0, SEEK_END);
  const long n = std::ftell(f);
  std::fclose(f);
  return n;
}

/* The firmware's logging modules and their modes, then an ARM log and the
 * FAT data saved to files. */
void ShowFirmwareLogging(int32_t instance, node_tag_t vg) {
  const node_tag_t ext = Child(vg, "ExtFATData", VORI_NODE_GROUP);
  if (ext < 0) return;
  std::printf("  logging: %s modules, modes %s\n", Value(ext, "NumberOfModules").c_str(),
              Value(ext, "SupportedModes").c_str());
  for (const auto& [number, module] : Instances(ext, "ExtFATModule")) {
    std::printf("    module %s (id %s):", Value(module, "ModuleString").c_str(), Value(module, "ModuleId").c_str());
    for (const auto& [n, mode] : Instances(module, "ExtFATMode"))
      std::printf(" %s level %s ports %s", Value(mode, "Mode").c_str(), Value(mode, "TraceLevel").c_str(),
                  Value(mode, "PortMask").c_str());
    std::printf("\n");
  }
  const std::string arm_log = "/tmp/demo-arm-" + std::to_string(instance) + ".log";
  const VORI_status_t saved = Act(ext, "RetrieveARMLog", arm_log, "RAM");
  std::printf("  ARM log: %d, %ld bytes in %s\n", static_cast<int>(saved), FileSize(arm_log.c_str()),
              arm_log.c_str());
  const node_tag_t fat = Child(vg, "FATData", VORI_NODE_GROUP);
  const std::string fat_file = "/tmp/demo-fat-" + std::to_string(instance) + ".bin";
  const std::string valid = Value(fat, "FATDataValid");
  const VORI_status_t retrieved = Act(fat, "RetrieveFATData", fat_file);
  const long size = FileSize(fat_file.c_str());
  if (size < 0) std::printf("  FAT data %s: %d, no file\n", valid.c_str(), static_cast<int>(retrieved));
  else std::printf("  FAT data %s: %d, %ld bytes in %s\n", valid.c_str(), static_cast<int>(retrieved), size, fat_file.c_str());}

/* Each port's link, state and speeds, and each NIC function's speed and
 * vNIC. */
void ShowPortLinks(node_tag_t vg) {
  for (const auto& [number, port] : Instances(vg, "PortDiscoveryAndConfiguration")) {
    const std::string configured = Value(port, "ConfiguredSpeed"); /* reads Mode as well */
    std::printf("  port %d: link %s, %s, configured %s (%s), interface %s, speeds forced %s, negotiated %s\n",
                static_cast<int>(number), Value(port, "PhysicalLinkStatus").c_str(),
                Value(port, "PortState").c_str(), configured.c_str(), Value(port, "Mode").c_str(),
                Value(port, "InterfaceType").c_str(), Value(port, "ForceSpeedsSupported").c_str(),
                Value(port, "ANSpeedsSupported").c_str());
  }
  for (const auto& [number, nic] : Instances(vg, "NICPhysicalHBA")) {
    const node_tag_t vnic = Child(nic, "vNIC", VORI_NODE_GROUP);
    const std::string enabled = Value(vnic, "vNICEnabled");
    std::printf("  NICPhysicalHBA%d: speed %s, logical link %s, vNIC %s \"%s\"\n", static_cast<int>(number),
                Value(nic, "PortSpeed").c_str(), Value(nic, "LogicalLinkStatus").c_str(), enabled.c_str(),
                Value(vnic, "vNICName").c_str());
  }
}

/* The adapter's personalities, advanced mode and ARI numbers, each port's
 * FCoE name and speed, and each function's bandwidth soft caps. */
void ShowAdapterSettings(node_tag_t vg) {
  const node_tag_t personality = Child(vg, "Personality", VORI_NODE_GROUP);
  const node_tag_t configured = Child(Child(vg, "ProfileManagement", VORI_NODE_GROUP), "ConfiguredProfile",
                                      VORI_NODE_GROUP);
  std::printf("  personality %s, configured %s; advanced mode %s; ARI IPL %s, settable %s, next %s\n",
              Value(personality, "CurrentPersonality").c_str(), Value(personality, "ConfiguredPersonality").c_str(),
              Value(vg, "AdvancedMode").c_str(), Value(configured, "IPLMaxFunctionNumber").c_str(),
              Value(configured, "SettableMaxFunctionNumber").c_str(), Value(configured, "MaxFunctionNumber").c_str());
  for (const auto& [number, port] : Instances(vg, "PortDiscoveryAndConfiguration")) {
    const std::string speed = Value(port, "FCoELinkSpeed"); /* reads FCoEWWPN as well */
    std::printf("  port %d FCoE %s, speed %s\n", static_cast<int>(number), Value(port, "FCoEWWPN").c_str(),
                speed.c_str());
  }
  for (const auto& [number, nic] : Instances(vg, "NICPhysicalHBA"))
    std::printf("  NICPhysicalHBA%d soft caps %s-%s\n", static_cast<int>(number),
                Value(nic, "MinBitsPerSecond").c_str(), Value(nic, "MaxBitsPerSecond").c_str());
  for (const auto& [number, iscsi] : Instances(vg, "iSCSIPhysicalHBA"))
    for (const auto& [domain, lhba] : Instances(iscsi, "LogicalHBA")) {
      const node_tag_t qos = Child(lhba, "iSCSIQoS", VORI_NODE_GROUP);
      std::printf("  iSCSIPhysicalHBA%d LogicalHBA%d soft caps %s-%s\n", static_cast<int>(number),
                  static_cast<int>(domain), Value(qos, "MinBitsPerSecond").c_str(),
                  Value(qos, "MaxBitsPerSecond").c_str());
    }
}

/* Each port's pause switches, and each NIC function's VEPA state and
 * network boot: method, state, VLAN and volatile MAC. */
void ShowFlowControlAndBoot(node_tag_t vg) {
  for (const auto& [number, port] : Instances(vg, "PortDiscoveryAndConfiguration"))
    std::printf("  port %d pause: tx %s, rx %s\n", static_cast<int>(number), Value(port, "TxFlowControl").c_str(),
                Value(port, "RxFlowControl").c_str());
  for (const auto& [number, nic] : Instances(vg, "NICPhysicalHBA")) {
    const node_tag_t boot = Child(nic, "NetworkBootConfiguration", VORI_NODE_GROUP);
    std::printf("  NICPhysicalHBA%d: VEPA %s; boot %s (of %s) %s, VLAN %s priority %s, volatile MAC %s\n",
                static_cast<int>(number), Value(nic, "VEPAState").c_str(), Value(boot, "NetworkBootMethod").c_str(),
                Value(boot, "AvailableNetworkBootMethods").c_str(), Value(boot, "NetworkBootState").c_str(),
                Value(boot, "VLANId").c_str(), Value(boot, "VLANPriority").c_str(),
                Value(boot, "VolatileMACAddress").c_str());
  }
}

/* The adapter's multi-channel types and each port's channels with their
 * bandwidths and LPVID. */
void ShowChannels(node_tag_t vg) {
  const node_tag_t cm = Child(vg, "ChannelManagement", VORI_NODE_GROUP);
  std::printf("  channel types: supported %s, current %s, configured %s\n", Value(cm, "SupportedMCTypes").c_str(),
              Value(cm, "CurrentManagementType").c_str(), Value(cm, "ConfiguredManagementType").c_str());
  for (const auto& [number, port] : Instances(vg, "PortDiscoveryAndConfiguration")) {
    const node_tag_t channels = Child(port, "ChannelManagement", VORI_NODE_GROUP);
    if (channels < 0 || DEMO_ENTRY(VORI_refresh_group)(channels) != VORI_STATUS_SUCCESS) continue;
    std::printf("  port %d channels:", static_cast<int>(number));
    const char* sep = "";
    for (const auto& [n, c] : Instances(channels, "Channel")) {
      std::printf("%s %s %s %s-%s%%, LPVID %s", sep, Value(c, "FunctionNumber").c_str(), Value(c, "Type").c_str(),
                  Value(c, "MinBandWidth").c_str(), Value(c, "MaxBandWidth").c_str(), Value(c, "LPVID").c_str());
      sep = ";";
    }
    std::printf("\n");
  }
}

/* Each port's DCBX state and mode, PFC and priority-group settings, and
 * the local and peer LLDP identities. */
void ShowDcb(node_tag_t vg) {
  for (const auto& [number, port] : Instances(vg, "PortDiscoveryAndConfiguration")) {
    const node_tag_t dcbx = Child(port, "DCBX", VORI_NODE_GROUP);
    const node_tag_t vars = Child(dcbx, "DCBXPortVars", VORI_NODE_GROUP);
    const node_tag_t pfc = Child(Child(dcbx, "PFC", VORI_NODE_GROUP), "AdministratorPFCSetting", VORI_NODE_GROUP);
    const node_tag_t pg = Child(Child(dcbx, "PriorityGroups", VORI_NODE_GROUP), "AdministratorPGSetting",
                                VORI_NODE_GROUP);
    const node_tag_t pg_op = Child(Child(dcbx, "PriorityGroups", VORI_NODE_GROUP), "OperationalPGSettings",
                                   VORI_NODE_GROUP);
    std::printf("  port %d DCBX %s, mode %s\n", static_cast<int>(number), Value(vars, "DCBXState").c_str(),
                Value(vars, "DCBXMode").c_str());
    std::printf("    PFC enabled %s, willing %s, priorities %s; PG enabled %s, groups %s, operational %s\n",
                Value(pfc, "Enabled").c_str(), Value(pfc, "Willing").c_str(), Value(pfc, "PriorityBitMap").c_str(),
                Value(pg, "Enabled").c_str(), Value(pg, "NumPGSupported").c_str(),
                Value(pg_op, "OperationalMode").c_str());
    const node_tag_t lldp = Child(port, "LLDP", VORI_NODE_GROUP);
    const node_tag_t local = Child(lldp, "LocalConfiguration", VORI_NODE_GROUP);
    const node_tag_t peer = Child(lldp, "PeerConfiguration", VORI_NODE_GROUP);
    std::printf("    LLDP local %s (%s %s), transmit %s; peer %s port %s (%s), %s, TTL %s\n",
                Value(local, "SystemName").c_str(), Value(local, "ChassisType").c_str(),
                Value(local, "ChassisId").c_str(), Value(local, "TxState").c_str(), Value(peer, "SystemName").c_str(),
                Value(peer, "PortId").c_str(), Value(peer, "PortType").c_str(),
                Value(peer, "SystemCapabilities").c_str(), Value(peer, "TTL").c_str());
  }
}

/* Each port's QCN settings, priority groups and application TLVs; on
 * the first port, one TLV added and deleted again. */
void ShowDcbxConfig(node_tag_t vg) {
  for (const auto& [number, port] : Instances(vg, "PortDiscoveryAndConfiguration")) {
    const node_tag_t dcbx = Child(port, "DCBX", VORI_NODE_GROUP);
    const node_tag_t qcn = Child(dcbx, "QCN", VORI_NODE_GROUP);
    const node_tag_t qcn_admin = Child(qcn, "AdministratorQCNSetting", VORI_NODE_GROUP);
    const node_tag_t qcn_op = Child(qcn, "OperationalQCNSettings", VORI_NODE_GROUP);
    std::printf("  port %d QCN enabled %s, priorities %s, operational %s\n", static_cast<int>(number),
                Value(qcn_admin, "Enabled").c_str(), Value(qcn_admin, "CNPVBitMap").c_str(),
                Value(qcn_op, "OperationalMode").c_str());
    const node_tag_t pgs = Child(Child(dcbx, "PriorityGroups", VORI_NODE_GROUP), "AdministratorPGSetting",
                                 VORI_NODE_GROUP);
    std::string line;
    for (const auto& [n, pg] : Instances(pgs, "PG"))
      line += " " + std::to_string(n) + ":" + Value(pg, "PriorityMembership") + "/" + Value(pg, "Bandwidth") + "%";
    std::printf("    PGs%s\n", line.c_str());
    const node_tag_t tlvs = Child(Child(dcbx, "ApplicationTLVGroups", VORI_NODE_GROUP), "AdministratorTLVSetting",
                                  VORI_NODE_GROUP);
    auto show_tlvs = [&](const char* when) {
      std::string entries;
      for (const auto& [n, tlv] : Instances(tlvs, "ApplicationTLV"))
        entries += " " + std::to_string(n) + ":" + Value(tlv, "ProtocolID") + "@" + Value(tlv, "PriorityBitMap");
      std::printf("    TLVs %s:%s\n", when, entries.empty() ? " none" : entries.c_str());
    };
    show_tlvs("at start");
    if (number != 0) continue;
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {"1", "3260", "0x10"};
    params[3][0] = static_cast<char>(VORI_PARAM_ABSENT); /* the default OUI */
    const node_tag_t add = Child(tlvs, "AddApplicationTLV", VORI_NODE_ACTION);
    const VORI_status_t added = DEMO_ENTRY(VORI_do_action)(tlvs, add, params, nullptr);
    std::printf("    AddApplicationTLV 3260 on priority 4: status %d\n", static_cast<int>(added));
    show_tlvs("after the add");
    const auto now = Instances(tlvs, "ApplicationTLV");
    if (added == VORI_STATUS_SUCCESS && !now.empty()) {
      const VORI_status_t deleted = Act(tlvs, "DeleteApplicationTLV", std::to_string(now.back().first));
      std::printf("    DeleteApplicationTLV %d: status %d\n", static_cast<int>(now.back().first),
                  static_cast<int>(deleted));
      show_tlvs("after the delete");
    }
  }
}

struct Function {
  std::string kind;
  std::string pci;
  std::string ifname;
};

/* One adapter: identity, versions and functions; its functions appended
 * to `functions`. */
void ShowAdapter(int32_t instance, node_tag_t vg, std::vector<Function>* functions) {
  std::printf("adapter Vortigen%d: %s %s, serial %s\n", static_cast<int>(instance), Value(vg, "Manufacturer").c_str(),
              Value(vg, "ModelNumber").c_str(), Value(vg, "SerialNumber").c_str());
  std::printf("  firmware %s (flash %s), BIOS %s, boot code %s\n", Value(vg, "ActiveFirmwareVersion").c_str(),
              Value(vg, "FirmwareVersionOnFlash").c_str(), Value(vg, "BIOSVersion").c_str(),
              Value(vg, "BootCodeVersion").c_str());
  for (const char* kind : {"iSCSIPhysicalHBA", "NICPhysicalHBA"})
    for (const auto& [number, f] : Instances(vg, kind)) {
      const node_tag_t pci = Child(f, "PCI", VORI_NODE_GROUP);
      const bool nic = kind[0] == 'N';
      const std::string ifname = nic ? Value(f, "IfName") : "";
      std::printf("  %s: port %s, bus %s function %s, device %s%s%s\n", kind, Value(f, "PortNumber").c_str(),
                  Value(pci, "BusNumber").c_str(), Value(pci, "FunctionNumber").c_str(),
                  Value(pci, "DeviceID").c_str(), nic ? ", " : "", ifname.c_str());
      functions->push_back({nic ? "NIC" : "iSCSI", PciName(pci), ifname});
      if (!nic) ShowTargets(f);
      if (!nic) ShowRoutesArpAndIsns(f, instance == 0 && Value(f, "PortNumber") == "0");
      if (!nic && instance == 0 && Value(f, "PortNumber") == "0") {
        ShowLoginAndLogout(f);
        ShowDiscoveryAndLuns(f);
        ShowIpv4AndPing(f);
        ShowIpv6AndCounters(f);
      }
      if (nic) ShowNicFunction(f);
    }
  ShowAdapterData(vg);
  ShowProfiles(vg);
  ShowPhyAndEventLog(vg);
  ShowFirmwareLogging(instance, vg);  ShowPortLinks(vg);
  ShowChannels(vg);
  ShowDcb(vg);
  ShowFlowControlAndBoot(vg);
  ShowDcbxConfig(vg);
  ShowAdapterSettings(vg);
}

void ShowFunctions(const std::vector<Function>& functions) {
  unsigned iscsi = 0, nic = 0;
  for (const Function& f : functions) (f.kind == "NIC" ? nic : iscsi) += 1;
  std::printf("\nconverged functions: %u iSCSI, %u NIC\n", iscsi, nic);
  for (const char* kind : {"iSCSI", "NIC"}) {
    unsigned n = 0;
    for (const Function& f : functions)
      if (f.kind == kind)
        std::printf("%s %u: %s%s%s\n", kind, ++n, f.pci.c_str(), f.ifname.empty() ? "" : " ", f.ifname.c_str());
  }
}

/* The model started through the model access layer: its service and
 * hierarchy versions, then the stop. */
int ShowModelAccess() {
  char service[256] = {}, hierarchy[256] = {};
  const uint32_t started = DEMO_ENTRY(MAL_VORI_Init)(service, hierarchy);
  std::printf("\nMAL_VORI_Init: %u\n", static_cast<unsigned>(started));
  if (started != 0) return 1;
  std::printf("model service version %s, hierarchy version %s\n", service, hierarchy);
  ShowModelAccessRecords();
  ShowIscsiWriters();
  ShowControllersAndPaths();
  ShowTestConsole();
  std::printf("MAL_VORI_Exit: %u\n", static_cast<unsigned>(DEMO_ENTRY(MAL_VORI_Exit)()));
  return 0;
}

/* The initiator's alias changed on every iSCSI function, then the model
 * restarted: the alias read back from the adapter and the targets the
 * start replayed from the saved files. */
int ShowAliasAndReplay() {
  auto first_lhba = [] {
    for (const auto& [instance, vg] : Instances(kRoot, "Vortigen"))
      for (const auto& [number, f] : Instances(vg, "iSCSIPhysicalHBA"))
        for (const auto& [l, lhba] : Instances(f, "LogicalHBA")) return lhba;
    return node_tag_t{-1};
  };
  const node_tag_t names = Child(first_lhba(), "InitiatoriSCSIName", VORI_NODE_GROUP);
  std::printf("\ninitiator %s, alias \"%s\"\n", Value(names, "InitiatoriSCSIName").c_str(),
              Value(names, "InitiatorAlias").c_str());
  const char alias[] = "demo-rack-4";
  const VORI_status_t set = DEMO_ENTRY(VORI_set_property_val)(
      names, Child(names, "InitiatorAlias", VORI_NODE_PROPERTY), alias, static_cast<int32_t>(sizeof alias));
  std::printf("InitiatorAlias %s: %d\n", alias, static_cast<int>(set));
  std::printf("restart: VORI_exit %d", static_cast<int>(DEMO_ENTRY(VORI_exit)()));
  const VORI_status_t started = DEMO_ENTRY(VORI_init)();
  std::printf(", VORI_init %d\n", static_cast<int>(started));
  if (started != VORI_STATUS_SUCCESS) return 1;
  const node_tag_t lhba = first_lhba();
  std::printf("  alias after the restart \"%s\"\n",
              Value(Child(lhba, "InitiatoriSCSIName", VORI_NODE_GROUP), "InitiatorAlias").c_str());
  for (const auto& [t, target] : Instances(lhba, "Target")) {
    std::printf("  replayed target %s (%s):", Value(target, "TargetISCSIName").c_str(),
                Value(target, "TargetType").c_str());
    for (const auto& [p, portal] : Instances(target, "TargetPortal"))
      std::printf(" %s:%s", Value(portal, "TargetIPAddress").c_str(), Value(portal, "TargetPortNumber").c_str());
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int ShowConvergedAdapters() {
  std::printf("\n== Converged adapters, through the property model ==\n");
  const VORI_status_t started = DEMO_ENTRY(VORI_init)();
  std::printf("VORI_init: %d\n", static_cast<int>(started));
  if (started != VORI_STATUS_SUCCESS) return 1;
  std::vector<Function> functions;
  for (const auto& [instance, vg] : Instances(kRoot, "Vortigen")) ShowAdapter(instance, vg, &functions);
  ShowFunctions(functions);
  if (ShowAliasAndReplay() != 0) return 1;
  std::printf("VORI_exit: %d\n", static_cast<int>(DEMO_ENTRY(VORI_exit)()));
  return ShowModelAccess();
}
