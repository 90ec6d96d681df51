/*
 * The sessions and LUNs of a converged iSCSI function's target: the
 * session identifiers, a session's details, the LUN list (with its read
 * retries) and a LUN's properties. They change nothing in the model but
 * the LUN rescans they ask for.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "base/shared_services.h"
#include "cna/iscsi/iscsi_records.h"
#include "cna/iscsi/iscsi_services.h"
#include "cna/iscsi/iscsi_steps.h"
#include "mavrik/iscsi.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/status.h"

namespace {

using iscsi_steps::CallerName;
using iscsi_steps::Failed;

constexpr uint32_t kSessionGroups = 1;  // the "Session" sub-groups of a target
constexpr uint32_t kLunGroups = 2;      // its "LUN" sub-groups
/* A LUN read is tried this often, with a rescan and this pause after each failure. */
constexpr int kLunReadAttempts = 5;
constexpr uint32_t kLunRetryPauseMicroseconds = 1500000;
/* Longest boot text compared ("True", "N/A"). */
constexpr size_t kBootTextRead = 15;
constexpr size_t kInitiatorNameCopied = 223;
constexpr size_t kLunTextCopied = 255;

/* The target's sub-groups of `kind`: at most `most` of them. */
uint32_t SubGroups(const char* operation, uint32_t targetTag, uint32_t kind, uint32_t most, std::vector<uint32_t>* tags,
                   uint32_t* count) {
  tags->assign(MAL_TAG_LIST_SIZE, 0);
  *count = MAL_TAG_LIST_SIZE;
  if (const uint32_t status = MAL_EnumerateTargetSubGroup(targetTag, kind, count, tags->data()); status != RM_STATUS_OK)
    return Failed(operation, "MAL_EnumerateTargetSubGroup", status);
  if (*count > most) *count = most;
  return RM_STATUS_OK;
}

/* The target's sub-groups of `kind` as SubGroups gives them, when the
 * caller's list (capacity `*count`) has room for them; else 7 with the
 * number needed in `*count`. */
uint32_t ListFits(const char* operation, uint32_t targetTag, uint32_t kind, uint32_t most, const char* what,
                  uint32_t* count, std::vector<uint32_t>* tags, uint32_t* n) {
  if (const uint32_t status = SubGroups(operation, targetTag, kind, most, tags, n); status != RM_STATUS_OK)
    return status;
  if (*count >= *n) return RM_STATUS_OK;
  iSCSI_WriteDebugLog("%s(): room for %u %s, %u needed", operation, *count, what, *n);
  *count = *n;
  return RM_STATUS_ERROR_MORE_DATA;
}

/* The target of the port named `name`: its tags and record. */
uint32_t Target(HBA_NAME port, const char* name, uint32_t* logical, uint32_t* targetTag) {
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  return iscsi_steps::FindTarget(port, CallerName(name).c_str(), logical, targetTag, target.get());
}

void WriteSessionId(uint32_t index, bool byQualifier, const MAL_SESSION_PROPERTIES& session, RM_ISCSI_SESSION_ID* id) {
  if (byQualifier) {
    const MAL_CONNECTION_PROPERTIES& connection = session.connections[0];
    id->Kind = RM_ISCSI_SESSION_BY_QUALIFIER;
    id->Value = session.isid_qualifier;
    iSCSI_CopyFromMal_IPAddress(&id->TargetAddress, connection.destination.ipv4,
                                static_cast<uint16_t>(connection.destination_port));
    const uint8_t* a = id->TargetAddress.address;
    iSCSI_WriteDebugLog("   Session %u, ISID_QUAL = %u., Target IP = %d.%d.%d.%d", index, id->Value, a[0], a[1], a[2],
                        a[3]);
  } else {
    id->Kind = RM_ISCSI_SESSION_BY_TSIH;
    id->Value = static_cast<uint32_t>(session.tsih);
    iSCSI_WriteDebugLog("   Session %u, TSIH = %u.", index, id->Value);
  }
}

int8_t BootIndicator(const char* text) {
  char bounded[kBootTextRead + 1] = {};
  std::memcpy(bounded, text, strnlen(text, kBootTextRead));
  if (strcasecmp(bounded, "N/A") == 0) return -1;
  return strcasecmp(bounded, "True") == 0 ? 1 : 0;
}

void CopyText(char* to, size_t size, const char* from, size_t fromSize) {
  const size_t n = strnlen(from, std::min(fromSize, kLunTextCopied));
  std::memcpy(to, from, std::min(n, size - 1));
}

