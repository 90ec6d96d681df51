/* The Solaris driver files' image as libmavrik reads and rewrites it
 * (mgmt/config/solaris_conf_image.cpp): the input's first line is a
 * parameter text ("name=value"), the rest the file's bytes, with long
 * lines, lines without '=', NUL bytes and keys that name the driver more
 * than once among them. Every permanent change is applied to the image and
 * the merge written out: each change adds at most one line, and the merge
 * keeps every added line and every line not dropped, but those an added
 * global line replaces. */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/driver_param_text.h"
#include "config/solaris_conf_image.h"
#include "fuzz_support.h"

namespace {

using namespace config::solaris;

constexpr std::string_view kDriver = "cvnfc";
constexpr size_t kTextMax = 64;

config::Lines LinesOf(std::string bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(fmemopen(bytes.data(), bytes.size(), "r"), std::fclose);
  if (!in || bytes.empty()) return {};
  return config::ReadPieces(in.get(), std::numeric_limits<size_t>::max());
}

ParamChange ChangeOf(const std::string& text) {
  ParamChange change;
  change.param = config::ParamName(text.c_str());
  change.value = config::ParamValue(text.c_str()).value_or(0);
  change.def = change.value & 1 ? change.value : change.value + 1;
  change.hex = text.find("=0x") != std::string::npos;
  return change;
}

/* The merge writes every added line, and every kept line but those an
 * added global line takes the place of (at most one each). */
void CheckMerge(const ConfImage& image, size_t linesBefore) {
  if (image.lines.size() > linesBefore + 1)
    fuzz_support::Fail("a change added %zu lines", image.lines.size() - linesBefore);
  const config::Lines out = MergedLines(image, kDriver);
  size_t kept = 0;
  for (size_t i = 0; i < image.fileLines; ++i) kept += image.Dropped(i) ? 0 : 1;
  const size_t added = image.lines.size() - image.fileLines;
  if (out.size() < kept || out.size() > kept + added)
    fuzz_support::Fail("%zu lines out for %zu kept and %zu added", out.size(), kept, added);
  for (size_t i = image.fileLines; i < image.lines.size(); ++i)
    if (std::find(out.begin(), out.end(), image.lines[i]) == out.end()) fuzz_support::Fail("added line %zu lost", i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string text = input.substr(0, std::min({newline, kTextMax, input.size()}));
  const std::string file = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  const ConfImage image = ImageOf(LinesOf(file));
  for (const std::string& line : image.lines) {
    KeyOf(line, kDriver);
    KeyOf(line, "cvnfccvnfc");
  }
  const ParamChange change = ChangeOf(text);
  GlobalValue(image, kDriver, change.param);
  for (int op = 0; op < 5; ++op) {
    ConfImage changed = image;
    switch (op) {
      case 0: ResetToDefault(&changed, kDriver, change); break;
      case 1: SetGlobal(&changed, kDriver, change, true); break;
      case 2: SetGlobal(&changed, kDriver, change, false); break;
      case 3: DropInstance(&changed, kDriver, change.param, 1); break;
      default: SetInstance(&changed, kDriver, change, 1); break;
    }
    CheckMerge(changed, image.lines.size());
  }
  return 0;
}
