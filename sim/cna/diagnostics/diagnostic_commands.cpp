/* Firmware commands of the diagnostics: the beacon set (common 69) and get
 * (70), transceiver pages (common 73, version 0), the loopback mode get
 * (low level 20) and set (19) per port, the loopback test (18) and the
 * host-to-DDR DMA echo (17), with the errors the adapter's DiagnosticState
 * asks for. Replies are written at the offsets of each record's layout. */
#include <algorithm>
#include <cstdint>

#include "cna_sim.h"
#include "firmware_codes.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kOpBeaconSet = 69;
constexpr std::uint8_t kOpTransceiver = 73;
constexpr std::uint8_t kOpDdrDma = 17;
constexpr std::uint8_t kOpLoopbackTest = 18;
constexpr std::uint8_t kOpSetLoopback = 19;
constexpr std::uint8_t kOpGetLoopback = 20;

/* Additional statuses of the loopback commands (with status 1). */
constexpr std::uint16_t kAddlLoopbackUnsupported = 83;
constexpr std::uint16_t kAddlAlreadyInLoopback = 84;
constexpr std::uint16_t kAddlLoopbackNotSet = 85;

constexpr std::uint8_t kNoLoopback = 255;
constexpr std::uint8_t kCannotLoop = 254;

/* Beacon set (4 bytes): 0 port_num, 1 beacon_state, 2 beacon_duration, 3
 * status_duration (u8); beacon get (4 bytes): port_num in and the state
 * out at 0. */
constexpr std::size_t kBeaconSize = 4;

/* Transceiver page (264 bytes): 0 page_num u32, 4 port_num in bits 0..5;
 * page_data, 64 u32, from 8. */
constexpr std::size_t kTransceiverSize = 264;
constexpr std::size_t kPageData = 8;
constexpr std::uint32_t kPageA0 = 160;
constexpr std::uint32_t kPageA2 = 162;

/* Loopback mode get and set (4 bytes each): get port_num in, mode out at
 * 0; set 0 src_port, 1 dest_port, 2 loopback_mode, 3 loopback_state. */
constexpr std::size_t kLoopbackSize = 4;

/* Loopback test (28 bytes): request 0 loopback_type, 4 number_packets, 8
 * pattern u64, 16 src_port, 20 dest_port, 24 packet_size; reply 0 status,
 * 4 number_transfered, 8 number_received, 12 miscompare_offset, 16
 * num_ticks_completion (u32). */
constexpr std::size_t kLoopbackTestSize = 28;

/* DMA (8,208 bytes): 0 pattern u64, 8 byte_count u32, 12 send_error u32,
 * 16 send_buffer, 4112 recv_buffer (4,096 bytes each). */
constexpr std::size_t kDmaSize = 8208;
constexpr std::size_t kDmaSend = 16;
constexpr std::size_t kDmaRecv = 4112;
constexpr std::size_t kDmaBuffer = 4096;

std::uint8_t ModeOf(const Adapter& a, std::uint8_t port) {
  if (a.loopback_mode == kCannotLoop) return kCannotLoop;
  const auto it = a.port_loopback.find(port);
  return it != a.port_loopback.end() ? it->second : a.loopback_mode;
}

void BeaconSet(Command& cmd) {
  auto reply = cmd.Reply(kBeaconSize);
  if (reply.empty()) return;
  const std::uint8_t port = reply[0];
  if (port >= cmd.adapter->beacon.size()) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  cmd.adapter->beacon[port] = reply[1] != 0 ? 1 : 0;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
}

void BeaconGet(Command& cmd) {
  auto reply = cmd.Reply(kBeaconSize);
  if (reply.empty()) return;
  const std::uint8_t port = reply[0];
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  if (port < cmd.adapter->beacon.size()) fc::PutU8(reply, 0, cmd.adapter->beacon[port]);
}

void Transceiver(Command& cmd) {
  auto reply = cmd.Reply(kTransceiverSize);
  if (reply.empty()) return;
  const std::uint32_t page = fc::GetU32LE(reply, 0);
  const std::uint32_t port = fc::GetU32LE(reply, 4) & 0x3F;
  if (page != kPageA0 && page != kPageA2) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  for (std::size_t i = 0; i < 64; ++i)
    fc::PutU32LE(reply, kPageData + 4 * i, page << 24 | port << 16 | static_cast<std::uint32_t>(i));
}

