/*
 * Transceiver serial-ID pages: the reads by adapter family, the byte order
 * by adapter kind, the plausibility of page A0 and the decoding.
 */
#include "config/transceiver_pages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "base/board_kind.h"
#include "config/cee_fcoe_settings.h"
#include "fc/inventory/board_map.h"
#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/config_regions.h"
#include "mavrik/host.h"
#include "mavrik/port_operations.h"
#include "mavrik/status.h"

namespace {

using Page = std::span<uint8_t, kTransceiverPageBytes>;

constexpr uint32_t kBramwickFamilies[] = {0xFE05, 0xFED5};
constexpr uint32_t kPageA0 = 0xA0, kPageA2 = 0xA2;

bool IsBramwickFamily(uint32_t family) {
  return std::find(std::begin(kBramwickFamilies), std::end(kBramwickFamilies), family) != std::end(kBramwickFamilies);
}

/* 16-bit fields swapped on the Bramwick road: the A0 wavelength; in A2 the
 * twenty alarm and warning thresholds (0-38) and the five measured values
 * (96-104). */
constexpr uint32_t kA0Swaps[] = {60};
constexpr uint32_t kA2ThresholdsEnd = 40;
constexpr uint32_t kA2Measured[] = {96, 98, 100, 102, 104};
/* QSFP fields swapped in the A0 buffer: wavelength, supply voltage,
 * temperature, first transmit bias, first receive power. */
constexpr uint32_t kQsfpSwaps[] = {186, 26, 22, 42, 34};

/* What each adapter kind does to its pages, by host byte order. */
enum class OrderStep { kNothing, kBramwickSwaps, kQsfpSwaps, kNormal, kReverseWords };
struct OrderRow {
  PageOrderKind kind;
  OrderStep hostFlag0, hostFlag1;
};
constexpr OrderRow kOrderRows[] = {
    {PageOrderKind::kBramwick, OrderStep::kBramwickSwaps, OrderStep::kNothing},
    {PageOrderKind::kConvergedSfp, OrderStep::kBramwickSwaps, OrderStep::kReverseWords},
    {PageOrderKind::kConvergedQsfp, OrderStep::kQsfpSwaps, OrderStep::kReverseWords},
    {PageOrderKind::kTessalyFc, OrderStep::kNormal, OrderStep::kReverseWords},
    {PageOrderKind::kOther, OrderStep::kNormal, OrderStep::kNothing},
};

/* A text field of a page: where it starts and how many characters. */
struct TextField {
  uint32_t offset, length;
};
/* The four fields the plausibility test examines. */
constexpr TextField kSfpChecked[] = {{20, 16}, {40, 16}, {56, 4}, {68, 16}};
constexpr TextField kQsfpChecked[] = {{148, 16}, {168, 16}, {184, 2}, {196, 16}};

/* Where the vendor text lies in a page. */
struct VendorText {
  TextField name;
  uint32_t oui;
  TextField partNumber, revision, serialNumber, dateCode;
};
constexpr VendorText kSfpText = {{20, 16}, 37, {40, 16}, {56, 4}, {68, 16}, {84, 8}};
constexpr VendorText kA2Text = {{128, 16}, 144, {147, 16}, {163, 4}, {167, 16}, {183, 6}};
constexpr VendorText kQsfpText = {{148, 16}, 165, {168, 16}, {184, 2}, {196, 16}, {212, 8}};
/* Page A2 bytes 128-143 decide whether A2 holds the vendor text. */
constexpr TextField kA2TextProbe = {128, 16};

/* Diagnostic fields: where each value lies and the page that holds it. */
struct Diagnostics {
  uint32_t temperature, voltage, bias, txPower, rxPower;  // txPower 0: not present
};
constexpr Diagnostics kSfpDiagnostics = {96, 98, 100, 102, 104};
constexpr Diagnostics kQsfpDiagnostics = {22, 26, 42, 0, 34};

/* SFP: A0 byte 92 bit 6; QSFP: byte 220 bit 3. */
constexpr uint32_t kSfpDiagByte = 92, kSfpDiagBit = 6, kQsfpDiagByte = 220, kQsfpDiagBit = 3;
constexpr uint32_t kSfpWavelength = 60, kQsfpWavelength = 186, kQsfpWavelengthDivisor = 20;
constexpr uint32_t kSfpIdentity = 0, kQsfpIdentity = 128;

/* Printable or blank in the C locale, on the byte as unsigned. */
bool PrintableOrBlank(uint8_t c) { return (c >= 0x21 && c <= 0x7E) || c == ' ' || c == '\t'; }

bool FieldPrintable(const uint8_t* page, TextField f) {
  return std::all_of(page + f.offset, page + f.offset + f.length, PrintableOrBlank);
}

uint16_t U16At(const uint8_t* page, uint32_t offset) {
  uint16_t v;
  std::memcpy(&v, page + offset, sizeof v);
  return v;
}

void SwapField(uint8_t* page, uint32_t offset) { std::swap(page[offset], page[offset + 1]); }

void ReverseWords(uint8_t* page) {
  for (std::size_t w = 0; w < kTransceiverPageBytes; w += 4) std::reverse(page + w, page + w + 4);
}

void BramwickSwaps(uint32_t statusA0, uint32_t statusA2, uint8_t* pageA0, uint8_t* pageA2) {
  if (statusA0 == 0)
    for (uint32_t o : kA0Swaps) SwapField(pageA0, o);
  if (statusA2 != 0) return;
  for (uint32_t o = 0; o < kA2ThresholdsEnd; o += 2) SwapField(pageA2, o);
  for (uint32_t o : kA2Measured) SwapField(pageA2, o);
}

void ReverseWordsOfPagesRead(uint32_t statusA0, uint32_t statusA2, uint8_t* pageA0, uint8_t* pageA2) {
  if (statusA0 == 0) ReverseWords(pageA0);
  if (statusA2 == 0) ReverseWords(pageA2);
}

/* The dump road: each word reversed, then the Bramwick swaps. */
void NormalOrder(uint32_t statusA0, uint32_t statusA2, uint8_t* pageA0, uint8_t* pageA2) {
  ReverseWordsOfPagesRead(statusA0, statusA2, pageA0, pageA2);
  BramwickSwaps(statusA0, statusA2, pageA0, pageA2);
}

void QsfpSwaps(uint32_t statusA0, uint8_t* pageA0) {
  if (statusA0 != 0) return;
  for (uint32_t o : kQsfpSwaps) SwapField(pageA0, o);
}

/* Copies a text field up to its length or a NUL, NUL-terminated; trailing
 * blanks are kept. */
void CopyText(char* out, const uint8_t* page, TextField f) {
  const auto* start = reinterpret_cast<const char*>(page + f.offset);
  const std::size_t n = strnlen(start, f.length);
  std::memcpy(out, start, n);
  out[n] = '\0';
}

void CopyVendorText(TransceiverSummary& s, const uint8_t* page, const VendorText& t) {
  s.vendorTextValid = 1;
  CopyText(s.vendorName, page, t.name);
  std::memcpy(s.vendorOui, page + t.oui, sizeof s.vendorOui);
  CopyText(s.partNumber, page, t.partNumber);
  CopyText(s.revision, page, t.revision);
  CopyText(s.serialNumber, page, t.serialNumber);
  CopyText(s.dateCode, page, t.dateCode);
}

void CopyIdentity(TransceiverSummary& s, const uint8_t* page, uint32_t at) {
  s.identityValid = 1;
  s.identifier = page[at];
  s.extIdentifier = page[at + 1];
  s.connector = page[at + 2];
}

void DecodeDiagnostics(TransceiverSummary& s, const uint8_t* page, const Diagnostics& d) {
  s.temperature = static_cast<float>(static_cast<int16_t>(U16At(page, d.temperature)) / 256.0);
  s.supplyVoltage = static_cast<float>(U16At(page, d.voltage) * 100 / 1000000.0);
  s.txBias = static_cast<float>(2.0 * U16At(page, d.bias) / 1000);
  if (d.txPower != 0) s.txPower = static_cast<float>(U16At(page, d.txPower) * 0.1 / 1000);
  s.rxPower = static_cast<float>(U16At(page, d.rxPower) * 0.1 / 1000);
}

bool Bit(uint8_t byte, uint32_t bit) { return ((byte >> bit) & 1) != 0; }

void DecodeSfp(TransceiverSummary& s, bool a0Read, bool a2Read, const uint8_t* a0, const uint8_t* a2) {
  if (a0Read) {
    CopyIdentity(s, a0, kSfpIdentity);
    s.wavelength = U16At(a0, kSfpWavelength);
  }
  if (a2Read) {
    s.diagnostics = Bit(a0[kSfpDiagByte], kSfpDiagBit) ? 1 : 0;
    DecodeDiagnostics(s, a2, kSfpDiagnostics);
  }
  if (a0Read)
    CopyVendorText(s, a0, kSfpText);
  else if (a2Read && FieldPrintable(a2, kA2TextProbe))
    CopyVendorText(s, a2, kA2Text);
}

void DecodeQsfp(TransceiverSummary& s, bool a0Read, const uint8_t* a0) {
  if (!a0Read) return;
  CopyIdentity(s, a0, kQsfpIdentity);
  s.wavelength = static_cast<uint16_t>(U16At(a0, kQsfpWavelength) / kQsfpWavelengthDivisor);
  s.diagnostics = Bit(a0[kQsfpDiagByte], kQsfpDiagBit) ? 1 : 0;
  DecodeDiagnostics(s, a0, kQsfpDiagnostics);
  CopyVendorText(s, a0, kQsfpText);
}

/* More than one bad text field makes page A0 implausible. A field is bad
 * when it holds a byte neither printable nor blank. */
bool A0Plausible(const uint8_t* a0, bool qsfp) {
  const std::span<const TextField> fields = qsfp ? std::span<const TextField>(kQsfpChecked)
                                                 : std::span<const TextField>(kSfpChecked);
  const auto bad = std::count_if(fields.begin(), fields.end(), [&](TextField f) { return !FieldPrintable(a0, f); });
  return bad <= 1;
}

/* The road by family: the FCoE bridge ASIC, the converged model, or two
 * dumps of type 3 (each page its own status; one status for both else). */
uint32_t ReadPages(uint32_t board, uint32_t family, uint8_t* a0, uint8_t* a2, uint32_t* statusA2) {
  switch (PageOrderKindOf(family, false)) {
    case PageOrderKind::kBramwick: return *statusA2 = CRM_GetBramwickSfpData(board, a0, a2);
    case PageOrderKind::kConvergedSfp: return *statusA2 = CRM_GetMarlowenSfpData(board, a0, a2);
    default: break;
  }
  uint32_t length = kTransceiverPageBytes;
  const uint32_t statusA0 = BFS_GenericDumpV2(board, BFS_DUMP_TRANSCEIVER_PAGE, kPageA0, length, &length, a0);
  length = kTransceiverPageBytes;
  *statusA2 = BFS_GenericDumpV2(board, BFS_DUMP_TRANSCEIVER_PAGE, kPageA2, length, &length, a2);
  return statusA0;
}

constexpr PeripheryTransceiverReader kReader = {BFS_ReadLmsd};

}  // namespace

