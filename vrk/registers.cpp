/* PCI configuration space, control registers and adapter memory. */
#include <cstring>

#include "driver_command.h"
#include "vrk/driver_info.h"
#include "vrk/registers.h"

namespace vrk {
namespace {

constexpr std::uint32_t kSpaceBytes = 4096;

bool AlignedWithin(std::uint32_t v) { return v <= kSpaceBytes && v % 4 == 0; }

/* SLI check of the register and memory functions: 0 go on, else the
 * result (1 mode unreadable, `sli4` on an SLI-4 board). */
int BelowSli4(int board, int sli4) {
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != 0) return 1;
  return sli >= 4 ? sli4 : 0;
}

/* One data command with a 4096-byte work buffer: w1 offset, w2 length. */
bool SendData(std::uint64_t callback, const char* function, int board, std::uint32_t offset,
              std::uint32_t length, WorkBuffer& data) {
  DriverCommand cmd(callback, function);
  return cmd.ForBoard(board).Set(1, offset).Set(2, length).Send(data.data());
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" void SwapPciData(void*, std::uint32_t) {}

extern "C" int VRK_ReadPciCfg(int board, void* data, std::uint32_t offset, std::uint32_t length) {
  if (!ValidBoard(board) || data == nullptr || !AlignedWithin(offset) || !AlignedWithin(length)) return 1;
  WorkBuffer reply(kSpaceBytes);
  if (!reply) return 12;
  if (!SendData(BRFC_MGMT_READ_PCI, "VRK_ReadPciCfg", board, offset, length, reply)) return 1;
  SwapPciData(reply.data(), length);
  std::memcpy(data, reply.data(), length);
  return 0;
}

extern "C" int ReadPciCfg(int board, void* data, std::uint32_t offset, std::uint32_t length) {
  return VRK_ReadPciCfg(board, data, offset, length);
}

extern "C" int WritePciCfg(int board, const void* data, std::uint32_t offset, std::uint32_t length) {
  if (!ValidBoard(board) || data == nullptr || !AlignedWithin(offset) || length > kSpaceBytes) return 1;
  WorkBuffer buffer(kSpaceBytes);
  if (!buffer) return 12;
  std::memcpy(buffer.data(), data, length);
  SwapPciData(buffer.data(), length);
  return SendData(BRFC_MGMT_WRITE_PCI, "WritePciCfg", board, offset, length, buffer) ? 0 : 22;
}

extern "C" int ReadCtlReg(int board, std::uint32_t* value, std::uint32_t offset) {
  if (!ValidBoard(board) || value == nullptr) return 3;
  if (const int rc = BelowSli4(board, 2)) return rc;
  DriverCommand cmd(BRFC_MGMT_READ_CTLREG, "ReadCtlReg");
  if (!cmd.ForBoard(board).Set(1, offset).Send()) return 22;
  *value = cmd.Word(4);
  return 0;
}

extern "C" int WriteCtlReg(int board, const std::uint32_t* value, std::uint32_t offset) {
  if (!ValidBoard(board) || value == nullptr) return 3;
  if (const int rc = BelowSli4(board, 2)) return rc;
  DriverCommand cmd(BRFC_MGMT_WRITE_CTLREG, "WriteCtlReg");
  return cmd.ForBoard(board).Set(1, offset).Set(4, *value).Send() ? 0 : 22;
}

extern "C" int ReadMem(int board, void* data, std::uint32_t offset, std::uint32_t length) {
  if (!ValidBoard(board) || data == nullptr) return 3;
  if (const int rc = BelowSli4(board, 4)) return rc;
  if (length > kSpaceBytes) return 3;
  WorkBuffer reply(kSpaceBytes);
  if (!reply) return 12;
  if (!SendData(BRFC_MGMT_READ_MEM, "ReadMem", board, offset, length, reply)) return 22;
  std::memcpy(data, reply.data(), length);
  return 0;
}

extern "C" int WriteMem(int board, const void* data, std::uint32_t offset, std::uint32_t length) {
  if (!ValidBoard(board) || data == nullptr) return 3;
  if (const int rc = BelowSli4(board, 4)) return rc;
  if (length > kSpaceBytes) return 3;
  WorkBuffer buffer(kSpaceBytes);
  if (!buffer) return 12;
  std::memcpy(buffer.data(), data, length);
  return SendData(BRFC_MGMT_WRITE_MEM, "WriteMem", board, offset, length, buffer) ? 0 : 22;
}
