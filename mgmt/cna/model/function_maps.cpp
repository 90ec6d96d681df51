#include "cna/model/function_maps.h"

#include <cstring>

uint64_t NameAsKey(const uint8_t* eightBytes) {
  uint64_t key = 0;
  std::memcpy(&key, eightBytes, sizeof key);
  return key;
}

uint64_t NameAsKey(const HBA_NAME& name) { return NameAsKey(name.wwn); }
