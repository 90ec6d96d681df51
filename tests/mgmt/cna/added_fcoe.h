/* Fibre Channel boards added to the default ones, and FCoE functions
 * added to the built converged model for the ports of FCoE boards the
 * model holds none of; they go with the model's next rebuild. */
#ifndef TESTS_MGMT_CNA_ADDED_FCOE_H
#define TESTS_MGMT_CNA_ADDED_FCOE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "fc/features/feature_list.h"
#include "fc_driver.h"

namespace added_fcoe {

/* The default boards and those of the topology text `added`. */
inline std::vector<sim::fc::Board> DefaultBoardsAnd(const char* added) {
  std::string error;
  auto boards = sim::fc::ParseTopology(added, &error);
  if (!boards.has_value()) ADD_FAILURE() << error;
  std::vector<sim::fc::Board> all = sim::fc::DefaultBoards();
  if (boards.has_value()) all.insert(all.end(), boards->begin(), boards->end());
  return all;
}

inline CCvnCNAMgmt& Model() { return *gMainFeatureList.GetCNAMgmt(); }

/* The feature-list port of driver instance `instance`. */
inline const HbaPort& FcPort(uint32_t instance) {
  for (const HbaPort* p : *gMainFeatureList.GetHbaPortList()) {
    const auto board = sim::fc::TheDriver().BoardCopy(instance);
    if (board && std::memcmp(p->m_HbaName.wwn, board->port_wwn.data(), 8) == 0) return *p;
  }
  ADD_FAILURE() << "no port of instance " << instance;
  static const HbaPort none;
  return none;
}

/* The FCoE function of that port, on the model's first port. */
inline HBA_NAME AddFcoe(uint32_t instance) {
  const HbaPort& fc = FcPort(instance);
  CnaAdapter& a = *Model().Adapters().at(0);
  auto* f = new FCoE(fc.m_HbaName, nullptr);
  f->Adapter = &a;
  f->Port = *a.Ports.begin();
  f->FcBoardNumber = static_cast<int32_t>(fc.m_Board);
  a.FCoEs.push_back(f);
  Model().CnaHbaNameMap[NameAsKey(fc.m_HbaName)] = f;
  return fc.m_HbaName;
}

}  // namespace added_fcoe

#endif
