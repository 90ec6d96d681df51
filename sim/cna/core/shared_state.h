/*
 * The part of a simulated converged adapter's state that management
 * changes store and that every process of one sandbox shares: the DCB
 * state (DCBX, LLDP, the DCBX mode) of its ports.
 *
 * It lives in the state directory, one file per adapter serial number
 * ("converged/<serial>.state", with "<serial>.lock" beside it), and every
 * mailbox command of the adapter runs as one SharedStateTurn: under an
 * exclusive lock on the lock file (flock, so a killed holder frees it),
 * the state another process stored since this one last looked is loaded
 * before the handler; when the handler changed the state, it is stored
 * with the next generation number before the lock is given back.
 *
 * What a test sets directly in the Adapter stands for its own process
 * until a command changes the state; a process that has already seen a
 * generation keeps its own state (after a Reset, say) until another
 * process stores a newer one. Where the state directory cannot be used,
 * the adapter's state stays this process's.
 */
#ifndef SIM_CNA_SHARED_STATE_H
#define SIM_CNA_SHARED_STATE_H

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cna_sim.h"

namespace sim::cna {

/* The shared part of `adapter`'s state as the state file holds it after
 * its header, and back; nullopt for bytes that are not a whole state. */
std::vector<std::uint8_t> EncodeSharedState(Adapter& adapter);
std::optional<DcbState> DecodeSharedState(std::span<const std::uint8_t> bytes);

/* The generation each adapter's state file had when this process last
 * loaded or stored it, by file. */
using SeenGenerations = std::map<std::string, std::uint64_t>;

class SharedStateTurn {
 public:
  SharedStateTurn(Adapter& adapter, SeenGenerations* seen);
  ~SharedStateTurn();
  SharedStateTurn(const SharedStateTurn&) = delete;
  SharedStateTurn& operator=(const SharedStateTurn&) = delete;

 private:
  Adapter& adapter_;
  SeenGenerations* seen_;
  std::string path_;
  int lock_fd_ = -1;
  std::uint64_t generation_ = 0; /* of the file as found */
  std::vector<std::uint8_t> before_;
};

}  // namespace sim::cna

#endif
