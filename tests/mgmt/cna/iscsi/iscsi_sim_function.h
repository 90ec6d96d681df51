/* The fixture of the end-to-end iSCSI tests: each case shapes the default
 * adapter's port-0 iSCSI function, rebuilds the model over it, and the
 * default adapters come back afterwards; the back end's saved targets and
 * portals (replayed at a rebuild), the persistent logins and the initiator
 * name the simulator keeps in its state directory go. */
#ifndef TESTS_MGMT_CNA_ISCSI_SIM_FUNCTION_H
#define TESTS_MGMT_CNA_ISCSI_SIM_FUNCTION_H

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "cna/model/cna_mgmt.h"
#include "cna_sim.h"
#include "default_topology.h"
#include "fc/features/feature_list.h"
#include "iscsi_state.h"
#include "scoped_paths.h"
#include "started_converged.h"
#include "backend/iscsi/saved/saved_files.h"

class SimulatedIscsiFunction : public testing::Test {
 protected:
  testing_support::ScopedPaths saved_{VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR};
  void TearDown() override {
    /* A login keeps a persistent login, and a name save the name, in the
     * simulator's state directory, which outlives a Reset. */
    for (std::uint32_t instance : {0u, sim::cna::default_adapter::kIpv6Instance})
      if (const auto* a = sim::cna::TheSimulator().FindAdapter(instance))
        for (const auto& f : a->functions)
          if (f.kind == sim::cna::Kind::kIscsi) {
            sim::cna::ClearPersistentLogins(f);
            sim::cna::ClearInitiatorName(f);
          }
    sim::cna::TheSimulator().Reset();
    started_converged::RebuildModel();
  }
  /* The default adapters with `shape` applied to the port-0 iSCSI
   * function's firmware state; the model rebuilt over them. */
  static void Build(const std::function<void(sim::cna::IscsiFunction&)>& shape = {}) {
    std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
    for (auto& f : adapters[0].functions)
      if (f.kind == sim::cna::Kind::kIscsi && f.port == 0 && shape) shape(sim::cna::IscsiOf(f));
    sim::cna::TheSimulator().SetAdapters(adapters);
    started_converged::RebuildModel();
  }
  /* The default adapters with `shape` applied to the iSCSI function's
   * firmware state of the default generation-5 adapter (with IPv6); the
   * model rebuilt over them. */
  static void BuildWithGeneration5(const std::function<void(sim::cna::IscsiFunction&)>& shape = {}) {
    std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
    for (auto& a : adapters)
      for (auto& f : a.functions)
        if (a.generation == 5 && f.kind == sim::cna::Kind::kIscsi && shape) shape(sim::cna::IscsiOf(f));
    sim::cna::TheSimulator().SetAdapters(adapters);
    started_converged::RebuildModel();
  }
  /* The simulated port-0 iSCSI function of adapter `instance` and its firmware state. */
  static sim::cna::Function& Function(std::uint32_t instance = 0) {
    for (auto& f : sim::cna::TheSimulator().FindAdapter(instance)->functions)
      if (f.kind == sim::cna::Kind::kIscsi && f.port == 0) return f;
    throw std::logic_error("no port-0 iSCSI function");
  }
  static sim::cna::IscsiFunction& Firmware(std::uint32_t instance = 0) { return sim::cna::IscsiOf(Function(instance)); }
  static HBA_NAME Port(std::size_t adapter = 0) {
    return gMainFeatureList.GetCNAMgmt()->Adapters().at(adapter)->ISCSIs.at(0)->HbaName;
  }
};

#endif
