/* Golden files of whole feature vectors: one line per tag, "<tag> \"<text>\"
 * <answer>", under tests/mgmt/fc/golden/. A vector that differs from its
 * file fails the test with the lines that differ. With CVN_UPDATE_GOLDEN=1
 * in the environment the file is written instead (review the diff). */
#ifndef TESTS_MGMT_FC_FEATURE_GOLDEN_H
#define TESTS_MGMT_FC_FEATURE_GOLDEN_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "fc/features/feature_tag_names.h"

namespace fc_test {

inline std::string FeatureVectorText(std::span<const uint8_t> answers) {
  std::ostringstream out;
  for (uint32_t tag = 0; tag < answers.size(); ++tag)
    out << tag << " \"" << fc::ConvertTagToString(tag) << "\" " << static_cast<unsigned>(answers[tag]) << '\n';
  return out.str();
}

inline void ExpectGoldenVector(const std::string& name, std::span<const uint8_t> answers) {
  const std::string path = std::string(CVN_FEATURE_GOLDEN_DIR) + "/" + name + ".txt";
  const std::string actual = FeatureVectorText(answers);
  const char* update = std::getenv("CVN_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path) << actual;
    return;
  }
  std::ifstream file(path);
  ASSERT_TRUE(file) << "no golden file " << path << " (run with CVN_UPDATE_GOLDEN=1 to write it)";
  std::stringstream expected;
  expected << file.rdbuf();
  std::istringstream want(expected.str()), got(actual);
  std::string wantLine, gotLine;
  unsigned differences = 0;
  while (static_cast<bool>(std::getline(want, wantLine)) | static_cast<bool>(std::getline(got, gotLine))) {
    if (wantLine != gotLine && differences++ < 20)
      ADD_FAILURE() << name << ": golden \"" << wantLine << "\", computed \"" << gotLine << "\"";
    wantLine.clear();
    gotLine.clear();
  }
  EXPECT_EQ(differences, 0u) << name << " differs from " << path;
}

}  // namespace fc_test

#endif
