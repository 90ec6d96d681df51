/* Files and fakes of the host-side service tests: the fixed files wiped
 * before each case, and a neighbour table whose entries a case replaces
 * (the least forms answer the rest). */
#ifndef TESTS_MGMT_FC_PERIPHERY_FAKES_H
#define TESTS_MGMT_FC_PERIPHERY_FAKES_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/paths.h"
#include "fc/periphery/periphery_neighbours.h"

namespace periphery_test {

inline constexpr char kHostList[] = "/etc/cim/corvane/hbahosts.lst";

inline void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

/* Removes the files the services keep, so each case starts without them. */
inline void WipeFiles() {
  std::error_code ec;
  for (const char* p : {paths::kMainConfigFile, paths::kPreferencesFile, kHostList})
    std::filesystem::remove_all(p, ec), std::filesystem::remove_all(std::string(p) + ".%", ec);
}

/* Registers a copy of the table in use that a case changes; that table
 * comes back when it goes. */
class ScopedNeighbours {
 public:
  ScopedNeighbours() : before_(&ThePeripheryNeighbours().Get()), table_(*before_) {
    ThePeripheryNeighbours().Register(&table_);
  }
  ~ScopedNeighbours() { ThePeripheryNeighbours().Register(before_); }
  ScopedNeighbours(const ScopedNeighbours&) = delete;
  ScopedNeighbours& operator=(const ScopedNeighbours&) = delete;
  PeripheryNeighbours& operator*() { return table_; }
  PeripheryNeighbours* operator->() { return &table_; }

 private:
  const PeripheryNeighbours* before_;
  PeripheryNeighbours table_;
};

}  // namespace periphery_test

#endif
