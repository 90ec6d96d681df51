/* The profile reader, the Profile list and the profile trees
 * (profiles.h). */
#include "backend/port/profiles/profiles.h"

#include <strings.h>

#include <cstdio>
#include <optional>

#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/command/property_answers.h"
#include "backend/schema/builders.h"
#include "backend/command/startup_steps.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;
using profile_desc::Descriptor;
using profile_common::ConfigReply;
using profile_common::NoProfiles;

namespace {

/* MCType texts by multi-channel code. */
constexpr const char* kMcTypeTexts[] = {
    /* 0 */ "None", /* 1 */ "None", /* 2 */ "QMC",   /* 3 */ "HPFLEX",    /* 4 */ "vNIC1", /* 5 */ "NPAR",
    /* 6 */ "UFP",  /* 7 */ "vNIC2", /* 8 */ "HPFlEXQBG", /* 9 */ nullptr, /* 10 */ "HPQMC",
};

// Stands in for the MAC address when the walk adds a function before it has taken one from a
// protocol descriptor.
constexpr const char* kNoMac = "00:00:00:00:00:00";

/* Where the commands of an adapter go. */
struct Route {
  // Holds the port number of the adapter's first function, not a PCI function number.
  std::int32_t function;
  std::uint32_t phba_port;
  std::uint32_t domain;
  // The adapter's instance value. Some commands take it as it is, others take get_the_protocol()
  // of it, so check which one a call needs.
  std::int32_t chip;
};

// Empty for a null adapter or one without functions. The initializer follows the field order, PHBA
// port before domain, while the ioctl calls take the domain first; swapping them would still
// compile.
std::optional<Route> RouteOf(node* vg) {
  node* f = vg != nullptr ? vori_first_function(vg) : nullptr;
  if (f == nullptr) return std::nullopt;
  return Route{get_port_number(f), get_phba_port_number(f), get_domain_id(f), get_vg_instance(vg)};
}


// Function 26 becomes "0x1a". OnRdma compares stored numbers with this form, and
// ParseFunctionNumber relies on the 0x prefix to read them back in base 16.
std::string Hex(unsigned n) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", n);
  return text;
}

/* The Protocol instances of `parent` in instance order, until `visit`
 * returns false. */
template <typename Visit>
void ForEachInstance(node* parent, const char* name, Visit visit) {
  // The next instance is looked up after `visit` returns, so a visitor may rewrite the node's
  // values but must not free the node.
  for (node* n = get_first_instance(parent, name); n != nullptr; n = vori_next_instance(n))
    if (!visit(n)) return;
}

// A value that is not stored reads as "", so callers can compare the result without a separate
// check.
std::string StoredText(node* group, const char* name) {
  char text[VORI_VALUE_SIZE] = {};
  return Stored(group, name, text) ? text : "";
}

// Ignores case; a null group or a group without a name matches nothing.
bool IsNamed(const node* group, const char* name) {
  return group != nullptr && group->node_name != nullptr && strcasecmp(group->node_name, name) == 0;
}

// False means that no node could be created; VORI_get_profile_capacities then ends its walk with
// result 1.
bool AddProtocol(node* profile, const char* name, unsigned count) {
  node* p = initialize_Profile_Protocol(profile, nullptr, nullptr, nullptr);
  if (p == nullptr) return false;
  Write(p, "ProtocolName", name);
  Write(p, "FunctionCount", std::to_string(count));
  return true;
}

/* The walk of one port's functions, shared by both trees. */
class FunctionWalk {
 public:
  // A non-null `file` selects the configured tree, null the active one. `prefix` and `file` are
  // borrowed: they must outlive the walk, and `prefix` must be set whenever `file` is.
  FunctionWalk(node* port, int port_num, int active_pf_id, int max_pf_count, const std::string* prefix,
               cprof::Rewrite* file)
      : port_(port), port_num_(port_num), active_pf_id_(active_pf_id), max_(max_pf_count), prefix_(prefix),
        file_(file) {}

