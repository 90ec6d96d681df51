/*
 * The PCI loopback mailbox (command 0x84, 256 bytes, cleared per cycle):
 * word 2 the transmit buffer's size in its low 24 bits, word 3 its
 * address, word 4 zero; word 5 the receive buffer's size, word 6 its
 * address, word 7 zero. The buffers travel beside the image
 * (VRK_MBOX_DATA), so the address words stay 0.
 */
#ifndef MGMT_DIAG_PCI_LOOPBACK_LAYOUT_H
#define MGMT_DIAG_PCI_LOOPBACK_LAYOUT_H

#include <cstdint>

namespace diag::pci_loopback {

inline constexpr uint8_t kCommand = 0x84;
inline constexpr uint32_t kBufferBytes = 1024;
inline constexpr uint32_t kSizeMask = 0x00FFFFFF;
inline constexpr unsigned kSendSizeWord = 2, kSendAddressWord = 3, kSendZeroWord = 4;
inline constexpr unsigned kReceiveSizeWord = 5, kReceiveAddressWord = 6, kReceiveZeroWord = 7;
inline constexpr uint32_t kSli3Words = 32, kSli3ReplyBytes = 32, kSli4Words = 64;
inline constexpr uint32_t kTries = 3, kWaitMs = 300;

}  // namespace diag::pci_loopback

#endif
