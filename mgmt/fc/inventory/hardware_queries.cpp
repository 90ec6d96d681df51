#include "fc/inventory/hardware_queries.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/hardware_query_layout.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/sli_config.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/mailbox.h"
#include "vrk/registers.h"
#include "vrk/vrk_status.h"

namespace {

namespace temp = fc::temperature_layout;
namespace topo = fc::topology_layout;
namespace fru = fc::fru_vpd_layout;
namespace cfg = fc::pci_config_layout;

/* Retries of each query: tries and the pause between busy answers. */
constexpr uint32_t kTemperatureTries = 3;
constexpr uint32_t kTemperatureWaitMs = 300;
constexpr uint32_t kQueryTries = 1;
constexpr uint32_t kQueryWaitMs = 100;

/* The FRU VPD is read while a whole piece ends at or before this byte. */
constexpr uint32_t kFruVpdEnd = 1535;

/* Capability entries walked at most, basic and extended. */
constexpr unsigned kMaxCapabilities = 16;
constexpr unsigned kMaxExtendedCapabilities = 3839;
constexpr std::size_t kLastExtendedOffset = 4095;


/* Family codes of the boards with a temperature sensor. */
bool HasTemperatureSensor(uint32_t family) {
  static constexpr uint32_t kFamilies[] = {
      // Holvick group
      0xF100, 0xF011, 0xF015, 0xF104, 0xF112, 0xF111, 0xFC40, 0xF10B, 0xF10A, 0xF180, 0x338F,
      // Ferrant group
      0xE10A, 0xE10C, 0xFC50, 0xE100, 0xE131,
      // Tessaly
      0xE200, 0xE300,
  };
  return std::find(std::begin(kFamilies), std::end(kFamilies), family) != std::end(kFamilies);
}

uint32_t PackTemperature(const fc::MailboxView& mb) {
  return (mb.Get<temp::kTemperature>() & 0xFF) | (mb.Get<temp::kCritical>() & 0xFF) << 8 |
         (mb.Get<temp::kWarning>() & 0xFF) << 16;
}

void RecordFailure(const fc::MailboxView& mb) { gErrorData = {mb.Command(), mb.Status()}; }

/* ReadTopology's status for a failed mailbox, by libvrk's result (a
 * mailbox completion status, or the refusal of the other SLI family). */
uint32_t TopologyFailure(int result) {
  switch (result) {
    case MAILBOX_STATUS_REFUSED: return RM_STATUS_ERROR_MAILBOX_FAILED;
    case MAILBOX_STATUS_DRIVER_FAILED: return RM_STATUS_ERROR_RESPONSE_TIMEOUT;
    case MAILBOX_STATUS_OVER_TEMPERATURE: return RM_STATUS_ERROR_ADAPTER_STOPPED;
    case MAILBOX_STATUS_BUSY_RETRY:
    case MAILBOX_STATUS_BUSY: return RM_STATUS_ERROR_MAILBOX_BUSY_RETRY;
    case VRK_MBOX_REFUSED: return RM_STATUS_ERROR_ADAPTER_STOPPED;
    default: return RM_STATUS_ERROR;
  }
}

/* Copies the block of `size` bytes at configuration offset `from` to record
 * offset `to`, as far as the configuration's `length` reaches. */
void CopyBlock(uint8_t* record, std::size_t to, const uint8_t* config, std::size_t from, std::size_t size,
               std::size_t length) {
  if (from >= length) return;
  std::memcpy(record + to, config + from, std::min(size, length - from));
}

/* Record place and size of a capability id; false for ids not kept. */
bool CapabilityPlace(uint8_t id, std::size_t* at, std::size_t* size) {
  switch (id) {
    case cfg::kIdPowerManagement:
      *at = offsetof(PcieConfigRecord, powerManagement), *size = sizeof(PcieConfigRecord::powerManagement);
      return true;
    case cfg::kIdVpd:
      *at = offsetof(PcieConfigRecord, vpd), *size = sizeof(PcieConfigRecord::vpd);
      return true;
    case cfg::kIdMsi:
      *at = offsetof(PcieConfigRecord, msi), *size = sizeof(PcieConfigRecord::msi);
      return true;
    case cfg::kIdPciExpress:
      *at = offsetof(PcieConfigRecord, pciExpress), *size = sizeof(PcieConfigRecord::pciExpress);
      return true;
    case cfg::kIdMsiX:
      *at = offsetof(PcieConfigRecord, msix), *size = sizeof(PcieConfigRecord::msix);
      return true;
    default:
      return false;
  }
}

void CopyCapabilities(uint8_t* record, const uint8_t* config, std::size_t length) {
  std::size_t at = config[cfg::kCapabilityPointer];
  for (unsigned seen = 0; at != 0 && seen < kMaxCapabilities && at + cfg::kCapabilityNext < length; ++seen) {
    std::size_t place = 0, size = 0;
    if (CapabilityPlace(config[at + cfg::kCapabilityId], &place, &size)) CopyBlock(record, place, config, at, size, length);
    at = config[at + cfg::kCapabilityNext];
  }
}

void CopyExtendedCapabilities(uint8_t* record, const uint8_t* config, std::size_t length) {
  const std::size_t end = std::min(length, kLastExtendedOffset);
  std::size_t at = cfg::kExtendedStart;
  for (unsigned seen = 0; at != 0 && at < end && at + cfg::kExtendedHeaderBytes <= length && seen < kMaxExtendedCapabilities;
       ++seen) {
    uint32_t header;
    std::memcpy(&header, config + at, sizeof header);
    switch (header & 0xFF) {
      case cfg::kExtendedIdAdvancedErrors:
        CopyBlock(record, offsetof(PcieConfigRecord, advancedErrors), config, at,
                  sizeof(PcieConfigRecord::advancedErrors), length);
        break;
      case cfg::kExtendedIdPowerBudgeting:
        CopyBlock(record, offsetof(PcieConfigRecord, powerBudgeting), config, at,
                  sizeof(PcieConfigRecord::powerBudgeting), length);
        break;
      default:
        break;
    }
    at = (header >> cfg::kExtendedNextShift) & cfg::kExtendedNextMask;
  }
}

}  // namespace

