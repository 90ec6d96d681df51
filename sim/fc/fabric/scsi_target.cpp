/* Simulated SCSI targets: the logical units of the remote ports and the
 * commands they answer. */
#include "scsi_target.h"

#include <algorithm>

#include "passthru_wire.h"

namespace sim::fc {
namespace {

/* Sense keys and additional sense codes used here. */
constexpr std::uint8_t kIllegalRequest = 0x05;
constexpr std::uint8_t kInvalidOpcode = 0x20, kLbaOutOfRange = 0x21, kInvalidField = 0x24;
constexpr std::uint8_t kLunNotSupported = 0x25;

// Folds the bytes most significant first into a 32-bit value, so at most four bytes fit; a fifth
// would shift the first one out. CheckRange runs before any byte is indexed.
std::uint32_t GetBE(std::span<const std::uint8_t> b, std::size_t off, unsigned bytes) {
  CheckRange(b, off, bytes);
  std::uint32_t v = 0;
  for (unsigned i = 0; i < bytes; ++i) v = v << 8 | b[off + i];
  return v;
}

// Takes the highest wanted byte first by shifting, so 512 over 4 bytes appends 00 00 02 00. Bits
// above the requested width are dropped silently, so callers clamp where that matters.
void AppendBE(std::vector<std::uint8_t>& out, std::uint64_t v, unsigned bytes) {
  for (unsigned i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i))));
}

// Pads with blanks or cuts to exactly `width`, which keeps the fields that follow at their fixed
// offsets.
void AppendText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? text[i] : ' ');
}

/* Fixed-format sense data (18 bytes). */
ScsiOutcome CheckCondition(std::uint8_t key, std::uint8_t asc) {
  ScsiOutcome o;
  o.status = kScsiCheckCondition;
  o.sense.assign(18, 0);
  o.sense[0] = 0x70;
  o.sense[2] = key;
  // The additional sense length counts the bytes after byte 7: 18 - 8 = 10.
  o.sense[7] = 10;
  o.sense[12] = asc;
  return o;
}

// Builds 36 bytes, 8 of header and 28 of text; the additional length of 31 is 36 less the first
// five bytes. Changing a text width means changing that byte too.
std::vector<std::uint8_t> StandardInquiry(const Lun* lun) {
  std::vector<std::uint8_t> d;
  d.push_back(lun != nullptr ? lun->device_type : 0x7F); /* the unit's type, or no unit at this LUN */
  d.push_back(0);
  d.push_back(0x06);                         /* SPC-4 */
  d.push_back(0x02);                         /* response data format 2 */
  d.push_back(31);                           /* additional length */
  d.push_back(0);
  d.push_back(0);
  d.push_back(0x02);                         /* command queueing */
  // An absent unit still needs the text fields, so a default Lun supplies them; only byte 0 tells
  // the initiator that nothing is there.
  const Lun blank;
  const Lun& l = lun != nullptr ? *lun : blank;
  AppendText(d, l.vendor, 8);
  AppendText(d, l.product, 16);
  AppendText(d, l.revision, 4);
  return d;
}

/* Vital product data page `page` of a unit; nullopt when not supported. */
std::optional<std::vector<std::uint8_t>> VpdPage(const Lun& lun, std::uint8_t page) {
  std::vector<std::uint8_t> body;
  if (page == 0x00) {
    body = {0x00, 0x80, 0x83};
  } else if (page == 0x80) {
    // A unit without a set serial gets one from its number, for instance SIMLUN3 for LUN 3, so
    // units of one port stay distinguishable.
    const std::string serial = lun.serial.empty() ? "SIMLUN" + std::to_string(lun.number) : lun.serial;
    body.assign(serial.begin(), serial.end());
  } else if (page == 0x83) {
    body.push_back(0x01);                                      /* binary code set */
    body.push_back(0x03);                                      /* association 0, NAA */
    body.push_back(0);
    body.push_back(static_cast<std::uint8_t>(lun.naa.size())); /* designator length */
    body.insert(body.end(), lun.naa.begin(), lun.naa.end());
  } else {
    return std::nullopt;
  }
  std::vector<std::uint8_t> d = {0x00, page};
  // The page length leaves out the 4-byte page header. With the default 16-byte NAA, page 0x83 has
  // a body of 20 and a total of 24 bytes.
  AppendBE(d, body.size(), 2);
  d.insert(d.end(), body.begin(), body.end());
  return d;
}

