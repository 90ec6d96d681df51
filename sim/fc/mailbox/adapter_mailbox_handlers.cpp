/* Mailbox commands the management library builds for itself: revision,
 * NV parameters, link and ring set-up, counters, ULA, memory and
 * config-region dumps and updates. */
#include <algorithm>
#include <map>

#include "adapter_firmware.h"
#include "adapter_state.h"
#include "config_regions.h"
#include "mailbox.h"
#include "mailbox_wire.h"
#include "program_lists.h"

namespace sim::fc {

std::uint16_t DefaultJedecId(std::uint16_t device_id) {
  static const std::map<std::uint16_t, std::uint16_t> kJedec = {
      {0xF100, 0x1004}, {0xF015, 0x1004}, {0xFA00, 0x12}, {0xFD00, 0x364}, {0xFE00, 0x577},
      {0xF980, 0x38},   {0xF900, 0x28},   {0xE100, 0x2634}, {0xF700, 0x20}, {0xFE05, 0x577},
  };
  auto it = kJedec.find(device_id);
  return it == kJedec.end() ? 0 : it->second;
}

namespace {

constexpr unsigned kImageWordsSli3 = 32;
constexpr unsigned kImageWordsSli4 = 64;

AdapterFirmwareState& Firmware(MailboxCall& m) { return m.board.Area<AdapterFirmwareState>(); }

unsigned ImageWords(const MailboxCall& m) { return m.board.sli_mode >= 4 ? kImageWordsSli4 : kImageWordsSli3; }

/* Fills reply words first..last of the image with the command's pattern. */
void FillPattern(MailboxCall& m, unsigned first, unsigned last) {
  last = std::min(last, ImageWords(m) - 1);
  for (unsigned n = first; n <= last; ++n) m.SetWord(n, ReplyPattern(m.Command(), n));
}

std::uint16_t PatternReply(MailboxCall& m) {
  FillPattern(m, 1, ImageWords(m) - 1);
  return kMbxSuccess;
}

std::uint16_t Accept(MailboxCall&) { return kMbxSuccess; }

std::uint16_t ReadRevision(MailboxCall& m) {
  FillPattern(m, read_rev::kFirstPatternWord, ImageWords(m) - 1);
  const AdapterFirmwareState& fw = Firmware(m);
  const std::uint32_t jedec_word = std::uint32_t{DefaultJedecId(m.board.device_id)} << 12;
  m.SetWord(read_rev::kWord2, fw.rev_word2.value_or(jedec_word));
  m.SetWord(read_rev::kWord3, fw.rev_word3.value_or(jedec_word));
  return kMbxSuccess;
}

/* SLI-4 READ_CONFIG: the forced link code at bytes 26-27, the link-speed
 * capability word at bytes 36-37. */
std::uint16_t ReadConfigSli4(MailboxCall& m) {
  FillPattern(m, 1, kImageWordsSli4 - 1);
  PutU16LE(m.image, read_config::kForcedLinkSpeeds, Firmware(m).forced_link_speeds);
  PutU16LE(m.image, read_config::kLinkSpeedCapability, Firmware(m).link_speed_capability);
  return kMbxSuccess;
}

std::uint16_t ReadStatus(MailboxCall& m) {
  using namespace read_status;
  AdapterFirmwareState& fw = Firmware(m);
  FcCounters& c = fw.counters;
  const bool clear = (m.image[kClear] & 1) != 0;
  FillPattern(m, 1, kLastWord);
  m.SetWord(kActiveWord, std::uint32_t{c.active_rpi} << 16 | c.active_xri);
  m.SetWord(kTxSequencesWord, c.tx_sequences);
  m.SetWord(kRxSequencesWord, c.rx_sequences);
  m.SetWord(kOriginatedWord, c.exchanges_originated);
  m.SetWord(kRespondedWord, c.exchanges_responded);
  m.SetWord(kPBusyWord, c.p_busy);
  m.SetWord(kFBusyWord, c.f_busy);
  if (clear) {
    ++fw.status_clears;
    c.tx_sequences = c.rx_sequences = c.exchanges_originated = c.exchanges_responded = c.p_busy = c.f_busy = 0;
  }
  c.tx_sequences += kSequencesPerRead;
  c.rx_sequences += kSequencesPerRead;
  c.exchanges_originated += kExchangesPerRead;
  c.exchanges_responded += kExchangesPerRead;
  return kMbxSuccess;
}

std::uint16_t ReadLinkStatus(MailboxCall& m) {
  using namespace read_link_status;
  AdapterFirmwareState& fw = Firmware(m);
  FcCounters& c = fw.counters;
  FillPattern(m, 1, kLastWord);
  m.SetWord(kPrimitiveSeqTimeoutsWord, c.primitive_seq_timeouts);
  m.SetWord(kElasticOverrunsWord, c.elastic_overruns);
  m.SetWord(kArbitrationTimeoutsWord, c.arbitration_timeouts);
  if ((m.Word(kClearWord) & kClear) == kClear) {
    ++fw.link_counter_clears;
    c.primitive_seq_timeouts = c.elastic_overruns = c.arbitration_timeouts = 0;
  }
  return kMbxSuccess;
}

std::uint16_t Ula(MailboxCall& m) {
  AdapterFirmwareState& fw = Firmware(m);
  if (m.Word(ula::kAccessWord) != kUlaAccessWord) return kMbxCommandError;
  if (m.Word(ula::kValueWord1) != 0 || m.Word(ula::kValueWord2) != 0) {
    fw.ula = {m.Word(ula::kValueWord1), m.Word(ula::kValueWord2)};
  }
  m.SetWord(ula::kValueWord1, fw.ula[0]);
  m.SetWord(ula::kValueWord2, fw.ula[1]);
  return kMbxSuccess;
}

/* Config region bytes from `offset`, at most `limit`. */
std::span<const std::uint8_t> RegionBytes(Board& board, std::uint32_t region, std::uint32_t offset,
                                          std::size_t limit) {
  const auto* bytes = StoredRegion(board, region);
  if (bytes == nullptr || offset >= bytes->size()) return {};
  return std::span<const std::uint8_t>(*bytes).subspan(offset, std::min(limit, bytes->size() - offset));
}

/* The config region named by the request from the offset it names, at most
 * `limit` bytes, into `out`; the count field the bytes delivered. */
std::uint16_t RegionIntoReply(MailboxCall& m, std::span<std::uint8_t> out, std::size_t limit) {
  const std::uint16_t region = GetU16LE(m.image, dump_memory::kRegion);
  if (RegionUnreadable(m.board, region))
    return static_cast<std::uint16_t>(kRegionNotInitialised);
  if (region == dump_memory::kPiecedRegion) limit = std::min(limit, dump_memory::kPiecedRegionBytes);
  auto bytes = RegionBytes(m.board, region, GetU16LE(m.image, dump_memory::kOffset), limit);
  PutBytes(out, 0, bytes);
  m.SetWord(dump_memory::kCountWord, static_cast<std::uint32_t>(bytes.size()));
  return kMbxSuccess;
}

/* The bytes a DUMP_MEMORY asks for: the count is in words; at most `room`. */
std::size_t DumpBytesWanted(const MailboxCall& m, std::size_t room) {
  return std::min<std::size_t>(std::size_t{m.Word(dump_memory::kCountWord)} * 4, room);
}

/* DUMP_MEMORY type 4 with the temperature selector in the region field:
 * the five words of the temperature block in the image's data field. */
std::uint16_t TemperatureIntoImage(MailboxCall& m) {
  using namespace dump_memory;
  if (GetU16LE(m.image, kRegion) != kTemperatureSelector) return kMbxCommandError;
  if (Firmware(m).at_critical_temperature) return kMbxOverTemperature;
  const auto& block = Firmware(m).temperature;
  for (std::size_t i = 0; i < block.size(); ++i) PutU32LE(m.image, kReply + 4 * i, block[i]);
  return kMbxSuccess;
}

/* DUMP_MEMORY on the plain road, the reply in the image's data field. Type
 * 1: the counted words of adapter memory at the address (a range holding
 * one of the board's failing addresses completes with its status). Type 2:
 * the config region from the offset, words asked and bytes delivered in
 * the count. Type 4: the temperature block. */
std::uint16_t DumpIntoImage(MailboxCall& m) {
  using namespace dump_memory;
  const unsigned type = m.image[kType] & kTypeMask;
  if (type == kTypeTemperature) return TemperatureIntoImage(m);
  const std::size_t wanted = DumpBytesWanted(m, m.image.size() - kReply);
  if (type == kTypeMemory) {
    const std::uint32_t address = m.Word(kAddressWord);
    const auto& failing = m.board.Area<RegisterState>().failing_reads;
    if (auto hit = failing.lower_bound(address); hit != failing.end() && hit->first - address < wanted)
      return hit->second;
    const auto& memory = m.board.Area<RegisterState>().memory;
    for (std::size_t i = 0; i < wanted; ++i) {
      auto it = memory.find(address + static_cast<std::uint32_t>(i));
      m.image[kReply + i] = it == memory.end() ? 0 : it->second;
    }
    return kMbxSuccess;
  }
  if (type != kTypeRegion) return kMbxCommandError;
  return RegionIntoReply(m, m.image.subspan(kReply), wanted);
}

/* The requests the extension road serves: a config region (type 2), or a
 * transceiver page (type 3, kept as region 0xA0 or 0xA2). */
bool ExtensionDumpServed(const MailboxCall& m) {
  using namespace dump_memory;
  const unsigned type = m.image[kType] & kTypeMask;
  if (type == kTypeRegion) return true;
  const std::uint16_t page = GetU16LE(m.image, kRegion);
  return type == kTypeTransceiverPage && (page == kPageA0 || page == kPageA2);
}

/* DUMP_MEMORY with an extension block (region reads in steps, transceiver
 * pages): the bytes into the extension data, the count words asked (at
 * most the data's size) and bytes delivered. A status armed in the board's
 * read statuses completes the command instead. */
std::uint16_t DumpIntoExtension(MailboxCall& m) {
  ConfigRegionState& regions = Regions(m.board);
  if (!regions.read_statuses.empty()) {
    const auto status = static_cast<std::uint16_t>(regions.read_statuses.front());
    regions.read_statuses.pop_front();
    return status;
  }
  if (!ExtensionDumpServed(m)) return kMbxCommandError;
  return RegionIntoReply(m, m.data, DumpBytesWanted(m, m.data.size()));
}

/* DUMP_MEMORY on every board: the extension road serves libvrk's region
 * reads, the plain road the management library's dump builders. */
std::uint16_t DumpMemory(MailboxCall& m) {
  return m.road == MailboxCall::Road::kExtension ? DumpIntoExtension(m) : DumpIntoImage(m);
}

/* An initialise request creates a missing region once its count of
 * surviving requests is used up. */
void InitialiseMissingRegion(MailboxCall& m) {
  auto& missing = Regions(m.board).missing;
  auto it = missing.find(GetU16LE(m.image, update_config::kRegion));
  if (it == missing.end()) return;
  if (it->second == 0) {
    missing.erase(it);
  } else {
    --it->second;
  }
}

/* UPDATE_CFG type 2: the u16 at 10 counts the bytes that become the
 * region, from image byte 20 on the plain road, from the extension data
 * (at most the bytes sent) on the extension road. A region marked missing
 * refuses the write with its reason in word 3. */
std::uint16_t UpdateConfig(MailboxCall& m) {
  using namespace update_config;
  const unsigned type = m.image[kType] & dump_memory::kTypeMask;
  if (type == kTypeInitialiseRegion) InitialiseMissingRegion(m);
  if (type == kTypeInitialiseRegion || type == kTypeCleanup) return RegionUpkeepRequest(m);
  if (type != dump_memory::kTypeRegion) return kMbxCommandError;
  if (Regions(m.board).missing.count(GetU16LE(m.image, kRegion)) != 0) {
    m.SetWord(kReasonWord, kRegionMissingWord);
    return kMbxCommandError;
  }
  const std::uint32_t length = GetU16LE(m.image, kLength);
  const std::span<const std::uint8_t> data =
      m.road == MailboxCall::Road::kExtension ? m.data.first(m.data_in) : m.image.subspan(kData);
  if (length > data.size()) return kMbxCommandError;
  StoreRegion(m.board, GetU16LE(m.image, kRegion), data.first(length));
  return kMbxSuccess;
}

const MailboxRegistration kInitLink(0x05, Accept, SliClass::kSli3);
const MailboxRegistration kDownLink(0x06, Accept, SliClass::kSli3);
const MailboxRegistration kConfigLink(0x07, Accept, SliClass::kSli3);
const MailboxRegistration kPartSlim(0x08, PatternReply, SliClass::kSli3);
const MailboxRegistration kConfigRing(0x09, Accept, SliClass::kSli3);
const MailboxRegistration kResetRing(0x0A, Accept, SliClass::kSli3);
const MailboxRegistration kReadConfig3(0x0B, PatternReply, SliClass::kSli3);
const MailboxRegistration kReadConfig4(0x0B, ReadConfigSli4, SliClass::kSli4);
const MailboxRegistration kReadRconfig(0x0C, PatternReply, SliClass::kSli3);
const MailboxRegistration kReadStatus(0x0E, ReadStatus);
const MailboxRegistration kReadXri(0x10, PatternReply, SliClass::kSli3);
const MailboxRegistration kReadRev(0x11, ReadRevision);
const MailboxRegistration kReadLinkStatus(0x12, ReadLinkStatus);
const MailboxRegistration kDumpMemory(0x17, DumpMemory);
const MailboxRegistration kUpdateConfig(0x1B, UpdateConfig);
const MailboxRegistration kUla(0x98, Ula, SliClass::kSli3);

}  // namespace
}  // namespace sim::fc
