/* Persistence lines of the property model (mgmt/vori/core/persist.cpp): the
 * first byte chooses a small line buffer, the rest is a saved stream.
 *
 * The stream is first read with vori_get_line at that buffer size (doubled
 * whenever a line does not fit, as restore_hm does): every line read must be
 * the stream's next line, a line too long must leave the stream at its
 * start, and vori_split must count one field more than the line has
 * separators. Then restore_hm replays the stream on a freshly built model
 * (the tests' fake backend: two adapters with targets, lists, secrets) and
 * answers 0 or 1. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fake_backend.h"
#include "fuzz_support.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/persist.h"
#include "vori/vori_api.h"
#include "vori/vori_persist.h"

namespace {

constexpr int kSmallestBuffers = 48;
constexpr std::size_t kLongestBuffer = 64 * 1024;

/* The stream's finished lines, each as a C text sees it (up to a NUL). */
std::vector<std::string> FinishedLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return lines;
    const std::string line(text.substr(at, end - at));
    lines.emplace_back(line.c_str());
    at = end + 1;
  }
}

void CheckSplit(const char* line) {
  std::vector<char> copy(line, line + std::strlen(line) + 1);
  const int separators = static_cast<int>(std::count(copy.begin(), copy.end(), '|'));
  const int fields = vori_split(copy.data(), '|');
  if (fields != separators + 1) fuzz_support::Fail("\"%s\": %d fields for %d separators", line, fields, separators);
}

void CheckLineReader(std::string& text, int buffer_size) {
  const std::vector<std::string> expected = FinishedLines(text);
  FILE* fp = fmemopen(text.data(), text.size(), "r");
  if (fp == nullptr) return;
  std::vector<char> line(static_cast<std::size_t>(buffer_size));
  std::size_t next = 0;
  for (;;) {
    const long before = std::ftell(fp);
    const int got = vori_get_line(fp, line.data(), static_cast<int>(line.size()));
    if (got == VORI_LINE_END) break;
    if (got == VORI_LINE_TOO_LONG) {
      if (std::ftell(fp) != before) fuzz_support::Fail("a line too long for %zu bytes moved the stream", line.size());
      if (line.size() >= kLongestBuffer) break; /* restore_hm skips such a line */
      line.resize(line.size() * 2);
      continue;
    }
    if (got != VORI_LINE_READ) fuzz_support::Fail("vori_get_line answered %d", got);
    if (next >= expected.size() || expected[next] != line.data())
      fuzz_support::Fail("line %zu read as \"%s\"", next, line.data());
    CheckSplit(line.data());
    ++next;
  }
  std::fclose(fp);
  if (line.size() < kLongestBuffer && next != expected.size()) fuzz_support::Fail("%zu of %zu lines read", next, expected.size());
}

void Restore(std::string& text) {
  FILE* fp = fmemopen(text.data(), text.size(), "r");
  if (fp == nullptr) return;
  if (VORI_init() == VORI_STATUS_SUCCESS) {
    const int replayed = restore_hm(fp);
    if (replayed != VORI_STATUS_SUCCESS && replayed != VORI_STATUS_FAILURE)
      fuzz_support::Fail("restore_hm answered %d", replayed);
    VORI_exit();
  }
  std::fclose(fp);
  /* A stream may raise the log level: each input starts from the defaults
   * with an empty log. */
  std::remove(VORI_SETTINGS_PATH);
  std::remove(VORI_LOG_PATH);
  vori_debug_level = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  fake_adapter_count = 2;
  vori_register_backend(&fake_backend());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int buffer_size = 1 + data[0] % kSmallestBuffers;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckLineReader(text, buffer_size);
  Restore(text);
  fuzz_support::ForgetPauses();
  return 0;
}
