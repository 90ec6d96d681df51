/* The converged controller's firmware event-log configuration through the
 * entry points, over the started library's converged adapter (modules
 * MBOX, ISCSI and NIC, each with a UART mode at firmware level 32 and a
 * RAM mode at 48), and the record mappings on their own. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cna/model/cna_mgmt.h"
#include "cna_sim.h"
#include "diag/dumps/event_log_settings.h"
#include "fc/features/feature_list.h"
#include "fc_driver.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

// The fixture tests change the adapter's settings through the library's entry points, then read
// the whole configuration back to see what changed and what stayed. They share one simulated
// adapter, so its configuration is put back before and after each of them, and they can run in any
// order. The plain tests at the end hand records, levels and mode lists straight to the checking
// and mapping functions and need no port. Both kinds build their records with the same two
// helpers. The two constants are the positions of the UART and RAM modes in a module as it is read
// back.
constexpr uint32_t kUart = 0, kRam = 1;

HBA_NAME Nic() { return gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->NICs.at(0)->HbaName; }
// The raw bytes of board 0's port name, used as the port whose feature 424 answers 0.
HBA_NAME FcPort() {
  HBA_NAME n{};
  const auto board = sim::fc::TheDriver().BoardCopy(0);
  std::memcpy(n.wwn, board->port_wwn.data(), 8);
  return n;
}

// A mask left out becomes RM_VG_EVENTLOG_NOT_SET, which the record check accepts, so a test that
// is only about the level needs no masks.
RM_VG_EVENTLOG_MODE Mode(const char* name, uint32_t level, uint32_t ports = RM_VG_EVENTLOG_NOT_SET,
                         uint32_t functions = RM_VG_EVENTLOG_NOT_SET) {
  RM_VG_EVENTLOG_MODE m{};
  m.PortMask = ports;
  m.PCIFunctionMask = functions;
  m.TraceLevel = level;
  std::snprintf(m.Mode, sizeof m.Mode, "%s", name);
  return m;
}
// Modes fill the record from the front. The entries after them stay zero, and their empty name
// marks the end of the list.
RM_VG_EVENTLOG_CONFIG_MODULE Module(const char* name, std::initializer_list<RM_VG_EVENTLOG_MODE> modes) {
  RM_VG_EVENTLOG_CONFIG_MODULE m{};
  std::snprintf(m.ModuleName, sizeof m.ModuleName, "%s", name);
  size_t i = 0;
  for (const RM_VG_EVENTLOG_MODE& mode : modes) m.Modes[i++] = mode;
  return m;
}

class EventLogSettings : public testing::Test {
 protected:
  void SetUp() override { Restore(); }
  void TearDown() override { Restore(); }
  /* The adapter's configuration back to its default. */
  static void Restore() {
    // The reference matters: the assignment has to land in the simulator's own state, not in a
    // copy. It also goes around the library's setters, so the reset does not depend on the code
    // under test.
    sim::cna::FirmwareLogState& log = sim::cna::TheSimulator().FindAdapter(0)->firmware_log;
    log.current_config = log.default_config;
  }
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
  // After a failed read the caller gets whatever the zeroed record then holds, and its own checks
  // fail as well.
  static RM_VG_EVENTLOG_CONFIG_ALL ReadAll() {
    RM_VG_EVENTLOG_CONFIG_ALL all{};
    EXPECT_EQ(Dump_Get_VG_EventLogConfigDataAll(Nic(), &all), RM_STATUS_OK);
    return all;
  }
  static uint32_t Set(const RM_VG_EVENTLOG_CONFIG_MODULE& m) {
    return Dump_Set_VG_EventLogConfigDataModule(Nic(), reinterpret_cast<const char*>(&m));
  }
  static uint32_t FunctionMaskBits() {
    // A failed feature read, or any answer but 1, counts as four function bits. The default mask
    // 0xFF is then expected back as 0xF, and as 0xFF where the feature answers 1.
    uint32_t pellix = 0;
    return _IntGetHBAFeature(Nic(), FEATURE_TAG_IS_PELLIX, &pellix) == 0 && pellix == 1 ? 0xFF : 0xF;
  }
};

