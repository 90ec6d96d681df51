/*
 * The process-wide reader-writer lock of the converged model. Every entry
 * point and every entry of the model's tables holds it shared for its
 * call; a build (CvnInitCNAMgmt) holds it alone, so a forced rebuild waits
 * until no caller is inside the tree it deletes. A call made while this
 * thread already holds the lock (shared or alone) takes nothing more: the
 * outer hold covers it. A rebuild asked from inside this thread's shared
 * hold is refused (an assertion in debug builds): it could neither wait
 * for the lock nor free what the reader holds.
 */
#ifndef MGMT_CNA_MODEL_LOCK_H
#define MGMT_CNA_MODEL_LOCK_H

/* The shared hold taken and dropped apart, for callers below the model
 * that walk several of its entries under one hold. */
void HoldModelShared();
void ReleaseModelShared();

class ModelReadHold {
 public:
  ModelReadHold();
  ~ModelReadHold();
  ModelReadHold(const ModelReadHold&) = delete;
  ModelReadHold& operator=(const ModelReadHold&) = delete;
};

/* The model's values lock, apart from the reader-writer lock above: a
 * refresh stores what it read from the property model, and an answer
 * copies cached values out, under it, so that an answer never sees a
 * text half rewritten by a refresh on another thread. No model call is
 * made while it is held. A hold on a thread that already holds it takes
 * nothing more. */
class ModelValuesHold {
 public:
  ModelValuesHold();
  ~ModelValuesHold();
  ModelValuesHold(const ModelValuesHold&) = delete;
  ModelValuesHold& operator=(const ModelValuesHold&) = delete;
};

class ModelRebuildHold {
 public:
  ModelRebuildHold();
  ~ModelRebuildHold();
  ModelRebuildHold(const ModelRebuildHold&) = delete;
  ModelRebuildHold& operator=(const ModelRebuildHold&) = delete;
  /* True when this thread holds the lock shared: nothing was taken, and
   * the caller must not touch the model as a rebuild would. */
  bool Refused() const { return refused_; }

 private:
  bool refused_ = false;
};

#endif
