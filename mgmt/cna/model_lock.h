/*
 * The process-wide reader-writer lock of the converged model. Every entry
 * point and every entry of the model's tables holds it shared for its
 * call; a build (CvnInitCNAMgmt) holds it alone, so a forced rebuild waits
 * until no caller is inside the tree it deletes. A call made while this
 * thread already holds the lock (shared or alone) takes nothing more: the
 * outer hold covers it.
 */
#ifndef MGMT_CNA_MODEL_LOCK_H
#define MGMT_CNA_MODEL_LOCK_H

class ModelReadHold {
 public:
  ModelReadHold();
  ~ModelReadHold();
  ModelReadHold(const ModelReadHold&) = delete;
  ModelReadHold& operator=(const ModelReadHold&) = delete;
};

class ModelRebuildHold {
 public:
  ModelRebuildHold();
  ~ModelRebuildHold();
  ModelRebuildHold(const ModelRebuildHold&) = delete;
  ModelRebuildHold& operator=(const ModelRebuildHold&) = delete;
};

#endif
