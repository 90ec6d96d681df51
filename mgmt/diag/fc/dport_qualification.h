/*
 * Whether a transceiver may run the D_Port test: its identity in the
 * version-1 transceiver record (CRM_GetSffData) against the qualification
 * table of dport_qualification.cpp.
 */
#ifndef MGMT_DIAG_DPORT_QUALIFICATION_H
#define MGMT_DIAG_DPORT_QUALIFICATION_H

#include <cstddef>
#include <cstdint>
#include <span>

/* Offsets in the 948-byte transceiver record. */
namespace diag::sff {
inline constexpr std::size_t kRecordBytes = 948;
inline constexpr std::size_t kPageA0 = 8;
inline constexpr std::size_t kPageA2 = 296;
inline constexpr std::size_t kModuleCode = kPageA0 + 18;      // page A0h byte 18
inline constexpr std::size_t kCertification = kPageA0 + 96;   // page A0h bytes 96..111
inline constexpr std::size_t kCertificationBytes = 16;
inline constexpr std::size_t kVendorName = 620, kVendorNameBytes = 18;
inline constexpr std::size_t kPartNumber = 638, kPartNumberBytes = 18;
inline constexpr std::size_t kRevision = 656, kRevisionBytes = 4;
static_assert(kVendorName + kVendorNameBytes == kPartNumber && kPartNumber + kPartNumberBytes == kRevision);
static_assert(kCertification + kCertificationBytes <= kPageA2 && kRevision + kRevisionBytes <= kRecordBytes);
}  // namespace diag::sff

/* One row: the module qualifies when its vendor name and part number
 * begin with the prefixes, its revision is recent enough and the code is 0
 * or equals page A0h byte 18. */
struct DPortQualificationRow {
  const char* vendorPrefix;
  const char* partPrefix;
  const char* minimumRevision;
  uint8_t code;
};

/* The table's rows, the certified modules' part-number prefixes and the
 * certification texts they carry at page A0h byte 96. */
std::span<const DPortQualificationRow> DPortQualificationRows();
std::span<const char* const> DPortCertifiedPartPrefixes();
std::span<const char* const> DPortCertificationTexts();

/* True when the record's transceiver qualifies; a record shorter than 948
 * bytes does not. */
bool QualifiesForDPort(std::span<const uint8_t> record);

#endif
