/* PCI configuration space, control registers and adapter memory. */
#include <algorithm>

#include "adapter_state.h"
#include "board_wire.h"

namespace sim::fc {
namespace {

constexpr std::uint32_t kSpaceBytes = 4096;

void Put16(std::array<std::uint8_t, 4096>& c, std::size_t off, std::uint16_t v) { PutU16LE(c, off, v); }
void Put32(std::array<std::uint8_t, 4096>& c, std::size_t off, std::uint32_t v) { PutU32LE(c, off, v); }

/* Where each capability of the simulated function starts. */
constexpr std::uint8_t kPowerManagement = 0x40;
constexpr std::uint8_t kMsi = 0x48;
constexpr std::uint8_t kMsiX = 0x60;
constexpr std::uint8_t kPciExpress = 0x70;
constexpr std::uint8_t kVpd = 0xB0;
constexpr std::uint32_t kAdvancedErrorReporting = 0x100;
constexpr std::uint32_t kPowerBudgeting = 0x140;
/* Link Control and Link Status, as one dword, within the PCI Express
 * capability: control 0x0040, status 5 GT/s (code 2) on 8 lanes. */
constexpr std::size_t kLinkControlStatus = 0x10;
constexpr std::uint32_t kLinkControlStatusValue = 0x00820040;

/* A capability header: its id, then the offset of the next one. */
void Capability(std::array<std::uint8_t, 4096>& c, std::uint8_t at, std::uint8_t id, std::uint8_t next) {
  c[at] = id;
  c[at + 1] = next;
}

/* An extended capability header: id in bits 0-15, version 1, next offset
 * in bits 20-31. */
constexpr std::uint32_t ExtendedHeader(std::uint16_t id, std::uint32_t next) { return id | 1u << 16 | next << 20; }

void BuildConfigSpace(const Board& b, std::array<std::uint8_t, 4096>& c) {
  Put16(c, 0x00, b.vendor_id);
  Put16(c, 0x02, b.device_id);
  Put16(c, 0x04, 0x0146);               /* memory, bus master, SERR */
  Put16(c, 0x06, 0x0010);               /* capability list present */
  Put32(c, 0x08, 0x0C040000u | b.revision); /* Fibre Channel controller */
  c[0x0E] = 0x80;                       /* multi-function, type 0 header */
  Put32(c, 0x10, 0xFE000004);           /* 64-bit memory BAR */
  Put16(c, 0x2C, b.subsystem_vendor_id);
  Put16(c, 0x2E, b.subsystem_id);
  c[0x34] = kPowerManagement;
  c[0x3D] = 1;                          /* INTA */
  /* Power management -> MSI -> MSI-X -> PCI Express -> VPD. */
  Capability(c, kPowerManagement, 0x01, kMsi);
  Put16(c, kPowerManagement + 2, 0x0603);
  Capability(c, kMsi, 0x05, kMsiX);
  Put16(c, kMsi + 2, 0x0080);           /* 64-bit addresses */
  Capability(c, kMsiX, 0x11, kPciExpress);
  Put16(c, kMsiX + 2, 0x001F);
  Capability(c, kPciExpress, 0x10, kVpd);
  Put16(c, kPciExpress + 2, 0x0002);
  Put32(c, kPciExpress + 4, 0x00008FE2); /* device capabilities */
  Put32(c, kPciExpress + kLinkControlStatus, kLinkControlStatusValue);
  Capability(c, kVpd, 0x03, 0);
  /* Extended capabilities: advanced error reporting, then power budgeting. */
  Put32(c, kAdvancedErrorReporting, ExtendedHeader(0x0001, kPowerBudgeting));
  Put32(c, kPowerBudgeting, ExtendedHeader(0x0004, 0));
}

/* BRFC_MGMT_READ_PCI: word 1 offset, word 2 length. */
int ReadPci(Call& call) {
  const std::uint32_t off = call.Word(register_access::kWordOffset), len = call.Word(register_access::kWordLength);
  if (off > kSpaceBytes || len > kSpaceBytes - off || off + len > call.board->Area<PciState>().readable_bytes) {
    call.SetStatus(kStatusNotFound);
    return 0;
  }
  auto& space = PciConfig(*call.board);
  PutBytes(call.Param(1), 0, std::span<const std::uint8_t>(space).subspan(off, len));
  return 0;
}

/* BRFC_MGMT_WRITE_PCI: the read-only identity words (0x00-0x0F) keep
 * their values. */
int WritePci(Call& call) {
  const std::uint32_t off = call.Word(register_access::kWordOffset), len = call.Word(register_access::kWordLength);
  if (off > kSpaceBytes || len > kSpaceBytes - off || call.board->Area<PciState>().writes_refused) {
    call.SetStatus(kStatusNotFound);
    return 0;
  }
  auto& space = PciConfig(*call.board);
  auto data = call.Param(1);
  for (std::uint32_t i = 0; i < len; ++i)
    if (off + i >= 0x10) space[off + i] = data[i];
  return 0;
}

/* BRFC_MGMT_READ_CTLREG / WRITE_CTLREG: word 1 offset, word 4 value. */
int ReadControl(Call& call) {
  auto& regs = call.board->Area<RegisterState>().control;
  const auto it = regs.find(call.Word(register_access::kWordOffset));
  call.SetWord(register_access::kWordValue, it == regs.end() ? 0 : it->second);
  return 0;
}
int WriteControl(Call& call) {
  call.board->Area<RegisterState>().control[call.Word(register_access::kWordOffset)] =
      call.Word(register_access::kWordValue);
  return 0;
}

/* BRFC_MGMT_READ_MEM / WRITE_MEM: word 1 offset, word 2 length. */
int ReadMemory(Call& call) {
  const std::uint32_t len = std::min<std::uint32_t>(call.Word(register_access::kWordLength), kSpaceBytes);
  auto& mem = call.board->Area<RegisterState>().memory;
  auto reply = call.Param(1);
  for (std::uint32_t i = 0; i < len; ++i) {
    const auto it = mem.find(call.Word(register_access::kWordOffset) + i);
    PutU8(reply, i, it == mem.end() ? 0 : it->second);
  }
  return 0;
}
int WriteMemory(Call& call) {
  const std::uint32_t len = std::min<std::uint32_t>(call.Word(register_access::kWordLength), kSpaceBytes);
  auto& mem = call.board->Area<RegisterState>().memory;
  auto data = call.Param(1);
  for (std::uint32_t i = 0; i < len; ++i) mem[call.Word(register_access::kWordOffset) + i] = data[i];
  return 0;
}

const HandlerRegistration kReadPci(cb::BRFC_MGMT_READ_PCI, ReadPci);
const HandlerRegistration kWritePci(cb::BRFC_MGMT_WRITE_PCI, WritePci);
const HandlerRegistration kReadCtl(cb::BRFC_MGMT_READ_CTLREG, ReadControl);
const HandlerRegistration kWriteCtl(cb::BRFC_MGMT_WRITE_CTLREG, WriteControl);
const HandlerRegistration kReadMem(cb::BRFC_MGMT_READ_MEM, ReadMemory);
const HandlerRegistration kWriteMem(cb::BRFC_MGMT_WRITE_MEM, WriteMemory);

}  // namespace

std::array<std::uint8_t, 4096>& PciConfig(Board& board) {
  PciState& pci = board.Area<PciState>();
  if (!pci.initialised) {
    BuildConfigSpace(board, pci.config);
    pci.initialised = true;
  }
  return pci.config;
}

}  // namespace sim::fc
