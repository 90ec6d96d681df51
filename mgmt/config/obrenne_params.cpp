/* The parameter record of the bridge ASIC's port: its sources as data, the
 * read, the setters and the transfer form. */
#include "config/obrenne_params.h"

#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <cstring>
#include <iterator>

#include "base/log.h"
#include "base/options.h"
#include "config/cee_fcoe_settings.h"
#include "config/obrenne_commands.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "mavrik/host.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

/* One word of the record and where it comes from: a byte offset in the
 * init or configuration reply, and whether the reply holds it per channel
 * (two words, channel 0 first). */
struct ParamSource {
  size_t word;
  size_t from;
  bool perChannel;
};

#define FROM_INIT(field, source) {offsetof(ObrenneParams, field), offsetof(ObrenneInitInfo, source), false}
const ParamSource kFromInit[] = {
    FROM_INIT(FwVersion, FwVersion),
    FROM_INIT(ResetStatus, ResetStatus),
    FROM_INIT(MaintStatus, MaintStatus),
    FROM_INIT(FwType, FwType),
};
#undef FROM_INIT

#define FROM_CONFIG(field, source, perChannel) \
  {offsetof(ObrenneParams, field), offsetof(ObrenneConfig, source), perChannel}
const ParamSource kFromConfig[] = {
    FROM_CONFIG(DcxPresent, DcxPresent, true),
    FROM_CONFIG(LogConfigSize, LogConfigSize, false),
    FROM_CONFIG(PanicLogSize, PanicLogSize, false),
    FROM_CONFIG(FcoeFormatSupported, FcoeFormatSupported, false),
    FROM_CONFIG(DefaultPauseType, DefaultPauseType, true),
    FROM_CONFIG(DefaultPriority, DefaultPriority, true),
    FROM_CONFIG(DefaultFcoeCos, DefaultFcoeCos, true),
    FROM_CONFIG(DefaultUifPortType, DefaultUifPortType, true),
    FROM_CONFIG(FcoeFormat, FcoeFormat, false),
    FROM_CONFIG(PauseType, PauseType, true),
    FROM_CONFIG(Priority, Priority, true),
    FROM_CONFIG(FcoeCos, FcoeCos, true),
    FROM_CONFIG(UifPortType, UifPortType, true),
    FROM_CONFIG(FcoeFormatCurrent, FcoeFormatCurrent, false),
};
#undef FROM_CONFIG
static_assert(std::size(kFromInit) + std::size(kFromConfig) == OBRENNE_PARAMS_WORDS);

template <size_t N>
void Fill(ObrenneParams* params, const ParamSource (&sources)[N], const void* reply, uint32_t channel) {
  for (const ParamSource& s : sources) {
    const size_t from = s.from + (s.perChannel ? 4 * channel : 0);
    std::memcpy(reinterpret_cast<uint8_t*>(params) + s.word, static_cast<const uint8_t*>(reply) + from, 4);
  }
}

bool Tracing() { return (Options.LOG_MODE & kLogObrenneCommands) != 0; }

/* The board's channel (0 or 1), traced. */
uint32_t TracedChannel(uint32_t board) {
  const uint32_t channel = GetHbaChannelNumber(board);
  if (Tracing()) {
    rm_printf("\nCalling GetHbaChannelNumber: ");
    rm_printf("Board=%d", static_cast<int>(board));
    rm_printf("\n Port=%d", static_cast<int>(channel));
  }
  return channel > 1 ? 0 : channel;
}

/* The reads of the record: the configuration, then the init record. */
uint32_t ReadParams(uint32_t board, ObrenneParams* params) {
  ObrenneConfig config{};
  uint32_t status = CRM_ObrenneCmd_GetConfig(board, &config);
  if (status != RM_STATUS_OK) return status;
  Fill(params, kFromConfig, &config, TracedChannel(board));
  ObrenneInitInfo init{};
  status = CRM_ObrenneCmd_GetInit(board, &init);
  if (status == RM_STATUS_OK) Fill(params, kFromInit, &init, 0);
  return status;
}

/* Back to normal mode unless the port was online when the sequence began. */
void LeaveMaintenance(uint32_t board, uint32_t portState) {
  if (portState != HBA_PORTSTATE_ONLINE) CRM_ObrenneCmd_SetMode(board, kObrenneModeNormal);
}

/* `send` under the maintenance rule: the switch first (its failure
 * returned as it is), the way back whatever `send` gave. */
template <class Send>
uint32_t InMaintenance(uint32_t board, Send send) {
  uint32_t portState = HBA_PORTSTATE_ONLINE;
  const uint32_t mode = SetObrenneModeForCmd(board, &portState);
  if (mode != RM_STATUS_OK) return mode;
  const uint32_t status = send();
  LeaveMaintenance(board, portState);
  return status;
}

