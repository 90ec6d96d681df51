/* The iSCSI services that start from a port name, over the process's
 * converged model: the kind check and node tags with their log lines, and
 * the ISID qualifier over the sessions to one target name. */
#include <gtest/gtest.h>

#include <string>

#include "cna/iscsi_services.h"
#include "fc/inventory/board_map.h"
#include "iscsi_groups.h"
#include "mavrik/iscsi.h"
#include "mavrik/status.h"
#include "process_model.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddIscsi;
using asic_backend::AddNic;
using asic_backend::AddPort;

const HBA_NAME kIscsi = NameOf({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
const HBA_NAME kSecondIscsi = NameOf({0x00, 0x11, 0x22, 0x33, 0x44, 0x66});
const HBA_NAME kNic = NameOf({0x00, 0x90, 0xfa, 0x00, 0x00, 0x01});
const HBA_NAME kUnknown = NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});

constexpr uint32_t kDebugLog = 0x800;

/* The logical HBA under `function` (the instances of all functions form one list). */
node* LogicalHbaOf(node* function) {
  node* l = get_first_instance(function, "LogicalHBA");
  while (l != nullptr && l->parent != function) l = l->u.grp->multi_instance->next_instance;
  return l;
}

class IscsiTags : public ProcessModel {
 protected:
  /* One ASIC: two iSCSI functions of one logical HBA each and a NIC. */
  void TwoFunctions() {
    Build([] {
      node* c = AddController("S1");
      AddPort(c, "A", 0);
      AddPort(c, "B", 1);
      AddIscsi(c, "00-11-22-33-44-55", 0, 1);
      AddIscsi(c, "00-11-22-33-44-66", 1, 1);
      AddNic(c, "00-90-fa-00-00-01", 0);
    });
  }
};

TEST_F(IscsiTags, KindAndTagsOfAPort) {
  TwoFunctions();
  struct Case {
    const char* what;
    HBA_NAME name;
    uint32_t status;
    const char* logged;
  } cases[] = {
      {"an iSCSI function", kIscsi, RM_STATUS_OK, "CvnGetCNATags returned: vgTag="},
      {"a NIC: feature 401 answers 0", kNic, RM_STATUS_ERROR_ILLEGAL_MAC, "Not Marlowen board."},
      {"unknown: the feature query fails", kUnknown, RM_STATUS_ERROR_ILLEGAL_MAC, "Not Marlowen board."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedLog log(kDebugLog);
    uint32_t a = 0, p = 0, l = 0, i = 0;
    EXPECT_EQ(iSCSI_GetTags(c.name, &a, &p, &l, &i), c.status);
    EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
  }
  uint32_t a = 0, p = 0, l = 0, i = 0, va = 0, vp = 0, vl = 0, vi = 0;
  ASSERT_EQ(iSCSI_GetTags(kIscsi, &a, &p, &l, &i), RM_STATUS_OK);
  ASSERT_EQ(CvnGetCNATags(kIscsi, &va, &vp, &vl, &vi), RM_STATUS_OK);
  EXPECT_EQ(std::vector<uint32_t>({a, p, l, i}), std::vector<uint32_t>({va, vp, vl, vi}));
  {
    CapturedLog quiet(0);
    iSCSI_GetTags(kIscsi, &a, &p, &l, &i);
    EXPECT_EQ(quiet.Text(), "") << "bit 0x800 clear: no debug lines";
  }
}

TEST_F(IscsiTags, QualifierFreeOnEveryFunction) {
  TwoFunctions();
  uint32_t q = 99;
  ASSERT_EQ(iSCSI_generateISIDQualifier("iqn.t", &q), RM_STATUS_OK);
  EXPECT_EQ(q, 0u) << "no session anywhere";
  DropModel();

  /* Target "iqn.t" on the first function with qualifiers 0, 1, 3 and
   * 70,000 (no flag); another target's 2 does not count; the second
   * function has no such target. */
  Build([] {
    node* c = AddController("S1");
    AddPort(c, "A", 0);
    AddPort(c, "B", 1);
    node* function = AddIscsi(c, "00-11-22-33-44-55", 0, 1);
    AddIscsi(c, "00-11-22-33-44-66", 1, 1);
    node* logical = LogicalHbaOf(function);
    iscsi_groups::AddSession(iscsi_groups::AddTarget(logical, "iqn.other"), 5, 2);
    node* target = iscsi_groups::AddTarget(logical, "IQN.T");
    int tsih = 1;
    for (int qualifier : {0, 70000, 3, 1}) iscsi_groups::AddSession(target, tsih++, qualifier);
  });
  {
    CapturedLog log(kDebugLog);
    ASSERT_EQ(iSCSI_generateISIDQualifier("iqn.t", &q), RM_STATUS_OK);
    EXPECT_EQ(q, 2u) << log.Text();
  }
  EXPECT_EQ(iSCSI_generateISIDQualifier(nullptr, &q), RM_STATUS_ERROR_NULL_BUFFER);
}

}  // namespace