PageOrderKind PageOrderKindOf(uint32_t family, bool qsfp) {
  if (IsBramwickFamily(family))
    return PageOrderKind::kBramwick;
  if (isVortigenBoard(family) != 0 || isTessalyNICBoard(family) != 0)
    return qsfp ? PageOrderKind::kConvergedQsfp : PageOrderKind::kConvergedSfp;
  if (isTessalyFCBoard(family) != 0 || isTessalyFCoEBoard(family) != 0) return PageOrderKind::kTessalyFc;
  return PageOrderKind::kOther;
}

void PutPagesInHostOrder(PageOrderKind kind, uint32_t hostEndian, uint32_t statusA0, uint32_t statusA2,
                         uint8_t* pageA0, uint8_t* pageA2) {
  const auto row = std::find_if(std::begin(kOrderRows), std::end(kOrderRows),
                                [&](const OrderRow& r) { return r.kind == kind; });
  if (row == std::end(kOrderRows)) return;
  switch (hostEndian == 1 ? row->hostFlag1 : row->hostFlag0) {
    case OrderStep::kNothing: return;
    case OrderStep::kBramwickSwaps: return BramwickSwaps(statusA0, statusA2, pageA0, pageA2);
    case OrderStep::kQsfpSwaps: return QsfpSwaps(statusA0, pageA0);
    case OrderStep::kNormal: return NormalOrder(statusA0, statusA2, pageA0, pageA2);
    case OrderStep::kReverseWords: return ReverseWordsOfPagesRead(statusA0, statusA2, pageA0, pageA2);
  }
}

