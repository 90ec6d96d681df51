/* The running-in-a-VM flag of a fresh process: 0 until a NIC function of
 * the converged model has been read as a virtual function, then 1 for the
 * rest of the process (so this case has its own program). */
#include <gtest/gtest.h>

#include "asic_backend.h"
#include "cna/port/operation_tables.h"
#include "mavrik/nic.h"
#include "process_model.h"

namespace {

class NicVmFlag : public ProcessModel {
 protected:
  /* The operations' tables over the model's. */
  void RegisterTables() override { RegisterConvergedOperations(); }
};

TEST_F(NicVmFlag, SetOnceAFunctionReadsAsAVirtualFunction) {
  Build([] {
    node* c = asic_backend::AddController("S1");
    asic_backend::AddPort(c, "A", 0);
    asic_backend::AddNic(c, "00-90-fa-00-00-01", 0);
  });
  EXPECT_EQ(CRM_GetNicRunninInVM(), 0u) << "a physical function only";
  DropModel();
  Build([] {
    node* c = asic_backend::AddController("S1");
    asic_backend::AddPort(c, "A", 0);
    node* nic = asic_backend::AddNic(c, "00-90-fa-00-00-01", 0);
    asic_backend::Store(nic, "IsVF", "True");
  });
  EXPECT_EQ(CRM_GetNicRunninInVM(), 1u);
  DropModel();
  EXPECT_EQ(CRM_GetNicRunninInVM(), 1u) << "the flag stays for the process";
}

}  // namespace
