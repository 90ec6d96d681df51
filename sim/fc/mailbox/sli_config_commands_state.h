/*
 * Adapter data and FCoE diagnostics an SLI-4 board answers through its
 * SLI_CONFIG commands, and their wire offsets (data offsets count from the
 * end of the 16-byte header):
 *
 *   VPD (1/0x5B, versions 0 and 1, not embedded, 1,040-byte payload): the
 *     1,024 VPD bytes from data 0.
 *   PHY details (1/0x66, embedded): u16 at data 0, 2, u32 at 4, u16 at 8,
 *     10, 12, 14.
 *   Feature setting (1/0xBF, embedded): u32 feature at data 0, u32
 *     parameter length at 4, the parameters from 8; the settings of
 *     features 6 and 19 are kept per board and journaled in order. A FEC
 *     setting (feature 6) turns bit 0x20 of byte 5 of the board's topology
 *     block on when bit 16 of its word is set, off when it is clear.
 *   FRU EEPROM (19/3, embedded): u32 transfer size at data 0, u32 offset at
 *     4; the reply's bytes from data 0.
 *   Link-diagnostic state (12/0x22) and D_Port mode (12/0x27), embedded:
 *     their parameter bytes are journaled.
 *   D_Port results (12/0x28, embedded): u8 at data 0, 1, u32 at 4, 8, u16
 *     at 12, 14, 12-byte phase records from 16, as many as the mailbox
 *     holds.
 *
 * Reached as board.Area<SliConfigAdapterDataState>() and
 * board.Area<SliConfigFcoeState>(); the response statuses armed in
 * SliConfigState serve these opcodes too.
 */
#ifndef SIM_FC_SLI_CONFIG_COMMANDS_STATE_H
#define SIM_FC_SLI_CONFIG_COMMANDS_STATE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sim::fc {

struct SliConfigAdapterDataState {
  /* The VPD the board gives (version 0 and 1 alike). */
  std::array<std::uint8_t, 1024> vpd = DefaultVpd();
  /* Response and actual response length of the VPD reply; unset: 1,024. */
  std::optional<std::uint32_t> vpd_response_length, vpd_actual_length;
  /* Version and domain of every VPD request. */
  std::vector<std::pair<std::uint8_t, std::uint8_t>> vpd_requests;

  std::uint16_t phy_type = 0x0A, interface_type = 0x03;
  std::uint32_t misc_params = 0x00010002;
  std::uint16_t extended_details = 0x0011, future_details = 0x0022;
  std::uint16_t auto_speeds = 0x003C, fixed_speeds = 0x0038;

  /* Parameter bytes of the settings of features 6 and 19: the last of
   * each, and all of them in order. */
  std::map<std::uint32_t, std::vector<std::uint8_t>> features;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> feature_settings;

  std::array<std::uint8_t, 1536> fru_eeprom = DefaultFru();
  /* The response length a FRU reply claims at an EEPROM offset; absent: the
   * bytes there, at most the transfer size. */
  std::map<std::uint32_t, std::uint32_t> fru_reply_length_at;
  /* EEPROM offsets whose read completes with this mailbox status. */
  std::map<std::uint32_t, std::uint16_t> fru_mailbox_status_at;
  /* EEPROM offsets read, in order. */
  std::vector<std::uint32_t> fru_reads;

  static std::array<std::uint8_t, 1024> DefaultVpd() {
    std::array<std::uint8_t, 1024> v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return v;
  }
  static std::array<std::uint8_t, 1536> DefaultFru() {
    std::array<std::uint8_t, 1536> v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
    return v;
  }
};

struct SliConfigFcoeState {
  /* Opcode and parameter bytes of every link-diagnostic state and D_Port
   * mode command. */
  std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> requests;

  struct Phase {
    std::uint8_t result = 0, phase = 0, flags = 0;
    std::uint32_t latency = 0, remote_errors = 0;
  };
  std::uint8_t overall_result = 0;
  /* The phase count the reply claims; the records written are at most the
   * 16 the mailbox holds. */
  std::uint8_t num_phases = 3;
  std::uint32_t round_trip_latency = 1200, link_distance = 30;
  std::uint16_t frame_size = 2112, buffers_required = 8;
  std::array<Phase, 32> phases = DefaultPhases();

  static std::array<Phase, 32> DefaultPhases() {
    std::array<Phase, 32> p{};
    for (std::size_t i = 0; i < p.size(); ++i)
      p[i] = {static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(i + 1), 0,
              static_cast<std::uint32_t>(100 + i), static_cast<std::uint32_t>(200 + i)};
    return p;
  }
};

namespace sli_config_commands {
inline constexpr std::uint8_t kCommonSubsystem = 1, kFcoeSubsystem = 12, kVendorSubsystem = 19;
inline constexpr std::size_t kHeaderBytes = 16;

inline constexpr std::uint8_t kGetVpd = 0x5B;
inline constexpr std::size_t kRequestVersion = 12, kRequestDomain = 3; /* request header bytes */
inline constexpr std::uint32_t kVpdBytes = 1024;

inline constexpr std::uint8_t kGetPhyDetails = 0x66;
inline constexpr std::size_t kPhyType = 0, kInterfaceType = 2, kMiscParams = 4, kExtendedDetails = 8,
                             kFutureDetails = 10, kAutoSpeeds = 12, kFixedSpeeds = 14;
inline constexpr std::uint32_t kPhyReplyBytes = 16;

inline constexpr std::size_t kFeatureId = 0, kFeatureParamsLength = 4, kFeatureParams = 8;
inline constexpr std::uint32_t kFecFeature = 6, kForcedSpeedFeature = 19;
inline constexpr std::uint32_t kFecOnBit = 1u << 16;
inline constexpr std::size_t kTopologyFecByte = 5;
inline constexpr std::uint8_t kTopologyFecOn = 0x20;

inline constexpr std::uint8_t kReadFru = 3;
inline constexpr std::size_t kFruTransferSize = 0, kFruOffset = 4, kFruData = 0;

inline constexpr std::uint8_t kSetLinkDiagState = 0x22, kSetDPortMode = 0x27, kGetDPortResults = 0x28;
inline constexpr std::size_t kRequestLength = 8; /* request header u32 */
inline constexpr std::size_t kOverallResult = 0, kNumPhases = 1, kRoundTripLatency = 4, kLinkDistance = 8,
                             kFrameSize = 12, kBuffersRequired = 14, kPhases = 16, kPhaseBytes = 12;
inline constexpr std::size_t kPhaseResult = 0, kPhase = 1, kPhaseFlags = 2, kPhaseLatency = 4,
                             kPhaseRemoteErrors = 8;
}  // namespace sli_config_commands

}  // namespace sim::fc

#endif
