/*
 * A target of the driver replies: it defines the callbacks the simulated
 * driver answers from the input and its table of entry points; this part
 * enumerates the boards at start and runs one entry point per input
 * (driver_answers.h).
 */
#ifndef FUZZ_SUPPORT_DRIVER_TARGET_H
#define FUZZ_SUPPORT_DRIVER_TARGET_H

#include <cstdint>
#include <span>

#include "driver_answers.h"

namespace driver_target {

/* Defined by each target. */
extern const std::span<const std::uint64_t> kAnswered;
extern const std::span<const fuzz_support::EntryPoint> kEntryPoints;

}  // namespace driver_target

#endif
