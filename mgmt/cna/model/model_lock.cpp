#include "cna/model/model_lock.h"

#include <cassert>
#include <mutex>
#include <shared_mutex>

#include "vori/core/tree_lock.h"

namespace {

/* Never destroyed: entry points may run while statics are torn down. */
std::shared_mutex& ModelLock() {
  static auto* lock = new std::shared_mutex;
  return *lock;
}

std::mutex& ValuesLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

/* Holds of this thread (shared or alone); the outermost one locks and
 * unlocks. `alone` is true while the outermost one is the rebuild's. */
thread_local int depth = 0;
thread_local bool alone = false;
thread_local int valuesDepth = 0;

}  // namespace

/* The pin of this thread's property-model calls to the model's tree
 * (ModelOnPresentTree) lasts as long as the outermost hold. */
void HoldModelShared() {
  if (depth++ > 0) return;
  ModelLock().lock_shared();
  vori_unpin_tree_build();
}

void ReleaseModelShared() {
  if (--depth > 0) return;
  vori_unpin_tree_build();
  ModelLock().unlock_shared();
}

ModelReadHold::ModelReadHold() { HoldModelShared(); }

ModelReadHold::~ModelReadHold() { ReleaseModelShared(); }

ModelRebuildHold::ModelRebuildHold() {
  if (depth > 0 && !alone) {
    // This thread reads the model it would delete: waiting for the lock
    // alone would never end, and rebuilding under the read would free
    // what the reader holds.
    refused_ = true;
    assert(!"a rebuild of the converged model from inside a read of it");
    return;
  }
  if (depth++ > 0) return;
  ModelLock().lock();
  alone = true;
  vori_unpin_tree_build();
}

ModelRebuildHold::~ModelRebuildHold() {
  if (refused_) return;
  if (--depth > 0) return;
  alone = false;
  vori_unpin_tree_build();
  ModelLock().unlock();
}

ModelValuesHold::ModelValuesHold() {
  if (valuesDepth++ > 0) return;
  ValuesLock().lock();
}

ModelValuesHold::~ModelValuesHold() {
  if (--valuesDepth > 0) return;
  ValuesLock().unlock();
}
