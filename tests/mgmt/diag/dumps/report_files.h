/* What the dump code wrote into a pair of scratch files, and the records
 * of a .dmp stream parsed back, for the tests of the report sections and
 * the memory dumps. */
#ifndef TESTS_MGMT_DIAG_REPORTS_REPORT_FILES_H
#define TESTS_MGMT_DIAG_REPORTS_REPORT_FILES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "started_library.h"

namespace report_test {

/* A .txt and a .dmp stream in the sandbox's /tmp, removed at the end. */
class ScratchFiles {
 public:
  ScratchFiles() : txt(std::tmpfile()), dmp(std::tmpfile()) {}
  ~ScratchFiles() {
    if (txt != nullptr) std::fclose(txt);
    if (dmp != nullptr) std::fclose(dmp);
  }
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;

  static std::string Read(FILE* f) {
    std::fflush(f);
    const long end = std::ftell(f);
    std::string out(static_cast<size_t>(end > 0 ? end : 0), '\0');
    std::rewind(f);
    if (!out.empty()) {
      EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
    }
    std::fseek(f, 0, SEEK_END);
    return out;
  }
  std::string Txt() const { return Read(txt); }
  std::string Dmp() const { return Read(dmp); }

  FILE* txt;
  FILE* dmp;
};

inline uint32_t Le(const std::string& s, size_t at, unsigned width) {
  uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= uint32_t{static_cast<uint8_t>(s.at(at + i))} << (8 * i);
  return v;
}

/* A tagged host record: marker, sid, legend, 0, sid, then a 3-byte
 * length (block) or element length and count (structure), then data. */
struct HostRecord {
  uint8_t sid;
  std::string legend;
  bool structure;
  uint32_t length;  // block: the length field; structure: element length
  uint32_t count;   // structure: element count
  std::string data;
};

/* Host block and structure records one after the other, structures named
 * by their sids; the data lengths given by the record heads. */
inline std::vector<HostRecord> HostRecords(const std::string& dmp, std::initializer_list<uint8_t> structureSids,
                                           std::initializer_list<uint32_t> structureBytes = {}) {
  std::vector<HostRecord> out;
  size_t at = 0;
  auto structureLength = structureBytes.begin();
  while (at < dmp.size()) {
    EXPECT_EQ(static_cast<uint8_t>(dmp[at]), 0x83) << "marker at " << at;
    if (static_cast<uint8_t>(dmp[at]) != 0x83) break;
    HostRecord r{};
    r.sid = static_cast<uint8_t>(dmp[at + 1]);
    const size_t nul = dmp.find('\0', at + 2);
    r.legend = dmp.substr(at + 2, nul - at - 2);
    at = nul + 2;
    r.structure = std::find(structureSids.begin(), structureSids.end(), r.sid) != structureSids.end();
    size_t bytes = 0;
    if (r.structure) {
      r.length = static_cast<uint8_t>(dmp[at]);
      r.count = Le(dmp, at + 1, 2);
      bytes = structureLength != structureBytes.end() ? *structureLength++ : r.length * r.count;
    } else {
      r.length = Le(dmp, at, 3);
      bytes = r.length;
    }
    at += 3;
    r.data = dmp.substr(at, bytes);
    at += bytes;
    out.push_back(r);
  }
  return out;
}

/* A port record: type byte, 3-byte count (block) or element length and
 * 2-byte count (structure), the 4-byte address, then the data. */
struct PortRecord {
  uint8_t type;
  uint32_t e0Low;  // w0 bits 0-23
  uint32_t address;
  std::string data;
};
inline std::vector<PortRecord> PortRecords(const std::string& dmp) {
  std::vector<PortRecord> out;
  size_t at = 0;
  while (at + 8 <= dmp.size()) {
    PortRecord r{};
    r.type = static_cast<uint8_t>(dmp[at]);
    r.e0Low = Le(dmp, at + 1, 3);
    r.address = Le(dmp, at + 4, 4);
    uint32_t bytes = r.e0Low;
    if ((r.type & 0x20) != 0) {
      const uint32_t elementLength = r.e0Low & 0xFF;
      uint32_t count = r.e0Low >> 8;
      if (count == 0) count = 256;
      bytes = elementLength * count;
    }
    r.data = dmp.substr(at + 8, bytes);
    at += 8 + bytes;
    out.push_back(r);
  }
  EXPECT_EQ(at, dmp.size()) << "records end where the file does";
  return out;
}

}  // namespace report_test

#endif
