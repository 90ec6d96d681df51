/* The locate beacon of a Fibre Channel port: read and set. */
#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "diag/fc/beacon_layout.h"
#include "diag/fc/diag_log.h"
#include "diag/fc/fc_tests.h"
#include "diag/fc/mailbox_status.h"
#include "fc/features/feature_list.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/port_facts.h"
#include "fc/mailbox/sli_config_command.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "vrk/mailbox.h"

namespace {

namespace bl = diag::beacon;

// Reads or sets the locate beacon with one mailbox command in the form the board's SLI mode needs.
// The two Diag functions at the end lead into BeaconCall, which finds the port number, picks the
// SLI-3 or SLI-4 exchange, logs it and hands the BeaconAnswer on for the caller's state and
// status. Nothing here takes the port's lock; the engine's beacon methods hold it around these
// calls.
constexpr uint32_t kTries = 1;
constexpr uint32_t kWaitMs = 100;
constexpr int kUnknownPort = 0xFF;

enum BeaconState : uint8_t { kStateUnknown = 1, kStateOff = 2, kStateOn = 3 };

// A failed attribute query counts as not SLI-4, so such a board gets the plain mailbox.
bool IsSli4(uint32_t board) {
  uint32_t mode = 0;
  return CvnGetFCAttrInt32ByBoardNum(board, kAttrSliMode, &mode) == RM_STATUS_OK && mode > 3;
}

/* The port number, or -1 when it is unknown. */
int PortNumber(uint32_t board) {
  const int port = gMainFeatureList.GetPortNumber(board);
  return port < 0 || port == kUnknownPort ? -1 : port;
}

bl::BeaconAnswer ExchangeSli3(uint32_t board, bool set, uint8_t on) {
  fc::Sli3Mailbox mb;
  mb.Bytes()[0] |= bl::kOwnerBit;
  mb.SetCommand(bl::kCommand);
  if (set) {
    // Replaces bits 0..29 and keeps the top two: 0xC0000005 would become 0xC0000001.
    mb.Set<bl::kWord1>((mb.Get<bl::kWord1>() & ~bl::kSetWord1Mask) | bl::kSetWord1Value);
    mb.Set<bl::kState>(on);
  }
  const int call =
      VRK_IssueMboxWithRetry(static_cast<int>(board), mb.Record(), bl::kWords, bl::kReplyBytes, kTries, kWaitMs);
  return bl::ReadBeaconAnswer(call, mb.Bytes(), false);
}

bl::BeaconAnswer ExchangeSli4(uint32_t board, int port, bool set, uint8_t on) {
  fc::EmbeddedCommand cmd(set ? bl::kSetOpcode : bl::kGetOpcode, 0, bl::kRequestBytes, bl::kSubsystem);
  // Port 2 is sent as 0x42: the mask keeps the number out of the two type bits.
  cmd.SetParameter<bl::kPortByte>(static_cast<uint8_t>((port & bl::kPortMask) | bl::kPortTypeBits));
  if (set) cmd.SetParameter<bl::kOnByte>(on);
  cmd.Issue(board);
  return bl::ReadBeaconAnswer(static_cast<int>(cmd.Transport()), cmd.Image(), true);
}

}  // namespace

namespace diag::beacon {

BeaconAnswer ReadBeaconAnswer(int call, std::span<const uint8_t> image, bool sli4) {
  uint8_t bytes[fc::kSli3MailboxBytes] = {};
  if (!image.empty()) std::memcpy(bytes, image.data(), std::min(image.size(), sizeof bytes));
  const fc::MailboxView mb(bytes);
  BeaconAnswer a;
  a.call = call;
  if (!sli4) {
    // The mailbox status is consulted only after a failed call; with call 0 the command counts as
    // done.
    a.command = call != 0 ? mb.Status() : 0;
    a.state = mb.Get<kState>();
    return a;
  }
  namespace sl = fc::sli_config_layout;
  a.sliConfig = mb.Status();
  // Otherwise both fields stay 0, so a zero command alone does not prove success. BeaconStatus
  // therefore has to test call and sliConfig before it looks at the command.
  if (call == 0 && a.sliConfig == 0) {
    a.command = mb.Get<sl::kResponseStatus>();
    a.additional = mb.Get<sl::kAdditionalStatus>();
  }
  a.state = mb.Get<kResponseState>();
  return a;
}

uint8_t TranslateBeaconState(uint8_t adapter) {
  if (adapter == kAdapterOff) return kStateOff;
  if (adapter == kAdapterOn) return kStateOn;
  return kStateUnknown;
}

uint32_t BeaconStatus(const BeaconAnswer& a, bool sli4, bool set) {
  if (!sli4) return MapMailboxStatus(a.call, static_cast<uint16_t>(a.command), MailboxUse::kBeacon);
  if (a.call == kMboxCallOverheated) return RM_STATUS_ERROR_ADAPTER_STOPPED;
  if (a.call != 0) return RM_STATUS_ERROR;
  if (a.sliConfig != 0) return RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
  if (a.command == 0) return RM_STATUS_OK;
  if (!set) return RM_STATUS_ERROR;
  // For a set, command 1 with additional 0x67 is a success and command 3 a refused value; command
  // 1 with any other additional status is an error. A read has already failed above on any
  // non-zero command.
  if (a.command == kSetStatusFlagged && a.additional == kSetAdditionalDone) return RM_STATUS_OK;
  if (a.command == kSetStatusBadValue) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return RM_STATUS_ERROR;
}

}  // namespace diag::beacon

namespace {

/* One beacon call, read (set false) or set, logged under `name`. */
uint32_t BeaconCall(const char* name, uint32_t board, bool set, uint8_t on, uint8_t* state) {
  const int port = PortNumber(board);
  // Asked for in both modes, although only the SLI-4 request carries the number.
  if (port < 0) return RM_STATUS_ERROR;
  const bool sli4 = IsSli4(board);
  const bl::BeaconAnswer e = sli4 ? ExchangeSli4(board, port, set, on) : ExchangeSli3(board, set, on);
  DIAG_LOG("[%s] ReturnStat = 0x%x, SliConfigStatus = 0x%" PRIx32 ", BeaconCmdStatus = %" PRIu32 "\n", name, e.call,
           e.sliConfig, e.command);
  if (state != nullptr && e.command == 0) *state = bl::TranslateBeaconState(e.state);
  return bl::BeaconStatus(e, sli4, set);
}

}  // namespace

uint32_t Diag_GetBeaconState(uint32_t board, uint8_t* state) {
  DIAG_LOG("[Diag_GetBeaconState] Entered\n");
  uint8_t ignored = 0;
  // A null `state` is redirected to a local, so the preset below can always be written and stays
  // if the port number is unknown.
  if (state == nullptr) state = &ignored;
  *state = kStateUnknown;
  const uint32_t status = BeaconCall("Diag_GetBeaconState", board, false, 0, state);
  DIAG_LOG("[Diag_GetBeaconState] Exit\n");
  return status;
}

uint32_t Diag_SetBeaconState(uint32_t board, uint8_t state) {
  DIAG_LOG("[Diag_SetBeaconState] Entered\n");
  // Only state 3 turns the beacon on; 1 and 2 both send off.
  const uint8_t on = state == kStateOn ? bl::kAdapterOn : bl::kAdapterOff;
  const uint32_t status = BeaconCall("Diag_SetBeaconState", board, true, on, nullptr);
  DIAG_LOG("[Diag_SetBeaconState] Exit\n");
  return status;
}
