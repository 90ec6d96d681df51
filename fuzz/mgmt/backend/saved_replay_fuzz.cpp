/* The replay's check of saved target lines
 * (mgmt/backend/iscsi/saved_replay.cpp): the fuzzer's bytes are
 * savetgt.txt lines. The check must neither crash nor read past a field,
 * and a line it lets make a target has a name, an address and a port of
 * 1024 to 65535. */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/targets/saved_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string> fields = vori_saved::SplitFields(std::string(text.substr(start, end - start)));
    start = end + 1;
    for (const bool logs_in : {false, true}) {
      if (vori_saved_target_line_use(fields, logs_in) != VoriSavedLineUse::kUse) continue;
      if (fields.size() < 6 || fields[3].empty() || fields[4].empty())
        fuzz_support::Fail("a line of %zu fields passed without name or address", fields.size());
      char* rest = nullptr;
      const long port = std::strtol(fields[5].c_str(), &rest, 10);
      if (*rest != '\0' || port < 1024 || port > 65535) fuzz_support::Fail("port %s passed", fields[5].c_str());
    }
  }
  return 0;
}