/* The identifier, byte 0 of page A0 in host order, read before the page
 * is put in that order: where the road reverses the bytes of each word it
 * is delivered as byte 3. The road's reversal does not depend on the
 * identifier (an SFP and a QSFP differ in their field swaps only). */
uint8_t DeliveredIdentifier(uint32_t family, uint32_t hostEndian, const uint8_t* pageA0) {
  const PageOrderKind kind = PageOrderKindOf(family, false);
  const auto row = std::find_if(std::begin(kOrderRows), std::end(kOrderRows),
                                [&](const OrderRow& r) { return r.kind == kind; });
  if (row == std::end(kOrderRows)) return pageA0[0];
  const OrderStep step = hostEndian == 1 ? row->hostFlag1 : row->hostFlag0;
  return step == OrderStep::kNormal || step == OrderStep::kReverseWords ? pageA0[3] : pageA0[0];
}

uint32_t DecodeTransceiverPages(uint32_t family, uint32_t hostEndian, uint32_t statusA0, uint32_t statusA2,
                                uint8_t* pageA0, uint8_t* pageA2, uint8_t* outA0, uint8_t* outA2,
                                uint8_t* summary) {
  if (statusA0 != 0 && statusA2 != 0) return RM_STATUS_ERROR;
  TransceiverSummary s;
  std::memcpy(&s, summary, kTransceiverSummaryBytes);
  const bool qsfp = DeliveredIdentifier(family, hostEndian, pageA0) == kQsfpIdentifier;
  s.isQsfp = qsfp ? 1 : 0;
  if (statusA0 == 0 && !A0Plausible(pageA0, qsfp)) {
    // An implausible page counts as unread: its bytes reach nothing below.
    statusA0 = RM_STATUS_ERROR;
    std::memset(pageA0, 0, kTransceiverPageBytes);
  }
  PutPagesInHostOrder(PageOrderKindOf(family, qsfp), hostEndian, statusA0, statusA2, pageA0, pageA2);
  if (statusA0 == 0) std::memcpy(outA0, pageA0, kTransceiverPageBytes);
  if (statusA2 == 0) std::memcpy(outA2, pageA2, kTransceiverPageBytes);
  s.identityValid = s.diagnostics = s.vendorTextValid = 0;
  if (qsfp)
    DecodeQsfp(s, statusA0 == 0, pageA0);
  else
    DecodeSfp(s, statusA0 == 0, statusA2 == 0, pageA0, pageA2);
  std::memcpy(summary, &s, kTransceiverSummaryBytes);
  return RM_STATUS_OK;
}

