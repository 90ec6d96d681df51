/*
 * The iSCSI services shared by the converged iSCSI operations: tag
 * resolution, the searches by caller key (one model read per candidate,
 * no caching), the ISID qualifier choice and the small checks.
 */
#include "cna/iscsi/iscsi_services.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "base/log.h"
#include "fc/inventory/board_map.h"
#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kSessionGroups = 1;  // the "Session" sub-groups of a target
constexpr uint32_t kMostSessionsSearched = 64;
constexpr size_t kInitiatorNameChecked = 223;
constexpr size_t kQualifiers = 65536;

using TagList = std::vector<uint32_t>;

/* A model enumeration into a fresh list of MAL_TAG_LIST_SIZE entries;
 * `count` holds the number found. */
template <class Lister>
uint32_t Enumerate(TagList* tags, uint32_t* count, Lister enumerate) {
  tags->assign(MAL_TAG_LIST_SIZE, 0);
  *count = MAL_TAG_LIST_SIZE;
  const uint32_t status = enumerate(count, tags->data());
  if (status != RM_STATUS_OK) *count = 0;
  return status;
}

uint32_t TargetSessions(uint32_t targetTag, TagList* tags, uint32_t* count) {
  return Enumerate(tags, count, [targetTag](uint32_t* n, uint32_t* t) {
    return MAL_EnumerateTargetSubGroup(targetTag, kSessionGroups, n, t);
  });
}

uint32_t Failed(const char* caller, const char* callee, uint32_t status) {
  iSCSI_WriteDebugLog("%s(): %s() failed, status 0x%x", caller, callee, status);
  return status;
}

bool SameIpv4(const uint8_t* key, const MAL_IP_ADDRESS& address) { return std::memcmp(key, address.ipv4, 4) == 0; }
bool SameIpv6(const uint8_t* key, const MAL_IP_ADDRESS& address) { return std::memcmp(key, address.ipv6, 16) == 0; }

bool PortalMatches(const _RM_IP_INFO& key, const MAL_SEND_TARGET_PORTAL_PROPERTIES& portal) {
  if (portal.port_number != key.port) return false;
  return (key.flags & RM_IP_FLAG_IPV6) != 0 ? SameIpv6(key.address, portal.address)
                                            : SameIpv4(key.address, portal.address);
}

bool NameCharacter(unsigned char c) { return std::isalnum(c) != 0 || c == '.' || c == ':' || c == '-'; }

using QualifierMap = std::bitset<kQualifiers>;

/* Flags the qualifiers of the sessions of target `name` on the iSCSI
 * function of `board`. False: the collection ends here. */
bool CollectBoard(uint32_t board, const char* name, MAL_TARGET_PROPERTIES* target, QualifierMap* used) {
  HBA_NAME port{};
  if (CvnGetWwpn(board, &port) == RM_STATUS_ERROR) return false;
  if (!iSCSI_IsMarlowen(port)) return true;
  uint32_t asic = 0, physical = 0, logical = 0, index = 0;
  if (iSCSI_GetTags(port, &asic, &physical, &logical, &index) != RM_STATUS_OK) return false;
  uint32_t targetTag = 0;
  const uint32_t found = iSCSI_getTargetTag(logical, name, &targetTag, target);
  if (found == RM_STATUS_ERROR_NO_ENTITY) return true;
  if (found != RM_STATUS_OK) return false;
  TagList sessions;
  uint32_t count = 0;
  if (TargetSessions(targetTag, &sessions, &count) != RM_STATUS_OK) return false;
  /* Only the qualifier is read of each session: one model read, one
   * refresh of the session's record on the adapter. */
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t qualifier = 0;
    MAL_PROP_ENTRY entry[] = {{"ISIDQualifier", &qualifier, sizeof qualifier}};
    if (MAL_GetHexProperties(sessions[i], 1, entry) != RM_STATUS_OK) return false;
    if (qualifier < kQualifiers) used->set(qualifier);
  }
  return true;
}

}  // namespace

bool iSCSI_SessionMatches(const RM_ISCSI_SESSION_ID& key, const MAL_SESSION_PROPERTIES& session) {
  if (key.Kind == RM_ISCSI_SESSION_BY_TSIH) return static_cast<uint32_t>(session.tsih) == key.Value;
  if (key.Kind != RM_ISCSI_SESSION_BY_QUALIFIER || session.isid_qualifier != key.Value) return false;
  const MAL_IP_ADDRESS& destination = session.connections[0].destination;
  return SameIpv4(key.TargetAddress.address, destination) || SameIpv6(key.TargetAddress.address, destination);
}

