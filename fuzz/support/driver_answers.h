/*
 * The simulated Fibre Channel driver answering from the fuzzer's bytes.
 *
 * A DriverAnswers object, made at the start of an input, puts the driver back
 * to its default boards and wraps the handlers of the callbacks a target
 * names, so that each invocation of one of them reads its answer from the
 * input. An answer is read in this order (an input that has run out reads
 * zeros, and the simulator then answers as it always does):
 *
 *   flags            u8, the bits below
 *   (reply)          the simulator's own answer, unless kSkipSimulator: the
 *                    reply is then the buffers as the library staged them
 *   kSetWords        u16 mask; for each bit n set (1..11), header word n: u32
 *   kDriverStatus    header word 11: 0xBAD0000 plus a u8, or with kAnyStatus
 *                    any u32
 *   kPatch           u8 count (at most 8) of patches: parameter (1..3), u32
 *                    offset within it, up to 1 KiB of bytes written there
 *   kFailInvocation  the invocation itself fails with a nonzero int
 *
 * The replies thus run from the simulator's well-formed ones to any bytes at
 * all, with counts and lengths in the header words that need not agree with
 * the records.
 */
#ifndef FUZZ_SUPPORT_DRIVER_ANSWERS_H
#define FUZZ_SUPPORT_DRIVER_ANSWERS_H

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fuzz_support {

class DriverAnswers {
 public:
  /* The default boards as the driver starts (set up once per process),
   * no journal, then `callbacks` answer from `data`, which must outlive
   * this object. */
  DriverAnswers(FuzzedDataProvider& data, std::span<const std::uint64_t> callbacks);
  /* No handler reads `data` any more; the next input puts the boards back. */
  ~DriverAnswers();
  DriverAnswers(const DriverAnswers&) = delete;
  DriverAnswers& operator=(const DriverAnswers&) = delete;

  /* A board index for a call: one of the enumerated boards, or one just
   * outside them (their count, or -1). */
  int PickBoard();

 private:
  FuzzedDataProvider& data_;
};

/* One entry point under test: it reads its own arguments from the input
 * and calls the library on `board`. */
using EntryPoint = void (*)(FuzzedDataProvider& input, int board);

/* One input of a target: `callbacks` answer from it (DriverAnswers), then
 * it picks a board and one of `entry_points`, which runs. */
void RunEntryPoint(const std::uint8_t* data, std::size_t size, std::span<const std::uint64_t> callbacks,
                   std::span<const EntryPoint> entry_points);

/* Stops the run when a call that succeeded reports more entries or bytes
 * than the caller's buffer holds: a caller would read past it. */
void CheckWithin(bool succeeded, std::uint64_t reported, std::uint64_t capacity, const char* what);

/* A port or node name record (HBA_WWN, HBA_NAME) from the input. */
template <class Name>
Name InputName(FuzzedDataProvider& input) {
  Name name{};
  const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(sizeof name.wwn);
  std::copy(bytes.begin(), bytes.end(), name.wwn);
  return name;
}

/* Storage for a caller's record that ends in a one-entry array sized for
 * `count` entries of `entry` bytes after a head of `head` bytes: exactly as
 * large as that, and never smaller than the record (`record` bytes). */
std::vector<std::uint8_t> Room(std::size_t record, std::size_t head, std::size_t entry, std::size_t count);

/* Registers libvrk with the simulated driver and enumerates its default
 * boards (VRK_InitDiagEnv); the number of boards. Once, from
 * LLVMFuzzerInitialize, after EnterSandbox(). */
int EnumerateBoards();

}  // namespace fuzz_support

#endif
