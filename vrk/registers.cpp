/* PCI configuration space, control registers and adapter memory. */
#include <cstring>

#include "driver_command.h"
#include "driver_info_layout.h"
#include "registers_layout.h"
#include "vrk/driver_info.h"
#include "vrk/registers.h"
#include "vrk/vrk_status.h"

namespace vrk {
namespace {

using namespace register_access;

bool AlignedWithin(std::uint32_t v) { return v <= kSpaceBytes && v % 4 == 0; }

/* SLI check of the register and memory functions: VRK_SUCCESS go on, else
 * the result (VRK_ERR_FAILED mode unreadable, `sli4` on an SLI-4 board). */
int BelowSli4(int board, int sli4) {
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  return sli >= kSli4 ? sli4 : VRK_SUCCESS;
}

/* One data command with a 4096-byte work buffer. */
bool SendData(std::uint64_t callback, const char* function, int board, std::uint32_t offset,
              std::uint32_t length, WorkBuffer& data) {
  DriverCommand cmd(callback, function);
  return cmd.ForBoard(board).Set(kWordOffset, offset).Set(kWordLength, length).Send(data.data());
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" void SwapPciData(void*, std::uint32_t) {}

extern "C" int VRK_ReadPciCfg(int board, void* data, std::uint32_t offset, std::uint32_t length) {
  if (!ValidBoard(board) || data == nullptr || !AlignedWithin(offset) || !AlignedWithin(length))
    return VRK_ERR_FAILED;
  WorkBuffer reply(kSpaceBytes);
  if (!reply) return VRK_ERR_NO_MEMORY;
  if (!SendData(BRFC_MGMT_READ_PCI, "VRK_ReadPciCfg", board, offset, length, reply)) return VRK_ERR_FAILED;
  SwapPciData(reply.data(), length);
  std::memcpy(data, reply.data(), length);
  return VRK_SUCCESS;
}

extern "C" int ReadPciCfg(int board, void* data, std::uint32_t offset, std::uint32_t length) {
  return VRK_ReadPciCfg(board, data, offset, length);
}

extern "C" int WritePciCfg(int board, const void* data, std::uint32_t offset, std::uint32_t length) {
  if (!ValidBoard(board) || data == nullptr || !AlignedWithin(offset) || length > kSpaceBytes)
    return VRK_ERR_FAILED;
  WorkBuffer buffer(kSpaceBytes);
  if (!buffer) return VRK_ERR_NO_MEMORY;
  std::memcpy(buffer.data(), data, length);
  SwapPciData(buffer.data(), length);
  return SendData(BRFC_MGMT_WRITE_PCI, "WritePciCfg", board, offset, length, buffer) ? VRK_SUCCESS
                                                                                      : VRK_ERR_REFUSED;
}

extern "C" int ReadCtlReg(int board, std::uint32_t* value, std::uint32_t offset) {
  if (!ValidBoard(board) || value == nullptr) return VRK_ERR_BAD_ARGUMENT;
  if (const int rc = BelowSli4(board, VRK_ERR_NOT_SUPPORTED)) return rc;
  DriverCommand cmd(BRFC_MGMT_READ_CTLREG, "ReadCtlReg");
  if (!cmd.ForBoard(board).Set(kWordOffset, offset).Send()) return VRK_ERR_REFUSED;
  *value = cmd.Word(kWordValue);
  return VRK_SUCCESS;
}

extern "C" int WriteCtlReg(int board, const std::uint32_t* value, std::uint32_t offset) {
  if (!ValidBoard(board) || value == nullptr) return VRK_ERR_BAD_ARGUMENT;
  if (const int rc = BelowSli4(board, VRK_ERR_NOT_SUPPORTED)) return rc;
  DriverCommand cmd(BRFC_MGMT_WRITE_CTLREG, "WriteCtlReg");
  return cmd.ForBoard(board).Set(kWordOffset, offset).Set(kWordValue, *value).Send() ? VRK_SUCCESS
                                                                                       : VRK_ERR_REFUSED;
}

extern "C" int ReadMem(int board, void* data, std::uint32_t offset, std::uint32_t length) {
  if (!ValidBoard(board) || data == nullptr) return VRK_ERR_BAD_ARGUMENT;
  if (const int rc = BelowSli4(board, VRK_ERR_BAD_TYPE)) return rc;
  if (length > kSpaceBytes) return VRK_ERR_BAD_ARGUMENT;
  WorkBuffer reply(kSpaceBytes);
  if (!reply) return VRK_ERR_NO_MEMORY;
  if (!SendData(BRFC_MGMT_READ_MEM, "ReadMem", board, offset, length, reply)) return VRK_ERR_REFUSED;
  std::memcpy(data, reply.data(), length);
  return VRK_SUCCESS;
}

extern "C" int WriteMem(int board, const void* data, std::uint32_t offset, std::uint32_t length) {
  if (!ValidBoard(board) || data == nullptr) return VRK_ERR_BAD_ARGUMENT;
  if (const int rc = BelowSli4(board, VRK_ERR_BAD_TYPE)) return rc;
  if (length > kSpaceBytes) return VRK_ERR_BAD_ARGUMENT;
  WorkBuffer buffer(kSpaceBytes);
  if (!buffer) return VRK_ERR_NO_MEMORY;
  std::memcpy(buffer.data(), data, length);
  return SendData(BRFC_MGMT_WRITE_MEM, "WriteMem", board, offset, length, buffer) ? VRK_SUCCESS
                                                                                   : VRK_ERR_REFUSED;
}