void GetLoopback(Command& cmd) {
  auto reply = cmd.Reply(kLoopbackSize);
  if (reply.empty()) return;
  const std::uint8_t port = reply[0];
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU8(reply, 0, ModeOf(*cmd.adapter, port));
}

void SetLoopback(Command& cmd) {
  auto reply = cmd.Reply(kLoopbackSize);
  if (reply.empty()) return;
  const std::uint8_t src = reply[0], dst = reply[1], mode = reply[2], state = reply[3];
  Adapter& a = *cmd.adapter;
  if (ModeOf(a, src) == kCannotLoop || (state == 1 && mode > 3)) return cmd.Fail(MB_STATUS_FAILED, kAddlLoopbackUnsupported);
  if (state == 1 && ModeOf(a, src) != kNoLoopback) return cmd.Fail(MB_STATUS_FAILED, kAddlAlreadyInLoopback);
  const std::uint8_t now = state == 1 ? mode : kNoLoopback;
  a.port_loopback[src] = now;
  a.port_loopback[dst] = now;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
}

void LoopbackTest(Command& cmd) {
  auto reply = cmd.Reply(kLoopbackTestSize);
  if (reply.empty()) return;
  const std::uint32_t type = fc::GetU32LE(reply, 0);
  const std::uint32_t packets = fc::GetU32LE(reply, 4);
  const std::uint32_t src = fc::GetU32LE(reply, 16);
  if (src > 3 || ModeOf(*cmd.adapter, static_cast<std::uint8_t>(src)) != type)
    return cmd.Fail(MB_STATUS_FAILED, kAddlLoopbackNotSet);
  DiagnosticState& d = cmd.adapter->diagnostics;
  ++d.loopback_tests;
  d.loopback_packets += packets;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  if (d.loopback_failures > 0) {
    --d.loopback_failures;
    fc::PutU32LE(reply, 0, d.loopback_status);
  }
  fc::PutU32LE(reply, 4, packets - std::min(packets, d.loopback_unsent));
  fc::PutU32LE(reply, 8, packets - std::min(packets, d.loopback_unreceived));
  fc::PutU32LE(reply, 16, packets); /* a millisecond a packet */
}

void DdrDma(Command& cmd) {
  auto reply = cmd.Reply(kDmaSize);
  if (reply.empty()) return;
  DiagnosticState& d = cmd.adapter->diagnostics;
  ++d.dma_commands;
  const std::size_t n = std::min<std::size_t>(fc::GetU32LE(reply, 8), kDmaBuffer);
  std::copy_n(reply.begin() + kDmaSend, n, reply.begin() + kDmaRecv);
  if (d.dma_miscompares > 0 && n > 0) {
    --d.dma_miscompares;
    reply[kDmaRecv] ^= 0xFF;
  }
  fc::PutU32LE(reply, 12, d.dma_send_errors > 0 ? 1 : 0);
  if (d.dma_send_errors > 0) --d.dma_send_errors;
}

const CommandRegistration kBeaconSet(MB_SUBSYSTEM_COMMON, kOpBeaconSet, 0, BeaconSet);
const CommandRegistration kBeaconGet(MB_SUBSYSTEM_COMMON, MB_OPCODE_BEACON_GET, 0, BeaconGet);
const CommandRegistration kTransceiver(MB_SUBSYSTEM_COMMON, kOpTransceiver, 0, Transceiver);
const CommandRegistration kGetLoopback(MB_SUBSYSTEM_LOWLEVEL, kOpGetLoopback, 0, GetLoopback);
const CommandRegistration kSetLoopback(MB_SUBSYSTEM_LOWLEVEL, kOpSetLoopback, 0, SetLoopback);
const CommandRegistration kLoopbackTest(MB_SUBSYSTEM_LOWLEVEL, kOpLoopbackTest, 0, LoopbackTest);
const CommandRegistration kDdrDma(MB_SUBSYSTEM_LOWLEVEL, kOpDdrDma, 0, DdrDma);

}  // namespace
}  // namespace sim::cna
