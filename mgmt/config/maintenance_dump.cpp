/*
 * The maintenance dump: reads through the config-region services, the
 * memory-dump mailbox and the transceiver reader, and prints through the
 * console dump writers.
 */
#include "config/maintenance_dump.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/log.h"
#include "config/transceiver_pages.h"
#include "fc/adapter/config_region_routes.h"
#include "fc/mailbox/config_region_layout.h"
#include "fc/mailbox/mailbox_image.h"
#include "mavrik/config_regions.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

namespace mw = fc::config_region::dump_memory_words;
using DumpMailbox = fc::Mailbox<sizeof(VRK_MAILBOX)>;

constexpr uint32_t kCommandDump = 1, kCommandDumpRegions = 2;
constexpr uint32_t kMaxWords = kSecretDumpMaxBytes / 4;
/* Data words a reply can hold after offset 20 of the 256-byte mailbox. */
constexpr uint32_t kReplyWordsMax = (sizeof(VRK_MAILBOX) - mw::kReplyWord0.offset) / 4;
static_assert(kReplyWordsMax == 59);
/* Regions whose dump also shows the NV parameters. */
constexpr uint32_t kNvRegions[] = {CONFIG_REGION_NV_PARAMS, CONFIG_REGION_IEEE_ADDRESS};

constexpr const char* kDumpHeading = "\n\nDump:";
constexpr const char* kRegionTypeHeading = "\n\nDUMP Type 2:";
constexpr const char* kNvHeading = "\n\nREAD_NV_PARMS:";
constexpr const char* kRegionHeading = "\n\nRegion %d";

/* The summary lines, in print order. */
constexpr const char* kIdentifierLine = "\n Identifier:    %xh";
constexpr const char* kExtIdentifierLine = "\n ExtIdentifier: %xh";
constexpr const char* kConnectorLine = "\n Connector:     %xh";
constexpr const char* kWavelengthLine = "\n Wavelength:    %d nm";
struct DiagnosticLine {
  const char* format;
  float TransceiverSummary::*value;
};
constexpr DiagnosticLine kDiagnosticLines[] = {
    {"\n Temperature:   %6.2f C", &TransceiverSummary::temperature},
    {"\n Vcc:           %6.2f V", &TransceiverSummary::supplyVoltage},
    {"\n TxBiasCurrent: %6.2f mA", &TransceiverSummary::txBias},
    {"\n TxPower:       %6.2f mW", &TransceiverSummary::txPower},
    {"\n RxPower:       %6.2f mW", &TransceiverSummary::rxPower},
};
constexpr const char* kVendorNameLine = "\n VendorName:    %s";
constexpr const char* kVendorOuiLine = "\n VendorOui:     ";
constexpr const char* kOuiFormats[] = {"%02x-", "%02x-", "%02x"};
struct TextLine {
  const char* format;
  const char* (*text)(const TransceiverSummary&);
};
constexpr TextLine kVendorTextLines[] = {
    {"\n VendorPN:      %s", [](const TransceiverSummary& s) -> const char* { return s.partNumber; }},
    {"\n VendorRev:     %s", [](const TransceiverSummary& s) -> const char* { return s.revision; }},
    {"\n VendorSN:      %s", [](const TransceiverSummary& s) -> const char* { return s.serialNumber; }},
    {"\n DateCode:      %s", [](const TransceiverSummary& s) -> const char* { return s.dateCode; }},
};

bool ShowsNvParameters(uint32_t region) {
  return std::find(std::begin(kNvRegions), std::end(kNvRegions), region) != std::end(kNvRegions);
}

/* The words wanted as bytes, bounded before the multiplication so that no
 * count wraps. */
uint32_t DumpLength(uint32_t words) { return std::min(words, kMaxWords) * 4; }

/* Bytes delivered, as words and then as bytes with their characters. */
void PrintDelivered(const std::array<uint32_t, kMaxWords>& data, uint32_t bytes) {
  bytes = std::min(bytes, kSecretDumpMaxBytes);
  DumpWords(data.data(), bytes / 4);
  DumpBytesAscii(data.data(), bytes);
}

uint32_t DumpRegion(uint32_t board, uint32_t region, uint32_t length) {
  std::array<uint32_t, kMaxWords> data{};
  uint32_t delivered = length;
  const uint32_t status = BFS_ReadConfigRegion(board, region, length, &delivered, data.data());
  // The NV parameters are read with the region and shown only beside it.
  const bool nv = ShowsNvParameters(region);
  std::array<uint32_t, BFS_REGION0_BYTES / 4> parms{};
  const bool nvRead = nv && BFS_ReadNvParms(board, reinterpret_cast<uint8_t*>(parms.data())) == RM_STATUS_OK;
  if (status != RM_STATUS_OK) return RM_STATUS_ERROR;
  rm_printf("%s", kDumpHeading);
  if (nv) rm_printf("%s", kRegionTypeHeading);
  PrintDelivered(data, delivered);
  if (nvRead) {
    rm_printf("%s", kNvHeading);
    DumpWords(parms.data(), static_cast<uint32_t>(parms.size()));
    DumpBytes(reinterpret_cast<const uint8_t*>(parms.data()), BFS_REGION0_BYTES);
  }
  return RM_STATUS_OK;
}

