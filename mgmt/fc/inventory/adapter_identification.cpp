#include "fc/inventory/adapter_identification.h"

#include <cstring>

#include "base/feature_query.h"
#include "base/board_kind.h"
#include "base/log.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/inventory/converged_model.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/port_facts.h"
#include "fc/mailbox/pci_config_layout.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kSramAddress = 0x788;


uint16_t DeviceIdOf(uint32_t board) {
  return board < MAXHOSTADAPTERS ? static_cast<uint16_t>(adapters[board].pciIds >> 16) : 0;
}

namespace pci = fc::pci_config;
namespace rev = fc::mailbox::read_rev;

/* A field of PCI configuration space (little-endian). */
uint16_t ConfigU16(const uint8_t* config, fc::Field field) {
  return static_cast<uint16_t>(config[field.offset] | (config[field.offset + 1] << 8));
}
uint8_t ConfigU8(const uint8_t* config, fc::Field field) { return config[field.offset]; }

/* The JEDEC bits of a READ_REV reply word. */
uint16_t JedecBits(uint32_t word) { return static_cast<uint16_t>((word >> rev::kJedecShift) & rev::kJedecMask); }

uint16_t JedecFromSli4(uint32_t board) {
  fc::Sli4Mailbox mb;
  if (ReadRev4(board, mb.Record()) != 0) return 0;
  const uint32_t word = mb.Get<rev::kReplyWord2>();
  return word < rev::kFirstJedecWord ? 0 : JedecBits(word);
}

uint16_t JedecFromSli3(uint32_t board) {
  fc::Sli3Mailbox mb;
  if (ReadRev(board, mb.Record(), 0) != 0 && ReadRev(board, mb.Record(), 1) != 0) return 0;
  uint32_t word = mb.Get<rev::kReplyWord2>();
  if (word < rev::kFirstJedecWord || DeviceIdOf(board) == 0xF700) word = mb.Get<rev::kReplyWord3>();
  return JedecBits(word);
}

/* The six ids of a board, read once for the predicates. */
struct PciIds {
  uint16_t device = 0, vendor = 0, subsystem = 0, subsystemVendor = 0;
  uint8_t revision = 0, singleFunction = 0;
};

bool ReadIds(uint32_t board, PciIds* ids) {
  return GetPciIds(board, &ids->device, &ids->vendor, &ids->subsystem, &ids->subsystemVendor, &ids->revision,
                   &ids->singleFunction) == 0;
}

/* A predicate on the four ids of Part-1 board-kind tests. */
using FourIdTest = int (*)(uint32_t, uint32_t, uint32_t, uint32_t);
using DeviceTest = int (*)(uint32_t);

uint32_t ByFourIds(uint32_t board, FourIdTest test) {
  PciIds ids;
  return ReadIds(board, &ids) && test(ids.device, ids.vendor, ids.subsystem, ids.subsystemVendor) != 0 ? 1 : 0;
}

uint32_t ByDevice(uint32_t board, DeviceTest test) {
  PciIds ids;
  return ReadIds(board, &ids) && test(ids.device) != 0 ? 1 : 0;
}

/* Device id and subsystem pair equal to the given ones. */
uint32_t IsVariant(uint32_t board, uint16_t device, uint16_t subsystemVendor, uint16_t subsystem) {
  PciIds ids;
  return ReadIds(board, &ids) && ids.device == device && ids.subsystemVendor == subsystemVendor &&
                 ids.subsystem == subsystem
             ? 1
             : 0;
}

uint32_t IsOneOf(uint32_t board, uint16_t a, uint16_t b) {
  PciIds ids;
  return ReadIds(board, &ids) && (ids.device == a || ids.device == b) ? 1 : 0;
}

}  // namespace

uint16_t ReadJedecID(uint32_t board) {
  VRK_DRV_INFO info{};
  info.version = 4;
  if (VRK_GetDrvInfo(static_cast<int>(board), &info) == 0 && info.sliMode == 4) return JedecFromSli4(board);
  return JedecFromSli3(board);
}

uint32_t GetMaxSramSize(uint32_t board, uint32_t* first, uint32_t* second) {
  uint32_t words[2] = {};
  uint32_t status = DumpMemory(board, words, kSramAddress, 2);
  if (status != 0) return status;
  *first = words[0];
  *second = words[1];
  return RM_STATUS_OK;
}

uint32_t isDCGundo(uint32_t board, uint32_t pciBus, uint32_t pciSlot) {
  for (uint32_t other = 0; other < MAXHOSTADAPTERS; ++other) {
    if (other == board) continue;
    const VRK_ADAPTER_INFO& r = adapters[other];
    if (r.pciBus == pciBus && (r.pciSlot & 0x1F) == (pciSlot & 0x1F) && (r.pciSlot & 0xE0) != (pciSlot & 0xE0))
      return 1;
  }
  return 0;
}

