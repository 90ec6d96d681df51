/*
 * The send-target portals and targets of a converged iSCSI function's
 * initiator: their properties, lists, adding and removing, login options
 * and CHAP settings, and the login and logout of sessions. Nothing done is
 * undone when a later step fails.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "cna/iscsi/iscsi_records.h"
#include "cna/iscsi/iscsi_services.h"
#include "cna/iscsi/iscsi_steps.h"
#include "mavrik/iscsi.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/status.h"
#include "vori/vori_backend_status.h"

namespace {

using iscsi_steps::CallerName;
using iscsi_steps::Failed;

constexpr uint32_t kSessionGroups = 1;  // the "Session" sub-groups of a target
constexpr int32_t kEtoLeast = 0;
constexpr int32_t kEtoMost = 3600;
/* The model's ETO of a target that reads "N/A". */
constexpr int32_t kEtoNotAvailable = 0xFFFFFFF;

/* How an operation compares the caller's target name with the model's,
 * and which reader gives the model's name. */
struct NameRule {
  int (*compare)(const char* caller, const char* model, size_t length);
  uint32_t (*read)(uint32_t targetTag, MAL_TARGET_PROPERTIES* target);
  const char* reader;
};
/* The properties, login options, CHAP and portal operations. */
constexpr NameRule kExactName = {[](const char* a, const char* b, size_t n) { return std::strncmp(a, b, n); },
                                 MAL_GetTargetProperties, "MAL_GetTargetProperties"};
/* Removal: the target's group only, in any case. */
constexpr NameRule kAnyCaseName = {[](const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); },
                                   MAL_GetGroup_Target, "MAL_GetGroup_Target"};

/* How an operation finds a send-target portal by the caller's key. */
struct PortalRule {
  bool comparePort;
  uint32_t notFound;
};
constexpr PortalRule kPortalForGet = {true, RM_STATUS_ERROR_NO_ENTITY};
constexpr PortalRule kPortalForSet = {false, RM_STATUS_ERROR_NO_ENTITY};
/* Adding and removing find the portal with iSCSI_getSendTargetPortalTag:
 * address and port, 1 when there is none. */

bool Ipv6(const _RM_IP_INFO& portal) { return (portal.flags & RM_IP_FLAG_IPV6) != 0; }

bool SameAddress(const _RM_IP_INFO& key, const MAL_IP_ADDRESS& address) {
  return Ipv6(key) ? std::memcmp(key.address, address.ipv6, 16) == 0 : std::memcmp(key.address, address.ipv4, 4) == 0;
}

/* The model's address record of the caller's portal, and its flags. */
void ToModelAddress(const _RM_IP_INFO& from, MAL_IP_ADDRESS* to, uint8_t* flags) {
  MAL_TARGET_PORTAL_PROPERTIES converted{};
  iSCSI_CopyToMal_iSCSIPortal(&from, &converted);
  *to = converted.address;
  *flags = converted.flags;
}

/* The caller's form of a model address. */
void FromModelAddress(_RM_IP_INFO* to, const MAL_IP_ADDRESS& address, uint8_t flags, uint16_t port) {
  if ((flags & MAL_ADDRESS_IPV6) != 0)
    iSCSI_CopyFromMal_IPv6Address(to, address.ipv6, port);
  else
    iSCSI_CopyFromMal_IPAddress(to, address.ipv4, port);
}

uint32_t LogicalHba(HBA_NAME port, uint32_t* logicalHbaTag) {
  uint32_t asic = 0, physical = 0, index = 0;
  return iSCSI_GetTags(port, &asic, &physical, logicalHbaTag, &index);
}

/* The target named `name` by `rule`: its tag and record.
 * Return: 0; 1 the targets cannot be listed; 108 none; a read's failure. */
