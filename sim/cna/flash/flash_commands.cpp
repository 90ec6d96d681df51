/* Firmware commands of the common subsystem on adapter flash: the chunked
 * write (opcode 7) and the read-back (opcode 6) of flash components by
 * op_type.
 *
 * A write collects its chunks (op_code 2) until the one that ends the
 * component (op_code 1), which replaces the component whole. For op_type 7
 * the chunks land at their `offset` in the whole flash instead, and the
 * rest of it is kept. op_code 3 erases the component (the iSCSI, NIC and
 * port configurations answer as the adapter's PhyState says). The read-back
 * (op_code 4, 4 bytes) answers the bytes at `offset` of the component;
 * bytes never written read as 0xFF, as erased flash does. An op_type in the
 * adapter's `flash_refusals` is refused with its status, the chunks
 * collected for it dropped. */
#include <algorithm>
#include <string>

#include "cna_sim.h"
#include "host_view.h"
#include "firmware_codes.h"

namespace sim::cna {
namespace {

/* The flash parameter block, written out on its own. */
constexpr std::size_t kOpCode = 0;
constexpr std::size_t kOpType = 4;
constexpr std::size_t kDataBufferSize = 8;
constexpr std::size_t kOffset = 12;
constexpr std::size_t kData = 16;
constexpr std::size_t kBlockSize = 20;

constexpr std::uint32_t kWriteCommit = 1;
constexpr std::uint32_t kWriteMore = 2;
constexpr std::uint32_t kErase = 3;
constexpr std::uint32_t kReadBack = 4;
constexpr std::uint32_t kReadBackBytes = 4;
constexpr std::uint32_t kWholeFlash = 7;
/* The configuration areas an erase names, and its two refusals: open
 * iSCSI sessions (op_type 6 only) and a reboot before the erase counts. */
constexpr std::uint32_t kIscsiConfiguration = 6;
constexpr std::uint32_t kNicConfiguration = 14;
constexpr std::uint32_t kPortConfiguration = 15;
constexpr std::uint16_t kAdditionalActiveSessions = 16;
constexpr std::uint8_t kStatusRebootRequired = 44;
/* Larger than any flash the simulator keeps. */
constexpr std::size_t kFlashSize = 32u << 20;
constexpr std::uint8_t kErased = 0xFF;

std::string ComponentName(std::uint32_t op_type) { return "component-" + std::to_string(op_type); }

void WriteFlash(Command& cmd) {
  const auto p = cmd.Payload();
  if (p.size() < kBlockSize) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const std::uint32_t op_code = fc::GetU32LE(p, kOpCode);
  const std::uint32_t op_type = fc::GetU32LE(p, kOpType);
  const std::uint32_t size = fc::GetU32LE(p, kDataBufferSize);
  const std::uint32_t offset = fc::GetU32LE(p, kOffset);
  Adapter& a = *cmd.adapter;
  if (op_code == kErase) {
    if (op_type == kIscsiConfiguration && a.phy.sessions_open)
      return cmd.Fail(MB_STATUS_FAILED, kAdditionalActiveSessions);
    a.flash_pending.erase(op_type);
    WriteFlashObject(a.serial, ComponentName(op_type), {});
    if ((op_type == kNicConfiguration || op_type == kPortConfiguration) && a.phy.erase_needs_reboot)
      cmd.Fail(kStatusRebootRequired, MB_ADDL_NONE);
    return;
  }
  if (const auto refusal = a.flash_refusals.find(op_type); refusal != a.flash_refusals.end()) {
    a.flash_pending.erase(op_type);
    return cmd.Fail(refusal->second.first, refusal->second.second);
  }
  const std::size_t at = op_type == kWholeFlash ? offset : 0;
  if ((op_code != kWriteCommit && op_code != kWriteMore) || size > p.size() - kData || at + size > kFlashSize)
    return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  auto [pending, first] = a.flash_pending.try_emplace(op_type);
  std::vector<std::uint8_t>& image = pending->second;
  if (first && op_type == kWholeFlash) image = ReadFlashObject(a.serial, ComponentName(op_type));
  const std::size_t start = op_type == kWholeFlash ? at : image.size();
  if (image.size() < start + size) image.resize(start + size, kErased);
  std::copy_n(p.begin() + kData, size, image.begin() + static_cast<std::ptrdiff_t>(start));
  if (op_code == kWriteCommit) {
    WriteFlashObject(a.serial, ComponentName(op_type), image);
    a.flash_pending.erase(pending);
  }
}

void ComponentDetails(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < kData + kReadBackBytes || fc::GetU32LE(p, kOpCode) != kReadBack ||
      fc::GetU32LE(p, kDataBufferSize) != kReadBackBytes)
    return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const std::vector<std::uint8_t> component =
      ReadFlashObject(cmd.adapter->serial, ComponentName(fc::GetU32LE(p, kOpType)));
  const std::size_t offset = fc::GetU32LE(p, kOffset);
  for (std::size_t i = 0; i < kReadBackBytes; ++i)
    fc::PutU8(p, kData + i, offset + i < component.size() ? component[offset + i] : kErased);
  cmd.SetActualLength(static_cast<std::uint32_t>(p.size()));
}

const CommandRegistration kWriteFlash(MB_SUBSYSTEM_COMMON, MB_OPCODE_WRITE_FLASH, 0, WriteFlash);
const CommandRegistration kComponentDetails(MB_SUBSYSTEM_COMMON, MB_OPCODE_FLASH_COMPONENT_DETAILS, 0,
                                            ComponentDetails);

}  // namespace
}  // namespace sim::cna
