/* Firmware commands of the 10GBASE-T PHY (statistics versions 0 and 1, the
 * self test, the NVP value set and get, the cable test), the factory
 * profile (versions 0 and 1), the event log (read and clear) and the iSCSI
 * function's NIC parameters, answered from the adapter's PhyState. */
#include <algorithm>

#include "cna_sim.h"
#include "firmware_codes.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kIscsiNetwork = 2;
constexpr std::uint8_t kOpSelfTest = 9;
constexpr std::uint8_t kOpSetNvp = 10;
constexpr std::uint8_t kOpTdr = 11;
constexpr std::uint8_t kOpGetNvp = 12;
constexpr std::uint8_t kOpFactoryProfile = 169;
constexpr std::uint8_t kOpClearEventLog = 62;
constexpr std::uint8_t kOpReadEventLog = 63;
constexpr std::uint8_t kOpNicParams = 7;
/* NIC parameters, 52 bytes: port count at 0, the first port's max_speed
 * at 8 and max_frame_size at 16. */
constexpr std::size_t kNicParamsSize = 52;
constexpr std::size_t kNicMaxSpeed = 8;
constexpr std::size_t kNicMaxFrame = 16;

/* Statistics: 84 bytes (version 0) or 112 (version 1, CTR bit 0 at 4);
 * the counters the clear zeroes run from 48 to 88. */
constexpr std::size_t kStatsV0 = 84;
constexpr std::size_t kStatsV1 = 112;
constexpr std::size_t kCtr = 4;
constexpr std::size_t kCountersFrom = 48;
constexpr std::size_t kCountersTo = 88;
constexpr std::size_t kTdrSize = 24;
constexpr std::size_t kSelfTestSize = 555;
constexpr std::size_t kNvpSet = 8;
constexpr std::size_t kNvpValueAt = 4;
/* Event log: count at 4, 64-byte records from 8. */
constexpr std::size_t kLogCount = 4;
constexpr std::size_t kLogRecords = 8;
constexpr std::size_t kRecordSize = 64;

void Stats(Command& cmd, std::size_t size) {
  auto reply = cmd.Reply(size);
  if (reply.empty()) return;
  PhyState& phy = cmd.adapter->phy;
  const bool clear = size == kStatsV1 && (fc::GetU32LE(reply, kCtr) & 1) != 0;
  std::copy_n(phy.stats.begin(), size, reply.begin());
  if (clear) std::fill(phy.stats.begin() + kCountersFrom, phy.stats.begin() + kCountersTo, std::uint8_t{0});
}

void StatsV0(Command& cmd) { Stats(cmd, kStatsV0); }

void StatsV1(Command& cmd) {
  if (!cmd.adapter->phy.stats_v1) return cmd.Fail(MB_STATUS_NOT_SUPPORTED, MB_ADDL_NONE);
  Stats(cmd, kStatsV1);
}

void Tdr(Command& cmd) {
  auto reply = cmd.Reply(kTdrSize);
  if (reply.empty()) return;
  for (std::size_t i = 0; i < cmd.adapter->phy.tdr.size(); ++i) fc::PutU32LE(reply, 4 * i, cmd.adapter->phy.tdr[i]);
}

void SelfTest(Command& cmd) {
  auto reply = cmd.Reply(kSelfTestSize);
  if (!reply.empty()) fc::PutU32LE(reply, 0, cmd.adapter->phy.selftest_result);
}

void GetNvp(Command& cmd) {
  auto reply = cmd.Reply(4);
  if (!reply.empty()) fc::PutU32LE(reply, 0, cmd.adapter->phy.nvp_value);
}

void SetNvp(Command& cmd) {
  auto request = cmd.Reply(kNvpSet);
  if (!request.empty()) cmd.adapter->phy.nvp_value = fc::GetU32LE(request, kNvpValueAt);
}

void FactoryProfile(Command& cmd) {
  cmd.SetActualLength(4);
  if (cmd.adapter->phy.factory_status != MB_STATUS_SUCCESS) cmd.Fail(cmd.adapter->phy.factory_status, MB_ADDL_NONE);
}

/* The records that fit, the whole log's count; a log larger than the
 * reply is answered with status 4 (the reply still holds what fit). */
void ReadEventLog(Command& cmd) {
  auto reply = cmd.Payload();
  if (reply.size() < kLogRecords) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  const auto& log = cmd.adapter->phy.event_log;
  const std::size_t fit = std::min(log.size(), (reply.size() - kLogRecords) / kRecordSize);
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU32LE(reply, kLogCount, static_cast<std::uint32_t>(log.size()));
  for (std::size_t i = 0; i < fit; ++i)
    std::copy(log[i].begin(), log[i].end(), reply.begin() + static_cast<std::ptrdiff_t>(kLogRecords + i * kRecordSize));
  cmd.SetActualLength(static_cast<std::uint32_t>(reply.size()));
  if (fit < log.size()) cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
}

void ClearEventLog(Command& cmd) {
  cmd.adapter->phy.event_log.clear();
  cmd.SetActualLength(0);
}

void NicParams(Command& cmd) {
  auto reply = cmd.Reply(kNicParamsSize);
  if (reply.empty()) return;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU32LE(reply, 0, 1);
  fc::PutU32LE(reply, kNicMaxSpeed, cmd.adapter->phy.nic_max_speed);
  fc::PutU32LE(reply, kNicMaxFrame, cmd.adapter->phy.nic_max_frame_size);
}

const CommandRegistration kStatsV0Reg(MB_SUBSYSTEM_PHY_10GBASET, MB_OPCODE_PHY_STATS, 0, StatsV0);
const CommandRegistration kStatsV1Reg(MB_SUBSYSTEM_PHY_10GBASET, MB_OPCODE_PHY_STATS, 1, StatsV1);
const CommandRegistration kSelfTestReg(MB_SUBSYSTEM_PHY_10GBASET, kOpSelfTest, 0, SelfTest);
const CommandRegistration kSetNvpReg(MB_SUBSYSTEM_PHY_10GBASET, kOpSetNvp, 0, SetNvp);
const CommandRegistration kTdrReg(MB_SUBSYSTEM_PHY_10GBASET, kOpTdr, 0, Tdr);
const CommandRegistration kGetNvpReg(MB_SUBSYSTEM_PHY_10GBASET, kOpGetNvp, 0, GetNvp);
const CommandRegistration kFactoryV0(MB_SUBSYSTEM_COMMON, kOpFactoryProfile, 0, FactoryProfile);
const CommandRegistration kFactoryV1(MB_SUBSYSTEM_COMMON, kOpFactoryProfile, 1, FactoryProfile);
const CommandRegistration kReadLog(kIscsiNetwork, kOpReadEventLog, 0, ReadEventLog);
const CommandRegistration kClearLog(kIscsiNetwork, kOpClearEventLog, 0, ClearEventLog);
const CommandRegistration kNicParamsReg(kIscsiNetwork, kOpNicParams, 0, NicParams);

}  // namespace

std::array<std::uint8_t, 64> EventRecord(std::uint16_t code, std::uint16_t severity, std::uint32_t seq,
                                         std::uint32_t time, std::initializer_list<std::uint32_t> params) {
  std::array<std::uint8_t, 64> r{};
  fc::PutU16LE(r, 0, code);
  fc::PutU32LE(r, 4, time);
  fc::PutU32LE(r, 8, seq);
  fc::PutU16LE(r, 12, severity);
  std::size_t at = 16;
  for (std::uint32_t p : params) {
    if (at + 4 > r.size()) break;
    fc::PutU32LE(r, at, p);
    at += 4;
  }
  return r;
}

}  // namespace sim::cna
