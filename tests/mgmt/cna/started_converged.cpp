/* The program's start of the library over the simulated platform
 * (started_converged.h). */
#include "started_converged.h"

#include "cna/model/cna_mgmt.h"
#include "cna_sim.h"
#include "started_library.h"

namespace {

[[maybe_unused]] testing::Environment* const kStarted = started_library::Register();

}  // namespace

namespace started_converged {

void RebuildModel() {
  size_t i = 0;
  for (HbaPort* p : *gMainFeatureList.GetHbaPortList()) *p = started_library::StartedPorts().at(i++);
  CvnInitCNAMgmt(1);
}

void ResetToDefaultAdapters() {
  sim::cna::TheSimulator().Reset();
  RebuildModel();
}

}  // namespace started_converged
