/*
 * Every fixed path of the frame and shared services, spelled once.
 */
#ifndef MGMT_BASE_PATHS_H
#define MGMT_BASE_PATHS_H

/* The install directory; the configuration files live in it. */
#define CVN_INSTALL_DIR "/etc/cim/corvane/"

namespace paths {

inline constexpr char kInstallDir[] = CVN_INSTALL_DIR;
/* Main configuration file (key-value lines). */
inline constexpr char kMainConfigFile[] = CVN_INSTALL_DIR "corvaneRMConfig";
/* Discovery file: the TCP port of the remote-management service. */
inline constexpr char kDiscoveryFile[] = CVN_INSTALL_DIR "corvaneDiscConfig";
/* Key file of secure management: the cipher keys and the anti-replay
 * digest's static key, one "name:hex" line each (root's, mode 0600). */
inline constexpr char kSecureKeysFile[] = CVN_INSTALL_DIR "corvaneRMKeys";
/* Download keys of signed Fibre Channel firmware, one line per key
 * (root's, writable by no one else). */
inline constexpr char kDownloadKeysFile[] = CVN_INSTALL_DIR "corvaneDownloadKeys";
/* Preferences file (dump retention). */
inline constexpr char kPreferencesFile[] = CVN_INSTALL_DIR "corvaneRMPref";

/* Defaults written to the main configuration file when a key is absent. */
inline constexpr char kDefaultRepositoryDir[] = "/tmp/RMRepository";
inline constexpr char kDefaultLogFile[] = "/tmp/rm.log";
inline constexpr char kDefaultIniFile[] = CVN_INSTALL_DIR "rm.conf";

/* Directory of the adapter lock files and the named lock files. */
inline constexpr char kLockDir[] = CVN_INSTALL_DIR "misc/";
/* Short-task and long-task lock files of a port (the eight bytes of its
 * port name in lower-case hexadecimal). */
inline constexpr char kShortTaskLockFile[] = CVN_INSTALL_DIR "misc/hba_sflock_%02x%02x%02x%02x%02x%02x%02x%02x.txt";
inline constexpr char kLongTaskLockFile[] = CVN_INSTALL_DIR "misc/hba_lflock_%02x%02x%02x%02x%02x%02x%02x%02x.txt";
/* Suffix of a named lock file. */
inline constexpr char kNamedLockSuffix[] = ".sem";

/* The root file system, examined for the read-only test. */
inline constexpr char kRootFileSystem[] = "/";

/* The Fibre Channel driver's directory in sysfs and the port-name files
 * looked at for each of its hosts (formats for snprintf). */
inline constexpr char kFcDriverSysDir[] = "/sys/bus/pci/drivers/brfc";
inline constexpr char kFcHostPortName[] = "%s/%s/%s/fc_host/%s/port_name";
inline constexpr char kFcHostColonPortName[] = "%s/%s/%s/fc_host:%s/port_name";
inline constexpr char kClassFcHostPortName[] = "/sys/class/fc_host/%s/port_name";
inline constexpr char kClassScsiHostPortName[] = "/sys/class/scsi_host/%s/port_name";

}  // namespace paths

#endif
