/* Fuzz target: the records of the firmware event log as the back end
 * turns them into texts (mgmt/backend/event_log.cpp): the input is
 * cut into 64-byte records (the last padded with zeros). Every severity
 * and code, with any parameters or text, must give a bounded description
 * without reading past its record. */
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "backend/adapter/event_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at < size; at += VORI_EVENT_RECORD_SIZE) {
    std::array<std::uint8_t, VORI_EVENT_RECORD_SIZE> record{};
    std::copy_n(data + at, std::min(VORI_EVENT_RECORD_SIZE, size - at), record.begin());
    const vori_event_texts texts = vori_event_record_texts(record.data());
    if (texts.severity.empty() || texts.description.size() > 255) std::abort();
  }
  return 0;
}
