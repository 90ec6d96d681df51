/* Fibre Channel query entry points: attribute lists, versions, FCP target
 * mapping and REPORT LUNS. */
#include <cstring>

#include "api/query_operations.h"
#include "base/log.h"
#include "fc/inventory/board_map.h"
#include "fc/periphery/least_services.h"
#include "mavrik/converged.h"
#include "mavrik/fc_queries.h"
#include "mavrik/features.h"
#include "mavrik/host.h"
#include "mavrik/library_information.h"
#include "mavrik/status.h"

namespace {

/* What an attribute entry point makes of its builder's failure. */
enum class Failure {
  kAsItIs,  /* the builder's status unchanged */
  kLowByte, /* its low 8 bits */
  kError,   /* RM_STATUS_ERROR whatever it was */
};

/* The attribute-list frame: room from the low half of the size word,
 * records behind the caller's count word, count and used length stored only
 * on success. */
template <class Build>
uint32_t AttributeFrame(void* list, uint32_t* size, Failure failure, Build build) {
  if (list == nullptr || size == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const auto room = static_cast<uint16_t>(*size & 0xFFFFu);
  uint8_t* records = static_cast<uint8_t*>(list) + sizeof(uint32_t);
  uint32_t count = 0;
  uint16_t used = 0;
  const uint32_t status = build(records, &count, &used, room);
  if (status == RM_STATUS_OK) {
    std::memcpy(list, &count, sizeof count);
    *size = used;
    return RM_STATUS_OK;
  }
  switch (failure) {
    case Failure::kAsItIs: return status;
    case Failure::kLowByte: return status & 0xFFu;
    case Failure::kError: return RM_STATUS_ERROR;
  }
  return RM_STATUS_ERROR;
}

constexpr char kNotAvailable[] = "Not Available";
constexpr uint32_t kVersionSlotBytes = 64;

/* Working buffers of REPORT LUNS. */
constexpr uint32_t kReportLunsBytes = 16384;
constexpr uint32_t kSenseBytes = 255;
constexpr uint32_t kReportLunsHeaderBytes = 8;
constexpr uint32_t kLeastResponseBytes = 4;
constexpr uint32_t kLeastSenseBytes = 18;

HBA_WWN ToHbaWwn(const HBA_NAME& name) {
  HBA_WWN wwn;
  std::memcpy(wwn.wwn, name.wwn, sizeof wwn.wwn);
  return wwn;
}

}  // namespace

extern "C" {

uint32_t LRM_GetHBAAttributes(HBA_NAME port, void* list, uint32_t* size) {
  return AttributeFrame(list, size, Failure::kAsItIs, [&](uint8_t* r, uint32_t* c, uint16_t* u, uint16_t room) {
    return api::Operations().hbaAttributes(&port, r, c, u, room);
  });
}

uint32_t LRM_GetDiscoveryAttributes(HBA_NAME port, void* list, uint32_t* size) {
  return AttributeFrame(list, size, Failure::kAsItIs, [&](uint8_t* r, uint32_t* c, uint16_t* u, uint16_t room) {
    return api::Operations().discoveryAttributes(&port, r, c, u, room);
  });
}

uint32_t LRM_GetPortAttributes(HBA_NAME port, void* list, uint32_t* size) {
  /* A converged function may be named by its current MAC address. */
  HBA_NAME permanent = port;
  if (CvnGetPermanentMACFromCurrentMAC(&permanent, port) == RM_STATUS_OK) port = permanent;
  return AttributeFrame(list, size, Failure::kError, [&](uint8_t* r, uint32_t* c, uint16_t* u, uint16_t room) {
    return api::Operations().portAttributes(&port, r, c, u, room);
  });
}

uint32_t LRM_GetPortStatistics(HBA_NAME port, void* list, uint32_t* size) {
  constexpr uint32_t kExtendedCounters = 1;
  return AttributeFrame(list, size, Failure::kLowByte, [&](uint8_t* r, uint32_t* c, uint16_t* u, uint16_t room) {
    return api::Operations().portStatistics(&port, r, c, u, room, kExtendedCounters);
  });
}

uint32_t LRM_GetServerAttributes(HBA_NAME port, void* list, uint32_t* size) {
  return AttributeFrame(list, size, Failure::kError, [&](uint8_t* r, uint32_t* c, uint16_t* u, uint16_t room) {
    return api::Operations().serverAttributes(&port, r, c, u, room);
  });
}

uint32_t LRM_GetLunAttributes(HBA_NAME port, HBA_NAME target, uint64_t lun, void* list, uint32_t* size) {
  return AttributeFrame(list, size, Failure::kError, [&](uint8_t* r, uint32_t* c, uint16_t* u, uint16_t room) {
    return api::Operations().lunAttributes(port, target, lun, r, c, u, room);
  });
}

uint32_t LRM_GetAllVersions(RM_ALL_VERSIONS* versions) {
  if (versions == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  for (uint32_t kind = RM_VERSION_MANAGEMENT_APP; kind <= RM_VERSION_AGENT; ++kind) {
    char* slot = versions->version[kind - RM_VERSION_MANAGEMENT_APP];
    uint32_t length = kVersionSlotBytes;
    if (RM_GetVersion(kind, slot, &length) != RM_STATUS_OK || length == 0)
      std::memcpy(slot, kNotAvailable, sizeof kNotAvailable);
  }
  return RM_STATUS_OK;
}

uint32_t LRM_GetFcpTargetMapping(HBA_NAME port, FcpTargetMappingList* list) {
  if (IsTargetModeUsingWWN(&port) != 0) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (api::LacksFeature(port, FEATURE_TAG_TARGETMAP, nullptr)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  const uint32_t capacity = list->numberOfEntries;
  if (!api::CountWithinBound(capacity)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto working = api::MakeWorkingList<HBA_FCPTARGETMAPPING>(capacity, capacity);
  if (!working) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const HBA_STATUS status = HBA_GetFcpTargetMapping(handle.get(), working.get());
  if (status == HBA_STATUS_OK) {
    list->numberOfEntries = working->NumberOfEntries;
    const uint32_t n = working->NumberOfEntries < capacity ? working->NumberOfEntries : capacity;
    for (uint32_t i = 0; i < n; ++i) api::FromHbaIds(working->entry[i].ScsiId, working->entry[i].FcpId, &list->entry[i]);
  } else if (status == HBA_STATUS_ERROR_MORE_DATA) {
    list->numberOfEntries = working->NumberOfEntries;
  }
  return status;
}

uint32_t LRM_ScsiReportLUNs(HBA_NAME port, HBA_NAME target, void* response, uint32_t responseSize, void* sense,
                            uint32_t senseSize) {
  if (IsTargetModeUsingWWN(&port) != 0) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  if (response == nullptr || sense == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (responseSize < kLeastResponseBytes || senseSize < kLeastSenseBytes)
    return RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;
  api::WorkingList<uint8_t> data(static_cast<uint8_t*>(std::calloc(1, kReportLunsBytes)));
  api::WorkingList<uint8_t> senseData(static_cast<uint8_t*>(std::calloc(1, kSenseBytes)));
  if (!data || !senseData) {
    rm_printf("\nLRM_ScsiReportLUNs: Malloc error");
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }
  api::PortHandle handle(port);
  if (!handle) return RM_STATUS_ERROR_INVALID_WWN_FORMAT;
  const HBA_STATUS status =
      HBA_SendReportLUNs(handle.get(), ToHbaWwn(target), data.get(), kReportLunsBytes, senseData.get(), kSenseBytes);
  if (status == HBA_STATUS_OK) {
    /* The LUN list length comes big-endian from the target. */
    uint32_t length = 0;
    std::memcpy(&length, data.get(), sizeof length);
    if (gHostEndian == 0) length = __builtin_bswap32(length);
    const uint64_t total = static_cast<uint64_t>(length) + kReportLunsHeaderBytes;
    if (total > kReportLunsBytes) return RM_STATUS_ERROR;
    std::memcpy(response, data.get(), responseSize < total ? kLeastResponseBytes : static_cast<size_t>(total));
    return RM_STATUS_OK;
  }
  if (status == HBA_STATUS_SCSI_CHECK_CONDITION) {
    std::memcpy(sense, senseData.get(), senseSize < kSenseBytes ? senseSize : kSenseBytes);
    return RM_STATUS_ERROR_SCSI_CHECK_CONDITION;
  }
  return status;
}

}  // extern "C"