uint32_t WalkTargets(const char* operation, uint32_t logicalHbaTag, const char* name, const NameRule& rule,
                     uint32_t* targetTag, MAL_TARGET_PROPERTIES* target) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (const uint32_t status = MAL_EnumerateTargets(logicalHbaTag, &count, tags.data()); status != RM_STATUS_OK) {
    Failed(operation, "MAL_EnumerateTargets", status);
    return RM_STATUS_ERROR;
  }
  for (uint32_t i = 0; i < count && i < tags.size(); ++i) {
    *target = {};
    if (const uint32_t status = rule.read(tags[i], target); status != RM_STATUS_OK)
      return Failed(operation, rule.reader, status);
    if (rule.compare(name, target->name, iscsi_steps::kNameRead) == 0) {
      *targetTag = tags[i];
      return RM_STATUS_OK;
    }
  }
  iSCSI_WriteDebugLog("%s(): target not found among %u entries", operation, count);
  return RM_STATUS_ERROR_NO_ENTITY;
}

/* Tags, then the target of exactly this name. */
uint32_t FindExact(const char* operation, HBA_NAME port, const char* name, uint32_t* targetTag,
                   MAL_TARGET_PROPERTIES* target) {
  uint32_t logical = 0;
  if (const uint32_t status = LogicalHba(port, &logical); status != RM_STATUS_OK) return status;
  return WalkTargets(operation, logical, CallerName(name).c_str(), kExactName, targetTag, target);
}

uint8_t ConnectionFlags(uint8_t flags, uint8_t open, uint8_t hasSessions, uint8_t closed) {
  flags &= static_cast<uint8_t>(
      ~(RM_ISCSI_TARGET_OPEN_SESSION | RM_ISCSI_TARGET_HAS_SESSIONS | RM_ISCSI_TARGET_CLOSED_SESSION));
  if (open != 0) flags |= RM_ISCSI_TARGET_OPEN_SESSION;
  if (hasSessions != 0) flags |= RM_ISCSI_TARGET_HAS_SESSIONS;
  if (closed != 0) flags |= RM_ISCSI_TARGET_CLOSED_SESSION;
  return flags;
}

void SetConnectionFlags(uint32_t targetTag, RM_ISCSI_TARGET* to) {
  uint8_t open = 0, has = 0, closed = 0;
  iSCSI_isTargetConnected(targetTag, &open, &has, &closed);
  to->ConnectionFlags = ConnectionFlags(to->ConnectionFlags, open, has, closed);
}

/* The send-target portal of `key` by `rule`: its tag. */
uint32_t FindPortal(const char* operation, HBA_NAME port, const _RM_IP_INFO& key, const PortalRule& rule,
                    uint32_t* portalTag) {
  uint32_t logical = 0;
  if (const uint32_t status = LogicalHba(port, &logical); status != RM_STATUS_OK) return status;
  std::vector<MAL_SEND_TARGET_PORTAL_PROPERTIES> portals(MAL_SEND_TARGET_PORTALS);
  uint32_t count = MAL_SEND_TARGET_PORTALS;
  if (const uint32_t status = MAL_GetSendTargetPortals(logical, &count, portals.data()); status != RM_STATUS_OK)
    return Failed(operation, "MAL_GetSendTargetPortals", status);
  for (uint32_t i = 0; i < count && i < portals.size(); ++i) {
    if (!SameAddress(key, portals[i].address)) continue;
    if (rule.comparePort && portals[i].port_number != key.port) continue;
    std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
    uint32_t listed = MAL_TAG_LIST_SIZE;
    if (const uint32_t status = MAL_EnumerateSendTargetPortals(logical, &listed, tags.data()); status != RM_STATUS_OK)
      return Failed(operation, "MAL_EnumerateSendTargetPortals", status);
    if (i >= listed) break;
    *portalTag = tags[i];
    return RM_STATUS_OK;
  }
  iSCSI_WriteDebugLog("%s(): portal not found.", operation);
  return rule.notFound;
}

/* The caller's CHAP settings over `current`, then its login options; each
 * when given. */
uint32_t WriteTargetOptions(const char* operation, uint32_t targetTag, MAL_TARGET_PROPERTIES* current,
                            const RM_ISCSI_AUTH_INFO* auth, const RM_ISCSI_LOGIN_OPTIONS* login) {
  if (auth != nullptr) {
    iSCSI_CopyToMal_AuthInfo(auth, &current->auth);
    if (const uint32_t status = MAL_SetTargetAuthOptions(targetTag, &current->auth); status != RM_STATUS_OK)
      return Failed(operation, "MAL_SetTargetAuthOptions", status);
  }
  if (login != nullptr) {
    MAL_LOGIN_OPTIONS options{};
    iSCSI_CopyToMal_LoginOptions(login, &options);
    if (const uint32_t status = MAL_SetTargetLoginOptions(targetTag, &options); status != RM_STATUS_OK)
      return Failed(operation, "MAL_SetTargetLoginOptions", status);
  }
  return RM_STATUS_OK;
}