TEST_F(EventLogSettings, ReadAllModules) {
  const RM_VG_EVENTLOG_CONFIG_ALL all = ReadAll();
  EXPECT_EQ(all.MaxLogEntries, 4096u);
  EXPECT_EQ(all.LogEntrySize, 64u);
  EXPECT_EQ(all.NumSupportedModes, 2u);
  EXPECT_EQ(all.SupportedModeBits, uint32_t{RM_VG_EVENTLOG_MODE_UART | RM_VG_EVENTLOG_MODE_RAM});
  ASSERT_EQ(all.NumModules, 3u);
  const char* names[] = {"MBOX", "ISCSI", "NIC"};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const RM_VG_EVENTLOG_CONFIG_MODULE& m = all.Modules[i];
    EXPECT_STREQ(m.ModuleName, names[i]);
    EXPECT_STREQ(m.Modes[kUart].Mode, "UART");
    EXPECT_EQ(m.Modes[kUart].TraceLevel, 8u) << "firmware 32";
    EXPECT_EQ(m.Modes[kUart].PortMask, 0xFu);
    EXPECT_EQ(m.Modes[kUart].PCIFunctionMask, 0xFFu & FunctionMaskBits());
    EXPECT_STREQ(m.Modes[kRam].Mode, "RAM");
    EXPECT_EQ(m.Modes[kRam].TraceLevel, 9u) << "firmware 48";
    EXPECT_EQ(m.Modes[kRam].PortMask, 0x3u);
  }
}

// The record check rewrites mode names in capitals in the record it is given (see ModuleChecks).
// This test pins that the caller's record still says "uart" although the adapter reads back
// "UART". Both masks lie within four bits, so the expected values are the same whether the port
// has four or eight function bits.
TEST_F(EventLogSettings, SetOneModuleFromAConstantRecord) {
  static const RM_VG_EVENTLOG_CONFIG_MODULE kLower = Module("ISCSI", {Mode("uart", 4, 0x1, 0x2)});
  ASSERT_EQ(Set(kLower), RM_STATUS_OK);
  EXPECT_STREQ(kLower.Modes[0].Mode, "uart") << "the caller's record is left as it was";
  const RM_VG_EVENTLOG_CONFIG_ALL all = ReadAll();
  const RM_VG_EVENTLOG_MODE& uart = all.Modules[1].Modes[kUart];
  EXPECT_STREQ(uart.Mode, "UART");
  EXPECT_EQ(uart.TraceLevel, 4u);
  EXPECT_EQ(uart.PortMask, 0x1u);
  EXPECT_EQ(uart.PCIFunctionMask, 0x2u);
  EXPECT_EQ(all.Modules[1].Modes[kRam].TraceLevel, 9u) << "the RAM mode unchanged";
  EXPECT_EQ(all.Modules[0].Modes[kUart].TraceLevel, 8u) << "another module unchanged";
}

