#include "fc/features/feature_predicates.h"

#include <cstring>
#include <string_view>

#include "fc/inventory/converged_model.h"
#include "fc/features/feature_list.h"
#include "mal/model_access.h"
#include "mavrik/secure_flag.h"

char VoriServiceVersion[256] = {};

namespace {

struct InterfaceType {
  std::string_view name;
  uint32_t number;
};

constexpr InterfaceType kInterfaceTypeMap[] = {
    {"CX4_10GB_TYPE", 1},      {"XFP_10GB_TYPE", 2},    {"SFP_1GB_TYPE", 3},     {"SFP_PLUS_10GB_TYPE", 4},
    {"KR_10GB_TYPE", 5},       {"KX4_10GB_TYPE", 6},    {"BASET_10GB_TYPE", 7},  {"BASET_1000_TYPE", 8},
    {"BASEX_1000_TYPE", 9},    {"SGMII_TYPE", 10},      {"QSFP_TYPE", 11},
};

/* Node kinds of the model access layer. */
constexpr uint32_t kNodeGroup = 1;
constexpr uint32_t kNodeProperty = 2;
/* The longest value text read of the SR-IOV state, with its zero. */
constexpr uint32_t kSriovStateSize = 36;

/* The facts of the converged adapter of `port`: true when the converged
 * model knows one. */
bool ConvergedAdapterOf(HBA_NAME port, ConvergedAdapterFacts* facts) {
  return TheConvergedModel().adapter_facts(port, facts);
}

/* The tag of the chain of groups under `tag`; false at the first that is
 * missing. */
bool WalkGroups(uint32_t tag, std::initializer_list<const char*> groups, uint32_t* out) {
  for (const char* name : groups)
    if (MAL_get_node_tag(tag, name, &tag, kNodeGroup) != 0) return false;
  *out = tag;
  return true;
}

}  // namespace

char* Feature_GetVoriVersion() { return VoriServiceVersion; }

uint32_t MapInterfaceType(const char* name) {
  if (name == nullptr) return 0;
  for (const InterfaceType& t : kInterfaceTypeMap)
    if (t.name == name) return t.number;
  return 0;
}

uint32_t is_Sriov_SupportedByOs() { return 1; }

uint32_t is_SecureMgmt_Enabled() { return getSecureEnabled() != 0 ? 1 : 0; }

uint32_t is_Tessaly_CNA(HBA_NAME port) {
  if (ConvergedAdapterFacts adapter; ConvergedAdapterOf(port, &adapter)) return adapter.tessaly ? 1 : 0;
  const HbaPort* p = gMainFeatureList.GetHbaPortObject(port);
  return p != nullptr && p->m_PortType == kPortTessalyFCoE ? 1 : 0;
}

uint32_t is_Wrenfold(HBA_NAME port) {
  ConvergedAdapterFacts adapter;
  return ConvergedAdapterOf(port, &adapter) && adapter.wrenfold ? 1 : 0;
}

uint32_t CvnIsSriovSettable(HBA_NAME port) {
  ConvergedAdapterFacts adapter;
  if (!ConvergedAdapterOf(port, &adapter)) return 1;
  uint32_t function = 0, state = 0;
  if (!WalkGroups(adapter.model_tag, {"ProfileManagement", "ConfiguredProfile", "Port0", "Function0"}, &function) ||
      MAL_get_node_tag(function, "SRIOVState", &state, kNodeProperty) != 0)
    return 1;
  char value[kSriovStateSize] = {};
  if (MAL_get_property_val(function, state, value, sizeof value) != 0) return 1;
  return std::strcmp(value, "N/A") == 0 ? 0 : 1;
}