uint32_t GetBoardTemp(uint32_t board, uint32_t* temperature) {
  if (temperature == nullptr) return RM_STATUS_ERROR;
  const bool extended = IsIssueMboxV2ExtSupported(board) != 0;
  if (!HasTemperatureSensor(AdapterFamily(board))) {
    *temperature = 0;
    return RM_STATUS_OK;
  }
  fc::Sli3Mailbox mb;
  mb.SetCommand(temp::kCommand);
  mb.Set<temp::kDumpType>(temp::kDumpTypeTemperature);
  mb.Set<temp::kSelector>(temp::kTemperatureSelector);
  if (!extended) {
    mb.Set<temp::kWordCount>(temp::kBlockWords);
    mb.SetBits<temp::kDumpType>(temp::kWordCountGivenShift, temp::kWordCountGivenMask);
  }
  const int b = static_cast<int>(board);
  const int result =
      extended ? VRK_IssueMboxWithRetryV2(b, mb.Record(), temp::kExtendedWords, kTemperatureTries, kTemperatureWaitMs)
               : VRK_IssueMboxWithRetry(b, mb.Record(), temp::kOlderWords, temp::kOlderReplyBytes, kTemperatureTries,
                                        kTemperatureWaitMs);
  if (result != 0) {
    RecordFailure(mb);
    if (result == VRK_MBOX_REFUSED || mb.Status() == MAILBOX_STATUS_OVER_TEMPERATURE) {
      *temperature = kTemperatureCritical;
      LOG_FIRMWARE_DIAG("[GetBoardTemp]Board(%d) temperature reached Critical threshold. ReturnStat=%d. MbxStatus=0x%x\n",
                   b, result, static_cast<unsigned>(mb.Status()));
      return RM_STATUS_ERROR_ADAPTER_STOPPED;
    }
    *temperature = 0;
    return RM_STATUS_OK;
  }
  *temperature = PackTemperature(mb);
  LOG_FIRMWARE_DIAG("[GetBoardTemp]Board(%d) temp=0x%x (temp=%d,wrn=%d,cri=%d,fon=%d,foff=%d)\n", b, *temperature,
               static_cast<int>(mb.Get<temp::kTemperature>()), static_cast<int>(mb.Get<temp::kWarning>()),
               static_cast<int>(mb.Get<temp::kCritical>()), static_cast<int>(mb.Get<temp::kFanOn>()),
               static_cast<int>(mb.Get<temp::kFanOff>()));
  return RM_STATUS_OK;
}

