/* Comma lists: texts of up to 255 characters whose items are separated by
 * ","; items are compared whole, with case (flag 0) or without (flag 1). */
#include <strings.h>

#include <cstring>

#include "vori/core/hm.h"

namespace {

bool ItemEquals(const char* item, std::size_t len, const char* val, int flag) {
  if (std::strlen(val) != len) return false;
  return flag == 1 ? strncasecmp(item, val, len) == 0 : std::strncmp(item, val, len) == 0;
}

}  // namespace

char* vori_internal_list_search(char* list, const char* val, int flag) {
  if (list == nullptr || val == nullptr || (flag != 0 && flag != 1)) return nullptr;
  char* item = list;
  for (;;) {
    const std::size_t len = std::strcspn(item, ",");
    if (ItemEquals(item, len, val, flag)) return item;
    if (item[len] == '\0') return nullptr;
    item += len + 1;
  }
}

VORI_status_t vori_internal_list_del(char* list, const char* val, int flag) {
  char* item = vori_internal_list_search(list, val, flag);
  if (item == nullptr) return VORI_STATUS_FAILURE;
  char* end = item + std::strcspn(item, ",");
  if (item == list) {
    /* The first item goes with the comma after it. */
    char* rest = *end == ',' ? end + 1 : end;
    std::memmove(list, rest, std::strlen(rest) + 1);
  } else {
    /* Any other item goes with the comma before it. */
    std::memmove(item - 1, end, std::strlen(end) + 1);
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t vori_internal_list_add(char* list, const char* val, int flag) {
  if (list == nullptr || val == nullptr) return VORI_STATUS_FAILURE;
  if (vori_internal_list_search(list, val, flag) != nullptr) return VORI_STATUS_FAILURE;
  const std::size_t have = std::strlen(list);
  const std::size_t add = std::strlen(val);
  if (have == 0) {
    if (add + 1 > VORI_VALUE_SIZE) return VORI_STATUS_FAILURE;
    std::memcpy(list, val, add + 1);
    return VORI_STATUS_SUCCESS;
  }
  if (have + 1 + add + 1 > VORI_VALUE_SIZE) return VORI_STATUS_FAILURE;
  list[have] = ',';
  std::memcpy(list + have + 1, val, add + 1);
  return VORI_STATUS_SUCCESS;
}