ScsiOutcome Inquiry(Lun* lun, std::span<const std::uint8_t> cdb) {
  ScsiOutcome o;
  // Bit 0 asks for a vital product data page. Standard data is answered even without a unit,
  // whereas a page needs one to describe.
  if ((cdb[scsi_cdb::kInquiryFlags] & 1) == 0) {
    o.data = StandardInquiry(lun);
  } else {
    if (lun == nullptr) return CheckCondition(kIllegalRequest, kLunNotSupported);
    auto page = VpdPage(*lun, cdb[scsi_cdb::kInquiryPage]);
    if (!page) return CheckCondition(kIllegalRequest, kInvalidField);
    o.data = std::move(*page);
  }
  // A short allocation length is no error: the data is cut while its inner length fields keep the
  // full size, so an initiator can read the header first and ask again with enough room.
  const std::size_t allocation = GetBE(cdb, scsi_cdb::kInquiryLength, 2);
  if (o.data.size() > allocation) o.data.resize(allocation);
  return o;
}

ScsiOutcome ReadCapacity(const Lun& lun) {
  ScsiOutcome o;
  const std::uint64_t last = lun.blocks == 0 ? 0 : lun.blocks - 1;
  // The 4-byte field saturates at 0xFFFFFFFF instead of wrapping, which tells the initiator to use
  // the 16-byte form. A default unit of 2048 blocks reports 2047; a unit with no blocks reports 0,
  // as a one-block unit does.
  AppendBE(o.data, std::min<std::uint64_t>(last, 0xFFFFFFFF), 4);
  AppendBE(o.data, lun.block_size, 4);
  return o;
}

/* READ CAPACITY (16): the last LBA in 8 bytes, the block length. */
ScsiOutcome ReadCapacity16(const Lun& lun) {
  ScsiOutcome o;
  AppendBE(o.data, lun.blocks == 0 ? 0 : lun.blocks - 1, 8);
  AppendBE(o.data, lun.block_size, 4);
  // Twelve bytes are filled so far; the rest of the 32-byte answer is zero.
  o.data.resize(32, 0);
  return o;
}

ScsiOutcome ReportLuns(const std::vector<Lun>& luns, std::span<const std::uint8_t> cdb) {
  ScsiOutcome o;
  // The list length excludes the 8-byte header: two units give 16 here and 24 bytes in all. It is
  // set before the cut below, so it tells the full size.
  AppendBE(o.data, 8 * luns.size(), 4);
  AppendBE(o.data, 0, 4);
  for (const Lun& l : luns) {
    const auto lun = FcpLun(l.number);
    o.data.insert(o.data.end(), lun.begin(), lun.end());
  }
  const std::size_t allocation = GetBE(cdb, scsi_cdb::kReportLunsLength, 4);
  if (o.data.size() > allocation) o.data.resize(allocation);
  return o;
}

ScsiOutcome ReadWrite(Lun& lun, std::span<const std::uint8_t> cdb, bool write,
                      std::span<const std::uint8_t> data_out) {
  const std::uint64_t lba = GetBE(cdb, scsi_cdb::kLba, 4);
  const std::uint32_t blocks = GetBE(cdb, scsi_cdb::kBlocks, 2);
  // The sum is taken in 64 bits and cannot wrap. On 2048 blocks, LBA 2047 with 1 block passes and
  // with 2 fails, before any block is read or stored.
  if (lba + blocks > lun.blocks) return CheckCondition(kIllegalRequest, kLbaOutOfRange);
  ScsiOutcome o;
  for (std::uint32_t i = 0; i < blocks; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * lun.block_size;
    if (write) {
      std::vector<std::uint8_t> block(lun.block_size, 0);
      // Where the initiator sent less than the command covers, the remainder of a block, or a
      // whole one, is stored as zeros.
      if (at < data_out.size())
        std::copy_n(data_out.begin() + at, std::min<std::size_t>(lun.block_size, data_out.size() - at),
                    block.begin());
      lun.written[lba + i] = std::move(block);
    } else {
      auto it = lun.written.find(lba + i);
      if (it != lun.written.end())
        o.data.insert(o.data.end(), it->second.begin(), it->second.end());
      else
        o.data.insert(o.data.end(), lun.block_size, 0);
    }
  }
  return o;
}

}  // namespace

