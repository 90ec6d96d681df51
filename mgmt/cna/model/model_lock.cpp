#include "cna/model/model_lock.h"

#include <mutex>
#include <shared_mutex>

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

/* Holds of this thread; the outermost one locks and unlocks. */
thread_local int depth = 0;
thread_local int valuesDepth = 0;

}  // namespace

ModelReadHold::ModelReadHold() {
  if (depth++ > 0) return;
  ModelLock().lock_shared();
}

ModelReadHold::~ModelReadHold() {
  if (--depth > 0) return;
  ModelLock().unlock_shared();
}

ModelRebuildHold::ModelRebuildHold() {
  if (depth++ > 0) return;
  ModelLock().lock();
}

ModelRebuildHold::~ModelRebuildHold() {
  if (--depth > 0) return;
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