  /* False to end the walk. */
  bool Visit(const Descriptor& d) {
    // Tested before the descriptor is looked at, so a limit of 0 creates no function at all.
    if (count_ >= max_) return false;
    // The PCIe descriptor carries the state of the function whose protocol descriptors follow, so
    // it is taken before those are handled. AddFunction reads that state and not the descriptor.
    if (const auto pcie = profile_desc::AsPcie(d)) TakeFunctionState(*pcie);
    // Active tree only; a limit of 0 means none. With active_pf_id 7, function 7 is kept and
    // function 8 ends the walk, so a lower number listed after it is not reached.
    if (!Configured() && active_pf_id_ != 0) {
      const auto pf = profile_desc::PfNumber(d);
      if (pf && *pf > active_pf_id_) return false;
    }
    if (const auto f = profile_desc::AsProtocol(d)) return OnProtocol(*f);
    if (const auto r = profile_desc::AsRdma(d)) return OnRdma(*r);
    return true;
  }
  // 1 only if a function node could not be created. A walk ended by one of the two limits still
  // counts as success.
  int Result() const { return refused_ ? 1 : 0; }

 private:
  bool Configured() const { return file_ != nullptr; }
  bool Enabled() const { return pf_state_ == 1; }

  void TakeFunctionState(const profile_desc::PcieFunction& pcie) {
    pf_state_ = pcie.pf_state;
    // A state that cannot be changed, or one above 1, has no on/off text. With the change flag
    // set, 1 gives "Enabled", 0 "Disabled" and 2 "N/A".
    if (!pcie.sriov_state_chg || pcie.sriov_state > 1)
      sriov_ = "N/A";
    else
      sriov_ = pcie.sriov_state == 1 ? "Enabled" : "Disabled";
  }

  bool OnProtocol(const profile_desc::ProtocolFunction& f) {
    // Remembered even for a function that is skipped below, because OnRdma has no link number of
    // its own and uses this one to tell which port it belongs to.
    link_ = f.link_number;
    if (link_ != port_num_ || f.vf_template) return true;
    // Taken only after the filter, so a function on another port or a VF template does not replace
    // the address.
    mac_ = profile_desc::MacText(f.mac);
    return AddFunction(profile_desc::ProtocolName(f.type), f.pf_number);
  }

  bool OnRdma(const profile_desc::RdmaFunction& r) {
    if (link_ != port_num_ || r.vf_template) return true;
    // With no function on the port yet there is nothing to merge with, so RoCE becomes a function
    // of its own. Otherwise the descriptor only alters an existing NIC function.
    if (get_first_instance(port_, "Function") == nullptr) return AddFunction("RoCE", r.pf_number);
    const std::string number = Hex(r.pf_number);
    ForEachInstance(port_, "Function", [&](node* f) {
      // Both the protocol and the number must match. After the change to "NIC+RoCE" the node no
      // longer matches, so a second RDMA descriptor for that function does nothing.
      if (strcasecmp(StoredText(f, "Protocol").c_str(), "NIC") != 0 ||
          strcasecmp(StoredText(f, "FunctionNumber").c_str(), number.c_str()) != 0)
        return true;
      Write(f, "Protocol", Configured() || Enabled() ? "NIC+RoCE" : "None");
      // In the configured tree this is a further line; the "NIC" line queued when the function was
      // added stays before it.
      AppendRecord(number, "NIC+RoCE");
      return false;
    });
    return true;
  }

  bool AddFunction(const char* protocol, unsigned pf_number) {
    node* f = Configured() ? initialize_ConfiguredProfile_Port_Function(port_, nullptr, nullptr, nullptr)
                           : initialize_ActiveProfile_Port_Function(port_, nullptr, nullptr, nullptr);
    if (f == nullptr) {
      // Returning false only ends the walk; the flag is what makes Result() report the failure.
      refused_ = true;
      return false;
    }
    // Counts created nodes, so merging RoCE into a NIC function uses up nothing of the limit.
    ++count_;
    const std::string number = Hex(pf_number);
    Write(f, "FunctionNumber", number);
    Write(f, "MACAddress", mac_.empty() ? kNoMac : mac_);
    // The active tree shows a disabled function as protocol "None" and stores no state. The
    // configured tree keeps the protocol and puts the state in fields of its own.
    if (!Configured()) {
      Write(f, "Protocol", Enabled() ? protocol : "None");
      return true;
    }
    Write(f, "Protocol", protocol);
    Write(f, "State", Enabled() ? "Enabled" : "Disabled");
    Write(f, "SRIOVState", sriov_);
    AppendRecord(number, protocol);
    return true;
  }

