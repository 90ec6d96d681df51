/* OAS LUN states: the driver's LUN list of a (local port, target port)
 * pair and the changes of one LUN or of all; the LUN-list and LUN-mask
 * entry points answer that they are not supported. No lock is taken. */
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/log.h"
#include "fc/inventory/board_map.h"
#include "mavrik/log.h"
#include "mavrik/oas.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/driver_info.h"
#include "vrk/oas.h"
#include "vrk/vrk_status.h"

namespace {

constexpr uint8_t kDriverInfoVersion = 4;
/* Selectors of the driver interface's set calls. */
constexpr uint32_t kSelectDriver = 0;
constexpr uint32_t kSelectConfiguration = 1;
constexpr uint8_t kRuleRecordTag = 1;
constexpr size_t kLunNumberByte = 1;

/* One LUN as a listing gives it. */
struct Lun {
  uint8_t scsi[8];
  uint64_t number;
  uint8_t secondState;
  uint8_t enabled;
  uint8_t priority;
};

/* The ports of one operation, in the driver interface's form. */
struct Ports {
  HBA_NAME local;
  HBA_NAME target;
};

/* The 8-byte SCSI LUN of the driver interface's integer form, in which
 * level k (bytes 2k and 2k+1, most significant first) holds bits 16k to
 * 16k+15. */
void ScsiLunOf(uint64_t levels, uint8_t scsi[8]) {
  for (unsigned k = 0; k < 4; ++k) {
    scsi[2 * k] = static_cast<uint8_t>(levels >> (16 * k + 8));
    scsi[2 * k + 1] = static_cast<uint8_t>(levels >> (16 * k));
  }
}

/* A listing's result as a library status. */
uint32_t MapListResult(int result) {
  switch (result) {
    case VRK_SUCCESS: return RM_STATUS_OK;
    case VRK_ERR_BAD_ARGUMENT:
    case VRK_ERR_TOO_SMALL: return RM_STATUS_ERROR_MORE_DATA;
    case VRK_OAS_NO_TARGET: return RM_STATUS_ERROR_TARGET_NOT_FOUND;
    case VRK_OAS_NO_INITIATOR: return RM_STATUS_ERROR_INITIATOR_NOT_FOUND;
    case VRK_OAS_NOT_ALLOWED: return RM_STATUS_ERROR_OAS_NOT_ALLOWED;
    default: return RM_STATUS_ERROR;
  }
}

/* The final status of a set operation from its last driver result, 1 when
 * a call of a loop failed. */
uint32_t MapSetResult(int result, bool loopFailed) {
  switch (result) {
    case VRK_SUCCESS: return loopFailed ? RM_STATUS_ERROR : RM_STATUS_OK;
    case VRK_OAS_NO_TARGET: return RM_STATUS_ERROR_TARGET_NOT_FOUND;
    case VRK_OAS_NO_INITIATOR: return RM_STATUS_ERROR_INITIATOR_NOT_FOUND;
    case VRK_OAS_NOT_ALLOWED: return RM_STATUS_ERROR_OAS_NOT_ALLOWED;
    default: return RM_STATUS_ERROR;
  }
}

/* The board of the physical port and its driver information: 0, 5 for an
 * unknown port, 1 when the information cannot be read. */
uint32_t BoardAndDriverInfo(HBA_NAME port, uint32_t* board, VRK_DRV_INFO* info) {
  *info = VRK_DRV_INFO{};
  const int32_t number = CvnGetBoardNumber(&port);
  if (number < 0) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  info->version = kDriverInfoVersion;
  if (VRK_GetDrvInfo(number, info) != VRK_SUCCESS) return RM_STATUS_ERROR;
  *board = static_cast<uint32_t>(number);
  return RM_STATUS_OK;
}

/* The LUNs of the pair, asking for room for `room` of them (at most the
 * driver's 256): the mapped status, *driverCount the driver's number on 0
 * and 7, the entries on 0. */
uint32_t ListLuns(uint32_t board, const Ports& ports, uint32_t mode, uint32_t room, std::vector<Lun>* luns,
                  uint32_t* driverCount) {
  luns->clear();
  if (mode == RM_OAS_LIST_CONFIGURED) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const uint32_t asked = std::min<uint32_t>(room, VRK_OAS_MAX_RULES);
  const size_t bytes = std::max(sizeof(VRK_OAS_LUN_LIST), sizeof(uint32_t) + sizeof(VRK_OAS_LUN_ENTRY) * asked);
  std::unique_ptr<uint8_t[]> storage(new (std::nothrow) uint8_t[bytes]());
  if (!storage) return RM_STATUS_ERROR_NO_MEMORY;
  auto* list = reinterpret_cast<VRK_OAS_LUN_LIST*>(storage.get());
  list->count = asked;
  const int result = VRK_GetOASLunList(static_cast<int>(board), &ports.local, &ports.target, mode, list);
  if (result == VRK_SUCCESS || result == VRK_ERR_TOO_SMALL) *driverCount = list->count;
  if (result == VRK_SUCCESS) {
    const uint32_t n = std::min(list->count, asked);
    for (uint32_t i = 0; i < n; ++i) {
      const VRK_OAS_LUN_ENTRY& e = list->entry[i];
      Lun lun{};
      ScsiLunOf(e.lun, lun.scsi);
      lun.number = e.lun;
      lun.secondState = e.flag1;
      lun.enabled = e.flag0;
      lun.priority = e.priority;
      luns->push_back(lun);
    }
  }
  return MapListResult(result);
}

/* The list a set operation acts on: room for one LUN first, then for as
 * many as the driver said it has. Entries only from a listing that gave 0. */
uint32_t ReadForSet(uint32_t board, const Ports& ports, uint32_t mode, std::vector<Lun>* luns) {
  uint32_t count = 1;
  uint32_t status = ListLuns(board, ports, mode, count, luns, &count);
  if (status == RM_STATUS_ERROR_MORE_DATA || status == RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE)
    status = ListLuns(board, ports, mode, count, luns, &count);
  if (status != RM_STATUS_OK) luns->clear();
  return status;
}

const Lun* FindLun(const std::vector<Lun>& luns, uint32_t number) {
  for (const Lun& l : luns)
    if (l.scsi[kLunNumberByte] == number) return &l;
  return nullptr;
}

bool LogOn(uint32_t bit) { return (Options.LOG_MODE & bit) != 0; }

void LogStatus(const char* text, const char* field, long value) {
  if (!LogOn(kLogErrorDetail)) return;
  LogMessage(LogFp, text);
  rm_fprintf(LogFp, "%s=%ld", field, value);
}

/* The listing operations: the driver information, then the list copied
 * into the caller's entries by `put`. */
template <class Put>
uint32_t GetOasLuns(HBA_NAME port, HBA_NAME local, HBA_NAME target, uint32_t mode, uint32_t* count, Put put) {
  uint32_t board = 0;
  VRK_DRV_INFO info;
  if (const uint32_t s = BoardAndDriverInfo(port, &board, &info); s != RM_STATUS_OK) return s;
  if ((info.featureList & VRK_FEATURE_OAS) == 0) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (mode == RM_OAS_LIST_CONFIGURED) return RM_STATUS_ERROR_NOT_SUPPORTED;
  std::vector<Lun> luns;
  uint32_t driverCount = 0;
  const uint32_t status = ListLuns(board, Ports{local, target}, mode, *count, &luns, &driverCount);
  if (status == RM_STATUS_OK || status == RM_STATUS_ERROR_MORE_DATA) *count = driverCount;
  if (status == RM_STATUS_OK)
    for (size_t i = 0; i < luns.size(); ++i) put(i, luns[i]);
  return status;
}

/* Turns OAS off for every LUN enabled in the driver's list (options 0 and
 * 2) and in the configuration's (options 1 and 2) with `set(lun,
 * selector)`; the last result recorded decides. */
template <class Set>
uint32_t TurnOffAll(uint32_t board, const Ports& ports, uint32_t option, Set set) {
  std::vector<Lun> driver, configured;
  ReadForSet(board, ports, RM_OAS_LIST_DRIVER, &driver);
  const uint32_t refused = ReadForSet(board, ports, RM_OAS_LIST_CONFIGURED, &configured);
  /* No set call made: the refused configuration listing stands. */
  int last = refused == RM_STATUS_OK ? VRK_SUCCESS : VRK_ERR_NOT_SUPPORTED;
  bool failed = false;
  auto offEach = [&](const std::vector<Lun>& luns, uint32_t selector) {
    for (const Lun& l : luns) {
      if (l.enabled == 0) continue;
      last = set(l.number, selector);
      failed = failed || last != VRK_SUCCESS;
    }
  };
  if (option == RM_OAS_SET_DRIVER || option == RM_OAS_SET_BOTH) offEach(driver, kSelectDriver);
  if (option == RM_OAS_SET_CONFIGURATION || option == RM_OAS_SET_BOTH) offEach(configured, kSelectConfiguration);
  return MapSetResult(last, failed);
}

/* Tries of the call that puts a LUN's previous state back in the driver. */
constexpr int kBackOutTries = 3;

/* After a refused configuration call, sends the driver the LUN's state as
 * it was before the driver call changed it, again while the driver refuses
 * it; the last result. */
template <class Send>
int BackOut(Send send) {
  int result = send();
  for (int tries = 1; result != VRK_SUCCESS && tries < kBackOutTries; ++tries) result = send();
  return result;
}

VRK_OAS_PRIORITY_RULE Rule(uint8_t state, uint8_t priority, uint64_t lun) {
  VRK_OAS_PRIORITY_RULE rule{};
  rule.reserved = kRuleRecordTag;
  rule.state = state;
  rule.priority = priority;
  rule.lun = lun;
  return rule;
}

/* The fields both list versions fill. */
template <class Entry>
void PutLun(Entry& e, const Lun& l) {
  std::memcpy(e.scsiLun, l.scsi, sizeof e.scsiLun);
  e.lunNumber = l.number;
  e.secondState = l.secondState;
  e.enabled = l.enabled;
}

uint32_t NotSupportedUnlessTargetMode(HBA_NAME port) {
  return IsTargetModeUsingWWN(&port) == 1 ? RM_STATUS_ERROR_TARGET_MODE_ADAPTER : RM_STATUS_ERROR_NOT_SUPPORTED;
}

}  // namespace

