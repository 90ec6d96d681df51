/*
 * A private root for everything that runs against the simulated platform.
 *
 * The libraries use fixed system paths (/etc/cim/corvane/..., /tmp/rm.log,
 * /scratch/..., /vmfs/..., /etc/hba.conf, /usr/local/lib/...) and expect the
 * superuser. Enter() gives the calling process a mount namespace (and a user
 * namespace when it is not root, so that it is uid 0 inside) whose root is a
 * fresh tmpfs: the host's /usr, /bin, /lib*, /proc and /dev are bound in,
 * /etc is a throw-away overlay of the host's, /tmp, /sys, /scratch, /vmfs,
 * /usr/local and (over the host's) /lib/firmware are empty and writable. The kept trees (the source and build
 * trees) are bound last, at their own paths, so that they stay visible
 * wherever they lie, below /tmp or /etc too. Nothing written inside reaches
 * the host outside the kept trees, and the host's root is never written to,
 * not even briefly: directories are made only on the sandbox's own file
 * systems. The process also gets a network namespace of its own with only
 * a loopback device (up), so that no socket and no host tool it starts can
 * reach the host's network.
 *
 * Enter() must be called while the process is still single-threaded.
 * Called again inside, it makes a new sandbox within the current one.
 */
#ifndef SIM_SANDBOX_SANDBOX_H
#define SIM_SANDBOX_SANDBOX_H

#include <string>
#include <utility>
#include <vector>

namespace sim::sandbox {

struct Options {
  /* Host directories bound at the same path inside (the source and build
   * trees, so that programs and libraries keep their paths). Each must be a
   * directory, and neither one of the paths the sandbox replaces (/tmp,
   * /usr/local, /sys, /etc) nor above one; it may lie below them. */
  std::vector<std::string> keep_paths;
  /* Empty directory on the host on which the new root's tmpfs is mounted
   * (inside the namespace only). Must not be an ancestor of keep_paths. */
  std::string mount_point;
  /* Library named in the sandbox's own /etc/hba.conf; empty for none. */
  std::string hba_vendor_library;
  /* Host commands the libraries start by a fixed path below the host's
   * trees (such as /usr/sbin/...), each with the stand-in program that
   * answers for it. The sandbox lays a throw-away overlay on the deepest
   * existing directory of the path and copies the stand-in there; where the
   * kernel refuses the overlay, the command is simply missing. */
  std::vector<std::pair<std::string, std::string>> host_commands;
};

/* Options for this build tree: the source and build trees kept, the mount
 * point inside the build tree, the simulated HBA API vendor library. */
Options DefaultOptions();

/* What Enter() did. */
struct Result {
  /* Empty once inside; otherwise why the sandbox could not be made. */
  std::string error;
  /* Set when the host gives the process no namespaces to make it in: the
   * process is unchanged or holds only empty namespaces, and a test may be
   * skipped. Clear for every other error (a kept path that cannot be made
   * visible names the path): the sandbox is not what was asked, and the
   * process must not go on. */
  bool unavailable = false;

  bool ok() const { return error.empty(); }
};

/* Enters the sandbox. */
Result Enter(const Options& options);

/* True once Enter() succeeded in this process. */
bool Inside();

/* Writes `content` to `path` inside the sandbox, creating parent
 * directories; for fixtures (sysfs trees, host files). An existing file is
 * rewritten in place; one that cannot be opened for writing (a file of the
 * host's /etc in a user namespace) is replaced by a new one. */
void WriteFile(const std::string& path, const std::string& content);

/* Lays down the preference file an installed host keeps in its install
 * directory (/etc/cim/corvane/rm.conf: no debug or log modes), for the
 * programs that run as on such a host (the demonstration, the benchmarks).
 * The tests leave it out, so that each states the preferences it needs. */
void PutInstalledPreferenceFile();

}  // namespace sim::sandbox

#endif
