/*
 * Small helpers of the property handlers of the adapter data: finding
 * child groups, reading and writing cached values, answering a get, and
 * the texts of reply fields.
 */
#ifndef VG_VORI_BACKEND_PROPERTY_ANSWERS_H
#define VG_VORI_BACKEND_PROPERTY_ANSWERS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "backend/drivers/vori_glob.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/hm.h"

namespace vori_props {

/* The child group `name` of `parent`; nullptr for either missing. */
inline node* Group(node* parent, const char* name) {
  return parent != nullptr ? internal_get_node(parent, name, VORI_NODE_GROUP) : nullptr;
}

/* The cached value of property `name` of `group` into `value` (256 bytes). */
inline bool Read(node* group, const char* name, char* value) {
  return group != nullptr && internal_get_property(group, name, value) == VORI_STATUS_SUCCESS;
}

/* The stored value of property `name` of `group` into `value` (256
 * bytes), without running its handler. */
inline bool Stored(node* group, const char* name, char* value) {
  node* p = group != nullptr ? internal_get_node(group, name, VORI_NODE_PROPERTY) : nullptr;
  if (p == nullptr || p->node_type != VORI_NODE_PROPERTY || p->u.prop == nullptr) return false;
  std::snprintf(value, VORI_VALUE_SIZE, "%s", p->u.prop->val);
  return true;
}

/* Writes `text` as the value of `group`'s property `name`; 1 when it is
 * missing, else 0. */
inline int Write(node* group, const char* name, const std::string& text) {
  return group != nullptr ? set_prop_val(group, name, "%s", text.c_str()) : VORI_STATUS_FAILURE;
}

/* Answers a get with the property's stored value. */
inline VORI_status_t Answer(node* property, char* value) {
  return handle_internal_property(property, value, VORI_PROP_GET);
}

/* Stores `text` as the property's value and answers it. */
inline VORI_status_t AnswerText(node* property, char* value, const std::string& text) {
  if (Write(property->parent, property->node_name, text) != 0) return VORI_STATUS_FAILURE;
  return Answer(property, value);
}

/* A zeroed command buffer from vori_dcalloc; null when memory is short
 * (the caller sets status 16). */
struct DFree {
  void operator()(std::uint8_t* p) const { vori_dfree(p); }
};
using Buffer = std::unique_ptr<std::uint8_t[], DFree>;
inline Buffer Allocate(std::size_t n) { return Buffer(static_cast<std::uint8_t*>(vori_dcalloc(n))); }

inline bool InVirtualFunction() { return vm_flag.load() == 1; }

/* The text of a reply field of `width` bytes, up to its first NUL. */
inline std::string FieldText(const std::uint8_t* field, std::size_t width) {
  std::size_t n = 0;
  while (n < width && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

/* Each of `n` bytes as two lower-case hexadecimal digits. */
inline std::string HexText(const std::uint8_t* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0xF]);
  }
  return out;
}

inline std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace vori_props

#endif
