#include "fc/mailbox/sli_config_fcoe.h"

#include <algorithm>
#include <cstring>

#include "fc/mailbox/sli_config_command.h"
#include "mavrik/status.h"

namespace {

namespace layout = fc::sli_config_layout;
namespace fcoe = layout::fcoe;
using fc::EmbeddedCommand;

/* The caller's flags and what each sends: when `flag` is set, the state
 * bits `set` are set, `cleared` are cleared, and the caller's bits `copied`
 * pass as they are. Flag 0x2 is not sent. */
struct FlagRule {
  uint32_t flag;
  uint8_t set;
  uint8_t cleared;
  uint8_t copied;
};
constexpr FlagRule kLinkDiagFlagRules[] = {
    {0x4, 0x04, 0x00, 0x01},
    {0x8, 0x08, 0x02, 0x00},
};

/* The command's trace: entry, the outcome and, unless `exitOnlyOnSuccess`
 * and it failed, its exit. */
class FcoeTrace {
 public:
  FcoeTrace(const char* function, const char* command) : function_(function), command_(command) {
    LOG_FIRMWARE_DIAG("[%s] Entered\n", function_);
  }
  void Outcome(const EmbeddedCommand& c) const {
    if (c.Transport() == fc::kTransportOk)
      LOG_FIRMWARE_DIAG("[%s] Success\n", function_);
    else
      LOG_FIRMWARE_DIAG("[%s] Error issuing %s: vrkStatus=%04x, rspStatus=%04x, rspAdditionalStatus=%04x\n", function_,
                        command_, c.Transport(), c.ResponseStatus(), static_cast<unsigned>(c.AdditionalStatus()));
  }
  void Exit() const { LOG_FIRMWARE_DIAG("[%s] Exit\n", function_); }

 private:
  const char* function_;
  const char* command_;
};

/* A command of the FCoE subsystem whose link byte stands at `link`. */
template <fc::Field Link>
uint32_t IssueFcoe(EmbeddedCommand& command, uint32_t board, const FcoeTrace& trace) {
  command.SetParameter<Link>(FcoeLinkByte(SLI_CFG_GetPortNumber(board)));
  command.Issue(board);
  trace.Outcome(command);
  return command.Mapped();
}

}  // namespace

uint8_t FcoeLinkDiagStateBits(uint32_t flags) {
  uint8_t bits = 0;
  for (const FlagRule& rule : kLinkDiagFlagRules) {
    if ((flags & rule.flag) == 0) continue;
    bits = static_cast<uint8_t>(((bits | rule.set | (flags & rule.copied)) & ~rule.cleared));
  }
  return bits;
}

uint8_t FcoeLinkByte(int32_t portNumber) {
  return static_cast<uint8_t>((static_cast<uint32_t>(portNumber) & fcoe::kLinkNumberMask) |
                              (fcoe::kLinkTypeFibreChannel << fcoe::kLinkTypeShift));
}

uint32_t SC_Perform_FcoeSetLinkDiagState(uint32_t board, uint32_t flags) {
  namespace cmd = fcoe::link_diag;
  const FcoeTrace trace("SC_Perform_FcoeSetLinkDiagState", "FCOE_SET_LINK_DIAG_STATE");
  EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes, fcoe::kSubsystem, cmd::kPayloadBytes);
  command.SetParameter<cmd::kState>(FcoeLinkDiagStateBits(flags));
  const uint32_t status = IssueFcoe<cmd::kLink>(command, board, trace);
  trace.Exit();
  return status;
}

uint32_t SC_Perform_FcoeSetDPortMode(uint32_t board, uint32_t, uint32_t stop) {
  namespace cmd = fcoe::dport_mode;
  const FcoeTrace trace("SC_Perform_FcoeSetDPortMode", "FCOE_SET_DPORT_MODE");
  EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes, fcoe::kSubsystem, cmd::kPayloadBytes);
  command.SetParameter<cmd::kControl>(
      static_cast<uint8_t>((cmd::kCode << cmd::kCodeShift) | (stop != 0 ? cmd::kStop : 0)));
  const uint32_t status = IssueFcoe<cmd::kLink>(command, board, trace);
  trace.Exit();
  return status;
}

uint32_t SC_Perform_FcoeGetDPortResults(uint32_t board, uint8_t* results) {
  namespace cmd = fcoe::dport_results;
  if (results == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const FcoeTrace trace("SC_Perform_FcoeGetDPortResults", "FCOE_GET_DPORT_RESULTS");
  EmbeddedCommand command(cmd::kOpcode, 0, cmd::kRequestBytes, fcoe::kSubsystem);
  const uint32_t status = IssueFcoe<cmd::kLink>(command, board, trace);
  if (status != RM_STATUS_OK) return status;
  /* The adapter's fields, byte 48 onwards; the engine's words before them
   * stay. Written byte-wise: the caller's record need not be aligned. */
  _RM_DIAG_RESULTS_DPORT adapter;
  std::memcpy(&adapter, results, sizeof adapter);
  adapter.OverallTestResult = command.Data<cmd::kOverallTestResult>();
  adapter.NumPhases = command.Data<cmd::kNumPhases>();
  adapter.RoundTripLatency = command.Data<cmd::kRoundTripLatency>();
  adapter.LinkDistance = command.Data<cmd::kLinkDistance>();
  adapter.FrameSize = command.Data<cmd::kFrameSize>();
  adapter.BuffersRequired = command.Data<cmd::kBuffersRequired>();
  /* As many phases as reported, but no more than the mailbox held. */
  const std::size_t phases = std::min<std::size_t>(adapter.NumPhases, cmd::kMaxPhases);
  const std::span<const uint8_t> records = command.DataFrom(cmd::kPhases, phases * cmd::kPhaseBytes);
  static_assert(sizeof(DPortPhase) == cmd::kPhaseBytes);
  std::memcpy(adapter.phases, records.data(), records.size());
  std::memcpy(results, &adapter, sizeof adapter);
  trace.Exit();
  return RM_STATUS_OK;
}