uint32_t GetPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                   uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction) {
  if (!deviceId || !vendorId || !subsystemId || !subsystemVendorId || !revisionId || !singleFunction)
    return RM_STATUS_FAILED;
  uint32_t status =
      CvnGetPciIds(board, deviceId, vendorId, subsystemId, subsystemVendorId, revisionId, singleFunction);
  if (status == 0) {
    LOG_FIRMWARE_DIAG("[GetPciIds] Using Cached data\n");
  } else if (board < MAXHOSTADAPTERS) {
    LOG_FIRMWARE_DIAG("[GetPciIds] Failed to retrieve cached data.  Calling ReadHbaPciIds\n");
    status = ReadHbaPciIds(board, deviceId, vendorId, subsystemId, subsystemVendorId, revisionId, singleFunction);
  }
  LOG_FIRMWARE_DIAG(
      "[GetPciIds] rmStatus=0x%x. Board(%u). DeviceID=0x%x, VendorID=0x%x, SubVendorID=0x%x, SubSystemID=0x%x, "
      "RevisionID=0x%x, HeaderType=0x%x\n",
      status, board, *deviceId, *vendorId, *subsystemVendorId, *subsystemId, *revisionId, *singleFunction);
  return status;
}

uint32_t ReadHbaPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                       uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction) {
  if (board >= MAXHOSTADAPTERS || !deviceId || !vendorId || !subsystemId || !subsystemVendorId || !revisionId ||
      !singleFunction)
    return RM_STATUS_FAILED;
  uint8_t config[pci::kReadBytes] = {};
  int status = VRK_ReadPciCfg(static_cast<int>(board), config, 0, sizeof config);
  if (status != 0) std::memset(config, 0, sizeof config);
  if (status == 0) {
    *vendorId = ConfigU16(config, pci::kVendorId);
    *deviceId = ConfigU16(config, pci::kDeviceId);
    *revisionId = ConfigU8(config, pci::kRevisionId);
    *subsystemVendorId = ConfigU16(config, pci::kSubsystemVendorId);
    *subsystemId = ConfigU16(config, pci::kSubsystemId);
    *singleFunction = ConfigU8(config, pci::kHeaderType) == pci::kMultiFunctionType0 ? 0 : 1;
  }
  LOG_FIRMWARE_DIAG(
      "[ReadHbaPciIds] Board(%u). returnStat=%d. DeviceID=0x%x, VendorID=0x%x, SubVendorID=0x%x, "
      "SubSystemID=0x%x, HeaderType=0x%x\n",
      board, status, ConfigU16(config, pci::kDeviceId), ConfigU16(config, pci::kVendorId),
      ConfigU16(config, pci::kSubsystemVendorId), ConfigU16(config, pci::kSubsystemId),
      ConfigU8(config, pci::kHeaderType));
  return static_cast<uint32_t>(status);
}

uint32_t IsFerrant(uint32_t board, uint32_t* family) {
  PciIds ids;
  if (family == nullptr || !ReadIds(board, &ids)) return 0;
  uint32_t code = 0;
  switch (ids.device) {
    case 0xE100:
      code = 0xE100;
      if (ids.subsystemVendor == 0x103C && ids.subsystem == 0x323A) code = 0xE10A;
      if (ids.subsystemVendor == 0x103C && ids.subsystem == 0x323C) code = 0xE10C;
      break;
    case 0xFC50:
    case 0xE131:
      code = ids.device;
      break;
    default:
      return 0;
  }
  *family = code;
  return 1;
}

uint32_t isHolvickBlade(uint32_t board) { return ByFourIds(board, isHolvickBladeBoard); }
uint32_t isTessalyFCBlade(uint32_t board) { return ByFourIds(board, isTessalyFCBladeBoard); }
uint32_t isBeaconableBlade(uint32_t board) { return ByFourIds(board, isBeaconableBladeBoard); }
uint32_t isDunmarrowBlade(uint32_t board) { return ByFourIds(board, isHolvickDunmarrowBladeBoard); }
uint32_t isCaskett(uint32_t board) { return IsVariant(board, 0xF100, 0x103C, 0x3252); }
uint32_t isPyrrin(uint32_t board) { return IsVariant(board, 0xF180, 0x10DF, 0xF180); }
uint32_t IsBramwick(uint32_t board) { return IsOneOf(board, 0xFE05, 0xFED5); }
uint32_t IsHolvickEnterprise(uint32_t board) { return IsOneOf(board, 0xF100, 0xFC40); }
uint32_t isMarlowen(uint32_t board) { return ByDevice(board, isMarlowenBoard); }
uint32_t isPellix(uint32_t board) { return ByDevice(board, isPellixBoard); }
uint32_t isWrenfold(uint32_t board) { return ByDevice(board, isWrenfoldBoard); }
uint32_t isTessaly(uint32_t board) { return ByDevice(board, isTessalyBoard); }
uint32_t isTessalyFC(uint32_t board) { return ByDevice(board, isTessalyFCBoard); }
uint32_t isTessalyG6(uint32_t board) { return ByDevice(board, isTessalyG6Board); }
uint32_t isTessalyCnaUsingBoardNum(uint32_t board) { return ByDevice(board, isTessalyCNABoard); }
uint32_t isTessalyFCoEUsingBoardNum(uint32_t board) { return ByDevice(board, isTessalyFCoEBoard); }

uint32_t IsMarlowenUsingHbaName(HBA_NAME name) {
  uint32_t answer = 0;
  return AskHbaFeature(name, FEATURE_TAG_IS_MW, &answer) == 0 && answer == 1 ? 1 : 0;
}

uint32_t IsMarlowenUsingBoardNum(uint32_t board) {
  HBA_NAME name{};
  if (TheConvergedModel().port_name(board, &name) == 0) return IsMarlowenUsingHbaName(name);
  return isMarlowen(board) || isPellix(board) || isWrenfold(board) ? 1 : 0;
}

uint32_t isFCorFCoEAdapterByBoardNum(uint32_t board) { return board < MAXHOSTADAPTERS ? 1 : 0; }
