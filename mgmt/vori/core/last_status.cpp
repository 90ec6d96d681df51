/* The model's last status: a code and its text, cut to 599 characters. */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "vori/core/hm.h"
#include "vori/core/status_texts.h"

namespace {
/* Every call resets it, look-ups of several threads at once among them:
 * the code and its text are written and read under this mutex. */
std::mutex last_status_mutex;
VORI_status_t vori_last_status_code = VORI_STATUS_SUCCESS;
char vori_last_status_string[VORI_LAST_STATUS_SIZE] = "";
}  // namespace

void vori_set_last_status(VORI_status_t status_code, const char* status_string) {
  const std::lock_guard lock(last_status_mutex);
  vori_last_status_code = status_code;
  std::snprintf(vori_last_status_string, sizeof vori_last_status_string, "%s",
                status_string == nullptr ? "" : status_string);
}

void vori_set_last_statusf(VORI_status_t status_code, const char* fmt, ...) {
  const std::lock_guard lock(last_status_mutex);
  vori_last_status_code = status_code;
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(vori_last_status_string, sizeof vori_last_status_string, fmt, ap);
  va_end(ap);
}

void vori_get_last_status(VORI_status_t* status_code, char* status_string) {
  const std::lock_guard lock(last_status_mutex);
  if (status_code != nullptr) *status_code = vori_last_status_code;
  if (status_string != nullptr) std::memcpy(status_string, vori_last_status_string, sizeof vori_last_status_string);
}

void vori_reset_last_status() { vori_set_last_status(VORI_STATUS_SUCCESS, ""); }

const char* vori_backend_status_text(VORI_status_t code) {
  if (code < VORI_BACKEND_STATUS_FIRST || code > VORI_BACKEND_STATUS_LAST) return nullptr;
  return vori_backend_error_strings[code - VORI_BACKEND_STATUS_FIRST];
}

VORI_status_t vori_set_backend_status(VORI_status_t code) {
  vori_set_last_status(code, vori_backend_status_text(code));
  return code;
}
