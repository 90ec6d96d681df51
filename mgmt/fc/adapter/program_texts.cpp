#include "fc/adapter/program_texts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

struct ProgramWord {
  uint8_t type, imageId, version, level;
};

ProgramWord Decode(const void* id) {
  uint8_t bytes[4];
  std::memcpy(bytes, id, sizeof bytes);
  return {bytes[3], bytes[2], bytes[1], bytes[0]};
}

const char* KindText(uint8_t type) {
  switch (type) {
    case 2: return "Load ";
    case 6: return "SLI-1 Overlay ";
    case 7: return "SLI-2 Overlay ";
    case 11: return "SLI-3 Overlay ";
    default: return "";
  }
}

/* The version text of a decoded word into `out` (kProgramTextBytes), the
 * level letter in the given case. */
void VersionText(const ProgramWord& w, const char* prefix, char* out, bool upper = false) {
  static constexpr char kLevels[] = {'n', 'a', 'b', 'x'};
  const unsigned level = (w.level >> 4) & 0x3u, number = w.level & 0xFu;
  const unsigned third = w.level >> 6;
  const char letter = upper ? static_cast<char>(std::toupper(kLevels[level])) : kLevels[level];
  if (kLevels[level] == 'x' && number == 0)
    std::snprintf(out, kProgramTextBytes, "%s%u.%u%u", prefix, w.version >> 4, w.version & 0xFu, third);
  else
    std::snprintf(out, kProgramTextBytes, "%s%u.%u%u%c%u", prefix, w.version >> 4, w.version & 0xFu, third,
                  letter, number);
}

/* The boot-code groups: a first letter, the group's lowest image id, and
 * the second letter of each image id from there on (a blank where an id
 * belongs to no group). */
struct BootCodeGroup {
  char first;
  uint8_t base;
  const char* second;
};
constexpr BootCodeGroup kBootCodeGroups[] = {
    {'A', 0x01, "B"},     {'B', 0x11, "BOCREP"},  {'C', 0x19, "BOC EPU"}, {'D', 0x21, "BOCREP"},
    {'E', 0x31, "BOC EP"}, {'F', 0x41, "BOCREP"},  {'G', 0x51, "BOC EP"},  {'H', 0x61, "BOCREPU"},
    {'I', 0x71, "BOC EPU"}, {'J', 0x80, "B"},      {'K', 0x81, "BOC EPU"}, {'L', 0x91, "BOC EPU"},
    {'M', 0xA1, "BOC EPU"}, {'N', 0xA9, "BOC EPU"}, {'O', 0xB1, "BOC EEU"}, {'P', 0xC1, "BOCLEPU"},
    {'Q', 0xD1, "BOC EPU"}, {'R', 0xE1, "BOCLEPU"}, {'S', 0xF1, "BOC EPU"},
};

void BootCodePrefix(uint8_t imageId, char prefix[3]) {
  std::strcpy(prefix, "XX");
  for (const BootCodeGroup& g : kBootCodeGroups) {
    const size_t at = static_cast<size_t>(imageId) - g.base;
    if (imageId < g.base || at >= std::strlen(g.second)) continue;
    const char second = g.second[at];
    if (second == ' ') return;
    prefix[0] = g.first;
    prefix[1] = second;
    return;
  }
}

/* Program type names, by type byte. */
constexpr const char* kTypeNames[] = {
    "Test Program",  "Utility Program", "Functional Firmware", "Boot Bios Firmware ", "Configuration Data",
    "Sequencer Code", "SLI-1 Overlay",  "SLI-2 Overlay",       "Gasket",              "Hardware Image",
    "Unknown",       "SLI-3 Overlay",   "Unused Space"};
constexpr unsigned kFcodeMinor = 2, kUniversalMinor = 3;

}  // namespace

void GetVersionString(const void* id, char* out) {
  if (id == nullptr || out == nullptr) return;
  VersionText(Decode(id), "", out);
}

void ShowEncodedRevHelper(const fc::ProgramId* id, char* out) { GetVersionString(id, out); }

void show_encoded_rev1(const fc::ProgramId* id, char* out) {
  if (id == nullptr || out == nullptr) return;
  const ProgramWord w = Decode(id);
  char prefix[3];
  BootCodePrefix(w.imageId, prefix);
  VersionText(w, prefix, out, true);
}

void ShowEncodedRev(const void* id, char* out) {
  if (id == nullptr || out == nullptr) return;
  const ProgramWord w = Decode(id);
  if (w.type == 0 && w.version == 0 && (w.level >> 6) == 0) return;
  VersionText(w, KindText(w.type), out);
}

void GetProgramTypeString(const fc::ProgramId* id, char* out) {
  if (id == nullptr || out == nullptr) return;
  const char* text = "Unknown Program Type";
  const uint32_t type = fc::ProgramType(*id);
  const unsigned minor = Decode(id).version & 0xFu;
  if (fc::IsEmptyProgram(*id))
    text = "Unused Space";
  else if (type == fc::kProgramBootBios && minor == kFcodeMinor)
    text = "Fcode Firmware ";
  else if (type == fc::kProgramBootBios && minor == kUniversalMinor)
    text = "Universal Firmware ";
  else if (type < std::size(kTypeNames))
    text = kTypeNames[type];
  std::snprintf(out, kProgramTextBytes, "%s", text);
}