/* The login record of the caller's portal. */
void LoginThrough(const _RM_IP_INFO& portal, MAL_TARGET_LOGIN_REQUEST* login) {
  ToModelAddress(portal, &login->address, &login->flags);
  login->port_number = portal.port;
}

/* Marks the first readable session of the target whose connection goes to
 * `portal`'s address as boot session. The add does not depend on it: a
 * refused mark is logged and the add goes on. */
void MarkBootSession(uint32_t targetTag, const _RM_IP_INFO& portal) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (MAL_EnumerateTargetSubGroup(targetTag, kSessionGroups, &count, tags.data()) != RM_STATUS_OK) return;
  auto session = std::make_unique<MAL_SESSION_PROPERTIES>();
  for (uint32_t i = 0; i < count && i < tags.size(); ++i) {
    *session = {};
    if (MAL_GetSessionProperties(tags[i], session.get()) != RM_STATUS_OK) continue;
    if (!SameAddress(portal, session->connections[0].destination)) continue;
    if (const uint32_t status = MAL_SetSession_iSCSIBoot(tags[i], 1); status != RM_STATUS_OK)
      Failed("CRM_iSCSI_AddTarget", "MAL_SetSession_iSCSIBoot", status);
    return;
  }
}

}  // namespace

extern "C" {

uint32_t CRM_iSCSI_GetSendTargetPortalProperties(HBA_NAME port, const _RM_IP_INFO* portal,
                                                 RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES* properties) {
  if (portal == nullptr || properties == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tag = 0;
  if (const uint32_t status = FindPortal(__func__, port, *portal, kPortalForGet, &tag); status != RM_STATUS_OK)
    return status;
  auto options = std::make_unique<MAL_STP_OPTIONS>();
  if (const uint32_t status = MAL_GetSendTargetPortalProperties(tag, options.get()); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_GetSendTargetPortalProperties", status);
  properties->Portal = *portal;
  iSCSI_CopyFromMal_LoginOptions(&properties->LoginOptions, &options->login);
  iSCSI_CopyFromMal_AuthInfo(&properties->AuthInfo, &options->auth);
  properties->reserved = 0;
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_SetSendTargetPortalProperties(HBA_NAME port, const _RM_IP_INFO* portal,
                                                 const RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES* properties) {
  if (portal == nullptr || properties == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tag = 0;
  if (const uint32_t status = FindPortal(__func__, port, *portal, kPortalForSet, &tag); status != RM_STATUS_OK)
    return status;
  MAL_LOGIN_OPTIONS login{};
  iSCSI_CopyToMal_LoginOptions(&properties->LoginOptions, &login);
  if (const uint32_t status = MAL_SetSendTargetPortalLoginOptions(tag, &login); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_SetSendTargetPortalLoginOptions", status);
  auto auth = std::make_unique<MAL_AUTH_OPTIONS>();
  iSCSI_CopyToMal_AuthInfo(&properties->AuthInfo, auth.get());
  if (const uint32_t status = MAL_SetSendTargetPortalAuthOptions(tag, auth.get()); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_SetSendTargetPortalAuthOptions", status);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_GetSendTargetPortals(HBA_NAME port, RM_ISCSI_SEND_TARGET_PORTAL_LIST* list) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  list->MaxEntries = RM_ISCSI_MAX_SEND_TARGET_PORTALS;
  uint32_t logical = 0;
  if (const uint32_t status = LogicalHba(port, &logical); status != RM_STATUS_OK) return status;
  std::vector<MAL_SEND_TARGET_PORTAL_PROPERTIES> portals(MAL_SEND_TARGET_PORTALS);
  uint32_t count = MAL_SEND_TARGET_PORTALS;
  if (const uint32_t status = MAL_GetSendTargetPortals(logical, &count, portals.data()); status != RM_STATUS_OK) {
    Failed(__func__, "MAL_GetSendTargetPortals", status);
    return RM_STATUS_ERROR;
  }
  if (count > portals.size()) count = static_cast<uint32_t>(portals.size());
  const uint32_t capacity = list->Count;
  list->Count = count;
  if (capacity < count) return RM_STATUS_ERROR_MORE_DATA;
  for (uint32_t i = 0; i < count; ++i) {
    list->Entries[i] = {};
    FromModelAddress(&list->Entries[i], portals[i].address, portals[i].flags,
                     static_cast<uint16_t>(portals[i].port_number));
  }
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_AddSendTargetPortal(HBA_NAME port, const _RM_IP_INFO* portal, uint8_t /*reserved*/,
                                       const RM_ISCSI_LOGIN_OPTIONS* login, const RM_ISCSI_AUTH_INFO* auth) {
  if (portal == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t logical = 0;
  if (const uint32_t status = LogicalHba(port, &logical); status != RM_STATUS_OK) return status;
  MAL_SEND_TARGET_PORTAL_ADDRESS address{};
  ToModelAddress(*portal, &address.address, &address.flags);
  address.port_number = portal->port;
  if (const uint32_t status = MAL_AddSendTargetPortal(logical, &address); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_AddSendTargetPortal", status);
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t index = 0;
  if (const uint32_t status = iSCSI_getSendTargetPortalTag(logical, portal, tags.data(), &index);
      status != RM_STATUS_OK)
    return Failed(__func__, "iSCSI_getSendTargetPortalTag", status);
  const uint32_t tag = tags[index];
  if (login != nullptr) {
    MAL_LOGIN_OPTIONS options{};
    iSCSI_CopyToMal_LoginOptions(login, &options);
    if (const uint32_t status = MAL_SetSendTargetPortalLoginOptions(tag, &options); status != RM_STATUS_OK)
      return Failed(__func__, "MAL_SetSendTargetPortalLoginOptions", status);
  }
  if (auth != nullptr) {
    auto chap = std::make_unique<MAL_AUTH_OPTIONS>();
    iSCSI_CopyToMal_AuthInfo(auth, chap.get());
    if (const uint32_t status = MAL_SetSendTargetPortalAuthOptions(tag, chap.get()); status != RM_STATUS_OK)
      return Failed(__func__, "MAL_SetSendTargetPortalAuthOptions", status);
  }
  if (const uint32_t status = MAL_DiscoverTargets(tag); status != RM_STATUS_OK) {
    Failed(__func__, "MAL_DiscoverTargets", status);
    return RM_STATUS_ERROR_TARGET_DISCOVERY;
  }
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_RemoveSendTargetPortal(HBA_NAME port, const _RM_IP_INFO* portal) {
  if (portal == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t logical = 0;
  if (const uint32_t status = LogicalHba(port, &logical); status != RM_STATUS_OK) return status;
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t index = 0;
  if (const uint32_t status = iSCSI_getSendTargetPortalTag(logical, portal, tags.data(), &index);
      status != RM_STATUS_OK)
    return Failed(__func__, "iSCSI_getSendTargetPortalTag", status);
  if (const uint32_t status = MAL_DelSendTargetPortal(logical, tags[index]); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_DelSendTargetPortal", status);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_GetTargetProperties(HBA_NAME port, const char* name, RM_ISCSI_TARGET_PROPERTIES* properties) {
  if (name == nullptr || properties == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  properties->ETOSupported = 1;
  properties->ETOMax = kEtoMost;
  properties->ETOMin = kEtoLeast;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t tag = 0;
  if (const uint32_t status = FindExact(__func__, port, name, &tag, target.get()); status != RM_STATUS_OK)
    return status;
  iSCSI_CopyFromMal_Target(&properties->Target, target.get());
  SetConnectionFlags(tag, &properties->Target);
  if (target->eto == kEtoNotAvailable) {
    properties->ETOSupported = 0;
    properties->ETOMax = 0;
    properties->ETOMin = 0;
  } else {
    properties->ETO = static_cast<uint16_t>(target->eto);
  }
  uint8_t portals = 0;
  for (const MAL_TARGET_PORTAL_PROPERTIES& p : target->portals)
    if (p.port_number != 0) ++portals;
  properties->PortalCount = portals;
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_SetTargetProperties(HBA_NAME port, const char* name, RM_ISCSI_TARGET_PROPERTIES* properties) {
  if (name == nullptr || properties == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  properties->ETOSupported = 1;
  properties->ETOMax = kEtoMost;
  properties->ETOMin = kEtoLeast;
  const int32_t eto = static_cast<int16_t>(properties->ETO);
  if (eto < kEtoLeast || eto > kEtoMost) return RM_STATUS_ERROR_EXCEEDS_MAXIMUM;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t tag = 0;
  if (const uint32_t status = FindExact(__func__, port, name, &tag, target.get()); status != RM_STATUS_OK)
    return status;
  if (const uint32_t status = MAL_SetTargetProperties(tag, &eto); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_SetTargetProperties", status);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_GetTargetLoginAuthProperties(HBA_NAME port, const char* name, RM_ISCSI_AUTH_INFO* auth,
                                                RM_ISCSI_LOGIN_OPTIONS* login) {
  if (name == nullptr || auth == nullptr || login == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t tag = 0;
  if (const uint32_t status = FindExact(__func__, port, name, &tag, target.get()); status != RM_STATUS_OK)
    return status;
  iSCSI_CopyFromMal_LoginOptions(login, &target->login);
  iSCSI_CopyFromMal_AuthInfo(auth, &target->auth);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_SetTargetLoginAuthProperties(HBA_NAME port, const char* name, const RM_ISCSI_AUTH_INFO* auth,
                                                const RM_ISCSI_LOGIN_OPTIONS* login) {
  if (name == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t tag = 0;
  if (const uint32_t status = FindExact(__func__, port, name, &tag, target.get()); status != RM_STATUS_OK)
    return status;
  return WriteTargetOptions(__func__, tag, target.get(), auth, login);
}

uint32_t CRM_iSCSI_GetTargets(HBA_NAME port, uint8_t refresh, RM_ISCSI_TARGET_LIST* list, int32_t first,
                              int32_t number) {
  return iscsi_steps::ReadTargets(port, refresh, list, first, number, RM_ISCSI_MAX_TARGETS);
}

}  // extern "C"

uint32_t iscsi_steps::ReadTargets(HBA_NAME port, uint8_t refresh, RM_ISCSI_TARGET_LIST* list, int32_t first,
                                  int32_t number, uint32_t most, bool flags) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t logical = 0;
  if (const uint32_t status = LogicalHba(port, &logical); status != RM_STATUS_OK) return status;
  list->MaxEntries = RM_ISCSI_MAX_TARGETS;
  if (refresh == 1) MAL_RefreshTargets(logical);
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t n = MAL_TAG_LIST_SIZE;
  if (const uint32_t status = MAL_EnumerateTargets(logical, &n, tags.data()); status != RM_STATUS_OK)
    return Failed("CRM_iSCSI_GetTargets", "MAL_EnumerateTargets", status);
  n = std::min({n, most, static_cast<uint32_t>(MAL_TAG_LIST_SIZE)});
  if (list->Count < n) {
    list->Count = n;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  const bool window = first >= 0 && number >= 0;
  const int64_t start = window ? first : 0;
  list->Count = 0;
  if (start > n) return RM_STATUS_OK;
  const int64_t end = window ? std::min<int64_t>(start + number, n) : n;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  for (int64_t i = start; i < end; ++i) {
    *target = {};
    if (const uint32_t status = MAL_GetGroup_Target(tags[i], target.get()); status != RM_STATUS_OK)
      return Failed("CRM_iSCSI_GetTargets", "MAL_GetGroup_Target", status);
    RM_ISCSI_TARGET& entry = list->Entries[i];
    iSCSI_CopyFromMal_Target(&entry, target.get());
    if (flags) SetConnectionFlags(tags[i], &entry);
  }
  list->Count = n;
  return RM_STATUS_OK;
}

extern "C" {

uint32_t CRM_AddTargetPortalToTarget(HBA_NAME port, const char* name, const _RM_IP_INFO* portal) {
  if (name == nullptr || portal == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t logical = 0, tag = 0;
  if (const uint32_t status = iscsi_steps::FindTarget(port, CallerName(name).c_str(), &logical, &tag, target.get());
      status != RM_STATUS_OK)
    return Failed(__func__, "iSCSI_getTargetTag", status);
  for (const MAL_TARGET_PORTAL_PROPERTIES& slot : target->portals) {
    if (SameAddress(*portal, slot.address) && slot.port_number == portal->port) {
      iSCSI_WriteDebugLog("%s(): the portal is already in the target's portal list.", __func__);
      return RM_STATUS_ERROR_DUPLICATE;
    }
  }
  MAL_TARGET_PORTAL_PROPERTIES added{};
  iSCSI_CopyToMal_iSCSIPortal(portal, &added);
  if (const uint32_t status = MAL_AddTargetPortalToTarget(tag, &added); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_AddTargetPortalToTarget", status);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_AddTarget(HBA_NAME port, uint8_t logIn, uint8_t bootTarget, const char* name,
                             const _RM_IP_INFO* portal, const RM_ISCSI_LOGIN_OPTIONS* login,
                             const RM_ISCSI_AUTH_INFO* auth) {
  if (name == nullptr || portal == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const CallerName caller(name);
  uint32_t logical = 0;
  if (const uint32_t status = LogicalHba(port, &logical); status != RM_STATUS_OK) return status;
  auto add = std::make_unique<MAL_ADD_TARGET_REQUEST>();
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  auto request = std::make_unique<MAL_TARGET_LOGIN_REQUEST>();
  ToModelAddress(*portal, &add->address, &add->flags);
  add->port_number = portal->port;
  std::memcpy(add->target_name, caller.c_str(), std::strlen(caller.c_str()));
  add->boot_target = bootTarget != 0 ? 1 : 0;
  request->port_number = MAL_UNCHANGED;

  uint32_t tag = 0;
  const uint32_t added = MAL_AddTarget(logical, add.get());
  if (added == RM_STATUS_ERROR_DUPLICATE) {
    if (const uint32_t status = CRM_AddTargetPortalToTarget(port, caller.c_str(), portal); status != RM_STATUS_OK)
      return Failed(__func__, "CRM_AddTargetPortalToTarget", status);
    if (const uint32_t status = iSCSI_getTargetTag(logical, caller.c_str(), &tag, target.get()); status != RM_STATUS_OK)
      return Failed(__func__, "iSCSI_getTargetTag", status);
    LoginThrough(*portal, request.get());
    if (bootTarget != 0) MarkBootSession(tag, *portal);
  } else if (added != RM_STATUS_OK) {
    return Failed(__func__, "MAL_AddTarget", added);
  } else {
    tag = add->target_tag;
  }
  if (login != nullptr) {
    iSCSI_CopyToMal_LoginOptions(login, &target->login);
    if (const uint32_t status = MAL_SetTargetLoginOptions(tag, &target->login); status != RM_STATUS_OK)
      return Failed(__func__, "MAL_SetTargetLoginOptions", status);
  }
  if (auth != nullptr) {
    iSCSI_CopyToMal_AuthInfo(auth, &target->auth);
    if (const uint32_t status = MAL_SetTargetAuthOptions(tag, &target->auth); status != RM_STATUS_OK)
      return Failed(__func__, "MAL_SetTargetAuthOptions", status);
  }
  if (logIn == 0) return RM_STATUS_OK;
  request->isid_qualifier = MAL_UNCHANGED;
  if (const uint32_t status = MAL_TargetLogin(tag, request.get()); status != RM_STATUS_OK) {
    Failed(__func__, "MAL_TargetLogin", status);
    return RM_STATUS_ERROR_TARGET_LOGIN_FAILED;
  }
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_RemoveTarget(HBA_NAME port, const char* name) {
  if (name == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t logical = 0;
  if (const uint32_t status = LogicalHba(port, &logical); status != RM_STATUS_OK) return status;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t tag = 0;
  if (const uint32_t status = WalkTargets(__func__, logical, CallerName(name).c_str(), kAnyCaseName, &tag, target.get());
      status != RM_STATUS_OK)
    return status;
  uint8_t open = 0, has = 0, closed = 0;
  if (const uint32_t status = iSCSI_isTargetConnected(tag, &open, &has, &closed); status != RM_STATUS_OK)
    return Failed(__func__, "iSCSI_isTargetConnected", status);
  if (open != 0) {
    iSCSI_WriteDebugLog("%s: Target has connected sessions and cannot be removed.", __func__);
    return RM_STATUS_ERROR_TARGET_HAS_SESSIONS;
  }
  if (const uint32_t status = MAL_DelTarget(logical, tag); status != RM_STATUS_OK)
    return Failed(__func__, "MAL_DelTarget", status);
  return RM_STATUS_OK;
}

uint32_t CRM_iSCSI_TargetLogin(HBA_NAME port, const char* name, uint8_t /*reserved*/, const _RM_IP_INFO* portal,
                               const RM_ISCSI_LOGIN_OPTIONS* login, const RM_ISCSI_AUTH_INFO* auth) {
  if (name == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t logical = 0, tag = 0;
  if (const uint32_t status = iscsi_steps::FindTarget(port, CallerName(name).c_str(), &logical, &tag, target.get());
      status != RM_STATUS_OK)
    return Failed(__func__, "iSCSI_getTargetTag", status);
  auto request = std::make_unique<MAL_TARGET_LOGIN_REQUEST>();
  if (portal != nullptr)
    LoginThrough(*portal, request.get());
  else
    request->port_number = MAL_UNCHANGED;
  if (const uint32_t status = WriteTargetOptions(__func__, tag, target.get(), auth, login); status != RM_STATUS_OK)
    return status;
  request->isid_qualifier = MAL_UNCHANGED;
  const uint32_t status = MAL_TargetLogin(tag, request.get());
  if (status != RM_STATUS_OK) Failed(__func__, "MAL_TargetLogin", status);
  return status;
}

uint32_t CRM_iSCSI_TargetLogout(HBA_NAME port, const char* name, const RM_ISCSI_SESSION_ID* session) {
  if (name == nullptr || session == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t logical = 0, tag = 0;
  if (const uint32_t status = iscsi_steps::FindTarget(port, CallerName(name).c_str(), &logical, &tag, target.get());
      status != RM_STATUS_OK)
    return Failed(__func__, "iSCSI_getTargetTag", status);
  auto properties = std::make_unique<MAL_SESSION_PROPERTIES>();
  uint32_t sessionTag = 0;
  if (const uint32_t status = iSCSI_getSessionTag(logical, tag, session, &sessionTag, properties.get());
      status != RM_STATUS_OK)
    return Failed(__func__, "iSCSI_getSessionTag", status);
  const uint32_t status = MAL_TargetLogout(tag, sessionTag);
  if (status == RM_STATUS_OK) return RM_STATUS_OK;
  Failed(__func__, "MAL_TargetLogout", status);
  return status == VORI_STATUS_CANNOT_LOGOUT ? RM_STATUS_ERROR_ACTIVE_BOOT_SESSION : RM_STATUS_ERROR_TARGET_LOGIN_FAILED;
}

uint32_t CRM_iSCSI_GetTargetPortals(HBA_NAME port, const char* name, RM_ISCSI_TARGET_PORTAL_LIST* list) {
  if (name == nullptr || list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  list->MaxEntries = RM_ISCSI_MAX_TARGET_PORTALS;
  auto target = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t tag = 0;
  if (const uint32_t status = FindExact(__func__, port, name, &tag, target.get()); status != RM_STATUS_OK)
    return status;
  const uint32_t capacity = list->Count;
  uint32_t count = 0;
  for (const MAL_TARGET_PORTAL_PROPERTIES& slot : target->portals) {
    if (slot.port_number == 0) continue;
    if (count < capacity) {
      RM_ISCSI_TARGET_PORTAL& entry = list->Entries[count];
      entry = {};
      FromModelAddress(&entry.Portal, slot.address, slot.flags, static_cast<uint16_t>(slot.port_number));
      entry.PortalGroupTag = static_cast<uint16_t>(slot.portal_group_tag);
    }
    ++count;
  }
  list->Count = count;
  return count > capacity ? RM_STATUS_ERROR_MORE_DATA : RM_STATUS_OK;
}

uint32_t CRM_iSCSI_SetTargetPortalProperties(HBA_NAME port, const void* /*unused*/, const void* /*unused*/) {
  uint32_t logical = 0;
  if (const uint32_t status = LogicalHba(port, &logical); status != RM_STATUS_OK) return status;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

}  // extern "C"
