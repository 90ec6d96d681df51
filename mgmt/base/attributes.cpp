#include "base/attributes.h"

#include <cstring>

#include "mavrik/status.h"

namespace {

constexpr uint32_t kRecordHead = sizeof(RM_ATTRIBUTE);

/* Writes one record whose value area is `area` bytes, of which the first
 * `length` come from `value` and the rest are zero. Sizes are computed in
 * 32 bits so that nothing wraps before the room check. */
uint8_t* Append(uint32_t* count, uint8_t* position, uint16_t id, const void* value, uint32_t length,
                uint32_t area, uint16_t* used, uint16_t limit) {
  const uint32_t record = kRecordHead + area;
  if (area > UINT16_MAX || uint32_t{*used} + record > limit) return nullptr;
  const RM_ATTRIBUTE head{id, static_cast<uint16_t>(area)};
  std::memcpy(position, &head, sizeof head);
  std::memset(position + kRecordHead, 0, area);
  if (length != 0) std::memcpy(position + kRecordHead, value, length);
  *used = static_cast<uint16_t>(*used + record);
  *count += 1;
  return position + record;
}

}  // namespace

uint8_t* appendBinaryCharAttribute(uint32_t* count, uint8_t* position, uint16_t id, const void* value,
                                   uint16_t length, uint16_t* used, uint16_t limit) {
  return Append(count, position, id, value, length, length, used, limit);
}

uint8_t* appendInt16Attribute(uint32_t* count, uint8_t* position, uint16_t id, uint16_t value,
                              uint16_t* used, uint16_t limit) {
  return Append(count, position, id, &value, sizeof value, sizeof value, used, limit);
}

uint8_t* appendInt32Attribute(uint32_t* count, uint8_t* position, uint16_t id, uint32_t value,
                              uint16_t* used, uint16_t limit) {
  return Append(count, position, id, &value, sizeof value, sizeof value, used, limit);
}

uint8_t* appendInt64Attribute(uint32_t* count, uint8_t* position, uint16_t id, uint64_t value,
                              uint16_t* used, uint16_t limit) {
  // Low word first, each word in host order.
  const uint32_t words[2] = {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
  return Append(count, position, id, words, sizeof words, sizeof words, used, limit);
}

uint8_t* appendStringAttribute(uint32_t* count, uint8_t* position, uint16_t id, const char* text,
                               uint16_t* used, uint16_t limit) {
  const uint32_t with_nul = static_cast<uint32_t>(std::strlen(text)) + 1;
  const uint32_t padded = (with_nul + 3) & ~uint32_t{3};
  return Append(count, position, id, text, with_nul, padded, used, limit);
}

uint8_t* getNextAttr(const uint8_t* record, uint16_t* id, uint8_t** value, uint16_t* length) {
  RM_ATTRIBUTE head;
  std::memcpy(&head, record, sizeof head);
  *id = head.id;
  *length = head.length;
  *value = const_cast<uint8_t*>(record) + kRecordHead;
  return *value + head.length;
}

extern "C" const void* RM_GetAttributeValue(const void* list, uint16_t id, uint16_t* length,
                                            uint32_t* status) {
  if (list != nullptr && length != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(list);
    uint32_t records;
    std::memcpy(&records, bytes, sizeof records);
    const uint8_t* record = bytes + sizeof records;
    for (uint32_t i = 0; i < records; ++i) {
      uint16_t record_id, record_length;
      uint8_t* value;
      record = getNextAttr(record, &record_id, &value, &record_length);
      if (record_id == id) {
        *length = record_length;
        if (status != nullptr) *status = RM_STATUS_OK;
        return value;
      }
    }
  }
  if (status != nullptr) *status = RM_STATUS_ERROR_INVALID_ARGUMENT;
  return nullptr;
}
