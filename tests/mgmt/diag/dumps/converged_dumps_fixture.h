/* Helpers of the converged dump tests: the dump directory of the sandbox,
 * the library log caught in a file, a model table a case changes, and the
 * default converged adapter's first NIC port and controller. */
#ifndef TESTS_MGMT_DIAG_CONVERGED_DUMPS_FIXTURE_H
#define TESTS_MGMT_DIAG_CONVERGED_DUMPS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/log.h"
#include "base/paths.h"
#include "cna/model/cna_mgmt.h"
#include "diag/dumps/converged_dump_model.h"
#include "diag/dumps/converged_dump_model.h"
#include "fc/features/feature_list.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace converged_dumps_test {

namespace fs = std::filesystem;

inline constexpr char kDumpDir[] = "/vmfs/volumes/dumps";

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/* The names in the dump directory. */
inline std::set<std::string> DumpFiles() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kDumpDir, ec)) names.insert(e.path().filename().string());
  return names;
}

/* The dump directory made empty and configured, and taken away again. */
class ScopedDumpDir {
 public:
  ScopedDumpDir() {
    Clear();
    fs::create_directories(kDumpDir);
    std::ofstream(paths::kMainConfigFile, std::ios::trunc);
    EXPECT_EQ(CRM_SetDumpDirectory("dumps"), RM_STATUS_OK);
  }
  ~ScopedDumpDir() { Clear(); }
  ScopedDumpDir(const ScopedDumpDir&) = delete;
  ScopedDumpDir& operator=(const ScopedDumpDir&) = delete;

 private:
  static void Clear() {
    std::error_code ec;
    fs::remove_all(kDumpDir, ec);
    fs::remove(paths::kMainConfigFile, ec);
  }
};

/* The library log into a file of its own, every LOG_MODE bit set; both
 * back when it goes. */
class ScopedLog {
 public:
  explicit ScopedLog(uint32_t mode = 0xFFFFFFFF)
      : file_(std::tmpfile()), saved_(LogFp), mode_(Options.LOG_MODE) {
    LogFp = file_;
    Options.LOG_MODE = mode;
  }
  ~ScopedLog() {
    LogFp = saved_;
    Options.LOG_MODE = mode_;
    if (file_ != nullptr) std::fclose(file_);
  }
  ScopedLog(const ScopedLog&) = delete;
  ScopedLog& operator=(const ScopedLog&) = delete;
  std::string Text() const {
    std::string text;
    if (file_ == nullptr) return text;
    std::fflush(file_);
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  FILE* file_;
  FILE* saved_;
  uint32_t mode_;
};

/* A copy of the model table in use that a case changes; the table in use
 * before comes back when it goes. */
class ScopedModel {
 public:
  ScopedModel() : before_(&TheConvergedDumpModel().Get()), table_(*before_) {
    TheConvergedDumpModel().Register(&table_);
  }
  ~ScopedModel() { TheConvergedDumpModel().Register(before_); }
  ScopedModel(const ScopedModel&) = delete;
  ScopedModel& operator=(const ScopedModel&) = delete;
  ConvergedDumpModel* operator->() { return &table_; }

 private:
  const ConvergedDumpModel* before_;
  ConvergedDumpModel table_;
};

/* The default converged adapter's first NIC port and its controller. */
inline HBA_NAME Nic() { return gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->NICs.at(0)->HbaName; }
inline uint32_t Controller() {
  uint32_t tags[1024] = {};
  uint32_t count = 1024;
  EXPECT_EQ(MAL_EnumerateVortigens(&count, tags), RM_STATUS_OK);
  EXPECT_GE(count, 1u);
  return tags[0];
}

}  // namespace converged_dumps_test

#endif
