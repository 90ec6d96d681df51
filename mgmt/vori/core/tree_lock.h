/*
 * The one reader-writer lock over the tree of this process.
 *
 * The calls that only look at the tree (tags, names, child lists) hold it
 * shared, so that look-ups of several threads run side by side. Every call
 * that may change it holds it exclusively: the calls that run handlers and
 * actions (which add and delete nodes, and may grow and move the node
 * table), the writing and replaying of persistence lines, and the builds
 * and tear-downs of the tree (the first start, the last stop, a rebuild
 * after a hardware change). So a rebuild waits until no call is inside the
 * tree and keeps new calls out while it runs, and no look-up ever reads a
 * node or the node table while another thread changes or frees it.
 *
 * A thread that holds it already (a call made from inside another, as a
 * persistence replay makes them) goes on under the hold it has; such a
 * thread never asks to rebuild (vori_tree_held_here), since it cannot
 * leave the tree while its outer call is inside.
 */
#ifndef VORI_CORE_TREE_LOCK_H
#define VORI_CORE_TREE_LOCK_H

#include <cstdint>

/* Holds the tree shared for its lifetime (or nothing more, when this
 * thread holds it already). */
class VoriTreeReader {
 public:
  VoriTreeReader();
  ~VoriTreeReader();
  VoriTreeReader(const VoriTreeReader&) = delete;
  VoriTreeReader& operator=(const VoriTreeReader&) = delete;
};

/* Holds the tree exclusively for its lifetime; this thread must not hold
 * it shared (a hold it has exclusively already is kept). */
class VoriTreeWriter {
 public:
  VoriTreeWriter();
  ~VoriTreeWriter();
  VoriTreeWriter(const VoriTreeWriter&) = delete;
  VoriTreeWriter& operator=(const VoriTreeWriter&) = delete;
};

/* True while this thread holds the tree, shared or exclusively. */
bool vori_tree_held_here();

/* Rebuilds the tree when a command of the calls just made found the
 * hardware changed (as every call that reaches an adapter does after it);
 * nothing while this thread holds the tree. For callers that made such
 * calls under a hold of their own, once they have released it. */
void vori_rebuild_when_stale(const char* func);

/*
 * Builds of the tree. Every build numbers its nodes afresh, so a tag taken
 * from one build may name another node in the next. The build count grows
 * by one at every build (the first is 1); a caller that keeps tags notes
 * the build they came from and, while it uses them, pins this thread to
 * that build: then a tag of another build names no node (every call given
 * one answers as for a tag of none) rather than whatever node has that
 * number now. The pin is checked under the tree lock, so a rebuild that
 * comes between two calls of the caller is seen by the second.
 */
uint32_t vori_tree_build();
/* Counts a new build; called by the build, under the exclusive hold. */
void vori_count_tree_build();
/* Pins this thread's tag look-ups to build `build` (0: none). */
void vori_pin_tree_build(uint32_t build);
void vori_unpin_tree_build();
/* True when this thread is pinned to a build other than the present one. */
bool vori_pinned_to_another_build();

#endif
