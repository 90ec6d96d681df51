/* The Linux driver's files as libmavrik reads and rewrites them
 * (mgmt/config/line_array.cpp, conf_file.cpp): any bytes as the file,
 * NUL bytes and lines of any length among them, read into pieces, scanned
 * for the global values of a small driver table in either file's form,
 * turned into the exported line array and back, and rewritten by both
 * permanent changes. Every piece stays within its length, every slot ends
 * within itself, and a rewrite keeps the number of lines. */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/linux_driver_files.h"
#include "fuzz_support.h"
#include "mavrik/status.h"

namespace {

DriverParam Record(const char* name) {
  DriverParam r{};
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.def = r.cur = 0x5A5A;
  return r;
}

const char* const kNames[] = {"sample-param", "sample_param_max", "log", "topology", "target-mode"};

config::Lines PiecesOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  std::unique_ptr<FILE, int (*)(FILE*)> in(fmemopen(bytes.data(), bytes.size(), "r"), std::fclose);
  if (!in) return {};
  return config::ReadPieces(in.get());
}

void CheckLineArray(const config::Lines& lines) {
  uint32_t count = 0, slot = 0, status = 0;
  std::unique_ptr<char, void (*)(void*)> buffer(config::ToLineArray(lines, 1, &count, &slot, &status), std::free);
  if (!buffer || status != RM_STATUS_OK) fuzz_support::Fail("no line array for %zu lines", lines.size());
  if (count != lines.size()) fuzz_support::Fail("line array of %u lines for %zu", count, lines.size());
  config::Lines back;
  /* A piece with a NUL or an inner newline cannot come back; the rest do. */
  if (config::FromLineArray(static_cast<int>(count), slot, buffer.get(), &back) && back.size() != lines.size())
    fuzz_support::Fail("%zu lines back of %zu", back.size(), lines.size());
}

void CheckRewrites(const config::Lines& lines) {
  for (const char* name : kNames) {
    config::Lines wide = lines, one = lines;
    config::RewriteDriverWide(&wide, name, 0xFFFFFFFFu);
    config::RewriteForAdapter(&one, name, 255, 0x80000000u);
    if (wide.size() != lines.size() || one.size() != lines.size()) fuzz_support::Fail("a rewrite lost lines");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const config::Lines lines = PiecesOf(data, size);
  std::size_t total = 0;
  for (const std::string& piece : lines) {
    if (piece.empty() || piece.size() > config::kLinePiece) fuzz_support::Fail("piece of %zu", piece.size());
    total += piece.size();
  }
  if (total != size && !lines.empty()) fuzz_support::Fail("pieces of %zu bytes for %zu", total, size);
  std::vector<DriverParam> table;
  for (const char* name : kNames) table.push_back(Record(name));
  for (auto format : {config::FileFormat::kConf, config::FileFormat::kModprobe})
    config::ScanGlobalValues(format, lines, table.data(), static_cast<uint32_t>(table.size()));
  CheckLineArray(lines);
  CheckRewrites(lines);
  return 0;
}
