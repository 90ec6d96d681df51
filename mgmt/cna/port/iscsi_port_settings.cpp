/*
 * The initiator's port statistics, the QoS entry points shared by the
 * iSCSI and NIC functions, and the boot settings of an iSCSI function
 * (boot BIOS switch, boot session mark).
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "cna/iscsi/iscsi_services.h"
#include "cna/iscsi/iscsi_steps.h"
#include "mavrik/features.h"
#include "mavrik/iscsi.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/nic.h"
#include "mavrik/status.h"

namespace {

using iscsi_steps::CopyCut;
using iscsi_steps::Failed;
using Tags = iscsi_steps::PortTags;

constexpr size_t kStatisticsTextCopied = 255;
constexpr size_t kStatisticsNameCopied = 223;
constexpr uint16_t kQosVersion = 1;
constexpr uint16_t kQosIscsi = 2;
constexpr uint16_t kQosNic = 1;

void FillStatistics(RM_ISCSI_PORT_STATISTICS* to, const MAL_ISCSI_STATISTICS& s) {
  auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
  to->NodeRoles = u(s.node_roles);
  to->PortalCount = u(s.portal_count);
  to->NodeCount = u(s.node_count);
  to->SessionCount = u(s.session_count);
  to->SessionFailureCount = u(s.session_failure_count);
  to->SessionDigestErrors = u(s.session_digest_errors);
  to->SessionConnectionTimeout = u(s.session_connection_timeout);
  to->SessionFormatErrors = u(s.session_format_errors);
  to->LoginFailures = u(s.login_failures);
  to->LastFailureTime = u(s.last_failure_time);
  to->LoginAcceptRsps = u(s.login_accept_rsps);
  to->LoginOtherFailRsps = u(s.login_other_fail_rsps);
  to->LoginRedirectRsps = u(s.login_redirect_rsps);
  to->LoginAuthFailRsps = u(s.login_auth_fail_rsps);
  to->LoginAuthFails = u(s.login_auth_fails);
  to->LoginNegoFails = u(s.login_nego_fails);
  to->LogoutNormals = u(s.logout_normals);
  to->LogoutOthers = u(s.logout_others);
  to->PortRowStatus = u(s.port_row_status);
  to->PortalRole = u(s.portal_role);
  to->PortalProtocol = u(s.portal_protocol);
  to->PortalTag = u(s.portal_tag);
  CopyCut(to->LastFailureType, sizeof to->LastFailureType, s.last_failure_type, kStatisticsTextCopied);
  CopyCut(to->LastSessionFailureType, sizeof to->LastSessionFailureType, s.last_session_failure_type, kStatisticsTextCopied);
  CopyCut(to->LastTgtFailureAddr, sizeof to->LastTgtFailureAddr, s.last_tgt_failure_addr, kStatisticsTextCopied);
  CopyCut(to->LastSessionRmtNodeName, sizeof to->LastSessionRmtNodeName, s.last_session_rmt_node_name, kStatisticsNameCopied);
  CopyCut(to->LastTgtFailureName, sizeof to->LastTgtFailureName, s.last_tgt_failure_name, kStatisticsNameCopied);
}

void DumpStatistics(const RM_ISCSI_PORT_STATISTICS& s) {
  iSCSI_WriteDebugLog("Statistics: sessions %u failures %u digest errors %u timeouts %u format errors %u",
                      s.SessionCount, s.SessionFailureCount, s.SessionDigestErrors, s.SessionConnectionTimeout,
                      s.SessionFormatErrors);
  iSCSI_WriteDebugLog("   logins: failures %u accepted %u other %u redirected %u auth %u/%u nego %u", s.LoginFailures,
                      s.LoginAcceptRsps, s.LoginOtherFailRsps, s.LoginRedirectRsps, s.LoginAuthFailRsps,
                      s.LoginAuthFails, s.LoginNegoFails);
  iSCSI_WriteDebugLog("   logouts %u/%u nodes %u/%u portals %u role %u protocol %u tag %u row %u last failure %u",
                      s.LogoutNormals, s.LogoutOthers, s.NodeRoles, s.NodeCount, s.PortalCount, s.PortalRole,
                      s.PortalProtocol, s.PortalTag, s.PortRowStatus, s.LastFailureTime);
  iSCSI_WriteDebugLog("   LastFailureType = %s, LastSessionFailureType = %s, LastTgtFailureAddr = %s",
                      s.LastFailureType, s.LastSessionFailureType, s.LastTgtFailureAddr);
  iSCSI_WriteDebugLog("   LastSessionRmtNodeName = %s, LastTgtFailureName = %s", s.LastSessionRmtNodeName,
                      s.LastTgtFailureName);
}

/* The port's answers to features 401 (iSCSI) and 402 (NIC). */
uint32_t FunctionKind(const char* operation, HBA_NAME port, uint32_t* iscsi, uint32_t* nic) {
  if (const uint32_t status = _IntGetHBAFeature(port, FEATURE_TAG_IS_MW_iSCSI, iscsi); status != RM_STATUS_OK) {
    iSCSI_WriteDebugLog("%s(): FEATURE_TAG_IS_MW_iSCSI failed, status 0x%x", operation, status);
    return status;
  }
  if (const uint32_t status = _IntGetHBAFeature(port, FEATURE_TAG_IS_MW_NIC, nic); status != RM_STATUS_OK) {
    iSCSI_WriteDebugLog("%s(): FEATURE_TAG_IS_MW_NIC failed, status 0x%x", operation, status);
    return status;
  }
  return RM_STATUS_OK;
}

}  // namespace

