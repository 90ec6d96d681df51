/* Stored WWN records (mgmt/fc/adapter/wwn_record.cpp): the input is a file of
 * records; each is read into the field buffer and unpacked, and a record
 * unpacked must pack back to the same bytes. */
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "fc/adapter/wwn_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
  IOBuffer in(fc::kIoBufferFields, fc::kIoBufferBytes);
  IOBuffer out(fc::kIoBufferFields, fc::kIoBufferBytes);
  if (!CCvnWWN::initBuffer(&in) || !CCvnWWN::initBuffer(&out)) __builtin_trap();
  while (in.read(file)) {
    CCvnWWN record;
    if (!record.unpack(&in)) __builtin_trap();
    if (!record.pack(&out) || std::memcmp(in.data(), out.data(), fc::kWwnRecordBytes) != 0) __builtin_trap();
    std::ostringstream dump;
    dump << record;
  }
  return 0;
}
