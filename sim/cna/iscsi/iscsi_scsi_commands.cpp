/* The iSCSI initiator firmware's SCSI pass-through (iscsi_state.h): the
 * commands the back end sends to the units behind a session. */
#include <algorithm>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kOpcodePassThrough = 59;

/* SCSI_PASS_THRU_PARAMS: session handle 0, LUN 4 (8 bytes), CDB 16,
 * data_transfer_size u16 at 34, data from 292; scsi_status answered at 15. */
constexpr std::size_t kLun = 4;
constexpr std::size_t kScsiStatus = 15;
constexpr std::size_t kCdb = 16;
constexpr std::size_t kResidual = 32;
constexpr std::size_t kTransferSize = 34;
constexpr std::size_t kData = 292;

constexpr std::uint8_t kCheckCondition = 2;

std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
void PutBe32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
/* A text in a blank-padded field of `width` bytes. */
void PutPadded(std::span<std::uint8_t> b, std::size_t at, std::size_t width, const std::string& text) {
  for (std::size_t i = 0; i < width && at + i < b.size(); ++i)
    b[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

/* The REPORT LUNS answer; the bytes it sent. */
std::size_t ReportLuns(const IscsiSession& s, std::span<std::uint8_t> data) {
  if (data.size() < 8) return 0;
  PutBe32(data, 0, s.reported_lun_list_length.value_or(static_cast<std::uint32_t>(8 * s.luns.size())));
  std::size_t i = 0;
  for (; i < s.luns.size() && 8 + 8 * i + 8 <= data.size(); ++i) fc::PutBytes(data, 8 + 8 * i, s.luns[i].lun);
  return 8 + 8 * i;
}

void Capacity(const IscsiLun& u, bool long_form, std::span<std::uint8_t> data) {
  if (long_form && data.size() >= 12) {
    PutBe32(data, 0, static_cast<std::uint32_t>(u.last_block >> 32));
    PutBe32(data, 4, static_cast<std::uint32_t>(u.last_block));
    PutBe32(data, 8, u.block_length);
  } else if (!long_form && data.size() >= 8) {
    PutBe32(data, 0, static_cast<std::uint32_t>(std::min<std::uint64_t>(u.last_block, 0xFFFFFFFFu)));
    PutBe32(data, 4, u.block_length);
  }
}

void Inquiry(const IscsiLun& u, std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data) {
  if (data.size() < 4) return;
  data[0] = u.device_type;
  if ((cdb[1] & 1) != 0) {
    data[1] = cdb[2];
    data[3] = static_cast<std::uint8_t>(std::min<std::size_t>(u.serial.size(), data.size() - 4));
    PutPadded(data, 4, data[3], u.serial);
    return;
  }
  if (data.size() >= 32) {
    PutPadded(data, 8, 8, u.vendor);
    PutPadded(data, 16, 16, u.model);
  }
}

void PassThrough(Command& cmd) {
  auto payload = cmd.Payload();
  if (payload.size() < kData) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  const std::size_t size = fc::GetU16LE(payload, kTransferSize);
  if (payload.size() < kData + size) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  IscsiFunction& st = IscsiOf(*cmd.function);
  const std::uint32_t handle = fc::GetU32LE(payload, 0);
  const auto s = std::find_if(st.sessions.begin(), st.sessions.end(),
                              [&](const IscsiSession& x) { return x.handle == handle; });
  if (s == st.sessions.end()) return cmd.Fail(MB_STATUS_INVALID_SESSION, MB_ADDL_NONE);
  const std::span<const std::uint8_t> cdb = payload.subspan(kCdb, 16);
  const auto data = payload.subspan(kData, size);
  cmd.SetActualLength(static_cast<std::uint32_t>(payload.size()));
  if (cdb[0] == 0xA0) {
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    const std::size_t sent = ReportLuns(*s, data.first(std::min<std::size_t>(size, Be32(cdb, 6))));
    if (sent == 8 + 8 * s->luns.size())
      for (IscsiLun& unit : s->luns)
        if (unit.unready_reports > 0) --unit.unready_reports;
    return fc::PutU16LE(payload, kResidual, static_cast<std::uint16_t>(size - sent));
  }
  const auto u = std::find_if(s->luns.begin(), s->luns.end(), [&](const IscsiLun& x) {
    return std::equal(x.lun.begin(), x.lun.end(), payload.begin() + kLun);
  });
  if (u == s->luns.end()) return fc::PutU8(payload, kScsiStatus, kCheckCondition);
  if (u->unready_reports > 0) return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_NONE);
  fc::PutU8(payload, kScsiStatus, u->scsi_status);
  switch (cdb[0]) {
    case 0x25:
      return Capacity(*u, false, data);
    case 0x9E:
      return Capacity(*u, true, data);
    case 0x12:
      return Inquiry(*u, cdb, data);
    case 0x2A:
      u->writes.emplace_back(Be32(cdb, 2), static_cast<std::uint16_t>(cdb[7] << 8 | cdb[8]));
      return;
    default:
      return fc::PutU8(payload, kScsiStatus, kCheckCondition);
  }
}

const CommandRegistration kPassThrough(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodePassThrough, 0, PassThrough);

}  // namespace
}  // namespace sim::cna