extern "C" {

uint32_t CRM_iSCSI_GetPortStatistics(HBA_NAME port, RM_ISCSI_PORT_STATISTICS* statistics) {
  if (statistics == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  if (const uint32_t status = tags.Resolve(port); status != RM_STATUS_OK) return status;
  auto read = std::make_unique<MAL_ISCSI_STATISTICS>();
  if (const uint32_t status = MAL_GetiSCSIStatistics(tags.logical, read.get()); status != RM_STATUS_OK) {
    iSCSI_WriteDebugLog("Could not get PortStatistics. status 0x%x", status);
    return status;
  }
  FillStatistics(statistics, *read);
  DumpStatistics(*statistics);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_GetQoS(HBA_NAME port, RM_QOS_INFO* qos) {
  if (qos == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Tags tags;
  if (const uint32_t status = tags.Resolve(port); status != RM_STATUS_OK) return status;
  auto now = std::make_unique<MAL_ISCSI_LOGICAL_PROPERTIES>();
  if (const uint32_t status = MAL_GetiSCSILogicalProperties(tags.logical, now.get()); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_GetiSCSILogicalProperties", status);
  qos->Version = kQosVersion;
  qos->Protocol = kQosIscsi;
  qos->MinBitsPerSecond = static_cast<uint16_t>(now->qos.min_bits_per_second);
  qos->MaxBitsPerSecond = static_cast<uint16_t>(now->qos.max_bits_per_second);
  qos->MaxBytesPerSecond = static_cast<uint16_t>(now->qos.max_bytes_per_second);
  qos->MaxIosPerSecond = static_cast<uint16_t>(now->qos.max_ios_per_second);
  iSCSI_WriteDebugLog("%s(): MaxBytesPerSecond %u, MaxIosPerSecond %u", __func__, qos->MaxBytesPerSecond,
                      qos->MaxIosPerSecond);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_SetQoS(HBA_NAME) { return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED; }

uint32_t CRM_GetQoS(HBA_NAME port, RM_QOS_INFO* qos) {
  if (qos == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t iscsi = 0, nic = 0;
  if (const uint32_t status = FunctionKind(__func__, port, &iscsi, &nic); status != RM_STATUS_OK) return status;
  if (iscsi == 1) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (nic == 1) return CRM_NIC_GetQoS(port, qos);
  return RM_STATUS_ERROR_ILLEGAL_MAC;
}

uint32_t CRM_SetQoS(HBA_NAME port, const RM_QOS_INFO* qos) {
  if (qos == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t iscsi = 0, nic = 0;
  if (const uint32_t status = FunctionKind(__func__, port, &iscsi, &nic); status != RM_STATUS_OK) return status;
  if (iscsi == 1 && qos->Protocol == kQosIscsi) return CRM_iSCSI_SetQoS(port);
  if (nic == 1 && qos->Protocol == kQosNic) return CRM_NIC_SetQoS(port, qos);
  return RM_STATUS_ERROR_ILLEGAL_MAC;
}

uint32_t CRM_iSCSI_SetBootBiosEnabled(HBA_NAME port, uint32_t enable) {
  Tags tags;
  if (const uint32_t status = tags.Resolve(port); status != RM_STATUS_OK) return status;
  const uint32_t value = enable != 0 ? 1 : 0;
  return MAL_SetiSCSIPhysicalProperties(tags.physical, &value);
}

uint32_t CRM_iSCSI_SetBootSession(HBA_NAME port, const char* target, const RM_ISCSI_SESSION_ID* session,
                                  uint32_t value) {
  if (target == nullptr || session == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t logical = 0, targetTag = 0, sessionTag = 0;
  auto targetRecord = std::make_unique<MAL_TARGET_PROPERTIES>();
  if (const uint32_t status = iscsi_steps::FindTarget(port, iscsi_steps::CallerName(target).c_str(), &logical,
                                                      &targetTag, targetRecord.get());
      status != RM_STATUS_OK)
    return status;
  auto sessionRecord = std::make_unique<MAL_SESSION_PROPERTIES>();
  if (const uint32_t status = iSCSI_getSessionTag(logical, targetTag, session, &sessionTag, sessionRecord.get());
      status != RM_STATUS_OK)
    return status;
  if (strncasecmp(sessionRecord->iscsi_boot, "N/A", sizeof sessionRecord->iscsi_boot) == 0)
    return RM_STATUS_ERROR_NOT_SUPPORTED;  // the adapter cannot mark this session
  return MAL_SetSession_iSCSIBoot(sessionTag, value);
}

}  // extern "C"

namespace {

/* The first read of the boot check's target list, and the room added when it is short. */
constexpr uint32_t kFirstTargetRead = RM_ISCSI_MAX_TARGETS;
constexpr uint32_t kTargetSlack = 32;

/* A caller-form list with room for `capacity` entries; null when no memory. */
template <class List, class Entry>
std::unique_ptr<uint8_t[]> NewList(uint32_t capacity, List** list) {
  const size_t bytes = offsetof(List, Entries) + sizeof(Entry) * (capacity == 0 ? 1 : capacity);
  std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[bytes]());
  *list = reinterpret_cast<List*>(memory.get());
  if (*list != nullptr) (*list)->Count = capacity;
  return memory;
}

/* Every target of the function, however many: the exported target list
 * reports at most RM_ISCSI_MAX_TARGETS, so the check reads the model's
 * targets through the same steps without that limit. A list too short
 * for the first read is read again whole (first index and number -1): a
 * second read through the first window would leave the targets past it
 * unfilled. Only the names are read. */
uint32_t AllTargets(HBA_NAME port, std::unique_ptr<uint8_t[]>* memory, RM_ISCSI_TARGET_LIST** list) {
  constexpr uint32_t kEveryTarget = UINT32_MAX;
  *memory = NewList<RM_ISCSI_TARGET_LIST, RM_ISCSI_TARGET>(kFirstTargetRead, list);
  if (*list == nullptr) return RM_STATUS_ERROR_STALE_DATA;
  uint32_t status =
      iscsi_steps::ReadTargets(port, 0, *list, 0, static_cast<int32_t>(kFirstTargetRead), kEveryTarget, false);
  if (status != RM_STATUS_ERROR_MORE_DATA) return status;
  const uint32_t needed = (*list)->Count + kTargetSlack;
  iSCSI_WriteDebugLog("CRM_iSCSI_isBootEnabled(): %u targets, the list read again with room for %u",
                      (*list)->Count, needed);
  *memory = NewList<RM_ISCSI_TARGET_LIST, RM_ISCSI_TARGET>(needed, list);
  if (*list == nullptr) return RM_STATUS_ERROR;
  status = iscsi_steps::ReadTargets(port, 0, *list, -1, -1, kEveryTarget, false);
  if (status == RM_STATUS_OK && (*list)->Count > needed) (*list)->Count = needed;
  return status;
}

}  // namespace

/* The check looks at each listed target's sessions as the session list
 * and the session details give them, in the list's order, and stops at
 * the first boot session. Each target is found by its listed name as the
 * by-name operations find it, but the port's tags are resolved once, the
 * targets listed once and read at most once, and each session's record
 * is read once: the commands grow with the targets and sessions, not with
 * their square. */
extern "C" uint32_t CRM_iSCSI_isBootEnabled(HBA_NAME port, uint8_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *enabled = 0;
  std::unique_ptr<uint8_t[]> memory;
  RM_ISCSI_TARGET_LIST* targets = nullptr;
  if (const uint32_t status = AllTargets(port, &memory, &targets); status != RM_STATUS_OK) return status;
  if (targets->Count == 0) return RM_STATUS_OK;
  Tags tags;
  if (const uint32_t status = tags.Resolve(port); status != RM_STATUS_OK) return status;
  iSCSI_TargetFinder finder(tags.logical);
  auto scratch = std::make_unique<MAL_TARGET_PROPERTIES>();
  for (uint32_t i = 0; i < targets->Count && *enabled == 0; ++i) {
    uint32_t target = 0;
    if (const uint32_t status =
            finder.Find(iscsi_steps::CallerName(targets->Entries[i].Name).c_str(), &target, scratch.get());
        status != RM_STATUS_OK)
      return status;
    if (const uint32_t status = iscsi_steps::TargetHasBootSession(target, enabled); status != RM_STATUS_OK)
      return status;
  }
  return RM_STATUS_OK;
}
