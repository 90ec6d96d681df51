/*
 * The services every iSCSI operation of a converged function shares: the
 * debug log, the port's kind and node tags, the searches for a target,
 * send-target portal or session by the caller's key, the ISID qualifier,
 * the initiator-name check, the TSIH duplicate check and the LUN text.
 * They run on the caller's thread and keep nothing between calls.
 */
#ifndef MGMT_CNA_ISCSI_SERVICES_H
#define MGMT_CNA_ISCSI_SERVICES_H

#include <cstdint>
#include <string>
#include <vector>

#include "mavrik/iscsi.h"
#include "mavrik/model_access.h"
#include "mavrik/types.h"

/* A line break, the message and a flush into the library log, when it is
 * open and LOG_MODE bit 0x800 is set. */
void iSCSI_WriteDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* The port is an iSCSI function of a converged ASIC (feature 401 answers 1). */
bool iSCSI_IsMarlowen(HBA_NAME port);

/* The port's node tags.
 * Return: RM_STATUS_OK (0).
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) not a converged iSCSI function, or no tags for it.
 * Return: CvnGetCNATags' other failures (1 an unknown port). */
uint32_t iSCSI_GetTags(HBA_NAME port, uint32_t* asicTag, uint32_t* physicalHbaTag, uint32_t* logicalHbaTag,
                       uint32_t* logicalIndex);

/* The three flags of the target's sessions; read failures count as no
 * session. Return: RM_STATUS_OK (0) always. */
uint32_t iSCSI_isTargetConnected(uint32_t targetTag, uint8_t* open, uint8_t* hasSessions, uint8_t* closed);

/* The send-target portal of `portal`'s address and port: the portal tags
 * (MAL_TAG_LIST_SIZE entries) into `tags`, its index in them into `index`.
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR (1) no such portal.
 * Return: the model's failure of the reads or of the tag listing. */
uint32_t iSCSI_getSendTargetPortalTag(uint32_t logicalHbaTag, const _RM_IP_INFO* portal, uint32_t* tags,
                                      uint32_t* index);

/* The target named `name` (in any case): its tag, and its properties in `target`.
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR (1) the targets cannot be listed.
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) no such target.
 * Return: the model's failure of a target's read. */
uint32_t iSCSI_getTargetTag(uint32_t logicalHbaTag, const char* name, uint32_t* targetTag,
                            MAL_TARGET_PROPERTIES* target);

/* The targets of one initiator found by name as iSCSI_getTargetTag finds
 * them, for a caller that looks up many names in one operation: the
 * targets are listed at the first search and each is read at most once,
 * in order, as far as the searches need; a name matches the first target
 * of that name, as it does in iSCSI_getTargetTag. */
class iSCSI_TargetFinder {
 public:
  explicit iSCSI_TargetFinder(uint32_t logicalHbaTag) : logical_(logicalHbaTag) {}
  /* The target named `name` (in any case): its tag. `scratch` receives
   * each target's properties this search reads. Statuses: those of
   * iSCSI_getTargetTag. */
  uint32_t Find(const char* name, uint32_t* targetTag, MAL_TARGET_PROPERTIES* scratch);

 private:
  uint32_t logical_;
  bool listed_ = false;
  std::vector<uint32_t> tags_;
  uint32_t count_ = 0;
  /* The names of the targets read so far, in the model's order. */
  std::vector<std::string> names_;
};

/* The key names this session record (a TSIH or an ISID qualifier with
 * the target's address). */
bool iSCSI_SessionMatches(const RM_ISCSI_SESSION_ID& key, const MAL_SESSION_PROPERTIES& session);

/* The session of the target that `key` names: its tag, and its properties in `session`.
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) no such session (a TSIH key of 0 at once).
 * Return: the model's failure of the listing or of a session's read. */
uint32_t iSCSI_getSessionTag(uint32_t logicalHbaTag, uint32_t targetTag, const RM_ISCSI_SESSION_ID* key,
                             uint32_t* sessionTag, MAL_SESSION_PROPERTIES* session);

/* Return: RM_STATUS_OK (0) the first 223 characters are letters, digits, '.', ':' or '-'.
 * Return: RM_STATUS_ERROR (1) another character.
 * Return: RM_STATUS_ERROR_NULL_BUFFER (186) a null name. */
uint32_t iSCSI_validate_InitName(const char* name);

/* Return: 0 no two sessions share a non-zero TSIH; 1 some do; the model's
 * failure of a session's read. */
uint32_t FindDuplicateTSIH(const uint32_t* sessionTags, uint32_t count);

/* The flat LUN number of the model's 16-character LUN text; 0 for a null
 * text or one of another length. */
uint32_t iSCSI_LunStrToLunNum(const char* text);

#endif
