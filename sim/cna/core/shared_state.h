/*
 * The part of a simulated converged adapter's state that management
 * changes store and that every process of one sandbox shares: the DCB
 * state (DCBX, LLDP, the DCBX mode) of its ports, its link, pause and
 * network-boot settings, its channels and profiles (with the reset-needed
 * flag a profile change raises) and the iSCSI firmware state of each of
 * its functions (targets, sessions, discovery, the initiator's network,
 * its tables and counters).
 *
 * It lives in the state directory, one file per adapter serial number
 * ("converged/<serial>.state", with "<serial>.lock" beside it), and every
 * mailbox command of the adapter runs as one SharedStateTurn: under an
 * exclusive lock on the lock file (flock, so a killed holder frees it),
 * the state another process stored since this one last looked is loaded
 * before the handler; when the handler changed the state, it is stored
 * with the next generation number before the lock is given back. A turn
 * reads the file's 16-byte header to learn its generation and the whole
 * file only when that generation is new to the process; the lock file
 * stays open for the process's next turns.
 *
 * What a test sets directly in the Adapter stands for its own process
 * until a command changes the state; a process that has already seen a
 * generation keeps its own state until another process stores a newer
 * one. Reset and SetAdapters start afresh: what other processes stored
 * before them is taken as seen (AdoptStoredGenerations). Where the state
 * directory cannot be used, or the simulator was told not to share
 * (Simulator::SetStateSharing), the adapter's state stays this process's.
 */
#ifndef SIM_CNA_SHARED_STATE_H
#define SIM_CNA_SHARED_STATE_H

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "iscsi_state.h"

namespace sim::cna {

/* The shared part of one adapter's state. */
struct SharedState {
  DcbState dcb;
  LinkState link;
  FlowBootState flow_boot;
  ProfileState profiles;
  std::uint8_t reset_needed = 0;
  /* The iSCSI firmware state of each function that has one, by PCI name. */
  std::map<std::string, IscsiFunction> iscsi;
};

/* The shared part of `adapter`'s state, and `state` put in its place: a
 * function of the adapter takes the iSCSI state of its PCI name (in place,
 * so that the copies of the function see it), a function the state has
 * none for starts from none; states of other names are dropped. */
SharedState CaptureSharedState(Adapter& adapter);
void ApplySharedState(SharedState state, Adapter& adapter);

/* The state as the state file holds it after its header: every field of
 * the records, little-endian and fixed-width; a string or list is a u32
 * count and its elements, an optional a presence byte (0 or 1) and its
 * value, a map its entries in key order. The Adapter form writes the bytes
 * of its captured state without copying it. DecodeSharedState takes only
 * bytes that are exactly one state as EncodeSharedState writes it, and
 * gives nullopt for any other (torn, padded, out of order, out of range). */
std::vector<std::uint8_t> EncodeSharedState(const SharedState& state);
std::vector<std::uint8_t> EncodeSharedState(Adapter& adapter);
std::optional<SharedState> DecodeSharedState(std::span<const std::uint8_t> bytes);

/* What this process knows of one state file: the generation it last
 * loaded, stored or adopted, and its lock file's descriptor (opened by
 * `opened_by`, so that a forked child opens its own). */
struct SharedFile {
  std::optional<std::uint64_t> seen;
  int lock_fd = -1;
  pid_t opened_by = 0;
  int depth = 0; /* turns running on it */
};

/* Every state file of the process's simulator, by path (without the
 * extension). The simulator's lock guards it. */
struct SharedFiles {
  SharedFiles() = default;
  ~SharedFiles();
  SharedFiles(const SharedFiles&) = delete;
  SharedFiles& operator=(const SharedFiles&) = delete;

  std::map<std::string, SharedFile> by_path;
  /* The size of the last state encoded, to size the next. */
  std::size_t last_size = 0;
};

/* Takes the generation every state file of the state directory holds now
 * as seen by this process. */
void AdoptStoredGenerations(SharedFiles& files);

class SharedStateTurn {
 public:
  SharedStateTurn(Adapter& adapter, SharedFiles& files);
  ~SharedStateTurn();
  SharedStateTurn(const SharedStateTurn&) = delete;
  SharedStateTurn& operator=(const SharedStateTurn&) = delete;

 private:
  Adapter& adapter_;
  SharedFiles& files_;
  std::string path_;
  SharedFile* file_ = nullptr; /* set while this turn holds the lock */
  std::uint64_t found_ = 0;    /* the generation of the file as found, 0 none */
  std::vector<std::uint8_t> before_;
};

}  // namespace sim::cna

#endif
