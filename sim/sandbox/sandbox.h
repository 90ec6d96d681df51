/*
 * A private root for everything that runs against the simulated platform.
 *
 * The libraries use fixed system paths (/etc/cim/corvane/..., /tmp/rm.log,
 * /scratch/..., /vmfs/..., /etc/hba.conf, /usr/local/lib/...) and expect the
 * superuser. Enter() gives the calling process a mount namespace (and a user
 * namespace when it is not root, so that it is uid 0 inside) whose root is a
 * fresh tmpfs: the host's /usr, /bin, /lib*, /proc and /dev are bound in,
 * /etc is a throw-away overlay of the host's, /tmp, /sys, /scratch, /vmfs and
 * /usr/local are empty and writable. Nothing written inside reaches the host,
 * and the host's root is never written to, not even briefly.
 *
 * Enter() must be called while the process is still single-threaded.
 */
#ifndef SIM_SANDBOX_SANDBOX_H
#define SIM_SANDBOX_SANDBOX_H

#include <string>
#include <vector>

namespace sim::sandbox {

struct Options {
  /* Host directories bound at the same path inside (the source and build
   * trees, so that programs and libraries keep their paths). */
  std::vector<std::string> keep_paths;
  /* Empty directory on the host on which the new root's tmpfs is mounted
   * (inside the namespace only). Must not be an ancestor of keep_paths. */
  std::string mount_point;
  /* Library named in the sandbox's own /etc/hba.conf; empty for none. */
  std::string hba_vendor_library;
};

/* Options for this build tree: the source and build trees kept, the mount
 * point inside the build tree, the simulated HBA API vendor library. */
Options DefaultOptions();

/* Enters the sandbox. Returns an empty string on success, otherwise why the
 * sandbox could not be made (namespaces unavailable, say); the process is
 * then unchanged or, after a partial set-up, must not go on. */
std::string Enter(const Options& options);

/* True once Enter() succeeded in this process. */
bool Inside();

/* Writes `content` to `path` inside the sandbox, creating parent
 * directories; for fixtures (sysfs trees, host files). */
void WriteFile(const std::string& path, const std::string& content);

}  // namespace sim::sandbox

#endif