uint32_t BFS_ReadLmsd(uint32_t board, uint8_t* pageA0, uint8_t* pageA2, uint8_t* summary) {
  if (pageA0 == nullptr || pageA2 == nullptr || summary == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::array<uint8_t, kTransceiverPageBytes> a0{}, a2{};
  const uint32_t family = AdapterFamily(board);
  uint32_t statusA2 = 0;
  const uint32_t statusA0 = ReadPages(board, family, a0.data(), a2.data(), &statusA2);
  // A page that failed may have been partly written: it reads as cleared.
  if (statusA0 != 0) a0.fill(0);
  if (statusA2 != 0) a2.fill(0);
  return DecodeTransceiverPages(family, gHostEndian, statusA0, statusA2, a0.data(), a2.data(), pageA0, pageA2,
                                summary);
}

void BFS_ProcessLmsdByteOrder_Normal(uint32_t statusA0, uint32_t statusA2, uint8_t* pageA0, uint8_t* pageA2) {
  if (gHostEndian != 1) NormalOrder(statusA0, statusA2, pageA0, pageA2);
}

void BFS_ProcessLmsdByteOrder_Bramwick(uint32_t statusA0, uint32_t statusA2, uint8_t* pageA0, uint8_t* pageA2) {
  if (gHostEndian == 0) BramwickSwaps(statusA0, statusA2, pageA0, pageA2);
}

void BFS_ProcessLmsdByteOrder_Qsfp(uint32_t statusA0, uint8_t* pageA0) {
  if (gHostEndian != 1) QsfpSwaps(statusA0, pageA0);
}

void RegisterTransceiverReader() { TheTransceiverReader().Register(&kReader); }
