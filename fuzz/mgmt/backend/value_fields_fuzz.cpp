/* Fuzz target: the field parsers of saved lines and property texts. The
 * first byte chooses the column, the next two the delimiters, the rest is
 * the line. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/values/value_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int col = data[0] % 8;
  const char delimiters[3] = {static_cast<char>(data[1]), static_cast<char>(data[2]), '\0'};
  std::string line(reinterpret_cast<const char*>(data + 3), size - 3);
  line = line.c_str(); /* up to the first NUL, as a C text */

  const vori_field a(parse_file(line.c_str(), col, delimiters));
  const vori_field b(vori_parse(line.c_str(), col, delimiters));

  std::vector<char> field(static_cast<std::size_t>(data[0] % 32));
  get_field(line.c_str(), delimiters[0], field.data(), field.size());
  word_count(line.c_str(), delimiters);

  std::vector<char> split(line.begin(), line.end());
  split.push_back('\0');
  backend_split(split.data(), delimiters);

  std::vector<std::uint8_t> bytes(line.size() / 2 + 1);
  convert_hex_to_bin(line.c_str(), static_cast<int>(line.size()), bytes.data());
  is_hex(line.c_str(), static_cast<int>(line.size()));
  std::vector<char> digits(line.begin(), line.end());
  digits.push_back('\0');
  convert(digits.data(), 2 + data[0] % 35);
  return 0;
}
