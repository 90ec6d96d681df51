#include "fc/attributes/program_texts.h"

#include <cstdio>
#include <cstring>

namespace {

struct ProgramWord {
  uint8_t type, version, level;
};

ProgramWord Decode(const void* id) {
  uint8_t bytes[4];
  std::memcpy(bytes, id, sizeof bytes);
  return {bytes[3], bytes[1], bytes[0]};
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

/* The version text of a decoded word into `out` (kProgramTextBytes). */
void VersionText(const ProgramWord& w, const char* prefix, char* out) {
  static constexpr char kLevels[] = {'n', 'a', 'b', 'x'};
  const unsigned level = (w.level >> 4) & 0x3u, number = w.level & 0xFu;
  const unsigned third = w.level >> 6;
  if (kLevels[level] == 'x' && number == 0)
    std::snprintf(out, kProgramTextBytes, "%s%u.%u%u", prefix, w.version >> 4, w.version & 0xFu, third);
  else
    std::snprintf(out, kProgramTextBytes, "%s%u.%u%u%c%u", prefix, w.version >> 4, w.version & 0xFu, third,
                  kLevels[level], number);
}

}  // namespace

void GetVersionString(const void* id, char* out) {
  if (id == nullptr || out == nullptr) return;
  VersionText(Decode(id), "", out);
}

void ShowEncodedRev(const void* id, char* out) {
  if (id == nullptr || out == nullptr) return;
  const ProgramWord w = Decode(id);
  if (w.type == 0 && w.version == 0 && (w.level >> 6) == 0) return;
  VersionText(w, KindText(w.type), out);
}
