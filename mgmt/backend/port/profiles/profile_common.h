/* Small helpers the profile code shares: the generations without profiles,
 * the answer inside a virtual function and the span of a configuration
 * reply. */
#ifndef VG_VORI_BACKEND_PORT_PROFILE_COMMON_H
#define VG_VORI_BACKEND_PORT_PROFILE_COMMON_H

#include <cstdint>
#include <span>

#include "backend/command/node_context.h"
#include "backend/port/profiles/profile_layouts.h"
#include "backend/command/property_answers.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace profile_common {

/* Generations 2, 3 and 4 have no profiles. */
inline bool NoProfiles(node* vg) {
  const std::int32_t generation = get_vg_type(vg);
  return generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3 || generation == VORI_VG_TYPE_TESSALY;
}

/* Answers "N/A" inside a virtual function, with status 256
 * (VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM). Return: 1. */
inline VORI_status_t RefuseInVirtualFunction(node* property, char* value) {
  vori_props::AnswerText(property, value, "N/A");
  vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  return VORI_STATUS_FAILURE;
}

/* A profile configuration reply buffer as the walks take it. */
inline std::span<const std::uint8_t> ConfigReply(const vori_props::Buffer& b) {
  return {b.get(), profile_layout::kConfigReplySize};
}

}  // namespace profile_common

#endif