void PrintSummary(const TransceiverSummary& s) {
  if (s.identityValid != 0) {
    rm_printf(kIdentifierLine, s.identifier);
    rm_printf(kExtIdentifierLine, s.extIdentifier);
    rm_printf(kConnectorLine, s.connector);
    rm_printf(kWavelengthLine, s.wavelength);
  }
  if (s.diagnostics != 0)
    for (const DiagnosticLine& l : kDiagnosticLines) rm_printf(l.format, static_cast<double>(s.*l.value));
  if (s.vendorTextValid == 0) return;
  rm_printf(kVendorNameLine, s.vendorName);
  rm_printf("%s", kVendorOuiLine);
  for (std::size_t i = 0; i < std::size(kOuiFormats); ++i) rm_printf(kOuiFormats[i], s.vendorOui[i]);
  for (const TextLine& l : kVendorTextLines) rm_printf(l.format, l.text(s));
}

uint32_t DumpTransceiver(uint32_t board) {
  std::array<uint8_t, kTransceiverPageBytes> a0{}, a2{};
  std::array<uint8_t, sizeof(TransceiverSummary)> bytes{};
  if (BFS_ReadLmsd(board, a0.data(), a2.data(), bytes.data()) != RM_STATUS_OK) return RM_STATUS_ERROR;
  TransceiverSummary s;
  std::memcpy(&s, bytes.data(), sizeof s);
  rm_printf("%s", kDumpHeading);
  if (s.identityValid != 0) DumpBytesAscii(a0.data(), kTransceiverPageBytes);
  if (s.diagnostics != 0) DumpBytesAscii(a2.data(), kTransceiverPageBytes);
  PrintSummary(s);
  return RM_STATUS_OK;
}

uint32_t DumpMemory(uint32_t board, uint32_t address, uint32_t length) {
  DumpMailbox mb;
  mb.SetCommand(mw::kCode);
  mb.Set<fc::config_region::kRequest>(mw::kRequestValue);
  mb.Set<mw::kAddress>(address);
  mb.Set<mw::kWords>(length / 4);
  const int result = BFS_IssueMboxWithRetry(board, mb.Record(), Options.INSIZER, Options.OUTSIZER);
  if (result != 0) return fc::RegionMailboxFailure(result, mb.Status(), false);
  rm_printf("%s", kDumpHeading);
  // The reply's count is the adapter's word: never past the mailbox.
  std::array<uint32_t, kReplyWordsMax> reply{};
  std::memcpy(reply.data(), mb.Bytes().data() + mw::kReplyWord0.offset, sizeof reply);
  DumpWords(reply.data(), std::min(mb.Get<mw::kWords>(), kReplyWordsMax));
  return RM_STATUS_OK;
}

}  // namespace

uint32_t BFS_SecretCommandDump(uint32_t board, uint32_t kind, uint32_t id, uint32_t words) {
  const uint32_t length = DumpLength(words);
  switch (kind) {
    case kSecretDumpMemory: return DumpMemory(board, id, length);
    case kSecretDumpRegion: return DumpRegion(board, id, length);
    case kSecretDumpTransceiver: return DumpTransceiver(board);
    default: return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
}

uint32_t BFS_SecretCommandDumpCfg(uint32_t board) {
  uint32_t status = RM_STATUS_OK;
  for (uint32_t region = 0; region <= kSecretDumpLastRegion; ++region) {
    std::array<uint32_t, kMaxWords> data{};
    uint32_t delivered = kSecretDumpMaxBytes;
    status = BFS_ReadConfigRegion(board, region, kSecretDumpMaxBytes, &delivered, data.data());
    rm_printf(kRegionHeading, static_cast<int>(region));
    if (status == RM_STATUS_OK) PrintDelivered(data, delivered);
  }
  return status;
}

uint32_t CRM_SecretCommand(int32_t board, uint32_t command, uint32_t argument1, uint32_t argument2,
                           uint32_t argument3) {
  if (command != kCommandDump && command != kCommandDumpRegions) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  const auto b = static_cast<uint32_t>(board);
  return command == kCommandDump ? BFS_SecretCommandDump(b, argument1, argument2, argument3)
                                 : BFS_SecretCommandDumpCfg(b);
}