/* One LUN's record, read up to kLunReadAttempts times. */
uint32_t ReadLun(uint32_t targetTag, uint32_t lunTag, MAL_LUN_PROPERTIES* lun) {
  uint32_t status = RM_STATUS_OK;
  for (int attempt = 1; attempt <= kLunReadAttempts; ++attempt) {
    *lun = {};
    status = MAL_GetLunProperties(lunTag, lun);
    if (status == RM_STATUS_OK || attempt == kLunReadAttempts) break;
    MAL_RescanLuns(targetTag);
    cvn_usleep(kLunRetryPauseMicroseconds);
  }
  return status;
}

/* The target's sessions as the session list reads them: at most
 * RM_ISCSI_MAX_SESSIONS, each record read once, when the room `*count`
 * holds them; else 7 with the number needed in `*count`. */
uint32_t ReadSessions(const char* operation, uint32_t targetTag, uint32_t* count,
                      std::vector<MAL_SESSION_PROPERTIES>* sessions) {
  std::vector<uint32_t> tags;
  uint32_t n = 0;
  if (const uint32_t status =
          ListFits(operation, targetTag, kSessionGroups, RM_ISCSI_MAX_SESSIONS, "sessions", count, &tags, &n);
      status != RM_STATUS_OK)
    return status;
  sessions->assign(n, MAL_SESSION_PROPERTIES{});
  for (uint32_t i = 0; i < n; ++i)
    if (const uint32_t status = MAL_GetSessionProperties(tags[i], &(*sessions)[i]); status != RM_STATUS_OK)
      return Failed(operation, "MAL_GetSessionProperties", status);
  return RM_STATUS_OK;
}

/* Two of the sessions share a non-zero TSIH: every identifier is then an ISID one. */
bool SharedTsih(const std::vector<MAL_SESSION_PROPERTIES>& sessions) {
  for (size_t i = 0; i < sessions.size(); ++i)
    for (size_t j = i + 1; j < sessions.size(); ++j)
      if (sessions[i].tsih != 0 && sessions[i].tsih == sessions[j].tsih) return true;
  return false;
}

}  // namespace

uint32_t iscsi_steps::TargetHasBootSession(uint32_t targetTag, uint8_t* boots) {
  std::vector<MAL_SESSION_PROPERTIES> sessions;
  uint32_t room = RM_ISCSI_MAX_SESSIONS;
  if (const uint32_t status = ReadSessions("CRM_iSCSI_GetSessions", targetTag, &room, &sessions);
      status != RM_STATUS_OK)
    return status;
  const bool duplicates = SharedTsih(sessions);
  for (uint32_t i = 0; i < sessions.size() && *boots == 0; ++i) {
    /* The details of a listed session are those of the first session its
     * identifier names, as a search by that identifier finds them. */
    RM_ISCSI_SESSION_ID id{};
    WriteSessionId(i, duplicates || sessions[i].tsih == 0, sessions[i], &id);
    const auto named = std::find_if(sessions.begin(), sessions.end(), [&id](const MAL_SESSION_PROPERTIES& s) {
      return iSCSI_SessionMatches(id, s);
    });
    if (named == sessions.end()) return RM_STATUS_ERROR_NO_ENTITY;
    if (BootIndicator(named->iscsi_boot) != 0) *boots = 1;
  }
  return RM_STATUS_OK;
}

