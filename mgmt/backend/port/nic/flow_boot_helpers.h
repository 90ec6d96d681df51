/* Small helpers the pause, switch and network-boot handlers share: text
 * comparison ignoring case, a refusal with a status, and the bytes of a
 * command record. */
#ifndef VG_VORI_BACKEND_PORT_FLOW_BOOT_HELPERS_H
#define VG_VORI_BACKEND_PORT_FLOW_BOOT_HELPERS_H

#include <strings.h>

#include <cstdint>

#include "vori/core/status_texts.h"
#include "vori/vori_status.h"

namespace flow_boot {

inline bool Is(const char* text, const char* what) { return strcasecmp(text, what) == 0; }

/* Sets backend status `status`. Return: 1. */
inline VORI_status_t Refuse(VORI_status_t status) {
  vori_set_backend_status(status);
  return VORI_STATUS_FAILURE;
}

template <class Record>
std::uint8_t* BytesOf(Record& r) {
  return reinterpret_cast<std::uint8_t*>(&r);
}

}  // namespace flow_boot

#endif
