/* The reader-writer lock over the tree (tree_lock.h). */
#include "vori/core/tree_lock.h"

#include <atomic>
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

/* Builds of the tree so far; read without the lock by callers that note
 * the build their tags came from. */
std::atomic<uint32_t> tree_builds{0};
/* The build this thread's look-ups are pinned to; 0 for none. */
thread_local uint32_t pinned_build = 0;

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

uint32_t vori_tree_build() { return tree_builds.load(); }

void vori_count_tree_build() { tree_builds.fetch_add(1); }

void vori_pin_tree_build(uint32_t build) { pinned_build = build; }

void vori_unpin_tree_build() { pinned_build = 0; }

bool vori_pinned_to_another_build() { return pinned_build != 0 && pinned_build != tree_builds.load(); }
