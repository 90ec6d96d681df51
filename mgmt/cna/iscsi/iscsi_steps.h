/*
 * Steps the iSCSI target, portal, session and LUN operations share: the
 * logged failure, the caller's name read to its bounded length, and the
 * target of a port found by name without regard to case.
 */
#ifndef MGMT_CNA_ISCSI_STEPS_H
#define MGMT_CNA_ISCSI_STEPS_H

#include <cstdint>
#include <cstring>

#include "cna/iscsi/iscsi_services.h"
#include "mavrik/iscsi.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

namespace iscsi_steps {

/* Most characters of a caller's target name that are read. */
inline constexpr size_t kNameRead = MAL_VALUE_SIZE - 1;

/* Logs that `callee` failed in `operation` and gives its status back. */
inline uint32_t Failed(const char* operation, const char* callee, uint32_t status) {
  iSCSI_WriteDebugLog("%s(): %s() failed, status 0x%x", operation, callee, status);
  return status;
}

/* The caller's name, terminated, read to kNameRead characters at most. */
class CallerName {
 public:
  explicit CallerName(const char* name) {
    if (name != nullptr) std::memcpy(text_, name, strnlen(name, kNameRead));
  }
  const char* c_str() const { return text_; }

 private:
  char text_[kNameRead + 1] = {};
};

/* The port's node tags, resolved by PortTags::Resolve (iSCSI_GetTags' statuses). */
struct PortTags {
  uint32_t asic = 0, physical = 0, logical = 0, index = 0;
  uint32_t Resolve(HBA_NAME port) { return iSCSI_GetTags(port, &asic, &physical, &logical, &index); }
};

/* At most `most` characters of the terminated text `from` into `to` (of `size` bytes), terminated. */
inline void CopyCut(char* to, size_t size, const char* from, size_t most) {
  const size_t n = strnlen(from, most < size ? most : size - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

/* The port's initiator and its target named `name` in any case: the
 * logical HBA tag, the target tag and record. The failures of the tag
 * resolution and of the search, unchanged. */
inline uint32_t FindTarget(HBA_NAME port, const char* name, uint32_t* logicalHbaTag, uint32_t* targetTag,
                           MAL_TARGET_PROPERTIES* target) {
  uint32_t asic = 0, physical = 0, index = 0;
  if (const uint32_t status = iSCSI_GetTags(port, &asic, &physical, logicalHbaTag, &index); status != RM_STATUS_OK)
    return status;
  return iSCSI_getTargetTag(*logicalHbaTag, name, targetTag, target);
}

/* The port's targets into `list` as CRM_iSCSI_GetTargets reads them (its
 * statuses), of which at most `most` are counted and filled: the exported
 * call reports at most RM_ISCSI_MAX_TARGETS, the boot-session check every
 * target the model has. The connection flags are read from each target's
 * sessions when `flags` is set (their reads never fail the list); the
 * boot-session check, which needs only the names, leaves them 0. */
uint32_t ReadTargets(HBA_NAME port, uint8_t refresh, RM_ISCSI_TARGET_LIST* list, int32_t first, int32_t number,
                     uint32_t most, bool flags = true);

/* Whether a session of the target `targetTag` is a boot session, or reads
 * "N/A", as its session list and each listed session's details tell it:
 * `*boots` set to 1 when one is, else left as it is. Each session's record
 * is read once. Return: RM_STATUS_OK (0); the failures of
 * CRM_iSCSI_GetSessions and CRM_iSCSI_GetSessionInfo after the target
 * was found. */
uint32_t TargetHasBootSession(uint32_t targetTag, uint8_t* boots);

}  // namespace iscsi_steps

#endif
