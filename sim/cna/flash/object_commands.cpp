/* The version-1 flash object commands of the common subsystem: write
 * object (opcode 172) and read object (opcode 171), over the adapter's
 * named flash objects in the state directory.
 *
 * A write lands its data at `write_offset` of the object (a write at
 * offset 0 starts the object afresh) and answers every byte taken, with
 * the adapter's `object_change_status`. A read of length 0 answers the
 * object's size; any other read answers the bytes from `read_offset`, at
 * most those asked, and sets eof with the object's last byte. */
#include <algorithm>
#include <cstring>
#include <string>

#include "cna_sim.h"
#include "host_view.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kSubsystemCommon = 1;
constexpr std::uint8_t kOpcodeReadObject = 171;
constexpr std::uint8_t kOpcodeWriteObject = 172;
constexpr std::uint8_t kVersion1 = 1;
constexpr std::uint8_t kStatusIllegalField = 3;

/* Write: word (write_length bits 0-23, eof bit 31) at 0, write_offset u32
 * at 4, object_name at 8 (104 bytes), data at 112. Reply:
 * actual_write_length u32 at 0, change_status u8 at 4. */
constexpr std::size_t kWriteWord = 0;
constexpr std::size_t kWriteOffset = 4;
constexpr std::size_t kObjectName = 8;
constexpr std::size_t kObjectNameSize = 104;
constexpr std::size_t kWriteData = 112;
constexpr std::size_t kActualLength = 0;
constexpr std::size_t kChangeStatus = 4;

/* Read: word (read_length bits 0-23) at 0, read_offset u32 at 4,
 * object_name at 8. Reply: actual_read_length u32 at 0, eof bit 31 of the
 * word at 4, data at 8. */
constexpr std::size_t kReadWord = 0;
constexpr std::size_t kReadOffset = 4;
constexpr std::size_t kReadEofWord = 4;
constexpr std::size_t kReadData = 8;

constexpr std::uint32_t kLengthMask = 0xFFFFFF;
constexpr std::uint32_t kEofBit = 1u << 31;
/* Larger than any object the simulator keeps. */
constexpr std::size_t kMaxObject = 32u << 20;

std::string ObjectName(std::span<const std::uint8_t> p) {
  const auto* name = reinterpret_cast<const char*>(p.data() + kObjectName);
  return std::string(name, strnlen(name, kObjectNameSize));
}

void WriteObject(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < kWriteData) return cmd.Fail(kStatusIllegalField, 0);
  const std::uint32_t length = fc::GetU32LE(p, kWriteWord) & kLengthMask;
  const std::size_t offset = fc::GetU32LE(p, kWriteOffset);
  const std::string name = ObjectName(p);
  if (name.empty() || length > p.size() - kWriteData || offset + length > kMaxObject)
    return cmd.Fail(kStatusIllegalField, 0);
  std::vector<std::uint8_t> object;
  if (offset > 0) object = ReadFlashObject(cmd.adapter->serial, name);
  if (object.size() < offset + length) object.resize(offset + length);
  std::copy_n(p.begin() + kWriteData, length, object.begin() + static_cast<std::ptrdiff_t>(offset));
  WriteFlashObject(cmd.adapter->serial, name, object);
  std::fill(p.begin(), p.begin() + kWriteData, std::uint8_t{0});
  fc::PutU32LE(p, kActualLength, length);
  fc::PutU8(p, kChangeStatus, cmd.adapter->object_change_status);
  cmd.SetActualLength(static_cast<std::uint32_t>(p.size()));
}

void ReadObject(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < kObjectName + kObjectNameSize) return cmd.Fail(kStatusIllegalField, 0);
  const std::uint32_t asked = fc::GetU32LE(p, kReadWord) & kLengthMask;
  const std::size_t offset = fc::GetU32LE(p, kReadOffset);
  const std::vector<std::uint8_t> object = ReadFlashObject(cmd.adapter->serial, ObjectName(p));
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  if (asked == 0) {
    fc::PutU32LE(p, kActualLength, static_cast<std::uint32_t>(object.size()));
    if (!object.empty() && object.size() <= p.size() - kReadData) {
      std::copy(object.begin(), object.end(), p.begin() + kReadData);
      fc::PutU32LE(p, kReadEofWord, kEofBit);
    }
  } else {
    const std::size_t left = offset < object.size() ? object.size() - offset : 0;
    const std::size_t n = std::min({left, std::size_t{asked}, p.size() - kReadData});
    std::copy_n(object.begin() + static_cast<std::ptrdiff_t>(offset < object.size() ? offset : 0), n,
                p.begin() + kReadData);
    fc::PutU32LE(p, kActualLength, static_cast<std::uint32_t>(n));
    fc::PutU32LE(p, kReadEofWord, offset + n >= object.size() ? kEofBit : 0);
  }
  cmd.SetActualLength(static_cast<std::uint32_t>(p.size()));
}

const CommandRegistration kWriteObject(kSubsystemCommon, kOpcodeWriteObject, kVersion1, WriteObject);
const CommandRegistration kReadObject(kSubsystemCommon, kOpcodeReadObject, kVersion1, ReadObject);

}  // namespace
}  // namespace sim::cna
