/*
 * Translates the model's texts into codes and back through constant tables. Readers upper-case
 * their input with Upper, which takes null as empty, then match a table by prefix or as a whole;
 * comma lists are first split by EachPiece. Writers find the text by using the code as an index or
 * by searching for it. No state is kept between calls, but the layout of the tables carries
 * meaning: row order decides between overlapping prefixes, and position is the code in the plain
 * text arrays.
 */
#include "cna/port/channel_texts.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "mavrik/cna_config.h"

namespace channel_texts {
namespace {

// One table row. Where a table is matched against input, its text must be upper-case, since the
// input has been upper-cased; a mixed-case row there would never match.
struct Named {
  const char* text;
  uint32_t code;
};

/* Channel-management texts by prefix, in the order they are tried: the
 * longer HPFLEXQBG before HPFLEX. */
constexpr Named kModePrefixes[] = {{"VNIC1", RM_MC_MODE_VNIC1},         {"VNIC2", RM_MC_MODE_VNIC2},
                                   {"QMC", RM_MC_MODE_QMC},             {"UFP", RM_MC_MODE_UFP},
                                   {"NPAR", RM_MC_MODE_NPAR},           {"HPFLEXQBG", RM_MC_MODE_HPFLEXQBG},
                                   {"HPFLEX", RM_MC_MODE_HPFLEX},       {"HPQMC", RM_MC_MODE_HPQMC}};
/* The pieces of a supported list that set a bit. */
constexpr Named kSupportedBits[] = {{"VNIC1", RM_MC_SUPPORTS_VNIC1}, {"VNIC2", RM_MC_SUPPORTS_VNIC2},
                                    {"QMC", RM_MC_SUPPORTS_QMC},     {"UFP", RM_MC_SUPPORTS_UFP},
                                    {"NPAR", RM_MC_SUPPORTS_NPAR},   {"HPQMC", RM_MC_SUPPORTS_HPQMC}};
/* Settable-fields masks by the configured text's prefix. */
constexpr Named kMasks[] = {{"QMC", RM_CHANNEL_SETS_LPVID | RM_CHANNEL_SETS_BANDWIDTH},
                            {"VNIC2", RM_CHANNEL_SETS_LPVID | RM_CHANNEL_SETS_BANDWIDTH},
                            {"HPQMC", RM_CHANNEL_SETS_LPVID | RM_CHANNEL_SETS_BANDWIDTH},
                            {"VNIC1", RM_CHANNEL_SETS_VNIC1_LPVID},
                            {"NPAR", RM_CHANNEL_SETS_BANDWIDTH | RM_CHANNEL_SETS_PORT_TYPE}};
/* Texts written to enable modes 1 to 5. */
constexpr const char* kEnableTexts[] = {"", "QMC", "vNIC1", "vNIC2", "UFP", "NPAR"};
constexpr Named kChannelTypes[] = {{"NIC", RM_CHANNEL_TYPE_NIC},
                                   {"NIC+ROCE", RM_CHANNEL_TYPE_NIC_ROCE},
                                   {"FCOE", RM_CHANNEL_TYPE_FCOE},
                                   {"ISCSI", RM_CHANNEL_TYPE_ISCSI}};
// Searched by code, so the spelling here is the one that is written out. NIC with RoCE has no row
// and cannot be written.
constexpr Named kChannelTypeTexts[] = {
    {"FCoE", RM_CHANNEL_TYPE_FCOE}, {"iSCSI", RM_CHANNEL_TYPE_ISCSI}, {"NIC", RM_CHANNEL_TYPE_NIC}};
/* Profile port MCType texts, read whole. */
constexpr Named kModeWhole[] = {{"NONE", RM_MC_MODE_NONE},     {"QMC", RM_MC_MODE_QMC},
                                {"NPAR", RM_MC_MODE_NPAR},     {"UFP", RM_MC_MODE_UFP},
                                {"VNIC1", RM_MC_MODE_VNIC1},   {"VNIC2", RM_MC_MODE_VNIC2},
                                {"HPFLEX", RM_MC_MODE_HPFLEX}, {"HPQMC", RM_MC_MODE_HPQMC},
                                {"HPFLEXQBG", RM_MC_MODE_HPFLEXQBG}};
// Indexed by mode code. The empty strings hold the places of codes 6 and 8, and removing the first
// would shift HPQMC away from 7.
constexpr const char* kModeTexts[] = {"none", "QMC", "vNIC1", "vNIC2", "UFP", "NPAR", "", "HPQMC", ""};
/* A NIC function that also carries RoCE reads "NIC+RoCE"; a function with
 * RoCE alone reads "RoCE". Both are written back as "ROCE". */
constexpr Named kFunctionProtocols[] = {{"NONE", RM_PROTOCOL_NONE},         {"NIC", RM_PROTOCOL_NIC},
                                        {"ISCSI", RM_PROTOCOL_ISCSI},       {"FCOE", RM_PROTOCOL_FCOE},
                                        {"NIC+ROCE", RM_PROTOCOL_NIC_ROCE}, {"ROCE", RM_PROTOCOL_NIC_ROCE}};
// Indexed by protocol code, so the order must follow the codes 0 to 4.
constexpr const char* kFunctionProtocolTexts[] = {"NONE", "NIC", "ISCSI", "FCOE", "ROCE"};
/* The pieces that decide the multichannel class, in the order tried. */
constexpr Named kClasses[] = {{"VNIC1", RM_MC_MODE_VNIC1}, {"VNIC2", RM_MC_MODE_VNIC1},
                              {"UFP", RM_MC_MODE_VNIC1},   {"NPAR", RM_MC_MODE_NPAR},
                              {"QMC", RM_MC_MODE_QMC},     {"HPQMC", RM_MC_MODE_HPQMC}};

bool Begins(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// The first matching row wins, and 0 stands for no match.
template <size_t N>
uint32_t ByPrefix(const std::string& text, const Named (&table)[N]) {
  for (const Named& n : table)
    if (Begins(text, n.text)) return n.code;
  return 0;
}

// A result of 0 can mean an unknown text or a row whose code is 0, such as "NONE".
// KnownFunctionProtocol exists to tell the two apart for protocols.
template <size_t N>
uint32_t ByWhole(const std::string& text, const Named (&table)[N]) {
  for (const Named& n : table)
    if (text == n.text) return n.code;
  return 0;
}

/* Calls `each` with every comma-separated piece of `text`. */
template <class F>
void EachPiece(const std::string& text, char separator, F each) {
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    // Pieces are passed on as they are, empty ones included and blanks not trimmed: "QMC,,NPAR"
    // gives three pieces, and an empty text gives one empty piece. A piece with a leading blank
    // matches no prefix.
    each(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

/* A speed piece naming 10 Gb or more: it contains "Gb" and the characters
 * before its last two read as a number above 9. */
bool FastPiece(const std::string& piece) {
  if (piece.find("Gb") == std::string::npos || piece.size() < 2) return false;
  // "10Gb" leaves "10" and counts as fast, while "1Gb" leaves "1" and does not.
  const std::string number = piece.substr(0, piece.size() - 2);
  return std::strtol(number.c_str(), nullptr, 10) > 9;
}

}  // namespace

std::string Upper(const char* text) {
  std::string s = text == nullptr ? "" : text;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

uint32_t ModeOfPrefix(const char* text) { return ByPrefix(Upper(text), kModePrefixes); }

uint8_t SupportedBits(const char* list) {
  uint8_t bits = 0;
  // "vNIC1,NPAR" sets two bits. A piece without a row adds 0 and so changes nothing.
  EachPiece(Upper(list), ',', [&](const std::string& piece) { bits |= ByPrefix(piece, kSupportedBits); });
  return bits;
}

uint32_t SettableMask(const char* configured) { return ByPrefix(Upper(configured), kMasks); }

const char* EnableText(uint32_t code) {
  return code < sizeof kEnableTexts / sizeof kEnableTexts[0] ? kEnableTexts[code] : "";
}

// The length compared is that of the input, so a cut text still finds its type: "FCO" gives FCoE
// and "NIC+R" gives NIC with RoCE. "NIC" stops at the first row, an empty text compares zero
// characters and also gives NIC, and a text longer than a row does not match it.
uint32_t ChannelType(const char* text) {
  const std::string upper = Upper(text);
  for (const Named& n : kChannelTypes)
    if (std::strncmp(upper.c_str(), n.text, upper.size()) == 0) return n.code;
  return RM_CHANNEL_TYPE_OTHER;
}

const char* ChannelTypeText(uint32_t type) {
  for (const Named& n : kChannelTypeTexts)
    if (n.code == type) return n.text;
  return nullptr;
}

uint32_t ModeOfWhole(const char* text) { return ByWhole(Upper(text), kModeWhole); }

const char* ModeText(uint32_t code) { return code < sizeof kModeTexts / sizeof kModeTexts[0] ? kModeTexts[code] : ""; }

uint32_t FunctionProtocol(const char* text) { return ByWhole(Upper(text), kFunctionProtocols); }

bool KnownFunctionProtocol(const char* text) {
  const std::string upper = Upper(text);
  return std::any_of(std::begin(kFunctionProtocols), std::end(kFunctionProtocols),
                     [&](const Named& n) { return upper == n.text; });
}

const char* FunctionProtocolText(uint32_t code) {
  return code < sizeof kFunctionProtocolTexts / sizeof kFunctionProtocolTexts[0] ? kFunctionProtocolTexts[code] : "";
}

uint32_t MultichannelClass(const char* list) {
  uint32_t found = 0;
  EachPiece(Upper(list), ',', [&](const std::string& piece) {
    // The order of the list decides, not that of the table: "QMC,NPAR" gives QMC. Once a class is
    // found, later pieces are ignored.
    if (found == 0) found = ByPrefix(piece, kClasses);
  });
  return found;
}

bool ListsPrefix(const char* list, const char* prefix) {
  bool found = false;
  EachPiece(Upper(list), ',', [&](const std::string& piece) { found = found || Begins(piece, prefix); });
  return found;
}

// Unlike the other readers, this one keeps the case of the text, so "Gb" and "Mb" must be spelled
// that way. "1Gb" and "100Mb/1Gb" are slow; "1Gb/10Gb" is not, because one fast piece is enough.
// An empty text or one naming no speed is not slow either.
bool SlowPort(const char* configuredSpeed) {
  const std::string text = configuredSpeed == nullptr ? "" : configuredSpeed;
  bool fast = false;
  EachPiece(text, '/', [&](const std::string& piece) { fast = fast || FastPiece(piece); });
  return !fast && (Begins(text, "1Gb") || text.find("Mb") != std::string::npos);
}

}  // namespace channel_texts