void iSCSI_WriteDebugLog(const char* format, ...) {
  if (LogFp == nullptr || (Options.LOG_MODE & kLogConvergedSettings) == 0) return;
  std::fputc('\n', LogFp);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(LogFp, format, arguments);
  va_end(arguments);
  std::fflush(LogFp);
}

bool iSCSI_IsMarlowen(HBA_NAME port) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(port, FEATURE_TAG_IS_MW_iSCSI, &answer) == RM_STATUS_OK && answer == 1;
}

uint32_t iSCSI_GetTags(HBA_NAME port, uint32_t* asicTag, uint32_t* physicalHbaTag, uint32_t* logicalHbaTag,
                       uint32_t* logicalIndex) {
  if (!iSCSI_IsMarlowen(port)) {
    iSCSI_WriteDebugLog("Not Marlowen board.");
    return RM_STATUS_ERROR_ILLEGAL_MAC;
  }
  uint32_t status = CvnGetCNATags(port, asicTag, physicalHbaTag, logicalHbaTag, logicalIndex);
  if (status == RM_STATUS_ERROR_NOT_SUPPORTED || status == RM_STATUS_ERROR_ILLEGAL_INDEX) {
    iSCSI_WriteDebugLog("iSCSI_GetTags(): the model entity tag could not be found, status 0x%x", status);
    status = RM_STATUS_ERROR_ILLEGAL_MAC;
  }
  iSCSI_WriteDebugLog("CvnGetCNATags returned: vgTag=%d, PHTag=%d, LHTag=%d, LHIdx=%d",
                      asicTag != nullptr ? static_cast<int>(*asicTag) : 0,
                      physicalHbaTag != nullptr ? static_cast<int>(*physicalHbaTag) : 0,
                      logicalHbaTag != nullptr ? static_cast<int>(*logicalHbaTag) : 0,
                      logicalIndex != nullptr ? static_cast<int>(*logicalIndex) : 0);
  return status;
}

uint32_t iSCSI_isTargetConnected(uint32_t targetTag, uint8_t* open, uint8_t* hasSessions, uint8_t* closed) {
  *open = *hasSessions = *closed = 0;
  TagList sessions;
  uint32_t count = 0;
  if (TargetSessions(targetTag, &sessions, &count) != RM_STATUS_OK || count == 0) return RM_STATUS_OK;
  *hasSessions = 1;
  auto session = std::make_unique<MAL_SESSION_PROPERTIES>();
  for (uint32_t i = 0; i < count; ++i) {
    *session = {};
    if (MAL_GetGroup_Session(sessions[i], session.get()) != RM_STATUS_OK) continue;
    if (strcasecmp(session->status, "open") == 0) *open = 1;
    if (strcasecmp(session->status, "closed") == 0) *closed = 1;
  }
  return RM_STATUS_OK;
}

