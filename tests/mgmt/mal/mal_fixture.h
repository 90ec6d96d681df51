/*
 * The model access layer started once per test program over the tests'
 * fake backend (tests/mgmt/vori/fake_backend.h), as the object model does
 * once per process; helpers that capture the library log and name nodes.
 */
#ifndef TESTS_MGMT_MAL_MAL_FIXTURE_H
#define TESTS_MGMT_MAL_MAL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mal/model_access.h"
#include "mavrik/log.h"
#include "mavrik/options.h"

/* The library log in memory with LOG_MODE set to `mode` for one scope. */
class CapturedLog {
 public:
  explicit CapturedLog(uint32_t mode) : savedFp_(LogFp), savedMode_(Options.LOG_MODE) {
    stream_ = open_memstream(&buffer_, &size_);
    LogFp = stream_;
    Options.LOG_MODE = mode;
  }
  ~CapturedLog() {
    LogFp = savedFp_;
    Options.LOG_MODE = savedMode_;
    std::fclose(stream_);
    std::free(buffer_);
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  std::string Text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  std::FILE* savedFp_;
  uint32_t savedMode_;
  std::FILE* stream_ = nullptr;
  char* buffer_ = nullptr;
  size_t size_ = 0;
};

inline uint32_t NodeTag(uint32_t parent, const char* name, uint32_t kind) {
  uint32_t tag = 0;
  EXPECT_EQ(MAL_get_node_tag(parent, name, &tag, kind), 0u) << name;
  return tag;
}

/* The first controller of the fake backend. */
inline uint32_t Adapter() { return NodeTag(0, "Vortigen0", MAL_NODE_GROUP); }

#endif