uint32_t SendValue(uint32_t board, ObrenneCommand code, uint32_t first, uint32_t second) {
  uint32_t command[3] = {code, first, second};
  uint32_t status = 0, size = sizeof status;
  return IssueObrenneCommand(board, command, sizeof command, 3, &status, &size);
}

uint32_t SetSingle(uint32_t board, ObrenneCommand code, uint32_t value) {
  return InMaintenance(board, [&] { return SendValue(board, code, value, 0); });
}

uint32_t PauseSetter(uint32_t board, uint32_t code, uint32_t value) {
  return CRM_SetObrenneParamPause(board, code, value);
}
uint32_t FcoeCosSetter(uint32_t board, uint32_t, uint32_t value) { return CRM_SetObrenneParamFcoeCos(board, value); }
uint32_t UifPortTypeSetter(uint32_t board, uint32_t, uint32_t value) {
  return CRM_SetObrenneParamUifPortType(board, value);
}
uint32_t FcoeFormatSetter(uint32_t board, uint32_t, uint32_t value) {
  return CRM_SetObrenneParamFcoeFormat(board, value);
}
uint32_t PfcFlagSetter(uint32_t board, uint32_t, uint32_t value) { return CRM_SetCEEParamPfcFlag(board, value); }

/* The setter of each parameter code. */
struct ParamSetter {
  ObrenneParamCode code;
  uint32_t (*set)(uint32_t board, uint32_t code, uint32_t value);
};
const ParamSetter kSetters[] = {
    {OBRENNE_PARAM_PAUSE_TYPE, PauseSetter},          {OBRENNE_PARAM_PRIORITY, PauseSetter},
    {OBRENNE_PARAM_FCOE_COS, FcoeCosSetter},          {OBRENNE_PARAM_UIF_PORT_TYPE, UifPortTypeSetter},
    {OBRENNE_PARAM_FCOE_FORMAT, FcoeFormatSetter},    {OBRENNE_PARAM_PFC_FLAG, PfcFlagSetter},
};

}  // namespace

uint32_t CRM_GetObrenneParams(uint32_t board, ObrenneParams* params, uint32_t enterMaintenance) {
  HBA_NAME port{};
  if (CvnGetWwpn(board, &port) != RM_STATUS_OK) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  if (!IsBramwick(board) || ObrenneFeatureOff(board, FEATURE_TAG_CEECONFIG))
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (params == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (enterMaintenance == 0) return ReadParams(board, params);
  return InMaintenance(board, [&] { return ReadParams(board, params); });
}

uint32_t CRM_SetObrenneParam(uint32_t board, uint32_t code, uint32_t value) {
  if (!IsBramwick(board) || ObrenneFeatureOff(board, FEATURE_TAG_CEECONFIG))
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  for (const ParamSetter& s : kSetters)
    if (s.code == code) return s.set(board, code, value);
  return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
}

uint32_t CRM_SetObrenneParamPause(uint32_t board, uint32_t code, uint32_t value) {
  if (code != OBRENNE_PARAM_PAUSE_TYPE && code != OBRENNE_PARAM_PRIORITY) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return InMaintenance(board, [&] {
    ObrenneParams params{};
    const uint32_t status = CRM_GetObrenneParams(board, &params, 0);
    if (status != RM_STATUS_OK) return status;
    TracedChannel(board);
    if (code == OBRENNE_PARAM_PAUSE_TYPE) return SendValue(board, OBRENNE_CMD_SET_PAUSE, value, params.DefaultPriority);
    return SendValue(board, OBRENNE_CMD_SET_PAUSE, params.DefaultPauseType, value);
  });
}

uint32_t CRM_SetObrenneParamFcoeCos(uint32_t board, uint32_t value) {
  return SetSingle(board, OBRENNE_CMD_SET_FCOE_COS, value);
}

uint32_t CRM_SetObrenneParamUifPortType(uint32_t board, uint32_t value) {
  return SetSingle(board, OBRENNE_CMD_SET_UIF_PORT_TYPE, value);
}

uint32_t CRM_SetObrenneParamFcoeFormat(uint32_t board, uint32_t value) {
  return SetSingle(board, OBRENNE_CMD_SET_FCOE_FORMAT, value);
}

void CRM_XfrObrenneParams(ObrenneParams* to, const ObrenneParams* from) {
  if (to == nullptr || from == nullptr) return;
  uint32_t words[OBRENNE_PARAMS_WORDS];
  std::memcpy(words, from, sizeof words);
  /* On a little-endian host every word differs from its big-endian form;
   * on a big-endian one only FwVersion, kept in the order received. */
  const size_t swapped = gHostEndian == 0 ? OBRENNE_PARAMS_WORDS : 1;
  for (size_t i = 0; i < swapped; ++i) words[i] = __builtin_bswap32(words[i]);
  std::memcpy(to, words, sizeof words);
}
