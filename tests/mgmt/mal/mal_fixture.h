/*
 * The model access layer started once per test program over the tests'
 * fake backend (tests/mgmt/vori/fake_backend.h), as the object model does
 * once per process; helpers that capture the library log and name nodes.
 */
#ifndef TESTS_MGMT_MAL_MAL_FIXTURE_H
#define TESTS_MGMT_MAL_MAL_FIXTURE_H

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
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

/* Another process holding a lock (`take` runs in it: 0 when taken) for
 * the holder's lifetime. */
class ChildLockHolder {
 public:
  explicit ChildLockHolder(const std::function<int()>& take) {
    if (pipe(ready_) != 0 || pipe(done_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const char r = static_cast<char>(take());
      (void)!write(ready_[1], &r, 1);
      char x;
      close(done_[1]);
      (void)!read(done_[0], &x, 1);
      _exit(0);
    }
    close(done_[0]);
    char r = -1;
    held_ = read(ready_[0], &r, 1) == 1 && r == 0;
  }
  ~ChildLockHolder() {
    close(done_[1]);
    close(ready_[0]);
    close(ready_[1]);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  ChildLockHolder(const ChildLockHolder&) = delete;
  ChildLockHolder& operator=(const ChildLockHolder&) = delete;
  bool held() const { return held_; }

 private:
  int ready_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

inline uint32_t NodeTag(uint32_t parent, const char* name, uint32_t kind) {
  uint32_t tag = 0;
  EXPECT_EQ(MAL_get_node_tag(parent, name, &tag, kind), 0u) << name;
  return tag;
}

/* The first controller of the fake backend. */
inline uint32_t Adapter() { return NodeTag(0, "Vortigen0", MAL_NODE_GROUP); }

#endif