uint32_t ReadTopology(uint32_t board, void* out) {
  if (CvnIsSli4(board) == 0) return RM_STATUS_ERROR;
  if (out == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli4Mailbox mb;
  mb.SetCommand(topo::kCommand);
  const int result =
      VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb.Record(), topo::kWords, kQueryTries, kQueryWaitMs);
  if (result == 0) {
    mb.CopyOut<topo::kBlock>(out);
    return RM_STATUS_OK;
  }
  RecordFailure(mb);
  LOG_FIRMWARE_DIAG("[ReadTopology] ReadTopology failed (Board:%d, command: %x vrkStatus:%d). mbxStatus = %x.\n",
               static_cast<int>(board), mb.Command(), result, static_cast<unsigned>(mb.Status()));
  return TopologyFailure(result);
}

uint32_t CopyToPcieConfig(uint32_t board, uint8_t* record, const uint8_t* config, uint32_t length) {
  if (record == nullptr || config == nullptr || length < cfg::kHeaderBytes || length % 4 != 0 ||
      length > cfg::kSpaceBytes)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memset(record, 0, std::min<std::size_t>(length, sizeof(PcieConfigRecord)));
  std::memcpy(record, config, cfg::kHeaderBytes);
  if (length < cfg::kBasicSpaceBytes) return RM_STATUS_OK;
  const uint8_t pointer = config[cfg::kCapabilityPointer];
  if (pointer < cfg::kHeaderBytes) return RM_STATUS_ERROR;
  const int32_t pciExpressClass = IsPCIExpressUsingBoardNum(static_cast<int32_t>(board));
  if ((pciExpressClass == 4 || pciExpressClass == 5) && pointer > cfg::kHeaderBytes)
    CopyBlock(record, offsetof(PcieConfigRecord, deviceSpecific), config, cfg::kHeaderBytes,
              sizeof(PcieConfigRecord::deviceSpecific), length);
  CopyCapabilities(record, config, length);
  if (length >= sizeof(PcieConfigRecord)) CopyExtendedCapabilities(record, config, length);
  return RM_STATUS_OK;
}

uint32_t ReadPCIELinkStatusCtl(uint32_t board, uint32_t* linkStatusControl) {
  if (linkStatusControl == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint8_t config[cfg::kBasicSpaceBytes] = {};
  if (VRK_ReadPciCfg(static_cast<int>(board), config, 0, sizeof config) != 0) return RM_STATUS_ERROR;
  uint8_t record[cfg::kBasicSpaceBytes] = {};
  const uint32_t status = CopyToPcieConfig(board, record, config, sizeof config);
  if (status == RM_STATUS_OK) std::memcpy(linkStatusControl, record + cfg::kLinkControlStatus, sizeof(uint32_t));
  return status;
}

uint32_t GetFRUVPD(uint32_t board, uint8_t* buffer, const uint32_t* capacity) {
  if (buffer == nullptr || capacity == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t stored = 0;
  for (uint32_t offset = 0; offset + fru::kPieceBytes <= kFruVpdEnd; offset += fru::kPieceBytes) {
    fc::Sli3Mailbox mb;
    mb.SetCommand(fru::kCommand);
    mb.Set<fru::kCount>(fru::kPieceBytes);
    mb.Set<fru::kOffset>(offset);
    // The whole 32-word reply comes back, the piece with it.
    const int result = VRK_IssueMboxWithRetry(static_cast<int>(board), mb.Record(), fru::kImageWords,
                                              fru::kRecordBytes, kQueryTries, kQueryWaitMs);
    if (result != 0) {
      LOG_FIRMWARE_DIAG("[GetFRUVPD] vrkStatus = 0x%x, mbxStatus = 0x%x,                     mbxCommand = 0x%x\n",
                   static_cast<unsigned>(result), static_cast<unsigned>(mb.Status()), mb.Command());
      return result == VRK_MBOX_RETRIES_OVER ? RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED : RM_STATUS_ERROR;
    }
    if (*capacity < offset + fru::kPieceBytes) {
      LOG_FIRMWARE_DIAG("[GetFRUVPD]Insufficient VPD Buffer Length");
      return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
    }
    // The count the adapter gives is bounded by the piece and by the room left.
    const uint32_t count = std::min({mb.Get<fru::kCount>(), fru::kPieceBytes, *capacity - stored});
    mb.CopyOut<fru::kData>(buffer + stored, count);
    stored += count;
  }
  return RM_STATUS_OK;
}
