/* Helpers of the adapter log tests: byte buffers and the text of a dump
 * file written into the sandbox. */
#ifndef TESTS_MGMT_DIAG_LOGS_LOGS_FIXTURE_H
#define TESTS_MGMT_DIAG_LOGS_LOGS_FIXTURE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace logs_test {

using Bytes = std::vector<uint8_t>;

/* Everything written to `f` so far. */
inline std::string ReadBack(FILE* f) {
  std::fflush(f);
  const long end = std::ftell(f);
  std::string out(static_cast<size_t>(end > 0 ? end : 0), '\0');
  std::rewind(f);
  if (!out.empty() && std::fread(out.data(), 1, out.size(), f) != out.size()) out.clear();
  std::fseek(f, 0, SEEK_END);
  return out;
}

inline Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace logs_test

#endif
