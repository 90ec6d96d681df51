/*
 * Files of the simulators' state directory: what outlives a process on a
 * real host (flash, configuration regions) lives there, so that a second
 * process sees what the first wrote. The directory is CVN_SIM_STATE_DIR,
 * else /var/tmp/cvn-sim (inside the sandbox, a fresh one per test
 * process), the same as the converged simulator's (sim/cna/core/cna_sim.h).
 */
#ifndef SIM_FC_STATE_FILES_H
#define SIM_FC_STATE_FILES_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim::state {

inline constexpr const char* kDirEnv = "CVN_SIM_STATE_DIR";
inline constexpr const char* kDefaultDir = "/var/tmp/cvn-sim";

/* The state directory. */
std::string Dir();

/* Writes the file whole through a temporary file beside it and a rename,
 * creating its directories; false when it could not be written. */
bool WriteWhole(const std::string& path, std::span<const std::uint8_t> bytes);

/* The file's bytes, or nullopt when it does not exist or cannot be read. */
std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path);

}  // namespace sim::state

#endif