  void AppendRecord(const std::string& number, const char* protocol) {
    // This check also guards prefix_ and file_, which are null in the active tree.
    if (!Configured()) return;
    // Prefix "S,B,3,NPAR" with function 2, NIC and SR-IOV off gives "S,B,3,NPAR,0x2,NIC,Disabled".
    std::string line = *prefix_ + "," + number + "," + protocol + "," + sriov_;
    // An overlong line is cut at its end, so the SR-IOV text is lost first.
    if (line.size() > cprof::kLineLimit) line.resize(cprof::kLineLimit);
    // The line waits in the Rewrite; VORI_get_port_profile commits all ports' lines together.
    file_->Lines().push_back(std::move(line));
  }

  node* port_;
  int port_num_;
  int active_pf_id_;
  int max_;
  const std::string* prefix_;
  cprof::Rewrite* file_;
  int count_ = 0;
  // From the latest PCIe descriptor; only 1 counts as enabled, and the initial 0 does not.
  std::uint8_t pf_state_ = 0;
  // Link number of the latest protocol descriptor, including skipped ones.
  int link_ = 0;
  std::string mac_;
  // Empty until the first PCIe descriptor has been seen.
  std::string sriov_;
  bool refused_ = false;
};

// Gives 1 when the configuration cannot be read or a node was refused. The walk keeps its count
// and state between descriptors, so each port needs a fresh FunctionWalk.
int WalkFunctions(node* vg, int config_type, int profile_id, FunctionWalk& walk) {
  const Buffer cfg(VORI_get_profile(vg, config_type, profile_id, 0));
  if (cfg == nullptr) return 1;
  profile_desc::WalkResources(ConfigReply(cfg), [&](const Descriptor& d) { return walk.Visit(d); });
  return walk.Result();
}

/* Step 4 of a tree build for one port descriptor; false ends the walk with
 * result 1. */
bool BuildPort(node* vg, node* parent, bool configured, const profile_desc::Port& desc, int profile_id,
               int config_type, int active_pf_id, const cprof::AdapterKeys& keys, cprof::Rewrite* file) {
  node* port = configured ? initialize_ConfiguredProfile_Port(parent, nullptr, nullptr, nullptr)
                          : initialize_ActiveProfile_Port(parent, nullptr, nullptr, nullptr);
  if (port == nullptr) return false;
  const char* mc = vori_mc_type_text(desc.mc_type);
  // A code without a text leaves MCType unwritten here; the file prefix below then gets an empty
  // last field.
  if (mc != nullptr) Write(port, "MCType", mc);
  int max_pf_count = 0;
  // Has to come before the functions are listed, because it supplies the limit on how many are
  // created. A failure here fails the whole tree, while the result of listing the functions is not
  // looked at.
  if (VORI_update_max_pf_count(vg, parent, port, &max_pf_count) != 0) return false;
  if (!configured) {
    VORI_enumerate_profile_port_function(vg, port, desc.link_number, config_type, profile_id, active_pf_id,
                                         max_pf_count);
    return true;
  }
  // Serial, bus, profile id and MC type, in that order; AppendRecord adds the function's fields
  // after them.
  std::string prefix = keys.serial + "," + keys.bus + "," + std::to_string(profile_id) + "," + (mc ? mc : "");
  if (prefix.size() > cprof::kPrefixLimit) prefix.resize(cprof::kPrefixLimit);
  VORI_enum_cfg_profile_port_function(vg, port, desc.link_number, config_type, profile_id, max_pf_count, prefix,
                                      file);
  return true;
}

}  // namespace

// Null for a code past the table and for 9, which has no text: 5 gives "NPAR", 9 and 11 give null.
// Callers must test the result.
const char* vori_mc_type_text(std::uint32_t mc_type) {
  return mc_type < std::size(kMcTypeTexts) ? kMcTypeTexts[mc_type] : nullptr;
}

// On success the caller owns the returned buffer and should put it in a Buffer at once. On failure
// the result is null and the backend status is set.
std::uint8_t* vori_read_profile_config(std::int32_t vg_port_number, std::uint32_t domain, std::uint32_t phba_port,
                                       std::int32_t driver_type, std::uint32_t request) {
  Buffer buf = Allocate(kConfigReplySize);
  if (buf == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_MEMORY);
    return nullptr;
  }
  // One buffer serves both ways: the request word goes into its first four bytes in little-endian
  // order, and the reply is read back from the same memory.
  PutLe32(buf.get(), request);
  if (ioctl_get_profile_config(vg_port_number, buf.get(), kConfigReplySize, domain, phba_port, driver_type) !=
      VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_PROFILE_CONFIG_FAILED);
    return nullptr;
  }
  return buf.release();
}

