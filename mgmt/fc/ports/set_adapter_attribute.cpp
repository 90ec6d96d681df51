/* Setting one adapter or port attribute by id: each settable id with the
 * value it takes, its precondition and the operation it goes to. */
#include <array>
#include <cstring>

#include "fc/ports/link_speed.h"
#include "fc/ports/port_attributes.h"
#include "fc/attributes/port_calls.h"
#include "fc/attributes/port_reads.h"
#include "fc/mailbox/record_field.h"
#include "mavrik/features.h"
#include "mavrik/port_attributes.h"
#include "mavrik/status.h"

namespace {

constexpr uint16_t kAttrVnTagState = 584;
constexpr uint32_t kWordBytes = 4;
constexpr uint32_t kLongestSpeedText = 256;
/* No feature tag is asked. */
constexpr uint32_t kNoTag = 0xFFFFFFFF;

/* The caller's value as a 32-bit word. */
uint32_t Word(const void* value) { return fc::LoadAt<uint32_t>(value); }

uint32_t SetVnTag(HBA_NAME n, const void* v, uint32_t) { return ThePortCalls().set_vntag_state(n, Word(v)); }
uint32_t SetPfcThrottle(HBA_NAME n, const void* v, uint32_t) { return ThePortCalls().set_pfc_throttle(n, Word(v)); }
uint32_t SetSpeed(HBA_NAME n, const void* v, uint32_t length) {
  return setFCLinkSpeedAttr(n, static_cast<const char*>(v), length);
}
uint32_t SetSriov(HBA_NAME n, const void* v, uint32_t) { return ThePortCalls().nic_set_sriov(n, Word(v) != 0); }
uint32_t SetIscsiBootBios(HBA_NAME n, const void* v, uint32_t) {
  return ThePortCalls().iscsi_set_boot_bios(n, Word(v));
}
uint32_t SetFec(HBA_NAME n, const void* v, uint32_t) {
  return ThePortCalls().set_fec_enable(n, static_cast<uint8_t>(Word(v)));
}
uint32_t SetVepa(HBA_NAME n, const void* v, uint32_t) { return ThePortCalls().nic_set_vepa(n, Word(v) != 0); }

struct Settable {
  uint16_t id;
  uint32_t shortest;  // value lengths taken
  uint32_t longest;
  uint32_t tag;       // must answer 1, else 251
  uint32_t (*set)(HBA_NAME name, const void* value, uint32_t length);
};

constexpr std::array<Settable, 7> kSettable = {{
    {kAttrVnTagState, kWordBytes, kWordBytes, kNoTag, SetVnTag},
    {RM_PORT_ATTR_PFC_THROTTLE, kWordBytes, kWordBytes, FEATURE_TAG_IS_MW_FCoE, SetPfcThrottle},
    {RM_PORT_ATTR_CONFIGURED_SPEED, 1, kLongestSpeedText, kNoTag, SetSpeed},
    {RM_PORT_ATTR_SRIOV_STATE, kWordBytes, kWordBytes, kNoTag, SetSriov},
    {RM_PORT_ATTR_ISCSI_BOOT_BIOS, kWordBytes, kWordBytes, kNoTag, SetIscsiBootBios},
    {RM_PORT_ATTR_FEC_STATE, kWordBytes, kWordBytes, FEATURE_TAG_FEC_ENABLE, SetFec},
    {RM_PORT_ATTR_VEPA_STATE, kWordBytes, kWordBytes, kNoTag, SetVepa},
}};

}  // namespace

uint32_t LocalSetAdapterAttribute(HBA_NAME name, uint16_t id, const void* value, uint32_t length) {
  if (value == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  for (const Settable& row : kSettable) {
    if (row.id != id) continue;
    if (length < row.shortest || length > row.longest) return RM_STATUS_ERROR_INVALID_ARGUMENT;
    if (row.tag != kNoTag && !FeatureAnswersYes(name, row.tag)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
    return row.set(name, value, length);
  }
  return RM_STATUS_ERROR_INVALID_ARGUMENT;
}
