#include "config/driver_param_lists.h"

#include <algorithm>

#include "fc/params/driver_param_records.h"
#include "fc/params/driver_params_table.h"
#include "mavrik/driver_param_records.h"

namespace config {
namespace {

/* Of the visible records, which each list keeps: [list][adapter scope]
 * [global scope]. */
constexpr bool kKeeps[2][2][2] = {
    /* adapter list */ {/* no adapter scope */ {true, false}, /* adapter scope */ {true, true}},
    /* global list */ {/* no adapter scope */ {true, true}, /* adapter scope */ {false, true}},
};

/* The library class of raw classes 0 to 3. */
constexpr uint16_t kLibraryClass[] = {3, 1, 4, 5};

/* Raw classes the running driver refuses to change. */
constexpr uint16_t kFixedClasses[] = {0, 2};

}  // namespace

bool ListKeeps(ParamList list, uint16_t exp) {
  if ((exp & DP_EXP_VISIBLE) == 0) return false;
  if (list == ParamList::kFileGlobal) return (exp & (DP_EXP_GLOBAL | DP_EXP_NO_FILE)) == DP_EXP_GLOBAL;
  if (list == ParamList::kSolarisAdapter) return (exp & DP_EXP_ADAPTER) != 0;
  if (list == ParamList::kSolarisGlobal) return (exp & DP_EXP_GLOBAL) != 0;
  return kKeeps[list == ParamList::kGlobal][(exp & DP_EXP_ADAPTER) != 0][(exp & DP_EXP_GLOBAL) != 0];
}

uint16_t LibraryClass(uint16_t raw) { return raw < std::size(kLibraryClass) ? kLibraryClass[raw] : 0; }

uint16_t SolarisClass(uint16_t raw) {
  if (raw == 1) return 1;
  return raw == 2 || raw == 3 ? 5 : 0;
}

bool ChangesWhileRunning(uint16_t raw) {
  return std::find(std::begin(kFixedClasses), std::end(kFixedClasses), raw) == std::end(kFixedClasses);
}

uint32_t StoreParamList(ParamList list, const DriverParam* table, uint32_t count) {
  const auto lock = LockDriverParamTable();
  uint32_t stored = 0;
  for (uint32_t i = 0; i < std::min(count, fc::kMaxDriverParams); ++i) {
    const DriverParam& from = table[i];
    if (!ListKeeps(list, from.exp)) continue;
    DriverParam& to = gDriverParamsBuf1[stored++];
    CopyParamText(to.name, from.name);
    to.low = from.low;
    to.high = from.high;
    to.def = from.def;
    const bool solaris = list == ParamList::kSolarisAdapter || list == ParamList::kSolarisGlobal;
    to.cur = list == ParamList::kAdapter || list == ParamList::kSolarisAdapter ? from.cur : from.def;
    to.exp = from.exp;
    to.dyn = solaris ? SolarisClass(from.dyn) : LibraryClass(from.dyn);
    CopyParamText(to.desc, from.desc);
  }
  return stored;
}

}  // namespace config
