/* The program-id tables and the checks of programs and absolute images
 * by adapter family. */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "firmware/program_id_tables.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kOk = 0, kIncompatible = 0xFFF70001, kVersion = 0xFFF70002;

fc::ProgramId Id(uint32_t type, uint8_t id, uint8_t version = 0x10) {
  return {{type << 24 | uint32_t{id} << 16 | uint32_t{version} << 8, 0}};
}

TEST(ProgramIdTables, ChecksByFamily) {
  using Check = uint32_t (*)(uint32_t, const fc::ProgramId*, uint8_t);
  struct Case {
    const char* what;
    Check check;
    uint32_t family;
    fc::ProgramId id;
    uint8_t pSeries;
    uint32_t result;
  };
  const Case cases[] = {
      {"T2 0x81 on gu", CheckFuncFwPrg, 0xFA00, Id(2, 0x81), 0, kOk},
      {"T2 0x81 on ro", CheckFuncFwPrg, 0xF0A5, Id(2, 0x81), 0, kIncompatible},
      {"SLI-2 0xCB on gl", CheckSli2Prg, 0xFD00, Id(7, 0xCB), 0, kOk},
      {"SLI-2 0xCB on glk", CheckSli2Prg, 0xFD00, Id(7, 0xCB), 1, kOk},
      // Neither SLI-2 table of 0xFD00 lists 0xC1; its SLI-3 pSeries table alone lists 0xCD.
      {"SLI-2 0xC1 on gl", CheckSli2Prg, 0xFD00, Id(7, 0xC1), 0, kIncompatible},
      {"SLI-2 0xC1 on glk", CheckSli2Prg, 0xFD00, Id(7, 0xC1), 1, kIncompatible},
      {"SLI-3 0xCD on gl", CheckSli3Prg, 0xFD00, Id(11, 0xCD), 0, kIncompatible},
      {"SLI-3 0xCD on glk", CheckSli3Prg, 0xFD00, Id(11, 0xCD), 1, kOk},
      {"SLI-2 0xC1 on gl2", CheckSli2Prg, 0xFD0D, Id(7, 0xC1), 0, kOk},
      {"F800 T2 3.8", CheckFuncFwPrg, 0xF800, Id(2, 0x21, 0x38), 0, kVersion},
      {"F800 T6 3.8", CheckSli1Prg, 0xF800, Id(6, 0x21, 0x38), 0, kVersion},
      {"F800 T7 3.8", CheckSli2Prg, 0xF800, Id(7, 0x21, 0x38), 0, kVersion},
      {"F800 T7 4.9", CheckSli2Prg, 0xF800, Id(7, 0x21, 0x49), 0, kVersion},
      {"F800 boot 3.8", CheckBootBiosPrg, 0xF800, Id(3, 0x21, 0x38), 0, kOk},
      {"F800 T2 3.7", CheckFuncFwPrg, 0xF800, Id(2, 0x21, 0x37), 0, kOk},
      {"F800 T6 3.7", CheckSli1Prg, 0xF800, Id(6, 0x21, 0x37), 0, kOk},
      {"F800 T7 4.0", CheckSli2Prg, 0xF800, Id(7, 0x21, 0x40), 0, kOk},
      {"F800 SLI-3 3.8 has no rule", CheckSli3Prg, 0xF800, Id(11, 0x21, 0x38), 0, kOk},
      {"unknown family T2", CheckFuncFwPrg, 0x1234, Id(2, 0x99), 0, kOk},
      {"unknown family T3", CheckBootBiosPrg, 0x1234, Id(3, 0x99), 0, kOk},
      {"unknown family T6", CheckSli1Prg, 0x1234, Id(6, 0x99), 0, kOk},
      {"unknown family T7", CheckSli2Prg, 0x1234, Id(7, 0x99), 0, kOk},
      {"unknown family T11", CheckSli3Prg, 0x1234, Id(11, 0x99), 0, kOk},
      {"F10B SLI-2 hv_ip", CheckSli2Prg, 0xF10B, Id(7, 0x79), 0, kOk},
      {"F10B SLI-2 not hv", CheckSli2Prg, 0xF10B, Id(7, 0x73), 0, kIncompatible},
      {"F100 SLI-2 hv", CheckSli2Prg, 0xF100, Id(7, 0x73), 0, kOk},
      {"F100 SLI-3 hvk with pSeries", CheckSli3Prg, 0xF100, Id(11, 0x7C), 1, kOk},
      {"F100 SLI-3 hv without", CheckSli3Prg, 0xF100, Id(11, 0x7C), 0, kIncompatible},
      {"F100 has no SLI-1 table", CheckSli1Prg, 0xF100, Id(6, 0x00), 0, kOk},
      {"F98D boot uses ta", CheckBootBiosPrg, 0xF98D, Id(3, 0x67), 0, kOk},
      {"F980 T2 uses new_ ta", CheckFuncFwPrg, 0xF980, Id(2, 0x63), 0, kOk},
      {"F98D T2 uses KV", CheckFuncFwPrg, 0xF98D, Id(2, 0x63), 0, kIncompatible},
      {"id 0 not listed", CheckFuncFwPrg, 0xF0A5, Id(2, 0x00), 0, kIncompatible},
      {"count-1 table, its id", CheckFuncFwPrg, 0xF0A5, Id(2, 0x98), 0, kOk},
      {"F0F7 shares ca", CheckSli2Prg, 0xF0F7, Id(7, 0x32), 0, kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.check(c.family, &c.id, c.pSeries), c.result);
  }
  for (Check check : {CheckFuncFwPrg, CheckBootBiosPrg, CheckSli1Prg, CheckSli2Prg, CheckSli3Prg})
    EXPECT_EQ(check(0xFA00, nullptr, 0), 4u);

  struct Absolute {
    const char* what;
    uint32_t result, expected;
  };
  const Absolute absolute[] = {
      {"unknown DWC", CheckDWCImageType(0x1234, 0x99, 0), kIncompatible},
      {"unknown BWC", CheckBWCImageType(0x1234, 0x99), kIncompatible},
      {"unknown FWC", CheckFWCImageType(0x1234, 0x99), kIncompatible},
      {"unknown AWC", CheckAWCImageType(0x1234, 0x1234, 0, 0), kIncompatible},
      {"DWC 0xF800 no rule", CheckDWCImageType(0xF800, 0x21, 0), kIncompatible},
      {"BWC 0x1AE5 no rule", CheckBWCImageType(0x1AE5, 0x01), kIncompatible},
      {"DWC 0xE100 without table", CheckDWCImageType(0xE100, 0x55, 0), kOk},
      {"DWC 0xFB00 without table", CheckDWCImageType(0xFB00, 0x55, 0), kIncompatible},
      {"DWC glk with pSeries", CheckDWCImageType(0xFD00, 0xCB, 1), kOk},
      {"DWC gl", CheckDWCImageType(0xFD00, 0xC1, 0), kIncompatible},
      {"BWC gu_sun", CheckBWCImageType(0xFC00, 0x84), kOk},
      {"FWC py", CheckFWCImageType(0xF180, 0x30), kOk},
      {"FWC py other id", CheckFWCImageType(0xF180, 0x31), kIncompatible},
      {"AWC FC10 kind C0", CheckAWCImageType(0xFC10, 0x1234, 0xC0, 0), kOk},
      {"AWC FC10 kind E0", CheckAWCImageType(0xFC10, 0xFD00, 0xE0, 0), kIncompatible},
      {"AWC FC10 kind 0", CheckAWCImageType(0xFC10, 0xFD00, 0, 0), kIncompatible},
      {"AWC FD0D device", CheckAWCImageType(0xFD0D, 0xFD00, 0, 0), kOk},
      {"AWC FD0D pSeries kind 0", CheckAWCImageType(0xFD0D, 0xFD00, 0, 1), kIncompatible},
      {"AWC FD0D pSeries kind C0", CheckAWCImageType(0xFD0D, 0xFD00, 0xC0, 1), kOk},
      {"AWC FE00 other device", CheckAWCImageType(0xFE00, 0xFD00, 0xE0, 0), kIncompatible},
      {"AWC F98D device", CheckAWCImageType(0xF98D, 0xF980, 0, 0), kOk},
      {"AWC rejected", CheckAWCImageType(0xF700, 0xF700, 0, 0), kIncompatible},
  };
  for (const Absolute& a : absolute) {
    SCOPED_TRACE(a.what);
    EXPECT_EQ(a.result, a.expected);
  }
}

TEST(ProgramIdTables, EveryTableIsNamedOnceAndWellFormed) {
  const auto tables = firmware::ProgramIdTables();
  EXPECT_EQ(tables.size(), 193u);
  std::set<std::string> names;
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    EXPECT_TRUE(names.insert(t.name).second);
    ASSERT_GE(t.table->count, 1);
    ASSERT_LE(t.table->count, 7);
    for (uint8_t i = 0; i < t.table->count; ++i) EXPECT_EQ(checkId(t.table->id[i], t.table), 0u);
  }
  for (const char* name : {"new_pt2_ta_tbl", "new_pt6_ta_tbl", "new_pt7_ta_tbl", "new_ptB_ta_tbl", "pt3_ta_tbl",
                           "pt7_ri_tbl1", "pt7_ri_tbl2", "pt9_py_tbl"})
    EXPECT_EQ(names.count(name), 1u) << name;
  EXPECT_EQ(checkId(0x01, nullptr), 1u);
}

}  // namespace
