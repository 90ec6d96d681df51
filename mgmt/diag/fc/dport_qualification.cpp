/*
 * The D_Port qualification table: the transceivers this library lets run
 * the D_Port test. A device-qualification constant of this library's own;
 * change it here, row by row, when modules are qualified or withdrawn.
 */
#include "diag/fc/dport_qualification.h"

#include <cstring>
#include <string_view>

namespace {

constexpr DPortQualificationRow kRows[] = {
    // vendor prefix   part-number prefix  minimum revision  code (0: any)
    {"CORVANE", "CV-SFP16", "A", 0},
    {"CORVANE", "CV-SFP32", "B", 0},
    {"OPTIRAN", "OT-16G", "2", 0x04},
    {"OPTIRAN", "OT-32G", "1", 0},
    {"LUMEVAR", "LV8516", "C", 0},
    {"LUMEVAR", "LV8532", "A", 0x02},
};

constexpr const char* kCertifiedPartPrefixes[] = {"CVQ-16", "CVQ-32"};

/* Exactly 16 characters each, as the modules carry them. */
constexpr const char* kCertificationTexts[] = {"CORVANE DPORT OK", "CORVANE-QUAL-D01"};
static_assert(std::string_view(kCertificationTexts[0]).size() == diag::sff::kCertificationBytes);
static_assert(std::string_view(kCertificationTexts[1]).size() == diag::sff::kCertificationBytes);

/* The record's text field, up to its first NUL. */
std::string_view Text(std::span<const uint8_t> record, std::size_t at, std::size_t bytes) {
  const char* p = reinterpret_cast<const char*>(record.data() + at);
  return std::string_view(p, strnlen(p, bytes));
}

bool Begins(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::span<const DPortQualificationRow> DPortQualificationRows() { return kRows; }
std::span<const char* const> DPortCertifiedPartPrefixes() { return kCertifiedPartPrefixes; }
std::span<const char* const> DPortCertificationTexts() { return kCertificationTexts; }

bool QualifiesForDPort(std::span<const uint8_t> record) {
  namespace s = diag::sff;
  if (record.size() < s::kRecordBytes) return false;
  const std::string_view vendor = Text(record, s::kVendorName, s::kVendorNameBytes);
  const std::string_view part = Text(record, s::kPartNumber, s::kPartNumberBytes);
  const std::string_view revision = Text(record, s::kRevision, s::kRevisionBytes);
  bool tooOld = false;
  for (const auto& row : kRows) {
    if (!Begins(vendor, row.vendorPrefix) || !Begins(part, row.partPrefix)) continue;
    const std::string_view minimum = row.minimumRevision;
    const char first = revision.empty() ? '\0' : revision[0];
    if (!Begins(revision, minimum) && !minimum.empty() && first < minimum[0]) {
      tooOld = true;
      continue;
    }
    if (row.code == 0 || row.code == record[s::kModuleCode]) return true;
  }
  if (tooOld) return false;
  const std::string_view certification(reinterpret_cast<const char*>(record.data() + s::kCertification),
                                        s::kCertificationBytes);
  for (const char* prefix : kCertifiedPartPrefixes) {
    if (!Begins(part, prefix)) continue;
    for (const char* text : kCertificationTexts)
      if (certification == text) return true;
  }
  return false;
}
