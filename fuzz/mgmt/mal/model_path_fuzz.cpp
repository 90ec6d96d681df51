/* Model paths and action arguments (mal/model_path.h): any bytes, split
 * as a path and as an argument. Every name is non-empty and free of
 * separators, and joining the names again splits to the same names; an
 * argument's name and value are non-empty, lie inside it and hold no '='. */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "mal/model_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names;
  if (MalSplitPath(text, names)) {
    std::string joined;
    for (const std::string& n : names) {
      if (n.empty() || n.find_first_of("/\\") != std::string::npos) std::abort();
      joined += "/" + n;
    }
    if (joined.size() < 3) joined += "//";
    std::vector<std::string> again;
    if (!MalSplitPath(joined, again) || again != names) std::abort();
  } else if (!names.empty()) {
    std::abort();
  }
  std::string_view name, value;
  if (MalSplitArgument(text, name, value)) {
    const std::string_view whole(text);
    if (name.empty() || value.empty() || name.find('=') != std::string_view::npos ||
        value.find('=') != std::string_view::npos || name.data() != whole.data() ||
        value.data() + value.size() > whole.data() + whole.size())
      std::abort();
  }
  return 0;
}
