/* The process's converged model over one ASIC whose iSCSI function
 * 00-11-22-33-44-55 has one logical HBA with the initiator's groups as
 * stored values (the tests' controller backend, asic_backend.cpp), and
 * what the caller's fill adds to it (targets, sessions, LUNs), for one
 * benchmark run. */
#ifndef TESTS_MGMT_CNA_ISCSI_STORED_MODEL_H
#define TESTS_MGMT_CNA_ISCSI_STORED_MODEL_H

#include <functional>
#include <utility>

#include "asic_backend.h"
#include "cna/model/cna_model.h"
#include "cna/port/operation_tables.h"
#include "fc/inventory/converged_model.h"
#include "iscsi_initiator.h"
#include "mavrik/converged.h"

namespace iscsi_initiator {

struct StoredModel {
  explicit StoredModel(std::function<void()> fill) {
    asic_backend::Install();
    asic_backend::Get().topology = [fill = std::move(fill)] {
      node* c = asic_backend::AddController("S1");
      asic_backend::AddPort(c, "A", 0);
      node* logical = LogicalHbaOf(asic_backend::AddIscsi(c, "00-11-22-33-44-55", 0, 1));
      if (logical == nullptr || !UseInitiator(logical)) return;
      fill();
    };
    RegisterConvergedOperations();
    ok = CvnInitCNAMgmt(1) == 0;
  }
  ~StoredModel() {
    RegisterConvergedModel(nullptr);
    CvnInitCNAMgmt(1);
    gLogical = nullptr;
    asic_backend::Uninstall();
  }
  StoredModel(const StoredModel&) = delete;
  StoredModel& operator=(const StoredModel&) = delete;
  bool ok = false;
};

}  // namespace iscsi_initiator

#endif
