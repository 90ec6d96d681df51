/*
 * The process's converged model built over the tests' controller backend
 * through CvnInitCNAMgmt, as a front end builds it, and dropped again
 * after each test; with the port-name helper the model tests share. Each
 * build registers the model's tables first; a fixture of the operations
 * above the model registers theirs as well (RegisterTables).
 */
#ifndef TESTS_MGMT_CNA_PROCESS_MODEL_H
#define TESTS_MGMT_CNA_PROCESS_MODEL_H

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "asic_backend.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "fc/attributes/port_calls.h"
#include "fc/features/feature_list.h"
#include "group_fixture.h"
#include "mal_fixture.h"
#include "mavrik/converged.h"
#include "scoped_paths.h"

/* A port name of these bytes, the rest zero. */
inline HBA_NAME NameOf(std::initializer_list<uint8_t> bytes) {
  HBA_NAME n{};
  std::copy(bytes.begin(), bytes.end(), n.wwn);
  return n;
}

class ProcessModel : public BuiltGroups {
 protected:
  void SetUp() override {
    asic_backend::Reset();
    test_groups::Journal::Reset();
    vori_register_backend(&asic_backend::Backend());
  }
  void TearDown() override {
    DropModel();
    RegisterPortCalls(nullptr);
    vori_register_backend(nullptr);
    asic_backend::Reset();
    test_groups::Journal::Reset();
  }
  /* The converged tables each build registers: the model's. */
  virtual void RegisterTables() { RegisterCnaModel(); }
  /* Builds the process's model over `topology`. */
  void Build(std::function<void()> topology) {
    asic_backend::Get().topology = std::move(topology);
    RegisterTables();
    ASSERT_EQ(CvnInitCNAMgmt(1), 0);
  }
  /* Leaves the feature list without a model. */
  static void DropModel() {
    RegisterConvergedModel(nullptr);
    CvnInitCNAMgmt(1);
  }
  static CCvnCNAMgmt& Model() { return *gMainFeatureList.GetCNAMgmt(); }
  static CnaAdapter& Asic() { return *Model().Adapters().at(0); }

  testing_support::ScopedPaths paths_{"/scratch/Corvane"};
};

#endif
