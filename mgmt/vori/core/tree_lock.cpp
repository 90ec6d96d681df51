/* The reader-writer lock over the tree (tree_lock.h). */
#include "vori/core/tree_lock.h"

#include <condition_variable>
#include <mutex>

namespace {

/* Readers share it, a writer has it alone. A writer that waits keeps new
 * readers out, so that calls coming one after another never starve a
 * rebuild. */
class TreeMutex {
 public:
  void LockShared() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return !writer_ && writers_waiting_ == 0; });
    ++readers_;
  }
  void UnlockShared() {
    std::lock_guard lock(mu_);
    if (--readers_ == 0) cv_.notify_all();
  }
  void Lock() {
    std::unique_lock lock(mu_);
    ++writers_waiting_;
    cv_.wait(lock, [&] { return !writer_ && readers_ == 0; });
    --writers_waiting_;
    writer_ = true;
  }
  void Unlock() {
    std::lock_guard lock(mu_);
    writer_ = false;
    cv_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int readers_ = 0;         /* GUARDED_BY(mu_) */
  int writers_waiting_ = 0; /* GUARDED_BY(mu_) */
  bool writer_ = false;     /* GUARDED_BY(mu_) */
};

TreeMutex& Tree() {
  static TreeMutex mu;
  return mu;
}

/* How many guards this thread has open; the first took the lock. */
thread_local int held_depth = 0;

}  // namespace

VoriTreeReader::VoriTreeReader() {
  if (held_depth++ == 0) Tree().LockShared();
}

VoriTreeReader::~VoriTreeReader() {
  if (--held_depth == 0) Tree().UnlockShared();
}

VoriTreeWriter::VoriTreeWriter() {
  if (held_depth++ == 0) Tree().Lock();
}

VoriTreeWriter::~VoriTreeWriter() {
  if (--held_depth == 0) Tree().Unlock();
}

bool vori_tree_held_here() { return held_depth > 0; }