std::uint8_t* VORI_get_profile(node* vg, int config_type, int profile_id, int census_mode) {
  const auto route = RouteOf(vg);
  if (!route) return nullptr;
  // Each value is masked before it is shifted, so an oversized one loses its high bits instead of
  // spilling into a neighbouring field.
  const std::uint32_t word = (static_cast<std::uint32_t>(profile_id) & kProfileIdMask) << kProfileIdShift |
                             (static_cast<std::uint32_t>(config_type) & kConfigTypeMask) << kConfigTypeShift |
                             (static_cast<std::uint32_t>(census_mode) & kCensusModeMask) << kCensusModeShift;
  // Ownership passes straight through to the caller. A null result from a missing route sets no
  // status, unlike one from the read itself.
  return vori_read_profile_config(route->function, route->domain, route->phba_port, get_the_protocol(route->chip),
                                  word);
}

int VORI_list_available_profiles(node* vg) {
  if (vg == nullptr || NoProfiles(vg)) return 1;
  const auto route = RouteOf(vg);
  node* pm = Group(vg, "ProfileManagement");
  if (!route || pm == nullptr) return 1;
  const Buffer buf = Allocate(kListReplySize);
  if (buf == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return 1;
  }
  if (ioctl_get_profile_list(route->function, buf.get(), kListReplySize, route->domain, route->phba_port,
                             route->chip) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_PROFILE_LIST_FAILED);
    return 1;
  }
  /* The buffer holds at most 101 entries, whatever the count claims. */
  const std::uint32_t count = std::min<std::uint32_t>(Le32(buf.get()), kProfileListEntries);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The entry's address is worked out from the layout offsets: entry 2 starts two ProfileDesc
    // sizes after the start of `entries`.
    const std::uint8_t* entry = buf.get() + offsetof(GetProfileListOut, entries) + i * sizeof(ProfileDesc);
    node* profile = initialize_Profile(pm, nullptr, nullptr, nullptr);
    // Profiles added before the failure stay in the tree.
    if (profile == nullptr) return 1;
    const int id = entry[offsetof(ProfileDesc, profile_id)];
    Write(profile, "ProfileId", std::to_string(id));
    Write(profile, "ProfileDescription",
          FieldText(entry + offsetof(ProfileDesc, profile_description_string), kProfileDescriptionSize));
    // The result is ignored on purpose of the listing: a profile whose capacities cannot be read
    // still appears with its id and description.
    VORI_get_profile_capacities(id, profile, vg);
  }
  return 0;
}

int VORI_get_profile_capacities(int profile_id, node* profile, node* vg) {
  // A null profile is treated like a missing route, so one test covers both.
  const auto route = profile != nullptr ? RouteOf(vg) : std::nullopt;
  if (!route) return 1;
  unsigned nic = 0, iscsi = 0, fcoe = 0, roce = 0;
  {
    const Buffer cfg(VORI_get_profile(vg, kConfigListed, profile_id, 0));
    if (cfg == nullptr) return 1;
    profile_desc::WalkResources(ConfigReply(cfg), [&](const Descriptor& d) {
      // The limits are added up over the ports: two ports with 4 NIC functions each give a NIC
      // count of 8.
      if (const auto port = profile_desc::AsPort(d)) {
        nic += port->max_nic_pf_count;
        iscsi += port->max_iscsi_pf_count;
        fcoe += port->max_fcoe_pf_count;
        roce += port->max_roce_pf_count;
      }
      return true;
    });
  }
  const Buffer caps = Allocate(kCapacitiesReplySize);
  if (caps == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return 1;
  }
  // The request field is one byte wide. Ids from VORI_list_available_profiles come from a one-byte
  // field, so they fit.
  caps[offsetof(GetProfileCapacitiesIn, profile_id)] = static_cast<std::uint8_t>(profile_id);
  if (ioctl_get_profile_cap(route->function, caps.get(), kCapacitiesReplySize, route->domain, route->phba_port,
                            route->chip) != VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_PROFILE_CAP_FAILED);
    return 1;
  }
  bool refused = false;
  profile_desc::WalkCapabilities({caps.get(), kCapacitiesReplySize}, [&](const Descriptor& d) {
    // The capability descriptors decide which protocols are listed; the counts come from the port
    // sums above.
    switch (d.type) {
      case kCapsNic: refused = !AddProtocol(profile, "NIC", nic); break;
      case kCapsIscsi: refused = !AddProtocol(profile, "iSCSI", iscsi); break;
      case kCapsFcoe: refused = !AddProtocol(profile, "FCoE", fcoe); break;
      case kCapsRoce:
        // Depends on descriptor order. RoCE gets an entry of its own only if no protocol was added
        // before it; otherwise a NIC entry is renamed and keeps its NIC count, and without a NIC
        // entry nothing changes.
        if (get_first_instance(profile, "Protocol") == nullptr) {
          refused = !AddProtocol(profile, "RoCE", roce);
          break;
        }
        ForEachInstance(profile, "Protocol", [](node* p) {
          if (strcasecmp(StoredText(p, "ProtocolName").c_str(), "NIC") != 0) return true;
          Write(p, "ProtocolName", "NIC+RoCE");
          return false;
        });
        break;
      default: break;
    }
    return !refused;
  });
  return refused ? 1 : 0;
}

