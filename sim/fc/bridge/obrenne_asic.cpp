/* The simulated bridge ASIC: commands decoded at their word offsets,
 * replies written at the reply layouts' offsets (wire.h). */
#include "obrenne_asic.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>

#include "fc_driver.h"
#include "wire.h"

namespace sim::fc::obrenne {
namespace {

/* Command codes and reply sizes of the ASIC. */
namespace code {
constexpr std::uint32_t kDownload = 2, kReadMem = 3, kWriteMem = 4, kGetInit = 7, kGetConfig = 8, kPortStats = 9,
                        kLifStats = 10, kAsicStats = 11, kLogConfig = 12, kLogData = 13, kPanicLog = 14,
                        kLbMode = 15, kSfp = 22, kSetFru = 23, kGetFru = 24, kDiagLog = 32, kSetFip = 34,
                        kGetFip = 35, kFcfList = 36, kSetEts = 41, kGetEts = 42, kPfc = 43, kAddl1 = 44,
                        kAddl2 = 45, kReset = 0x80000001u, kSetMode = 0x80000002u;
}
constexpr std::uint32_t kStatusUnknownCode = 3;
constexpr std::uint32_t kExchangeNoAsic = 2;
constexpr std::size_t kFcfHead = 16, kFcfEntry = 44;

// Guards the journal, and Send holds it for the whole exchange. It is not recursive, so code
// running under Send must not call Journal, Sent or ClearJournal.
std::mutex gMu;
std::vector<Command> gJournal;

bool IsAsicBoard(const Board& b) { return b.device_id == 0xFE05 || b.device_id == 0xFED5; }

bool Take(Fault& f) {
  // Testing `count` first keeps an unset fault from using up `after`. With after 1 and count 2,
  // the first call passes, the next two fault and later ones pass again.
  if (f.count == 0) return false;
  if (f.after > 0) {
    --f.after;
    return false;
  }
  --f.count;
  return true;
}

/* Words and 16-bit fields in the order the host's converted words have. */
struct Wire {
  std::span<std::uint8_t> buf;
  bool swapped;
  void Put32(std::size_t off, std::uint32_t v) const {
    // A word that does not fit whole is dropped, which lets Answer write its full layout into a
    // reply cut short by the caller's room.
    if (off + 4 > buf.size()) return;
    if (swapped)
      PutU32BE(buf, off, v);
    else
      PutU32LE(buf, off, v);
  }
  void Put16(std::size_t off, std::uint16_t v) const {
    if (off + 2 > buf.size()) return;
    // Swapping the value before the little-endian store gives big-endian bytes: 0x1234 is laid
    // down as 12 34.
    PutU16LE(buf, off, swapped ? static_cast<std::uint16_t>(v >> 8 | v << 8) : v);
  }
  void Put(std::size_t off, std::span<const std::uint8_t> bytes) const {
    if (off >= buf.size()) return;
    // Byte fields are cut to the space left, unlike words, and are not swapped.
    PutBytes(buf, off, bytes.first(std::min(bytes.size(), buf.size() - off)));
  }
  void Text(std::size_t off, std::size_t width, const std::string& text) const {
    if (off + width <= buf.size()) PutText(buf, off, width, text);
  }
};

std::uint32_t Read32(std::span<const std::uint8_t> cmd, std::size_t off, bool swapped) {
  // An argument past the end of a short command reads as 0, so Answer needs no length check for
  // its words.
  if (off + 4 > cmd.size()) return 0;
  const std::uint32_t v = GetU32LE(cmd, off);
  return swapped ? __builtin_bswap32(v) : v;
}

void PutLines(const Wire& w, std::size_t from, const Log& log) {
  for (std::size_t i = 0; i < log.lines.size() && i < log.entries; ++i)
    w.Text(from + i * log.size, log.size, log.lines[i]);
}

void Counters(const Wire& w, std::uint32_t code, std::uint32_t id, unsigned words) {
  // Each word names its own origin: id 1, code 9 and index 5 give 0x01090005, so a misplaced read
  // shows in the value.
  for (unsigned i = 0; i < words; ++i) w.Put32(4 + 4 * i, id << 24 | code << 16 | i);
}

/* Command 2: the image after the three head words, as many bytes as the
 * size word says and the command holds. */
std::uint32_t Download(AsicState& s, std::span<const std::uint8_t> cmd, std::uint32_t size, std::uint32_t type) {
  // A refusal leaves the previously stored image and type in place.
  if (s.refused_downloads > 0) {
    --s.refused_downloads;
    return 1;
  }
  constexpr std::size_t kHead = 12;
  const auto image = cmd.size() > kHead ? cmd.subspan(kHead) : std::span<const std::uint8_t>{};
  s.image.assign(image.begin(), image.begin() + std::min<std::size_t>(size, image.size()));
  s.image_type = type;
  return 0;
}

/* Writes the reply of one command into `w` (sized as the ASIC answers);
 * the ASIC status. */
std::uint32_t Answer(AsicState& s, std::span<const std::uint8_t> cmd, std::uint32_t op, const Wire& w) {
  const bool sw = s.swapped_host;
  // The meaning of these two words depends on the command: a1 may be a port, an index or an
  // address, and a2 a channel, a count or a reply size.
  const std::uint32_t a1 = Read32(cmd, 4, sw), a2 = Read32(cmd, 8, sw);
  switch (op) {
    case code::kGetInit:
      w.Put32(4, s.bb_credit), w.Put32(8, s.frame_size), w.Put(12, s.fw_version), w.Put32(16, s.reset_status);
      w.Put32(20, s.maint_status), w.Put32(24, s.fw_type), w.Put32(28, s.fru_valid);
      return 0;
    case code::kGetConfig:
      for (unsigned i = 0; i < s.config.size(); ++i) w.Put32(4 + 4 * i, s.config[i]);
      return 0;
    // The word counts here match ReplySize: 4 + 4 * 102 = 412, and likewise 68 and 1532 below.
    // Change both together, or the surplus words are dropped.
    case code::kPortStats: return Counters(w, op, a1, 102), 0;
    case code::kLifStats: return Counters(w, op, a1, 16), 0;
    case code::kAsicStats: return Counters(w, op, 0, 382), 0;
    case code::kLogConfig:
      w.Put16(4, static_cast<std::uint16_t>(s.logs.size()));
      for (std::size_t i = 0; i < s.logs.size(); ++i) {
        // Each entry takes 28 bytes: three 16-bit fields, two bytes left 0, and a 20-byte name.
        const std::size_t at = 8 + 28 * i;
        w.Put16(at, s.logs[i].id), w.Put16(at + 2, s.logs[i].entries), w.Put16(at + 4, s.logs[i].size);
        w.Text(at + 8, 20, s.logs[i].name);
      }
      return 0;
    case code::kLogData:
      // The argument is the position in `logs`, not the log's `id`.
      if (a1 >= s.logs.size()) return kStatusUnknownCode;
      w.Put16(4, s.logs[a1].head);
      PutLines(w, 8, s.logs[a1]);
      return 0;
    case code::kPanicLog:
      w.Put32(8, s.panic_type), w.Put32(12, s.panic_epc), w.Put32(16, s.panic_cause), w.Put32(20, s.panic_stat);
      for (unsigned i = 0; i < 32; ++i) w.Put32(24 + 4 * i, s.panic_gp[i]);
      w.Put16(152, s.panic_log.lines.empty() ? 0 : 1), w.Put16(154, s.panic_log.entries);
      w.Put16(156, s.panic_log.size), w.Put16(158, s.panic_log.head);
      PutLines(w, 160, s.panic_log);
      return 0;
    case code::kLbMode:
      if (a1 >= s.lb_mode.size()) return kStatusUnknownCode;
      return w.Put32(4, s.lb_mode[a1]), 0;
    case code::kSfp: return w.Put(4, s.page_a0), w.Put(260, s.page_a2), 0;
    case code::kSetFru:
      // The low word comes first: 0x44332211 followed by 0x6655 makes 0x0000665544332211.
      s.mac0 = std::uint64_t{Read32(cmd, 8, sw)} << 32 | a1;
      s.mac1 = std::uint64_t{Read32(cmd, 16, sw)} << 32 | Read32(cmd, 12, sw);
      s.fru_flags = Read32(cmd, 20, sw);
      return 0;
    case code::kGetFru: {
      std::array<std::uint8_t, 16> macs{};
      // Stored little-endian and sent as bytes, the address from the example above reads 11 22 33
      // 44 55 66 for either host order.
      PutU64LE(macs, 0, s.mac0), PutU64LE(macs, 8, s.mac1);
      return w.Put(4, macs), w.Put32(20, s.fru_flags), 0;
    }
    case code::kDiagLog:
      w.Put32(4, 0xD1A60000u);
      for (unsigned i = 0; i < 512; ++i) w.Put32(8 + 4 * i, 0xD0000000u | i);
      return 0;
    case code::kReadMem:
      for (std::uint32_t i = 0; i < a2; ++i) {
        std::uint32_t v = 0;
        // The search does not stop at a match, so the last pair for an address wins. Writes append
        // to `memory`, which makes that the newest value; an address without a pair reads 0.
        for (const auto& [at, word] : s.memory)
          if (at == a1 + 4 * i) v = word;
        w.Put32(4 + 4 * i, v);
      }
      return 0;
    case code::kWriteMem:
      // One command stores at most four words, whatever count it asks for.
      for (std::uint32_t i = 0; i < a2 && i < 4; ++i) s.memory.emplace_back(a1 + 4 * i, Read32(cmd, 12 + 4 * i, sw));
      return 0;
    case code::kSetFip: {
      // The set command has the mode in a1 and the channel in a2, whereas the get command below
      // has the channel in a1.
      if (a2 > 1) return kStatusUnknownCode;
      Channel& c = s.channels[a2];
      c.fip.mode = a1;
      // A command shorter than 40 bytes replaces just the start of the block, and the rest keeps
      // its earlier content.
      std::copy_n(cmd.begin() + std::min<std::size_t>(12, cmd.size()),
                  std::min<std::size_t>(28, cmd.size() > 12 ? cmd.size() - 12 : 0), c.fip.block.begin());
      return 0;
    }
    case code::kGetFip:
      if (a1 > 1) return kStatusUnknownCode;
      return w.Put32(4, s.channels[a1].fip.mode), w.Put(8, s.channels[a1].fip.block), 0;
    case code::kFcfList: {
      if (a1 > 1) return kStatusUnknownCode;
      const Channel& c = s.channels[a1];
      // Whole entries only: a 104-byte reply has room for (104 - 16) / 44 = 2. With three FCFs
      // stored it reports 2 returned and 3 in total, unless the overrides say otherwise.
      const std::size_t room = w.buf.size() >= kFcfHead ? (w.buf.size() - kFcfHead) / kFcfEntry : 0;
      const std::size_t carried = std::min(room, c.fcfs.size());
      w.Put32(4, c.returned.value_or(static_cast<std::uint32_t>(carried)));
      w.Put32(8, c.total.value_or(static_cast<std::uint32_t>(c.fcfs.size())));
      w.Put32(12, c.word3);
      for (std::size_t i = 0; i < carried; ++i) w.Put(kFcfHead + i * kFcfEntry, c.fcfs[i]);
      return 0;
    }
    case code::kSetEts:
      // The subtraction cannot wrap, because a command under 4 bytes decodes as code 0 and never
      // gets here. At most the first 20 of the 80 stored bytes change.
      std::copy_n(cmd.begin() + 4, std::min<std::size_t>(20, cmd.size() - 4), s.ets.begin());
      return 0;
    case code::kGetEts: return w.Put(4, s.ets), 0;
    case code::kPfc: return s.pfc_flag = a1, 0;
    case code::kAddl1: return w.Put32(4, s.addl1), 0;
    case code::kAddl2: return w.Put32(4, s.addl2), 0;
    case code::kSetMode:
      if (a1 > 1) return kStatusUnknownCode;
      return s.maint_status = a1, 0;
    case code::kReset:
      if (a1 > 1) return kStatusUnknownCode;
      // Either reset also ends the maintenance mode that the set-mode command may have turned on.
      s.fw_type = a1 == 0 ? kFwOperational : kFwGolden;
      return s.maint_status = 0, 0;
    case code::kDownload: return Download(s, cmd, a1, a2);
    // Accepted without effect; the reply is the status word alone.
    case 16: case 17: case 18: case 19: case 20: case 25: case 33: return 0;
    default: return kStatusUnknownCode;
  }
}

/* The reply size the ASIC answers a command with. */
std::uint32_t ReplySize(std::uint32_t op, std::uint32_t a2, std::uint32_t room) {
  switch (op) {
    case code::kGetInit: return 32;
    case code::kGetConfig: return 96;
    case code::kPortStats: return 412;
    case code::kLifStats: return 68;
    case code::kAsicStats: return 1532;
    case code::kLbMode: case code::kAddl1: case code::kAddl2: return 8;
    case code::kSfp: return 516;
    case code::kGetFru: return 24;
    case code::kDiagLog: return 2056;
    case code::kGetFip: return 36;
    case code::kGetEts: return 84;
    // Bounding the count by the room first keeps 4 * a2 from overflowing: 0x40000000 words would
    // wrap to 0. Send then trims the extra status word to the room.
    case code::kReadMem: return 4 + 4 * std::min(a2, room / 4);
    // For these the command's third word is itself the reply size wanted.
    case code::kLogConfig: case code::kLogData: case code::kPanicLog: case code::kFcfList: return a2;
    default: return 4;
  }
}

}  // namespace

std::uint32_t Command::Word(unsigned n) const {
  return 4 * n + 4 <= bytes.size() ? GetU32LE(bytes, 4 * n) : 0;
}

AsicState& StateOf(std::uint32_t board) { return TheDriver().FindBoard(board)->Area<AsicState>(); }

int Send(std::uint32_t board, const void* command, std::uint32_t commandBytes, void* reply,
         std::uint32_t* replyBytes) {
  std::lock_guard<std::mutex> lock(gMu);
  Board* b = TheDriver().FindBoard(board);
  // Such calls are turned away before the journal, so they leave no entry.
  if (b == nullptr || !IsAsicBoard(*b) || command == nullptr || reply == nullptr || replyBytes == nullptr)
    return kExchangeNoAsic;
  std::span<const std::uint8_t> cmd(static_cast<const std::uint8_t*>(command), commandBytes);
  // Journaled before any fault applies, so failed exchanges appear too. The room has to be taken
  // now, since `replyBytes` is overwritten at the end.
  gJournal.push_back({board, {cmd.begin(), cmd.end()}, *replyBytes});
  AsicState& s = b->Area<AsicState>();
  // Leaves before Answer runs, so the ASIC state stays unchanged. The other two faults do not
  // count down on such a command.
  if (Take(s.exchange_fails)) return static_cast<int>(s.exchange_fails.value);
  const std::uint32_t op = Read32(cmd, 0, s.swapped_host);
  const std::uint32_t room = *replyBytes;
  const std::uint32_t size = std::min(ReplySize(op, Read32(cmd, 8, s.swapped_host), room), room);
  // At least 4 bytes, so the status word has a place even when the caller's room is smaller. The
  // zero fill covers fields Answer skips.
  std::vector<std::uint8_t> answer(std::max<std::uint32_t>(4, size));
  const Wire w{answer, s.swapped_host};
  std::uint32_t status = Answer(s, cmd, op, w);
  // The command has already run, so its state changes and reply body remain and only the status is
  // replaced.
  if (Take(s.asic_status)) status = s.asic_status.value;
  w.Put32(0, status);
  // The copy is bounded by the real room. The size fault changes just the number reported
  // afterwards, not the bytes written.
  const std::uint32_t written = std::min<std::uint32_t>(room, static_cast<std::uint32_t>(answer.size()));
  std::memcpy(reply, answer.data(), written);
  *replyBytes = Take(s.reply_size) ? s.reply_size.value : written;
  return 0;
}

std::vector<Command> Journal() {
  std::lock_guard<std::mutex> lock(gMu);
  return gJournal;
}

void ClearJournal() {
  std::lock_guard<std::mutex> lock(gMu);
  gJournal.clear();
}

std::vector<Command> Sent(std::uint32_t op) {
  std::vector<Command> out;
  // Works on a copy, since Journal takes the lock itself. Both byte orders match, so code 2 also
  // finds a swapped host's 0x02000000.
  for (const Command& c : Journal())
    if (c.Word(0) == op || c.Word(0) == __builtin_bswap32(op)) out.push_back(c);
  return out;
}

}  // namespace sim::fc::obrenne
