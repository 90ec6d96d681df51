/* Least form of the model access layer: replaced by the model access layer's own calls. */
#include "mal/model_access.h"

#include <algorithm>
#include <mutex>

#include "mavrik/status.h"
#include "vori/vori_api.h"
#include "vori/vori_status.h"

namespace {

/* The lock of the model access layer around every property-model call. */
std::mutex gModelAccessLock;

}  // namespace

uint32_t MAL_get_node_tag(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind) {
  if (name == nullptr || tag == nullptr) return RM_STATUS_ERROR_MAL_OR_VORI;
  node_tag_t found = 0;
  std::lock_guard<std::mutex> hold(gModelAccessLock);
  if (VORI_get_node_tag(static_cast<node_tag_t>(parentTag), name, &found, static_cast<int32_t>(kind)) !=
      VORI_STATUS_SUCCESS)
    return RM_STATUS_ERROR_MAL_OR_VORI;
  *tag = static_cast<uint32_t>(found);
  return RM_STATUS_OK;
}

uint32_t MAL_get_property_val(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size) {
  if (value == nullptr) return RM_STATUS_ERROR_MAL_OR_VORI;
  std::lock_guard<std::mutex> hold(gModelAccessLock);
  const VORI_status_t status = VORI_get_property_val(static_cast<node_tag_t>(parentTag),
                                                     static_cast<node_tag_t>(propertyTag), value,
                                                     static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX)));
  if (status == VORI_STATUS_SUCCESS) return RM_STATUS_OK;
  return status == VORI_STATUS_ADAPTER_BUSY ? RM_STATUS_ERROR_ADAPTER_BUSY : RM_STATUS_ERROR_MAL_OR_VORI;
}
