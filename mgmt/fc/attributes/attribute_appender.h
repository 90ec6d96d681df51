/*
 * One attribute list being built: the appenders of base/attributes.h over
 * a record area, its count and used length and the caller's limit, each
 * answering whether the record fit.
 */
#ifndef MGMT_FC_ATTRIBUTE_APPENDER_H
#define MGMT_FC_ATTRIBUTE_APPENDER_H

#include <cstdint>

#include "base/attributes.h"

class AttributeAppender {
 public:
  /* Starts the list: count 0, used length 4 (the count word). */
  AttributeAppender(uint8_t* first, uint32_t* count, uint16_t* used, uint16_t limit)
      : at_(first), count_(count), used_(used), limit_(limit) {
    *count_ = 0;
    *used_ = kCountWordBytes;
  }

  bool U32(uint16_t id, uint32_t value) { return Took(appendInt32Attribute(count_, at_, id, value, used_, limit_)); }
  bool U64(uint16_t id, uint64_t value) { return Took(appendInt64Attribute(count_, at_, id, value, used_, limit_)); }
  bool Text(uint16_t id, const char* text) {
    return Took(appendStringAttribute(count_, at_, id, text, used_, limit_));
  }
  bool Bytes(uint16_t id, const void* value, uint16_t length) {
    return Took(appendBinaryCharAttribute(count_, at_, id, value, length, used_, limit_));
  }

 private:
  static constexpr uint16_t kCountWordBytes = 4;
  bool Took(uint8_t* next) {
    if (next == nullptr) return false;
    at_ = next;
    return true;
  }
  uint8_t* at_;
  uint32_t* count_;
  uint16_t* used_;
  uint16_t limit_;
};

#endif