// The mask strips the two addressing-method bits, so peripheral and flat forms decode alike. Needs
// at least two bytes.
std::uint16_t LunNumber(std::span<const std::uint8_t> fcp_lun) {
  return static_cast<std::uint16_t>((fcp_lun[0] & 0x3F) << 8 | fcp_lun[1]);
}

// Inverse of LunNumber for 0-16383: 300 (0x012C) becomes 41 2C, and 5 becomes 00 05. Larger
// numbers would run into the method bits.
std::array<std::uint8_t, 8> FcpLun(std::uint16_t number) {
  std::array<std::uint8_t, 8> lun{};
  lun[0] = static_cast<std::uint8_t>(number >> 8 | (number > 0xFF ? 0x40 : 0));
  lun[1] = static_cast<std::uint8_t>(number);
  return lun;
}

std::vector<Lun>* Luns(Board& board, const Wwn& port) {
  const bool seen = std::any_of(board.remote_ports.begin(), board.remote_ports.end(),
                                [&](const RemotePort& r) { return r.port_wwn == port; });
  if (!seen) return nullptr;
  auto& all = board.Area<ScsiTargets>().luns;
  auto it = all.find(port);
  // Defaults are created only when the port has no entry, so a list a test has emptied stays
  // empty.
  if (it == all.end()) {
    std::vector<Lun> defaults(2);
    for (std::uint16_t n = 0; n < 2; ++n) {
      defaults[n].number = n;
      // The last two NAA bytes come from the port name's last byte and the LUN number, so the two
      // units get different designators.
      defaults[n].naa[14] = port[7];
      defaults[n].naa[15] = static_cast<std::uint8_t>(n);
    }
    it = all.emplace(port, std::move(defaults)).first;
  }
  // Map nodes do not move, so the pointer stays valid while lists for other ports are added.
  return &it->second;
}

ScsiOutcome RunScsiCommand(std::vector<Lun>& luns, std::span<const std::uint8_t> fcp_cmnd,
                           std::span<const std::uint8_t> data_out) {
  CheckRange(fcp_cmnd, 0, fcp_command::kBytes);
  const auto cdb = fcp_cmnd.subspan(fcp_command::kCdb, fcp_command::kCdbBytes);
  const std::uint16_t number = LunNumber(fcp_cmnd.subspan(fcp_command::kLun, fcp_command::kLunBytes));
  auto found = std::find_if(luns.begin(), luns.end(), [&](const Lun& l) { return l.number == number; });
  Lun* lun = found == luns.end() ? nullptr : &*found;
  ScsiOutcome o;
  switch (cdb[scsi_cdb::kOpcode]) {
    // These two run before the missing-unit check because initiators use them to discover which
    // units exist; everything under default needs a unit.
    case 0x12: o = Inquiry(lun, cdb); break;
    case 0xA0: o = ReportLuns(luns, cdb); break;
    default:
      if (lun == nullptr) return CheckCondition(kIllegalRequest, kLunNotSupported);
      if (cdb[scsi_cdb::kOpcode] == 0x00) break; /* TEST UNIT READY */
      if (cdb[scsi_cdb::kOpcode] == 0x25) o = ReadCapacity(*lun);
      else if (cdb[scsi_cdb::kOpcode] == 0x9E && (cdb[scsi_cdb::kServiceAction] & 0x1F) == 0x10)
        o = ReadCapacity16(*lun);
      else if (cdb[scsi_cdb::kOpcode] == 0x28) o = ReadWrite(*lun, cdb, false, data_out);
      else if (cdb[scsi_cdb::kOpcode] == 0x2A) o = ReadWrite(*lun, cdb, true, data_out);
      else return CheckCondition(kIllegalRequest, kInvalidOpcode);
  }
  // The transfer length of the FCP command limits the data in addition to the CDB's own allocation
  // length, so the smaller one wins.
  const std::size_t expected = GetBE(fcp_cmnd, fcp_command::kDataLength, 4);
  if (o.data.size() > expected) o.data.resize(expected);
  return o;
}

}  // namespace sim::fc
