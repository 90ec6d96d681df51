/* What the host-tool stand-ins answer beyond the host view: settings a
 * test gives through the environment, which the tools it starts inherit. */
#ifndef SIM_HOST_HOST_SETTINGS_H
#define SIM_HOST_HOST_SETTINGS_H

#include <cstdlib>
#include <string>

namespace sim::host {

/* The kernel release `uname -r` prints. */
inline constexpr const char* kKernelReleaseVar = "CVN_SIM_KERNEL_RELEASE";
/* The loaded modules `lsmod` lists, separated by blanks. */
inline constexpr const char* kLoadedModulesVar = "CVN_SIM_LOADED_MODULES";
/* The "supported:" value `modinfo vg2net` prints; unset: no such module. */
inline constexpr const char* kNicSupportVar = "CVN_SIM_NIC_MODULE_SUPPORT";

/* Interfaces that are down, separated by blanks (all others are up). */
inline constexpr const char* kDownInterfacesVar = "CVN_SIM_DOWN_INTERFACES";
/* What `getenforce` prints (default "Disabled"). */
inline constexpr const char* kSelinuxVar = "CVN_SIM_SELINUX";
/* Set: `ethtool -h` lists no flash option. */
inline constexpr const char* kNoEthtoolFlashVar = "CVN_SIM_ETHTOOL_NO_FLASH";
/* Set: `ethtool -f` fails (exit status 255) with this error line. */
inline constexpr const char* kEthtoolFlashErrorVar = "CVN_SIM_ETHTOOL_FLASH_ERROR";

inline std::string Setting(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : fallback;
}

}  // namespace sim::host

#endif
