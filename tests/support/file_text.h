/* Reading back what the library wrote, for the tests of the management library. */
#ifndef TESTS_SUPPORT_FILE_TEXT_H
#define TESTS_SUPPORT_FILE_TEXT_H

#include <fstream>
#include <sstream>
#include <string>

namespace api_test {

/* The whole contents of `path`; empty when it cannot be read. */
inline std::string Contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace api_test

#endif