namespace {

/* The ProfileId of `tree` from the active profile get: the active
 * profile's (`next` false) or the next start's. Return: the id, or -1 (with
 * status 277 when the command failed). */
int TreeProfileId(const Route& route, node* tree, bool next) {
  std::uint8_t ids[sizeof(GetActiveProfileOut)] = {};
  if (ioctl_get_active_profile(route.function, ids, route.domain, route.phba_port, route.chip) !=
      VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_GET_ACTIVE_PROFILE_FAILED);
    return -1;
  }
  // Ids are 16-bit, 0 to 65535, so -1 cannot be mistaken for one.
  const int id = Le16(ids + (next ? offsetof(GetActiveProfileOut, next_active_profile_id)
                                  : offsetof(GetActiveProfileOut, active_profile_id)));
  Write(tree, "ProfileId", std::to_string(id));
  return id;
}

/* The tree `name` of an adapter with profiles and a route, or none. */
node* ProfileTree(node* vg, const char* name, std::optional<Route>* route) {
  if (vg == nullptr || NoProfiles(vg)) return nullptr;
  *route = RouteOf(vg);
  // The route is filled in before the group is looked up, so a non-null tree guarantees a route.
  // Callers must not dereference the route when the result is null.
  return *route ? Group(Group(vg, "ProfileManagement"), name) : nullptr;
}

}  // namespace

int VORI_get_active_profiles(node* vg) {
  std::optional<Route> route;
  node* active = ProfileTree(vg, "ActiveProfile", &route);
  // Without a tree the route may be empty, so the conditional avoids dereferencing it and goes to
  // the failure path.
  const int id = active != nullptr ? TreeProfileId(*route, active, false) : -1;
  if (id < 0) return 1;
  std::uint8_t ari[sizeof(GetAriSettingsOut)] = {};
  int active_pf_id = 0;
  // A failure is tolerated: active_pf_id stays 0, which FunctionWalk::Visit takes as no limit on
  // the function number.
  if (ioctl_get_ari_settings(route->function, ari, route->domain, route->phba_port, get_the_protocol(route->chip)) ==
      VORI_STATUS_SUCCESS)
    active_pf_id = static_cast<int>((Le32(ari) >> kActiveMaxPfIdShift) & kActiveMaxPfIdMask);
  return VORI_get_port_profile(vg, active, id, kConfigActive, active_pf_id) == 0 ? 0 : 1;
}

int VORI_get_configured_profiles(node* vg) {
  std::optional<Route> route;
  node* configured = ProfileTree(vg, "ConfiguredProfile", &route);
  // Uses the next start's profile id, matching the saved configuration read below.
  const int id = configured != nullptr ? TreeProfileId(*route, configured, true) : -1;
  if (id < 0) return 1;
  // The 0 is the unused active function limit; the configured walk does not apply one.
  return VORI_get_port_profile(vg, configured, id, kConfigSaved, 0) == 0 ? 0 : 1;
}

