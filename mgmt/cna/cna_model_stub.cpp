/*
 * The converged adapter object model's answers while it knows no converged
 * adapter (its least form never reports itself built): it knows no
 * converged function and counts no converged board. Every caller already
 * handles these answers, as on a host without converged adapters. Replaced
 * whole by the model itself.
 */
#include "cna/cna_model.h"

namespace {
constexpr uint32_t kNoModel = 2;
constexpr uint32_t kNotInitialised = 1;
}  // namespace

uint32_t CvnGetCNABoardCount(uint32_t* count) {
  if (count != nullptr) *count = 0;
  return kNotInitialised;
}

uint32_t CvnGetCNABoardNum(HBA_NAME, uint32_t*) { return kNoModel; }

uint32_t CvnGetCNAAttrInt32(HBA_NAME, uint32_t, uint32_t*) { return kNoModel; }

uint32_t CvnGetFcoeWwpn(HBA_NAME, HBA_NAME*) { return 1; }
