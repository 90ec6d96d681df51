/* The boot settings commands of the simulated boards: boot configuration
 * and profile descriptors over SLI_CONFIG (SLI-4), the expansion-ROM copy
 * over LOAD_EXP_ROM (SLI-2/3). */
#include <algorithm>
#include <tuple>

#include "adapter_state.h"
#include "boot_config_state.h"
#include "mailbox.h"
#include "mailbox_wire.h"

namespace sim::fc {
namespace {

/* Wire offsets of these commands. Response data count from the end of the
 * 16-byte response header; the embedded payload starts at image byte 24,
 * the non-embedded one right after the 256-byte image. */
namespace boot_wire {
inline constexpr std::uint8_t kGetBootConfig = 0x42, kSetBootConfig = 0x43;
inline constexpr std::uint8_t kGetProfile = 0xA4, kSetProfile = 0xA5;
inline constexpr std::size_t kBootState = 0;                       // data byte
inline constexpr std::size_t kSetCount = 4, kSetDescriptors = 8;   // data offsets of the write
inline constexpr std::size_t kReplyCount = 0, kReplyDescriptors = 4;  // data offsets of the read
inline constexpr std::uint32_t kBootReplyBytes = 4;
/* LOAD_EXP_ROM (0x9C): byte 5 progress, byte 6 step, word 2 continuation. */
inline constexpr std::uint8_t kLoadExpRom = 0x9C;
inline constexpr std::size_t kProgress = 5, kStep = 6;
inline constexpr unsigned kContinuationWord = 2;
inline constexpr std::uint8_t kStartErase = 8, kContinueErase = 9, kCopy = 10;
inline constexpr std::uint8_t kEraseStarted = 8, kEraseComplete = 9, kCopyDone = 11, kErasing = 0x20;
}  // namespace boot_wire

using namespace sli_config_common;

BootConfigState& State(MailboxCall& m) { return m.board.Area<BootConfigState>(); }

/* The payload of the command: embedded in the image, or after it. */
std::span<std::uint8_t> Payload(MailboxCall& m) {
  const bool embedded = (m.Word(sli_config::kFlagsWord) & sli_config::kEmbedded) != 0;
  return embedded ? m.image.subspan(kPayload) : m.data;
}

/* The response header over the request's; false when the test armed a
 * failure status for the opcode. */
bool Respond(MailboxCall& m, std::span<std::uint8_t> payload, std::uint32_t bytes, std::uint32_t actual) {
  const std::uint8_t opcode = payload[sli_config::kOpcode];
  std::uint8_t status = 0, additional = 0;
  auto& armed = m.board.Area<SliConfigState>().response_status;
  if (auto it = armed.find(opcode); it != armed.end()) std::tie(status, additional) = it->second;
  std::fill_n(payload.begin() + kStatus, kHeaderBytes - kStatus, 0);
  PutU8(payload, kStatus, status);
  PutU8(payload, kAdditionalStatus, additional);
  PutU32LE(payload, kResponseLength, status == 0 ? bytes : 0);
  PutU32LE(payload, kActualResponseLength, actual);
  return status == 0;
}

std::uint16_t GetBootConfig(MailboxCall& m) {
  auto payload = Payload(m);
  if (Respond(m, payload, boot_wire::kBootReplyBytes, boot_wire::kBootReplyBytes))
    PutU8(payload, kHeaderBytes + boot_wire::kBootState, State(m).boot_config);
  return kMbxSuccess;
}

std::uint16_t SetBootConfig(MailboxCall& m) {
  auto payload = Payload(m);
  const std::uint8_t state = payload[kHeaderBytes + boot_wire::kBootState];
  if (Respond(m, payload, 0, 0)) {
    State(m).boot_config = state;
    ++State(m).boot_config_writes;
  }
  return kMbxSuccess;
}

/* The descriptors that fit the payload follow the count of all. */
std::uint16_t GetProfile(MailboxCall& m) {
  auto payload = Payload(m);
  const auto& all = State(m).descriptors;
  const std::size_t room = payload.size() < kHeaderBytes + boot_wire::kReplyDescriptors
                               ? 0
                               : (payload.size() - kHeaderBytes - boot_wire::kReplyDescriptors) /
                                     kProfileDescriptorBytes;
  const std::size_t fit = std::min(room, all.size());
  const auto bytes = static_cast<std::uint32_t>(boot_wire::kReplyDescriptors + fit * kProfileDescriptorBytes);
  const auto actual = static_cast<std::uint32_t>(boot_wire::kReplyDescriptors + all.size() * kProfileDescriptorBytes);
  if (!Respond(m, payload, bytes, actual)) return kMbxSuccess;
  PutU32LE(payload, kHeaderBytes + boot_wire::kReplyCount,
           State(m).reported_count.value_or(static_cast<std::uint32_t>(all.size())));
  for (std::size_t i = 0; i < fit; ++i)
    PutBytes(payload, kHeaderBytes + boot_wire::kReplyDescriptors + i * kProfileDescriptorBytes, all[i]);
  return kMbxSuccess;
}

/* Each written descriptor replaces the stored one of its type. */
std::uint16_t SetProfile(MailboxCall& m) {
  auto payload = Payload(m);
  const std::uint32_t count = GetU32LE(payload, kHeaderBytes + boot_wire::kSetCount);
  // A count of more descriptors than the payload holds is refused before
  // anything is sized by it.
  const std::size_t first = kHeaderBytes + boot_wire::kSetDescriptors;
  const std::size_t room = payload.size() > first ? (payload.size() - first) / kProfileDescriptorBytes : 0;
  if (count > room) return kMbxCommandError;
  std::vector<ProfileDescriptor> written(count);
  for (std::uint32_t i = 0; i < count; ++i)
    std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(first + i * kProfileDescriptorBytes),
                kProfileDescriptorBytes, written[i].begin());
  if (!Respond(m, payload, 0, 0)) return kMbxSuccess;
  auto& stored = State(m).descriptors;
  for (const auto& d : written) {
    auto it = std::find_if(stored.begin(), stored.end(), [&](const ProfileDescriptor& s) { return s[0] == d[0]; });
    if (it == stored.end())
      stored.push_back(d);
    else
      *it = d;
  }
  ++State(m).profile_writes;
  return kMbxSuccess;
}

/* LOAD_EXP_ROM: start erase, continue it (the progress says "erasing" until
 * the last step), copy. The continuation word counts the steps. */
std::uint16_t LoadExpRom(MailboxCall& m) {
  using namespace boot_wire;
  BootConfigState& s = State(m);
  const std::uint8_t step = m.image[kStep];
  s.rom_steps.push_back(step);
  const std::uint32_t continuation = m.Word(kContinuationWord);
  std::uint8_t progress = 0;
  if (step == kStartErase)
    progress = s.rom_holds_copy ? kCopyDone : kEraseStarted;
  else if (step == kContinueErase)
    progress = continuation + 1 >= s.erase_steps ? kEraseComplete : kErasing;
  else if (step == kCopy)
    progress = kCopyDone;
  else
    return kMbxCommandError;
  if (progress == kCopyDone) s.rom_holds_copy = true;
  m.image[kProgress] = progress;
  m.SetWord(kContinuationWord, step == kStartErase ? 0 : continuation + 1);
  return kMbxSuccess;
}

const SliConfigRegistration kGetBoot(kCommonSubsystem, boot_wire::kGetBootConfig, GetBootConfig);
const SliConfigRegistration kSetBoot(kCommonSubsystem, boot_wire::kSetBootConfig, SetBootConfig);
const SliConfigRegistration kGetProfileConfig(kCommonSubsystem, boot_wire::kGetProfile, GetProfile);
const SliConfigRegistration kSetProfileConfig(kCommonSubsystem, boot_wire::kSetProfile, SetProfile);
const MailboxRegistration kLoadExpRomCommand(boot_wire::kLoadExpRom, LoadExpRom, SliClass::kSli3);

}  // namespace
}  // namespace sim::fc