int VORI_get_port_profile(node* vg, node* parent, int profile_id, int config_type, int active_pf_id) {
  if (vg == nullptr || parent == nullptr) return 1;
  // The parent's name, not config_type, decides whether records go to the file and which kind of
  // nodes are built.
  const bool configured = IsNamed(parent, "ConfiguredProfile");
  cprof::AdapterKeys keys;
  std::optional<cprof::Rewrite> file;
  if (configured) {
    if (!cprof::ReadAdapterKeys(vg, &keys)) return 1;
    // This adapter's records, keyed by serial and bus, are removed before the Rewrite is opened,
    // ahead of the new lines being added.
    VORI_delete_cfg_prof_from_file(keys.serial.c_str(), keys.bus.c_str());
    file.emplace();
    // Without the lock the build stops before it reads the configuration or adds a port.
    if (!file->Locked()) return 1;
  }
  const Buffer cfg(VORI_get_profile(vg, config_type, profile_id, 0));
  if (cfg == nullptr) return 1;
  bool failed = false;
  profile_desc::WalkResources(ConfigReply(cfg), [&](const Descriptor& d) {
    const auto port = profile_desc::AsPort(d);
    if (!port) return true;
    failed = !BuildPort(vg, parent, configured, *port, profile_id, config_type, active_pf_id, keys,
                        file ? &*file : nullptr);
    return !failed;
  });
  // Returns before Commit, so lines queued for the ports already built are not committed, though
  // their nodes stay in the tree.
  if (failed) return 1;
  // By now the tree is complete, so a file that cannot be replaced is only logged and the result
  // is still 0.
  if (file && !file->Commit())
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "VORI_get_port_profile:cannot replace %s.\n", cprof::kPath);
  return 0;
}

int VORI_update_max_pf_count(node* vg, node* parent, node* port, int* max_pf_count) {
  if (vg == nullptr || parent == nullptr || port == nullptr || max_pf_count == nullptr) return 1;
  // Reads the saved configuration in census mode for both trees, whatever configuration type the
  // tree itself shows.
  const Buffer census(VORI_get_profile(vg, kConfigSaved, 0, 1));
  if (census == nullptr) return 1;
  // Only ports of the active tree get the per-protocol maxima; the configured tree just needs the
  // limit. If no port descriptor is found, *max_pf_count keeps the caller's value.
  const bool active = IsNamed(parent, "ActiveProfile");
  profile_desc::WalkResources(ConfigReply(census), [&](const Descriptor& d) {
    const auto p = profile_desc::AsPort(d);
    if (!p) return true;
    if (active) {
      Write(port, "MaxStoragePFCount", std::to_string(p->max_storage_pf_count));
      Write(port, "MaxNICPFCount", std::to_string(p->max_nic_pf_count));
      Write(port, "MaxRoCEPFCount", std::to_string(p->max_roce_pf_count));
      Write(port, "MaxiSCSIPFCount", std::to_string(p->max_iscsi_pf_count));
      Write(port, "MaxFCoEPFCount", std::to_string(p->max_fcoe_pf_count));
    }
    *max_pf_count = p->max_pf_count;
    return true;
  });
  return 0;
}

int VORI_enumerate_profile_port_function(node* vg, node* port, int port_num, int config_type, int profile_id,
                                         int active_pf_id, int max_pf_count) {
  if (vg == nullptr || port == nullptr) return 1;
  // The two nulls put the walk in active mode: no records, and the function number limit applies.
  FunctionWalk walk(port, port_num, active_pf_id, max_pf_count, nullptr, nullptr);
  return WalkFunctions(vg, config_type, profile_id, walk);
}

int VORI_enum_cfg_profile_port_function(node* vg, node* port, int port_num, int config_type, int profile_id,
                                        int max_pf_count, const std::string& prefix, cprof::Rewrite* file) {
  // A null file is refused because FunctionWalk would take it as a request for the active tree.
  if (vg == nullptr || port == nullptr || file == nullptr) return 1;
  FunctionWalk walk(port, port_num, 0, max_pf_count, &prefix, file);
  return WalkFunctions(vg, config_type, profile_id, walk);
}

namespace {

/* Start-up: the Profile list, then the active and the configured tree;
 * their results are not used. */
void ProfilesStep(node* vg) {
  // Each call runs whether or not the one before it succeeded, so a failed list does not keep the
  // trees from being built.
  VORI_list_available_profiles(vg);
  VORI_get_active_profiles(vg);
  VORI_get_configured_profiles(vg);
}

// The comma expression turns the registration into a bool initializer, which makes it run while
// static objects are initialized.
[[maybe_unused]] const bool kStepRegistered =
    (vori_register_adapter_step(VoriAdapterStep::kProfiles, ProfilesStep), true);

}  // namespace
