/*
 * An iSCSI function's initiator as the iSCSI operations' tests and
 * benchmarks store it under the converged controller backend: its
 * discovery group with send-target portals, its targets with portals,
 * login options, CHAP settings, sessions and LUNs, and actions that add
 * what they are asked to (targets, send-target portals), journal every
 * run (test_groups::Journal) and fail when the journal says so. LUN
 * number reads fail while the journal fails "LUNRead".
 */
#ifndef TESTS_MGMT_CNA_ISCSI_INITIATOR_H
#define TESTS_MGMT_CNA_ISCSI_INITIATOR_H

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "iscsi_groups.h"
#include "iscsi_lists.h"
#include "mavrik/iscsi.h"
#include "test_groups.h"
#include "vori/core/hm.h"
#include "vori/core/schema.h"
#include "vori/vori_backend_status.h"

namespace iscsi_initiator {

using namespace test_groups;

/* The initiator the builders and actions work on. */
inline node* gLogical = nullptr;

/* The journal holds `line`; the number of lines that start with `prefix`. */
inline bool InJournal(const std::string& line) {
  const auto& lines = Journal::Get().lines;
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
inline int Runs(const std::string& prefix) {
  const auto& lines = Journal::Get().lines;
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

/* A LUN property whose reads fail while the journal says "LUNRead" fails. */
inline VORI_status_t FlakyRead(node* n, char* value, int type) {
  if (type == VORI_PROP_GET && Journal::Fails("LUNRead")) return VORI_STATUS_FAILURE;
  return test_groups::Journaled(n, value, type);
}

constexpr NodeSchema kAuthChildren[] = {
    Writable("AuthenticationMethod", "None"),
    Writable("InitiatorCHAPName", ""),
    {.kind = SchemaKind::kProperty, .name = "InitiatorSecret", .desc = "s", .prop = {.maxval = 255, .value = "", .secret = true}},
    Writable("TargetCHAPName", ""),
    {.kind = SchemaKind::kProperty, .name = "TargetSecret", .desc = "s", .prop = {.maxval = 255, .value = "", .secret = true}},
    Run("ConfigureCHAP"),
    Run("DeleteCHAP")};
constexpr GroupSchema kAuth = {.name = "Authentication", .desc = "chap", .children = kAuthChildren};
#define LOGIN_TEXTS                                                                                            \
  Writable("InitialR2T", "Yes"), Writable("ImmediateData", "No"), Writable("HeaderDigest", "None"), \
      Writable("DataDigest", "None"), Sub(kAuth)
constexpr NodeSchema kStpLoginChildren[] = {LOGIN_TEXTS};
constexpr GroupSchema kStpLogin = {.name = "SendTargetPortalLoginOptions", .desc = "login", .children = kStpLoginChildren};
constexpr NodeSchema kStpChildren[] = {Value("IpAddress", ""), Value("PortNumber", "0"),
                                       Value("PortMacAddress", "00-11-22-33-44-55"), Run("DiscoverTargets"),
                                       Sub(kStpLogin)};
constexpr GroupSchema kStp = {.name = "SendTargetPortal", .desc = "stp", .max_instance = 128, .children = kStpChildren};

constexpr NodeSchema kPortalChildren[] = {Value("TargetIPAddress", ""), Value("TargetPortNumber", "0"),
                                          Value("PortalGroupTag", "1")};
constexpr GroupSchema kPortal = {.name = "TargetPortal", .desc = "portal", .max_instance = 64, .children = kPortalChildren};

/* A session's groups as the iSCSI service tests store them. */
using iscsi_groups::kConnection;
using iscsi_groups::kNegotiated;
using iscsi_groups::kSessionStats;
constexpr NodeSchema kSessionChildren[] = {Writable("iSCSIBoot", "False"), Value("SessionInitiatorName", "iqn.i"),
                                           Value("SessionStatus", "Open"),  Value("SessionTSIH", "0"),
                                           Value("ISIDQualifier", "0"),     Value("ISID", "400001370000"),
                                           Value("Persistent", "True"),     Sub(kNegotiated),
                                           Sub(kSessionStats),               Sub(kConnection)};
constexpr GroupSchema kSession = {.name = "Session", .desc = "session", .max_instance = 128, .children = kSessionChildren};

constexpr NodeSchema kLunChildren[] = {Handled("LUNNumber", FlakyRead, "0000000000000000"),
                                       Value("LUNSize", "1024 MB"),
                                       Value("BlockSize", "512"),
                                       Value("DeviceVendorName", "CORVANE"),
                                       Value("DeviceModelNumber", "SIMDISK"),
                                       Value("LUNSerialNumber", "SN0"),
                                       Value("LUNType", "0")};
constexpr GroupSchema kLun = {.name = "LUN", .desc = "lun", .max_instance = 1024, .children = kLunChildren};

constexpr NodeSchema kTargetLoginChildren[] = {LOGIN_TEXTS};
constexpr GroupSchema kTargetLogin = {.name = "TargetLoginOptions", .desc = "login", .children = kTargetLoginChildren};
#undef LOGIN_TEXTS

constexpr NodeSchema kTargetChildren[] = {Value("TargetAlias", "alias"), Value("TargetISCSIName", ""),
                                          Writable("ETO", "30"),          Sub(kTargetLogin),
                                          Run("Login"),                  Run("Logout"),
                                          Run("RescanLUNs"),              Run("AddTargetPortal")};
constexpr GroupSchema kTarget = {.name = "Target", .desc = "target", .max_instance = 256, .children = kTargetChildren};

/* Adds a target with its first portal, or refuses a name that exists. */
inline VORI_status_t AddTargetRun(node*, node* action, char params[][VORI_VALUE_SIZE]);
/* Adds a send-target portal, or refuses one of the same address and port. */
inline VORI_status_t AddPortalRun(node*, node* action, char params[][VORI_VALUE_SIZE]);
constexpr action kAddTarget = {.func = AddTargetRun, .scope = 0, .p = {}, .builds_groups = 1, .secret_params = 0};
constexpr action kAddPortal = {.func = AddPortalRun, .scope = 0, .p = {}, .builds_groups = 1, .secret_params = 0};

constexpr NodeSchema kDiscoveryChildren[] = {Act("AddSendTargetPortal", &kAddPortal), Run("DeleteSendTargetPortal"),
                                             Run("RefreshAvailableTargets")};
constexpr GroupSchema kDiscovery = {.name = "Discovery", .desc = "discovery", .children = kDiscoveryChildren};
constexpr NodeSchema kInitiatorExtras[] = {Sub(kDiscovery), Act("AddTarget", &kAddTarget), Run("DeleteTarget")};
constexpr GroupSchema kInitiator = {.name = "LogicalHBA", .desc = "extras", .children = kInitiatorExtras};

/* One new instance of `S` under `parent`, with room for the instances
 * of the groups above it that the cases build. */
template <const GroupSchema& S>
inline node* Make(node* parent) {
  static uint8_t buckets[vori_bucket_bytes(S, 256)];
  return vori_build_instance(S, buckets, parent, nullptr, nullptr, nullptr);
}

inline std::vector<node*> Instances(node* parent, const char* name) {
  std::vector<node*> found;
  for (node* c = parent->u.grp->next_child; c != parent; c = c->next_sibling)
    if (c->node_type == VORI_NODE_GROUP && std::strcmp(c->node_name, name) == 0) found.push_back(c);
  return found;
}

inline std::string Stored(node* group, const char* name) {
  return internal_get_node(group, name, VORI_NODE_PROPERTY)->u.prop->val;
}

inline node* PortalOf(node* target, const char* address, int port) {
  node* p = Make<kPortal>(target);
  SetStored(p, "TargetIPAddress", address);
  SetStored(p, "TargetPortNumber", std::to_string(port).c_str());
  return p;
}

inline node* NewTarget(const char* name, const char* address = "10.0.0.9", int port = 3260) {
  node* t = Make<kTarget>(gLogical);
  SetStored(t, "TargetISCSIName", name);
  PortalOf(t, address, port);
  return t;
}

inline VORI_status_t AddTargetRun(node*, node* action, char params[][VORI_VALUE_SIZE]) {
  Journal::Get().lines.push_back(ActionLine(action, params));
  for (node* t : Instances(gLogical, "Target")) {
    if (strcasecmp(Stored(t, "TargetISCSIName").c_str(), params[0]) == 0) {
      vori_set_last_status(VORI_STATUS_DUPLICATE_TARGET_ENTRY, "exists");
      return VORI_STATUS_FAILURE;
    }
  }
  NewTarget(params[0], params[1], std::atoi(params[2]));
  return VORI_STATUS_SUCCESS;
}

inline node* DiscoveryOf() { return internal_get_node(gLogical, "Discovery", VORI_NODE_GROUP); }

inline node* NewPortal(const char* address, int port) {
  node* p = Make<kStp>(DiscoveryOf());
  SetStored(p, "IpAddress", address);
  SetStored(p, "PortNumber", std::to_string(port).c_str());
  return p;
}

inline VORI_status_t AddPortalRun(node*, node* action, char params[][VORI_VALUE_SIZE]) {
  Journal::Get().lines.push_back(ActionLine(action, params));
  for (node* p : Instances(DiscoveryOf(), "SendTargetPortal")) {
    if (Stored(p, "IpAddress") == params[0] && Stored(p, "PortNumber") == params[1]) {
      vori_set_last_status(VORI_STATUS_DUPLICATE_STP, "exists");
      return VORI_STATUS_FAILURE;
    }
  }
  NewPortal(params[0], std::atoi(params[1]));
  return VORI_STATUS_SUCCESS;
}

inline node* NewSession(node* target, int tsih, int qualifier, const char* state = "Open",
                 const char* destination = "10.0.0.9") {
  node* s = Make<kSession>(target);
  SetStored(s, "SessionTSIH", std::to_string(tsih).c_str());
  SetStored(s, "ISIDQualifier", std::to_string(qualifier).c_str());
  SetStored(s, "SessionStatus", state);
  SetStored(internal_get_node(s, "Connection0", VORI_NODE_GROUP), "DestinationIPAddress", destination);
  return s;
}

/* A LUN whose text begins with `lun` (first level, flat), the LUN bytes
 * in order as the model writes them. */
inline node* NewLun(node* target, int lun, const char* serial = "SN0") {
  node* l = Make<kLun>(target);
  char text[17];
  std::snprintf(text, sizeof text, "%02x%02x000000000000", (lun >> 8) & 0x3F, lun & 0xFF);
  SetStored(l, "LUNNumber", text);
  SetStored(l, "LUNSerialNumber", serial);
  return l;
}

using iscsi_lists::Ipv4;
using iscsi_lists::ListOf;

/* Adds the discovery group and the target actions to the initiator
 * `logical` and makes it the one the builders and actions use. */
inline bool UseInitiator(node* logical) {
  gLogical = logical;
  return vori_build_children(kInitiator, logical, hm_find_hierarchy_by_node(logical)) == VORI_STATUS_SUCCESS;
}

/* The logical HBA under `function` (the instances of all functions form one list). */
inline node* LogicalHbaOf(node* function) {
  node* l = get_first_instance(function, "LogicalHBA");
  while (l != nullptr && l->parent != function) l = l->u.grp->multi_instance->next_instance;
  return l;
}

}  // namespace iscsi_initiator

#endif
