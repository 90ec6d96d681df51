/* The locate beacon of a Fibre Channel port: read and set. */
#include <cinttypes>

#include "diag/beacon_layout.h"
#include "diag/diag_log.h"
#include "diag/fc_tests.h"
#include "diag/mailbox_status.h"
#include "fc/features/feature_list.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/port_facts.h"
#include "fc/mailbox/sli_config_command.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "vrk/mailbox.h"

namespace {

namespace bl = diag::beacon;

constexpr uint32_t kTries = 1;
constexpr uint32_t kWaitMs = 100;
constexpr int kUnknownPort = 0xFF;

enum BeaconState : uint8_t { kStateUnknown = 1, kStateOff = 2, kStateOn = 3 };

uint8_t TranslateState(uint8_t adapter) {
  if (adapter == bl::kAdapterOff) return kStateOff;
  if (adapter == bl::kAdapterOn) return kStateOn;
  return kStateUnknown;
}

bool IsSli4(uint32_t board) {
  uint32_t mode = 0;
  return CvnGetFCAttrInt32ByBoardNum(board, kAttrSliMode, &mode) == RM_STATUS_OK && mode > 3;
}

/* The port number, or -1 when it is unknown. */
int PortNumber(uint32_t board) {
  const int port = gMainFeatureList.GetPortNumber(board);
  return port < 0 || port == kUnknownPort ? -1 : port;
}

/* What one beacon exchange gave. */
struct Exchange {
  int call = 0;
  uint32_t sliConfig = 0;  /* SLI-4: the mailbox's own status */
  uint32_t command = 0;    /* the beacon command's status */
  uint32_t additional = 0;
  bool haveState = false;
  uint8_t state = 0;
};

Exchange ExchangeSli3(uint32_t board, bool set, uint8_t on) {
  fc::Sli3Mailbox mb;
  mb.Bytes()[0] |= bl::kOwnerBit;
  mb.SetCommand(bl::kCommand);
  if (set) {
    mb.Set<bl::kWord1>((mb.Get<bl::kWord1>() & ~bl::kSetWord1Mask) | bl::kSetWord1Value);
    mb.Set<bl::kState>(on);
  }
  Exchange e;
  e.call = VRK_IssueMboxWithRetry(static_cast<int>(board), mb.Record(), bl::kWords, bl::kReplyBytes, kTries, kWaitMs);
  e.command = e.call != 0 ? mb.Status() : 0;
  e.haveState = e.command == 0;
  e.state = mb.Get<bl::kState>();
  return e;
}

Exchange ExchangeSli4(uint32_t board, int port, bool set, uint8_t on) {
  fc::EmbeddedCommand cmd(set ? bl::kSetOpcode : bl::kGetOpcode, 0, bl::kRequestBytes, bl::kSubsystem);
  cmd.SetParameter<bl::kPortByte>(static_cast<uint8_t>((port & bl::kPortMask) | bl::kPortTypeBits));
  if (set) cmd.SetParameter<bl::kOnByte>(on);
  cmd.Issue(board);
  Exchange e;
  e.call = static_cast<int>(cmd.Transport());
  e.sliConfig = cmd.MailboxStatus();
  if (e.call == 0 && e.sliConfig == 0) {
    e.command = cmd.ResponseStatus();
    e.additional = static_cast<uint8_t>(cmd.AdditionalStatus());
  }
  e.haveState = e.command == 0;
  e.state = cmd.Data<bl::kResponseState>();
  return e;
}

uint32_t Sli4Status(const Exchange& e, bool set) {
  if (e.call == kMboxCallOverheated) return RM_STATUS_ERROR_ADAPTER_STOPPED;
  if (e.call != 0) return RM_STATUS_ERROR;
  if (e.sliConfig != 0) return RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
  if (e.command == 0) return RM_STATUS_OK;
  if (!set) return RM_STATUS_ERROR;
  if (e.command == bl::kSetStatusFlagged && e.additional == bl::kSetAdditionalDone) return RM_STATUS_OK;
  if (e.command == bl::kSetStatusBadValue) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return RM_STATUS_ERROR;
}

/* One beacon call, read (set false) or set, logged under `name`. */
uint32_t BeaconCall(const char* name, uint32_t board, bool set, uint8_t on, uint8_t* state) {
  const int port = PortNumber(board);
  if (port < 0) return RM_STATUS_ERROR;
  const bool sli4 = IsSli4(board);
  const Exchange e = sli4 ? ExchangeSli4(board, port, set, on) : ExchangeSli3(board, set, on);
  DIAG_LOG("[%s] ReturnStat = 0x%x, SliConfigStatus = 0x%" PRIx32 ", BeaconCmdStatus = %" PRIu32 "\n", name, e.call,
           e.sliConfig, e.command);
  if (state != nullptr && e.haveState) *state = TranslateState(e.state);
  if (sli4) return Sli4Status(e, set);
  return MapMailboxStatus(e.call, static_cast<uint16_t>(e.command), MailboxUse::kBeacon);
}

}  // namespace

uint32_t Diag_GetBeaconState(uint32_t board, uint8_t* state) {
  DIAG_LOG("[Diag_GetBeaconState] Entered\n");
  uint8_t ignored = 0;
  if (state == nullptr) state = &ignored;
  *state = kStateUnknown;
  const uint32_t status = BeaconCall("Diag_GetBeaconState", board, false, 0, state);
  DIAG_LOG("[Diag_GetBeaconState] Exit\n");
  return status;
}

uint32_t Diag_SetBeaconState(uint32_t board, uint8_t state) {
  DIAG_LOG("[Diag_SetBeaconState] Entered\n");
  const uint8_t on = state == kStateOn ? bl::kAdapterOn : bl::kAdapterOff;
  const uint32_t status = BeaconCall("Diag_SetBeaconState", board, true, on, nullptr);
  DIAG_LOG("[Diag_SetBeaconState] Exit\n");
  return status;
}
