/* The converged event-log records and the model report's texts
 * (mgmt/diag/dumps/event_log_settings.cpp, model_report.cpp): a SupportedModes
 * text, a module record as the caller's bytes checked in both formats and
 * mapped to the model's record and back, and a property's name and value
 * wrapped. Only two mode bits are ever set, a valid record's first mode
 * name is a known one, the mapped records' names end within their fields,
 * and no wrapped line passes 79 columns unless its name leaves no room. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "diag/dumps/event_log_settings.h"
#include "diag/dumps/model_report.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string modes = input.ConsumeRandomLengthString(64);
  const std::uint32_t bits = EventLogModeBits(modes.c_str());
  if ((bits & ~std::uint32_t{RM_VG_EVENTLOG_MODE_UART | RM_VG_EVENTLOG_MODE_RAM}) != 0)
    fuzz_support::Fail("mode bits %x", bits);

  RM_VG_EVENTLOG_CONFIG_MODULE module{};
  const auto record = input.ConsumeBytes<std::uint8_t>(sizeof module);
  if (!record.empty()) std::memcpy(&module, record.data(), record.size());
  const std::uint32_t format = input.ConsumeBool() ? kEventLogFormat3 : kEventLogFormat2;
  std::uint8_t valid = 0;
  const std::uint32_t st = ValidateConfigDataModule(0, &module, &valid, format);
  if ((st == 0) != (valid == 1)) fuzz_support::Fail("status %u with valid %u", st, valid);
  if (valid == 1) {
    bool known = false;
    for (const char* name : kEventLogModeNames) known |= std::strncmp(module.Modes[0].Mode, name, 8) == 0;
    if (!known) fuzz_support::Fail("an unknown first mode passed");
  }
  MAL_EXTFAT_MODULE mal{};
  Dmp_CopyToMal_ConfigDataModule(&mal, &module);
  if (mal.ModuleString[sizeof mal.ModuleString - 1] != '\0') fuzz_support::Fail("an unterminated module name");
  const auto back = input.ConsumeBytes<std::uint8_t>(sizeof mal);
  if (!back.empty()) std::memcpy(&mal, back.data(), back.size());
  RM_VG_EVENTLOG_CONFIG_MODULE out{};
  Dmp_CopyFromMal_ConfigDataModule(format, &out, &mal);
  if (out.ModuleName[sizeof out.ModuleName - 1] != '\0') fuzz_support::Fail("an unterminated module name");

  const std::string name = input.ConsumeRandomLengthString(100);
  const std::string value = input.ConsumeRemainingBytesAsString();
  const std::string line = ReportPropertyLine(name, value);
  if (name.size() + 3 >= kReportColumns || value.find('\n') != std::string::npos) return 0;
  for (std::size_t at = 0, end; at < line.size(); at = end + 1) {
    end = line.find('\n', at);
    if (end == std::string::npos) fuzz_support::Fail("a line without its end");
    if (end - at > kReportColumns) fuzz_support::Fail("a line of %zu columns", end - at);
  }
  return 0;
}
