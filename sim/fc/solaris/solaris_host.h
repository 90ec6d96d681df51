/*
 * What a Solaris host's driver interface reports of a board, for the
 * library's Solaris driver files: the driver-information record's driver
 * type byte and driver name (the record libvrk fills on this host always
 * carries its own fixed type byte), and a parameter table shaped for the
 * files' lines. Tests register SolarisDriverInfo as the library's reader.
 */
#ifndef SIM_FC_SOLARIS_HOST_H
#define SIM_FC_SOLARIS_HOST_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adapter_state.h"

namespace sim::fc {

/* Per board (board.Area<SolarisDriverState>()). */
struct SolarisDriverState {
  std::uint8_t type = 21;     /* 20 and 22 name the two newer drivers */
  std::string name = "brfc";  /* at most 16 characters are reported */
  bool fails = false;         /* the record cannot be read */
};

/* The record's layout as the Solaris driver interface fills it (148
 * bytes): the caller's version at 0, the driver type at 1, the driver
 * name at 24 (16 bytes, zero-padded). */
namespace solaris_record {
inline constexpr std::size_t kVersion = 0;
inline constexpr std::size_t kType = 1;
inline constexpr std::size_t kName = 24;
inline constexpr std::size_t kNameBytes = 16;
inline constexpr std::size_t kBytes = 148;
static_assert(kName + kNameBytes <= kBytes);
}  // namespace solaris_record

/* Fills the type byte and the name of the record (kBytes at `record`) of
 * the board of driver instance `instance`; the other bytes are left as
 * they are. 0; 2 (nothing written) for a missing board or one whose
 * record fails. */
int SolarisDriverInfo(std::uint32_t instance, void* record);

/* A table for the Solaris files: "log" (class 1, default 0), whose name
 * is part of "max-log" and "xlog" (the latter also in the table),
 * "fixed-knob" (class 0: not changed while the driver runs), "hex-knob"
 * (class 2), "adapter-knob" (adapter scope only), "hidden-knob" (not
 * visible) and "both-knob" (both scopes, class 3). */
std::vector<CfgParam> SolarisCfgParams();

}  // namespace sim::fc

#endif
