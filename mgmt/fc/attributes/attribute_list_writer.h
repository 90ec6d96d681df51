/*
 * The writing end of an attribute list for the list builders: it starts
 * the list (count 0, used length 4 for the count word) and appends records
 * through the appenders of base/attributes.h. Each append answers false
 * when the record does not fit; nothing is written then and the builder
 * stops with RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE.
 */
#ifndef MGMT_FC_ATTRIBUTE_LIST_WRITER_H
#define MGMT_FC_ATTRIBUTE_LIST_WRITER_H

#include <cstdint>

#include "base/attributes.h"

namespace fc {

/* Bytes of the count word that starts every list. */
inline constexpr uint16_t kAttributeListHeader = 4;

class AttributeListWriter {
 public:
  AttributeListWriter(uint8_t* firstRecord, uint32_t* count, uint16_t* used, uint16_t limit)
      : position_(firstRecord), count_(count), used_(used), limit_(limit) {
    *count_ = 0;
    *used_ = kAttributeListHeader;
  }

  bool Text(uint16_t id, const char* text) {
    return Advance(appendStringAttribute(count_, position_, id, text, used_, limit_));
  }
  bool Int32(uint16_t id, uint32_t value) {
    return Advance(appendInt32Attribute(count_, position_, id, value, used_, limit_));
  }
  bool Int64(uint16_t id, uint64_t value) {
    return Advance(appendInt64Attribute(count_, position_, id, value, used_, limit_));
  }
  bool Binary(uint16_t id, const void* value, uint16_t length) {
    return Advance(appendBinaryCharAttribute(count_, position_, id, value, length, used_, limit_));
  }

 private:
  bool Advance(uint8_t* next) {
    if (next == nullptr) return false;
    position_ = next;
    return true;
  }
  uint8_t* position_;
  uint32_t* count_;
  uint16_t* used_;
  uint16_t limit_;
};

}  // namespace fc

#endif
