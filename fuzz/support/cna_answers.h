/*
 * The simulated converged drivers answering from the fuzzer's bytes.
 *
 * A CnaAnswers object, made at the start of an input, puts the simulator
 * back to its default adapters (journal off) and rewrites the answers to the
 * requests a target names (callback ids or ioctl requests, each on its
 * route), so that each answer reads its changes from the input. The
 * simulator answers first; then, in this order (an input that has run out
 * reads zeros and changes nothing):
 *
 *   flags           u8, the bits below
 *   kZero           the reply (parameter 2 or the ioctl argument) zeroed
 *   kDriverStatus   callbacks: the driver status (header offset 24), a u32
 *   kHead           the reply's first 16 bytes (a mailbox reply's header)
 *                   from the input
 *   kPatch          u8 count (at most 8) of patches: u32 offset within the
 *                   reply, up to 1 KiB of bytes written there; with
 *                   kFromEnd the offsets count back from the reply's end,
 *                   where the enumerations keep their counts
 *   kFail           the invocation fails with a nonzero int, or the ioctl
 *                   with -1 and an errno from the input
 *
 * The replies thus run from the simulator's well-formed ones to any bytes,
 * with counts and lengths that need not agree with the entries.
 */
#ifndef FUZZ_SUPPORT_CNA_ANSWERS_H
#define FUZZ_SUPPORT_CNA_ANSWERS_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <span>
#include <vector>

#include "cna_sim.h"

namespace fuzz_support {

/* One request whose answers come from the input. */
struct CnaRequest {
  sim::cna::Route route;
  std::uint64_t request;
};

class CnaAnswers {
 public:
  /* Default adapters, no journal, and the answers to `requests` from
   * `data`, which must outlive this object. */
  CnaAnswers(FuzzedDataProvider& data, std::span<const CnaRequest> requests);
  /* The simulator back to its default: no rewrite keeps `data`. */
  ~CnaAnswers();
  CnaAnswers(const CnaAnswers&) = delete;
  CnaAnswers& operator=(const CnaAnswers&) = delete;
};

/* Puts the simulator behind the back end's device seam. Once, from
 * LLVMFuzzerInitialize, after EnterSandbox(). */
void UseConvergedSimulator();

/* Once, from LLVMFuzzerInitialize: the sandbox, the simulator behind the
 * device seam at its default adapters, and the back end started over it.
 * False when the back end did not start. */
bool StartBackEnd();

/* The simulator back to its default adapters, without a journal and
 * with their state kept in this process (a fuzz target shares it with no
 * other process). */
void ResetSimulator();

/* Takes a length of at most `most` and that many bytes from `data` as the
 * bytes this input's firmware answers with, and gives them back. They
 * live until the next call, past the next ResetSimulator(), so handlers
 * that keep a reference to them outlive the input safely; their room is
 * taken at the first call, so that later inputs leave nothing allocated
 * behind them. */
const std::vector<std::uint8_t>& TakeReply(FuzzedDataProvider& data, std::size_t most);

/* Every answer to the common mailbox command (`opcode`, `version`) is
 * `reply` (cut at the payload, zero beyond it); `reply` must outlive the
 * handler, which the next ResetSimulator() drops. */
void AnswerMailbox(std::uint8_t opcode, std::uint8_t version, const std::vector<std::uint8_t>& reply);
/* The same for a command of mailbox subsystem `subsystem`. */
void AnswerMailboxOf(std::uint8_t subsystem, std::uint8_t opcode, std::uint8_t version,
                     const std::vector<std::uint8_t>& reply);

/* vori_glob as at load: zero, every descriptor slot -1. */
void ClearFunctionTables();

}  // namespace fuzz_support

#endif