TEST_F(EventLogSettings, ModuleRecordsRefusedAndPartlyWritten) {
  struct Case {
    const char* what;
    RM_VG_EVENTLOG_CONFIG_MODULE module;
    uint32_t result;
  };
  // Port mask 16 is bit 4, one past the four port bits. The unknown module name is not a matter
  // for the record check, which accepts a module called "M" in ModuleChecks. Level 12 has no row
  // in the level table, so its result is the plain error that Dmp_MapToMal_TraceLevel gives for
  // it.
  const Case cases[] = {
      {"FLASH", Module("MBOX", {Mode("FLASH", 4)}), RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"an empty module name", Module("", {Mode("UART", 4)}), RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"an unknown module", Module("DISK", {Mode("UART", 4)}), RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"port mask 16", Module("MBOX", {Mode("UART", 4, 16)}), RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"level 12", Module("MBOX", {Mode("UART", 12)}), RM_STATUS_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Set(c.module), c.result);
    EXPECT_EQ(ReadAll().Modules[0].Modes[kUart].TraceLevel, 8u) << "nothing written";
  }
  // A record is not written as a unit. The check passes it because its first name is known, then
  // the modes are written in order: RAM goes to 5, and XYZ ends the call with an error without
  // taking RAM back.
  EXPECT_EQ(Set(Module("MBOX", {Mode("RAM", 5), Mode("XYZ", 6)})), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_EQ(ReadAll().Modules[0].Modes[kRam].TraceLevel, 5u) << "RAM written before the unknown name";
  EXPECT_EQ(Dump_Set_VG_EventLogConfigDataModule(Nic(), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(Dump_Get_VG_EventLogConfigDataAll(Nic(), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(EventLogSettings, TraceLevelOfAllModules) {
  // The two flags after the level pick the modes, first UART, then RAM. With 1 and 0, UART goes to
  // level 1 in the three modules and RAM keeps its 9.
  EXPECT_EQ(Dump_Set_VG_EventLogTraceLevel(Nic(), 1, 1, 0, 0, 0), RM_STATUS_OK);
  RM_VG_EVENTLOG_CONFIG_ALL all = ReadAll();
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(all.Modules[i].Modes[kUart].TraceLevel, 1u) << "logging off";
    EXPECT_EQ(all.Modules[i].Modes[kRam].TraceLevel, 9u);
  }
  EXPECT_EQ(Dump_Set_VG_EventLogTraceLevel(Nic(), 4, 0, 1, 0, 0), RM_STATUS_OK);
  all = ReadAll();
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(all.Modules[i].Modes[kRam].TraceLevel, 4u) << "enabled at level 4";
  /* Level 0 enables with the firmware's -1 (not set), a level this
   * model's action does not list: the layer's refusal, nothing changed. */
  EXPECT_EQ(Dump_Set_VG_EventLogTraceLevel(Nic(), 0, 0, 1, 0, 0), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_EQ(ReadAll().Modules[0].Modes[kRam].TraceLevel, 4u);
  // Level 12 fails in the level mapping, while level 5 is a good level refused because no mode is
  // picked.
  EXPECT_EQ(Dump_Set_VG_EventLogTraceLevel(Nic(), 12, 1, 1, 0, 0), RM_STATUS_ERROR);
  EXPECT_EQ(Dump_Set_VG_EventLogTraceLevel(Nic(), 5, 0, 0, 0, 0), RM_STATUS_ERROR_PARAM_VALUE_INVALID);

  EXPECT_EQ(Dump_Set_VG_DefaultLoggingConfig(Nic()), RM_STATUS_OK);
}

TEST_F(EventLogSettings, PortsWithoutTheFeatureOrController) {
  RM_VG_EVENTLOG_CONFIG_ALL all{};
  const RM_VG_EVENTLOG_CONFIG_MODULE m = Module("MBOX", {Mode("UART", 4)});
  const HBA_NAME fc = FcPort();
  // Starting at 7 shows that the 0 came from the call. The two asserts establish that the port is
  // known and lacks the feature, so the refusals below are not those of a failed lookup.
  uint32_t answer = 7;
  ASSERT_EQ(_IntGetHBAFeature(fc, FEATURE_TAG_MW_EXTFATDUMP, &answer), 0u);
  ASSERT_EQ(answer, 0u) << "feature 424 answers 0";
  EXPECT_EQ(Dump_Get_VG_EventLogConfigDataAll(fc, &all), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(Dump_Set_VG_EventLogConfigDataModule(fc, reinterpret_cast<const char*>(&m)), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(Dump_Set_VG_EventLogTraceLevel(fc, 4, 1, 0, 0, 0), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(Dump_Set_VG_DefaultLoggingConfig(fc), RM_STATUS_ERROR_NOT_SUPPORTED);
}

// Going there and back works only while no two rows share a firmware level. For example, library
// level 8 becomes 32 and must return as 8.
TEST(EventLogRecords, TraceLevelsBothWays) {
  for (const TraceLevelRow& row : kTraceLevels) {
    uint32_t to = 0, back = 99;
    ASSERT_EQ(Dmp_MapToMal_TraceLevel(&to, row.library), RM_STATUS_OK);
    EXPECT_EQ(to, row.firmware);
    ASSERT_EQ(Dmp_MapFromMal_TraceLevel(&back, to), RM_STATUS_OK);
    EXPECT_EQ(back, row.library);
  }
  // The not-set value has to pass through as itself, whereas 12 and firmware level 2 have no row
  // and are errors.
  uint32_t out = 0;
  EXPECT_EQ(Dmp_MapToMal_TraceLevel(&out, RM_VG_EVENTLOG_NOT_SET), RM_STATUS_OK);
  EXPECT_EQ(out, RM_VG_EVENTLOG_NOT_SET);
  EXPECT_EQ(Dmp_MapToMal_TraceLevel(&out, 12), RM_STATUS_ERROR);
  EXPECT_EQ(Dmp_MapFromMal_TraceLevel(&out, 2), RM_STATUS_ERROR);
}

TEST(EventLogRecords, ModuleChecks) {
  struct Case {
    const char* what;
    RM_VG_EVENTLOG_CONFIG_MODULE module;
    uint32_t format;
    uint32_t result;
  };
  const uint32_t ok = RM_STATUS_OK, bad = RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  // The function mask limit depends on the format: four bits in format 2, so 16 is refused, and
  // eight in format 3, so 16 passes and 256 does not. The port mask keeps four bits in both. An
  // unknown name is refused only as the first entry, but a bad mask is also caught further on.
  const Case cases[] = {
      {"uart passes", Module("M", {Mode("uart", 2)}), 2, ok},
      {"FLASH", Module("M", {Mode("FLASH", 2)}), 2, bad},
      {"RAM then an unknown name", Module("M", {Mode("RAM", 2), Mode("disk", 2)}), 2, ok},
      {"function mask 16, format 2", Module("M", {Mode("UART", 2, 1, 16)}), 2, bad},
      {"function mask 16, format 3", Module("M", {Mode("UART", 2, 1, 16)}), 3, ok},
      {"function mask 256, format 3", Module("M", {Mode("UART", 2, 1, 256)}), 3, bad},
      {"port mask 16, format 2", Module("M", {Mode("UART", 2, 16)}), 2, bad},
      {"port mask 16, format 3", Module("M", {Mode("UART", 2, 16)}), 3, bad},
      {"masks not set", Module("M", {Mode("NVRAM", 2), Mode("TFTP", 3)}), 2, ok},
      {"an empty module name", Module("", {Mode("UART", 2)}), 2, bad},
      {"a bad mask in a later entry", Module("M", {Mode("UART", 2), Mode("RAM", 2, 99)}), 2, bad},
  };
  // Taken by value because the check writes into the record, and the table is constant.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    // 7 is neither answer, so the flag must have been written on refusal as well as on success.
    uint8_t valid = 7;
    EXPECT_EQ(ValidateConfigDataModule(0, &c.module, &valid, c.format), c.result);
    EXPECT_EQ(valid, c.result == ok ? 1 : 0);
  }
  RM_VG_EVENTLOG_CONFIG_MODULE lower = Module("M", {Mode("uart", 2), Mode("ram", 2)});
  uint8_t valid = 0;
  ASSERT_EQ(ValidateConfigDataModule(0, &lower, &valid, 2), RM_STATUS_OK);
  EXPECT_STREQ(lower.Modes[0].Mode, "UART");
  EXPECT_STREQ(lower.Modes[1].Mode, "RAM");
}

TEST(EventLogRecords, ModuleToTheModelAndBack) {
  MAL_EXTFAT_MODULE mal{};
  // Function mask 0x1F needs five bits, so the way back can tell format 2 from format 3. Levels 3
  // and 11 become firmware 1 and 128.
  const RM_VG_EVENTLOG_CONFIG_MODULE two = Module("NIC", {Mode("UART", 3, 0x1, 0x1F), Mode("RAM", 11)});
  ASSERT_EQ(Dmp_CopyToMal_ConfigDataModule(&mal, &two), RM_STATUS_OK);
  EXPECT_STREQ(mal.ModuleString, "NIC");
  EXPECT_EQ(mal.Modes[0].TraceLevel, 1u);
  EXPECT_EQ(mal.Modes[1].TraceLevel, 128u);
  EXPECT_EQ(mal.Modes[2].PortMask, MAL_EXTFAT_UNCHANGED) << "the end of the list";
  EXPECT_EQ(mal.Modes[2].PCIFunctionMask, MAL_EXTFAT_UNCHANGED);
  EXPECT_EQ(mal.Modes[2].TraceLevel, MAL_EXTFAT_UNCHANGED);

  RM_VG_EVENTLOG_CONFIG_MODULE back{};
  // The two unused entries get empty names, zero masks and the unchanged level, which comes back
  // as library level 0.
  mal.Modes[2] = mal.Modes[3] = {};
  mal.Modes[2].TraceLevel = mal.Modes[3].TraceLevel = MAL_EXTFAT_UNCHANGED;
  // On the way back a wide mask is cut, not refused: 0x1F becomes 0xF in format 2 and stays whole
  // in format 3.
  ASSERT_EQ(Dmp_CopyFromMal_ConfigDataModule(2, &back, &mal), RM_STATUS_OK);
  EXPECT_EQ(back.Modes[0].PCIFunctionMask, 0xFu) << "4 bits in format 2";
  ASSERT_EQ(Dmp_CopyFromMal_ConfigDataModule(3, &back, &mal), RM_STATUS_OK);
  EXPECT_EQ(back.Modes[0].PCIFunctionMask, 0x1Fu) << "8 bits in format 3";
  EXPECT_EQ(back.Modes[1].TraceLevel, 11u);
  EXPECT_EQ(back.Modes[2].TraceLevel, 0u) << "not set";

  mal.Modes[0].TraceLevel = 2;
  EXPECT_EQ(Dmp_CopyFromMal_ConfigDataModule(2, &back, &mal), RM_STATUS_ERROR) << "a firmware level not in the table";
  const RM_VG_EVENTLOG_CONFIG_MODULE none = Module("NIC", {});
  EXPECT_EQ(Dmp_CopyToMal_ConfigDataModule(&mal, &none), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
}

TEST(EventLogRecords, SupportedModeBits) {
  struct Case {
    const char* text;
    uint32_t bits;
  };
  // Names match as whole words in either case, with commas or spaces between them, so "UARTS"
  // gives nothing. NVRAM and TFTP add no bit here: " RAM , nvram" yields only RAM's 0x2.
  const Case cases[] = {{"uart,ram", 0x3},     {"", 0},           {"UART", 0x1},
                        {" RAM , nvram", 0x2}, {"UARTS,RAMS", 0}, {"tftp uart", 0x1}};
  for (const Case& c : cases) EXPECT_EQ(EventLogModeBits(c.text), c.bits) << c.text;
}

}  // namespace
