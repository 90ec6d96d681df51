/*
 * Payloads of the diagnostic commands, by named offset (little-endian):
 *
 *   beacon set (common 69), 4 bytes: 0 port_num u8, 1 beacon_state u8 (1
 *     on), 2 beacon_duration u8, 3 status_duration u8
 *   transceiver page (common 73), 264 bytes: 0 page_num u32 (160 A0, 162
 *     A2), 4 port_num in bits 0..5 (pt in 6..7, 0), 8 reserved; the reply
 *     repeats the first two words, then page_data: 64 u32 from 8
 *   loopback mode get (low level 20), 4 bytes: request port_num u8 at 0,
 *     reply loopback_mode u8 at 0
 *   loopback mode set (low level 19), 4 bytes: 0 src_port, 1 dest_port, 2
 *     loopback_mode, 3 loopback_state (1 enter, 0 leave), u8 each
 *   loopback test (low level 18), 28 bytes: request 0 loopback_type u32, 4
 *     number_packets u32, 8 pattern u64, 16 src_port u32, 20 dest_port
 *     u32, 24 packet_size u32; reply 0 status, 4 number_transfered, 8
 *     number_received, 12 miscompare_offset, 16 num_ticks_completion (u32)
 *   host-to-DDR DMA (low level 17), 8,208 bytes: 0 pattern u64, 8
 *     byte_count u32, 12 send_error u32 (reply), 16 send_buffer 4,096
 *     bytes, 4112 recv_buffer 4,096 bytes (reply)
 */
#ifndef VG_VORI_BACKEND_DIAGNOSTIC_RECORDS_H
#define VG_VORI_BACKEND_DIAGNOSTIC_RECORDS_H

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t VORI_BEACON_SET_SIZE = 4;
inline constexpr std::size_t VORI_BEACON_PORT = 0;
inline constexpr std::size_t VORI_BEACON_STATE = 1;
inline constexpr std::size_t VORI_BEACON_DURATION = 2;
inline constexpr std::size_t VORI_BEACON_STATUS_DURATION = 3;

inline constexpr std::size_t VORI_TRANSCEIVER_SIZE = 264;
inline constexpr std::size_t VORI_TRANSCEIVER_PAGE = 0;
inline constexpr std::size_t VORI_TRANSCEIVER_PORT = 4;
inline constexpr std::uint32_t VORI_TRANSCEIVER_PORT_MASK = 0x3F;
inline constexpr std::size_t VORI_TRANSCEIVER_DATA = 8;
inline constexpr std::size_t VORI_TRANSCEIVER_WORDS = 64;
inline constexpr std::uint32_t VORI_TRANSCEIVER_PAGE_A0 = 160;
inline constexpr std::uint32_t VORI_TRANSCEIVER_PAGE_A2 = 162;
static_assert(VORI_TRANSCEIVER_DATA + 4 * VORI_TRANSCEIVER_WORDS == VORI_TRANSCEIVER_SIZE);

inline constexpr std::size_t VORI_LOOPBACK_SET_SIZE = 4;
inline constexpr std::size_t VORI_LOOPBACK_SET_SRC = 0;
inline constexpr std::size_t VORI_LOOPBACK_SET_DEST = 1;
inline constexpr std::size_t VORI_LOOPBACK_SET_MODE = 2;
inline constexpr std::size_t VORI_LOOPBACK_SET_STATE = 3;

inline constexpr std::size_t VORI_LOOPBACK_TEST_SIZE = 28;
inline constexpr std::size_t VORI_LOOPBACK_TEST_TYPE = 0;
inline constexpr std::size_t VORI_LOOPBACK_TEST_PACKETS = 4;
inline constexpr std::size_t VORI_LOOPBACK_TEST_PATTERN = 8;
inline constexpr std::size_t VORI_LOOPBACK_TEST_SRC = 16;
inline constexpr std::size_t VORI_LOOPBACK_TEST_DEST = 20;
inline constexpr std::size_t VORI_LOOPBACK_TEST_PACKET_SIZE = 24;
inline constexpr std::size_t VORI_LOOPBACK_REPLY_STATUS = 0;
inline constexpr std::size_t VORI_LOOPBACK_REPLY_TRANSFERRED = 4;
inline constexpr std::size_t VORI_LOOPBACK_REPLY_RECEIVED = 8;
inline constexpr std::size_t VORI_LOOPBACK_REPLY_TICKS = 16;
static_assert(VORI_LOOPBACK_TEST_PACKET_SIZE + 4 == VORI_LOOPBACK_TEST_SIZE);
static_assert(VORI_LOOPBACK_REPLY_TICKS + 4 <= VORI_LOOPBACK_TEST_SIZE);

inline constexpr std::size_t VORI_DDR_DMA_SIZE = 8208;
inline constexpr std::size_t VORI_DDR_DMA_PATTERN = 0;
inline constexpr std::size_t VORI_DDR_DMA_BYTE_COUNT = 8;
inline constexpr std::size_t VORI_DDR_DMA_SEND_ERROR = 12;
inline constexpr std::size_t VORI_DDR_DMA_SEND_BUFFER = 16;
inline constexpr std::size_t VORI_DDR_DMA_RECV_BUFFER = 4112;
inline constexpr std::size_t VORI_DDR_DMA_BUFFER = 4096;
static_assert(VORI_DDR_DMA_SEND_BUFFER + VORI_DDR_DMA_BUFFER == VORI_DDR_DMA_RECV_BUFFER);
static_assert(VORI_DDR_DMA_RECV_BUFFER + VORI_DDR_DMA_BUFFER == VORI_DDR_DMA_SIZE);

/* Loopback modes (loopback_mode). */
enum : std::uint8_t {
  VORI_LOOPBACK_MAC = 0,
  VORI_LOOPBACK_PHY = 1,
  VORI_LOOPBACK_ONE_PORT = 2,
  VORI_LOOPBACK_TWO_PORT = 3,
  VORI_LOOPBACK_NONE = 255
};

/* Bit of the controller attributes' functionalities_supported: PHY
 * loopback. */
inline constexpr std::uint32_t VORI_FUNCTIONALITY_PHY_LOOPBACK = 0x100;

#endif
