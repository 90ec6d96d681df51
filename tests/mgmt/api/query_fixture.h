/* A started library with a table of query operations a test may replace
 * entry by entry, for the tests of the query, local adapter and binding
 * entry points. */
#ifndef TESTS_MGMT_API_QUERY_FIXTURE_H
#define TESTS_MGMT_API_QUERY_FIXTURE_H

#include "api/query_operations.h"
#include "hba_vendor.h"
#include "started_library.h"

namespace api_test {

class QueryLibrary : public StartedLibrary {
 protected:
  void SetUp() override {
    ops_ = api::LibraryQueryOperations();
    sim::hbaapi::ClearStoredBindings();
  }
  void TearDown() override {
    api::RegisterQueryOperations(nullptr);
    sim::hbaapi::ClearFaults();
    StartedLibrary::TearDown();
  }
  /* Puts the (changed) table in use. */
  void UseOperations() { api::RegisterQueryOperations(&ops_); }
  HBA_NAME Port(unsigned n = 0) const { return NameOf(boards_.at(n)); }

  api::QueryOperations ops_{};
};

}  // namespace api_test

#endif