extern "C" uint32_t CVN_GetOASLunList(HBA_NAME port, HBA_NAME localPort, HBA_NAME target, uint32_t mode,
                                      OasLunList* list) {
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  /* Version 1 fills bytes 0-17 and leaves the priority and what follows. */
  return GetOasLuns(port, localPort, target, mode, &list->count,
                    [&](size_t i, const Lun& l) { PutLun(list->entry[i], l); });
}

extern "C" uint32_t CVN_GetOASLunListV2(HBA_NAME port, HBA_NAME localPort, HBA_NAME target, uint32_t mode,
                                        OasLunListV2* list) {
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  return GetOasLuns(port, localPort, target, mode, &list->count, [&](size_t i, const Lun& l) {
    PutLun(list->entry[i], l);
    list->entry[i].priority = l.priority;
  });
}

extern "C" uint32_t CVN_SetOASLunState(HBA_NAME port, HBA_NAME localPort, HBA_NAME target, uint32_t lun,
                                       uint32_t state, uint32_t option) {
  uint32_t board = 0;
  VRK_DRV_INFO info;
  if (const uint32_t s = BoardAndDriverInfo(port, &board, &info); s != RM_STATUS_OK) return s;
  const Ports ports{localPort, target};
  const int b = static_cast<int>(board);
  if (lun == RM_OAS_ALL_LUNS) {
    if (state != 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
    return TurnOffAll(board, ports, option, [&](uint64_t number, uint32_t selector) {
      return VRK_SetOASLun(b, &ports.local, &ports.target, number, selector, VRK_OAS_RULE_CLEAR);
    });
  }
  if (option == RM_OAS_SET_CONFIGURATION) return RM_STATUS_ERROR_NOT_SUPPORTED;
  std::vector<Lun> luns;
  ReadForSet(board, ports, RM_OAS_LIST_DRIVER, &luns);
  const Lun* previous = FindLun(luns, lun);
  if (previous == nullptr) return RM_STATUS_ERROR;
  const uint8_t wasEnabled = previous->enabled;
  const auto requested = static_cast<uint8_t>(state);
  auto set = [&](uint32_t selector, uint8_t s) {
    return VRK_SetOASLun(b, &ports.local, &ports.target, lun, selector, s);
  };
  int kept = VRK_SUCCESS;
  if (option == RM_OAS_SET_DRIVER) kept = set(kSelectDriver, requested);
  if (option == RM_OAS_SET_BOTH) {
    const int driver = set(kSelectDriver, requested);
    kept = set(kSelectConfiguration, requested);
    /* A refused configuration call takes the driver change back: the LUN's
     * previous state goes back to the driver (an opposite state would reach
     * the running driver too and lose a rule that was on before). The
     * failure of the configuration call is what the caller learns. */
    if (kept != VRK_SUCCESS && driver == VRK_SUCCESS)
      BackOut([&] { return set(kSelectDriver, wasEnabled != 0 ? VRK_OAS_RULE_SET : VRK_OAS_RULE_CLEAR); });
  }
  return MapSetResult(kept, false);
}

extern "C" uint32_t CVN_SetOASLunInfo(HBA_NAME port, HBA_NAME localPort, HBA_NAME target, uint32_t option,
                                      OasLunInfo* info) {
  if (LogOn(kLogEntryTrace)) LogMessage(LogFp, "CVN_SetOASLunInfo:");
  if (info == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  uint32_t board = 0;
  VRK_DRV_INFO driverInfo;
  if (const uint32_t s = BoardAndDriverInfo(port, &board, &driverInfo); s != RM_STATUS_OK) return s;
  const Ports ports{localPort, target};
  const int b = static_cast<int>(board);
  const auto state = static_cast<uint8_t>(info->state);
  if (info->lun == RM_OAS_ALL_LUNS) {
    if (state != 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
    return TurnOffAll(board, ports, option, [&](uint64_t number, uint32_t selector) {
      const VRK_OAS_PRIORITY_RULE off = Rule(VRK_OAS_RULE_CLEAR, 0, number);
      return VRK_SetOASLunV2(b, &ports.local, &ports.target, selector, &off);
    });
  }
  if (option == RM_OAS_SET_CONFIGURATION) return RM_STATUS_ERROR_NOT_SUPPORTED;
  std::vector<Lun> luns;
  if (const uint32_t listed = ReadForSet(board, ports, RM_OAS_LIST_DRIVER, &luns); listed != RM_STATUS_OK) {
    if (LogOn(kLogErrorDetail)) {
      LogMessage(LogFp, "CVN_SetOASLunInfo: CVN_GetOASLunListV2 failed:");
      rm_fprintf(LogFp, "error=%d", static_cast<int>(listed));
    }
    return listed;
  }
  /* A driver that lists no LUN takes the change with the LUN off before. */
  const Lun* previous = FindLun(luns, info->lun);
  if (!luns.empty() && previous == nullptr) return RM_STATUS_ERROR;
  const uint8_t wasEnabled = previous != nullptr ? previous->enabled : 0;
  const uint8_t wasPriority = previous != nullptr ? previous->priority : 0;
  const VRK_OAS_PRIORITY_RULE request = Rule(state, info->priority, info->lun);
  auto send = [&](uint32_t selector, const VRK_OAS_PRIORITY_RULE& rule) {
    return VRK_SetOASLunV2(b, &ports.local, &ports.target, selector, &rule);
  };
  int result = VRK_SUCCESS;
  if (option == RM_OAS_SET_DRIVER) result = send(kSelectDriver, request);
  if (option == RM_OAS_SET_BOTH) {
    result = send(kSelectDriver, request);
    LogStatus("CVN_SetOASLunInfo: VRK_SetOASLunV2 Option 2 - driver call:", "status", result);
    if (result == VRK_SUCCESS) {
      result = send(kSelectConfiguration, request);
      LogStatus("CVN_SetOASLunInfo: VRK_SetOASLunV2 Option 2 - config call:", "status", result);
      if (result != VRK_SUCCESS) {
        const int backOut = BackOut([&] { return send(kSelectDriver, Rule(wasEnabled, wasPriority, info->lun)); });
        LogStatus("CVN_SetOASLunInfo: VRK_SetOASLunV2: Backing out changes from driver", "backOutStatus", backOut);
      }
    }
  }
  return MapSetResult(result, false);
}

extern "C" uint32_t CVN_GetLunList(HBA_NAME port, ...) { return NotSupportedUnlessTargetMode(port); }
extern "C" uint32_t CVN_SetLunMask(HBA_NAME port, ...) { return NotSupportedUnlessTargetMode(port); }
extern "C" uint32_t CVN_GetLunUnMaskByHba(HBA_NAME port, ...) { return NotSupportedUnlessTargetMode(port); }
extern "C" uint32_t CVN_GetLunUnMaskByTarget(HBA_NAME port, ...) { return NotSupportedUnlessTargetMode(port); }
extern "C" uint32_t CVN_RescanLuns(HBA_NAME port, ...) { return NotSupportedUnlessTargetMode(port); }