extern "C" {

uint32_t CRM_iSCSI_GetSessions(HBA_NAME port, const char* name, RM_ISCSI_SESSION_LIST* list) {
  if (name == nullptr || list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t logical = 0, target = 0;
  if (const uint32_t status = Target(port, name, &logical, &target); status != RM_STATUS_OK) return status;
  list->MaxEntries = RM_ISCSI_MAX_SESSIONS;
  std::vector<MAL_SESSION_PROPERTIES> sessions;
  if (const uint32_t status = ReadSessions(__func__, target, &list->Count, &sessions); status != RM_STATUS_OK)
    return status;
  const uint32_t n = static_cast<uint32_t>(sessions.size());
  const bool duplicates = SharedTsih(sessions);
  for (uint32_t i = 0; i < n; ++i)
    WriteSessionId(i, duplicates || sessions[i].tsih == 0, sessions[i], &list->Entries[i]);
  list->Count = n;
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_GetSessionInfo(HBA_NAME port, const char* name, const RM_ISCSI_SESSION_ID* key,
                                  RM_ISCSI_SESSION_INFO* info) {
  if (name == nullptr || key == nullptr || info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t logical = 0, target = 0;
  if (const uint32_t status = Target(port, name, &logical, &target); status != RM_STATUS_OK) return status;
  auto session = std::make_unique<MAL_SESSION_PROPERTIES>();
  uint32_t tag = 0;
  if (const uint32_t status = iSCSI_getSessionTag(logical, target, key, &tag, session.get()); status != RM_STATUS_OK)
    return status;
  *info = {};
  iSCSI_CopyFromMal_Connection(&info->Connection, &session->connections[0]);
  iSCSI_CopyFromMal_SessionLoginOptions(&info->LoginOptions, &session->login);
  iSCSI_CopyFromMal_SessionStatistics(&info->Statistics, &session->statistics);
  std::memcpy(info->InitiatorName, session->initiator_name,
              strnlen(session->initiator_name, std::min(sizeof session->initiator_name, kInitiatorNameCopied)));
  iSCSI_CopyFromMal_SessionStatus(&info->SessionState, session->status);
  std::memcpy(info->ISID, &session->isid, sizeof info->ISID);
  info->ISIDQualifier = session->isid_qualifier;
  info->TSIH = static_cast<uint16_t>(session->tsih);
  info->BootSession = BootIndicator(session->iscsi_boot);
  info->Persistent = session->persistent != 0 ? 1 : 0;
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_GetLuns(HBA_NAME port, const char* name, RM_ISCSI_LUN_LIST* list) {
  if (name == nullptr || list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t logical = 0, target = 0;
  if (const uint32_t status = Target(port, name, &logical, &target); status != RM_STATUS_OK) return status;
  list->MaxEntries = RM_ISCSI_MAX_LUNS;
  MAL_RescanLuns(target);
  std::vector<uint32_t> tags;
  uint32_t n = 0;
  if (const uint32_t status =
          ListFits(__func__, target, kLunGroups, RM_ISCSI_MAX_LUNS, "LUNs", &list->Count, &tags, &n);
      status != RM_STATUS_OK)
    return status;
  auto lun = std::make_unique<MAL_LUN_PROPERTIES>();
  for (uint32_t i = 0; i < n; ++i) {
    if (const uint32_t status = ReadLun(target, tags[i], lun.get()); status != RM_STATUS_OK)
      return Failed(__func__, "MAL_GetLunProperties", status);
    list->Entries[i].LunNumber = iSCSI_LunStrToLunNum(lun->lun_number);
    list->Entries[i].LunType = lun->lun_type;
  }
  iSCSI_WriteDebugLog("LUN Numbers:");
  for (uint32_t i = 0; i < n; ++i) iSCSI_WriteDebugLog("   LUN %u: %u", i, list->Entries[i].LunNumber);
  list->Count = n;
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_GetLunProperties(HBA_NAME port, const char* name, uint32_t number,
                                    RM_ISCSI_LUN_PROPERTIES* properties) {
  if (name == nullptr || properties == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t logical = 0, target = 0;
  if (const uint32_t status = Target(port, name, &logical, &target); status != RM_STATUS_OK) return status;
  std::vector<uint32_t> tags;
  uint32_t n = 0;
  if (const uint32_t status = SubGroups(__func__, target, kLunGroups, RM_ISCSI_MAX_LUNS, &tags, &n);
      status != RM_STATUS_OK)
    return status;
  auto lun = std::make_unique<MAL_LUN_PROPERTIES>();
  for (uint32_t i = 0; i < n; ++i) {
    *lun = {};
    if (const uint32_t status = MAL_GetLunProperties(tags[i], lun.get()); status != RM_STATUS_OK)
      return Failed(__func__, "MAL_GetLunProperties", status);
    if (iSCSI_LunStrToLunNum(lun->lun_number) != number) continue;
    *properties = {};
    properties->LunNumber = number;
    CopyText(properties->LUNSize, sizeof properties->LUNSize, lun->lun_size, sizeof lun->lun_size);
    CopyText(properties->BlockSize, sizeof properties->BlockSize, lun->block_size, sizeof lun->block_size);
    CopyText(properties->DeviceModelNumber, sizeof properties->DeviceModelNumber, lun->model_number,
             sizeof lun->model_number);
    CopyText(properties->DeviceVendorName, sizeof properties->DeviceVendorName, lun->vendor_name,
             sizeof lun->vendor_name);
    CopyText(properties->LUNSerialNumber, sizeof properties->LUNSerialNumber, lun->serial_number,
             sizeof lun->serial_number);
    return RM_STATUS_OK;
  }
  iSCSI_WriteDebugLog("%s(): LUN %u not found among %u LUNs", __func__, number, n);
  return RM_STATUS_ERROR_NO_ENTITY;
}

}  // extern "C"