uint32_t iSCSI_generateISIDQualifier(const char* targetName, uint32_t* qualifier) {
  if (targetName == nullptr || qualifier == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  auto used = std::make_unique<QualifierMap>();
  std::vector<uint32_t> boards;
  if (const uint32_t status = ListLocalBoards(boards, RM_STATUS_ERROR_BUFFER_ALLOCATION); status != RM_STATUS_OK)
    return status;
  *qualifier = 0;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  for (uint32_t board : boards)
    if (!CollectBoard(board, targetName, target.get(), used.get())) break;
  for (size_t q = 0; q < kQualifiers; ++q) {
    if (!used->test(q)) {
      *qualifier = static_cast<uint32_t>(q);
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR;
}

uint32_t iSCSI_getSendTargetPortalTag(uint32_t logicalHbaTag, const _RM_IP_INFO* portal, uint32_t* tags,
                                      uint32_t* index) {
  std::vector<MAL_SEND_TARGET_PORTAL_PROPERTIES> portals(MAL_SEND_TARGET_PORTALS);
  uint32_t count = MAL_SEND_TARGET_PORTALS;
  if (const uint32_t status = MAL_GetSendTargetPortals(logicalHbaTag, &count, portals.data()); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_GetSendTargetPortals", status);
  for (uint32_t i = 0; i < count && i < portals.size(); ++i) {
    if (!PortalMatches(*portal, portals[i])) continue;
    *index = i;
    uint32_t listed = MAL_TAG_LIST_SIZE;
    return MAL_EnumerateSendTargetPortals(logicalHbaTag, &listed, tags);
  }
  iSCSI_WriteDebugLog("%s():  portal not found.", __func__);
  return RM_STATUS_ERROR;
}

uint32_t iSCSI_TargetFinder::Find(const char* name, uint32_t* targetTag, MAL_TARGET_PROPERTIES* scratch) {
  *targetTag = 0;
  if (!listed_) {
    const uint32_t listed = Enumerate(&tags_, &count_, [this](uint32_t* n, uint32_t* t) {
      return MAL_EnumerateTargets(logical_, n, t);
    });
    if (listed != RM_STATUS_OK) {
      Failed("iSCSI_getTargetTag", "MAL_EnumerateTargets", listed);
      return RM_STATUS_ERROR;
    }
    listed_ = true;
  }
  const uint32_t searched = std::min<uint32_t>(count_, MAL_TAG_LIST_SIZE);
  for (uint32_t i = 0; i < searched; ++i) {
    if (i == names_.size()) {
      *scratch = {};
      if (const uint32_t status = MAL_GetTargetProperties(tags_[i], scratch); status != RM_STATUS_OK)
        return Failed("iSCSI_getTargetTag", "MAL_GetTargetProperties", status);
      names_.emplace_back(scratch->name, strnlen(scratch->name, sizeof scratch->name));
    }
    if (strncasecmp(name, names_[i].c_str(), MAL_VALUE_SIZE) == 0) {
      *targetTag = tags_[i];
      return RM_STATUS_OK;
    }
  }
  iSCSI_WriteDebugLog("iSCSI_getTargetTag(): target not found among %u entries", count_);
  return RM_STATUS_ERROR_NO_ENTITY;
}

uint32_t iSCSI_getTargetTag(uint32_t logicalHbaTag, const char* name, uint32_t* targetTag,
                            MAL_TARGET_PROPERTIES* target) {
  /* A single search reads every target it passes, so `target` ends with
   * the properties of the one found. */
  return iSCSI_TargetFinder(logicalHbaTag).Find(name, targetTag, target);
}

uint32_t iSCSI_getSessionTag(uint32_t /*logicalHbaTag*/, uint32_t targetTag, const RM_ISCSI_SESSION_ID* key,
                             uint32_t* sessionTag, MAL_SESSION_PROPERTIES* session) {
  *sessionTag = 0;
  if (key->Kind == RM_ISCSI_SESSION_BY_TSIH && key->Value == 0) return RM_STATUS_ERROR_NO_ENTITY;
  TagList sessions;
  uint32_t count = 0;
  if (const uint32_t status = TargetSessions(targetTag, &sessions, &count); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_EnumerateTargetSubGroup", status);
  for (uint32_t i = 0; i < count && i < kMostSessionsSearched; ++i) {
    *session = {};
    if (const uint32_t status = MAL_GetSessionProperties(sessions[i], session); status != RM_STATUS_OK)
      return Failed(__func__, "MAL_GetSessionProperties", status);
    if (iSCSI_SessionMatches(*key, *session)) {
      *sessionTag = sessions[i];
      return RM_STATUS_OK;
    }
  }
  iSCSI_WriteDebugLog("%s(): session not found among %u entries", __func__, count);
  return RM_STATUS_ERROR_NO_ENTITY;
}

uint32_t iSCSI_validate_InitName(const char* name) {
  if (name == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  for (size_t i = 0; i < kInitiatorNameChecked && name[i] != '\0'; ++i)
    if (!NameCharacter(static_cast<unsigned char>(name[i]))) return RM_STATUS_ERROR;
  return RM_STATUS_OK;
}

uint32_t FindDuplicateTSIH(const uint32_t* sessionTags, uint32_t count) {
  std::vector<int32_t> seen;
  auto session = std::make_unique<MAL_SESSION_PROPERTIES>();
  for (uint32_t i = 0; i < count; ++i) {
    *session = {};
    if (const uint32_t status = MAL_GetSessionProperties(sessionTags[i], session.get()); status != RM_STATUS_OK)
      return Failed(__func__, "MAL_GetSessionProperties", status);
    seen.push_back(session->tsih);
  }
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j)
      if (seen[i] != 0 && seen[i] == seen[j]) return 1;
  return 0;
}

uint32_t iSCSI_LunStrToLunNum(const char* text) {
  constexpr size_t kLunTextLength = 16;
  if (text == nullptr || strnlen(text, kLunTextLength + 1) != kLunTextLength) return 0;
  /* The model writes the eight LUN bytes in order, two hex digits each:
   * the first level's two bytes are the first four digits. */
  char level[5] = {};
  std::memcpy(level, text, 4);
  const auto v = static_cast<uint32_t>(std::strtoul(level, nullptr, 16));
  const uint32_t first = (v >> 8) & 0xFF;
  const uint32_t second = v & 0xFF;
  return ((first & 0x3F) << 8) | second;
}
