/* The iSCSI initiator firmware's boot-target flag (iscsi_state.h): set
 * boot target (6, 53) takes the 528-byte SET_BOOT_TARGET_IN (session_handle
 * at 0, session_flags at 4) and gives the named session bit 8 (boot
 * session) of the request's flags; the session's other flags stay. An
 * unknown handle answers "invalid session". */
#include <algorithm>
#include <cstdint>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kOpcodeSetBootTarget = 53;
constexpr std::size_t kRequestSize = 528;
constexpr std::size_t kHandleAt = 0;
constexpr std::size_t kFlagsAt = 4;
constexpr std::uint32_t kBootSession = 0x100;

void SetBootTarget(Command& cmd) {
  auto request = cmd.Payload();
  if (request.size() < kRequestSize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  const std::uint32_t handle = fc::GetU32LE(request, kHandleAt);
  auto& sessions = IscsiOf(*cmd.function).sessions;
  const auto s = std::find_if(sessions.begin(), sessions.end(), [&](const IscsiSession& x) { return x.handle == handle; });
  if (s == sessions.end()) return cmd.Fail(MB_STATUS_INVALID_SESSION, MB_ADDL_NONE);
  s->flags = (s->flags & ~kBootSession) | (fc::GetU32LE(request, kFlagsAt) & kBootSession);
}

const CommandRegistration kSetBootTarget(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeSetBootTarget, 0, SetBootTarget);

}  // namespace
}  // namespace sim::cna
