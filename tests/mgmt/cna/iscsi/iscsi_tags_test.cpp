/* The iSCSI services that start from a port name, over the process's
 * converged model: the kind check and node tags with their log lines
 * (also with the model's tag answers a case forces), and the ISID
 * qualifier over the sessions to one target name on every iSCSI function. */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "cna/iscsi/iscsi_services.h"
#include "fc/inventory/board_map.h"
#include "iscsi_groups.h"
#include "mavrik/iscsi.h"
#include "mavrik/status.h"
#include "process_model.h"

/* What CvnGetCNATags answers while a case forces it (the program is linked
 * with --wrap=CvnGetCNATags); the model's own answer otherwise. The model
 * is asked either way, so the tags it gives are kept. */
std::optional<uint32_t> gForcedTagAnswer;

extern "C" uint32_t __real_CvnGetCNATags(HBA_NAME name, uint32_t* asic, uint32_t* physical, uint32_t* logical,
                                         uint32_t* index);
extern "C" uint32_t __wrap_CvnGetCNATags(HBA_NAME name, uint32_t* asic, uint32_t* physical, uint32_t* logical,
                                         uint32_t* index) {
  const uint32_t status = __real_CvnGetCNATags(name, asic, physical, logical, index);
  return gForcedTagAnswer.value_or(status);
}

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
constexpr uint32_t kModelTrace = 0x80000;
constexpr const char* kTagLine = "CvnGetCNATags returned: vgTag=";
constexpr const char* kNoTagLine = "the model entity tag could not be found";

/* The logical HBAs under `function`, in the order they were built. */
std::vector<node*> LogicalHbasOf(node* function) {
  std::vector<node*> found;
  for (node* c = function->u.grp->next_child; c != function; c = c->next_sibling)
    if (c->node_type == VORI_NODE_GROUP && std::strcmp(c->node_name, "LogicalHBA") == 0) found.push_back(c);
  return found;
}
node* LogicalHbaOf(node* function) { return LogicalHbasOf(function).at(0); }

/* A controller with two ports (inside a start). */
node* TwoPortController() {
  node* c = AddController("S1");
  AddPort(c, "A", 0);
  AddPort(c, "B", 1);
  return c;
}

/* Sessions of target `name` under `logical` with these qualifiers. */
node* TargetWithSessions(node* logical, const char* name, std::initializer_list<int> qualifiers) {
  node* target = iscsi_groups::AddTarget(logical, name);
  int tsih = 1;
  for (int q : qualifiers) iscsi_groups::AddSession(target, tsih++, q);
  return target;
}

class IscsiTags : public ProcessModel {
 protected:
  void TearDown() override {
    gForcedTagAnswer.reset();
    ProcessModel::TearDown();
  }
  /* One ASIC: two iSCSI functions of one logical HBA each and a NIC. */
  void TwoFunctions() {
    Build([] {
      node* c = TwoPortController();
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
    uint32_t logicalIndex;  // the one asked for
    uint32_t status;
    const char* logged;
  } cases[] = {
      {"an iSCSI function", kIscsi, 0, RM_STATUS_OK, kTagLine},
      {"a NIC: feature 401 answers 0", kNic, 0, RM_STATUS_ERROR_ILLEGAL_MAC, "Not Marlowen board."},
      {"unknown: the feature query fails", kUnknown, 0, RM_STATUS_ERROR_ILLEGAL_MAC, "Not Marlowen board."},
      {"no second logical HBA: the model's 6", kIscsi, 1, RM_STATUS_ERROR_ILLEGAL_MAC, kNoTagLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedLog log(kDebugLog | kModelTrace);
    uint32_t a = 0, p = 0, l = 0, i = c.logicalIndex;
    EXPECT_EQ(iSCSI_GetTags(c.name, &a, &p, &l, &i), c.status);
    EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("get_"), std::string::npos) << "no model call: " << log.Text();
  }
  {
    CapturedLog log(kDebugLog);
    uint32_t a = 0, p = 0, i = 0;
    EXPECT_EQ(iSCSI_GetTags(kIscsi, &a, &p, nullptr, &i), RM_STATUS_ERROR)
        << "the model's 1 (no place for the logical HBA's tag) is not rewritten";
    EXPECT_NE(log.Text().find(kTagLine), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find(kNoTagLine), std::string::npos) << log.Text();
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

/* The model's answers that no name reaches through the kind check (2: a
 * name that is no iSCSI or NIC function), forced with the others. */
TEST_F(IscsiTags, ModelTagAnswersAsTheOperationsSeeThem) {
  TwoFunctions();
  struct Case {
    uint32_t model;
    uint32_t status;
    bool noTag;
  } cases[] = {
      {RM_STATUS_ERROR_NOT_SUPPORTED, RM_STATUS_ERROR_ILLEGAL_MAC, true},
      {RM_STATUS_ERROR_ILLEGAL_INDEX, RM_STATUS_ERROR_ILLEGAL_MAC, true},
      {RM_STATUS_ERROR, RM_STATUS_ERROR, false},
      {RM_STATUS_ERROR_INVALID_ARGUMENT, RM_STATUS_ERROR_INVALID_ARGUMENT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    gForcedTagAnswer = c.model;
    CapturedLog log(kDebugLog);
    uint32_t a = 0, p = 0, l = 0, i = 0;
    EXPECT_EQ(iSCSI_GetTags(kIscsi, &a, &p, &l, &i), c.status);
    const std::string text = log.Text();
    EXPECT_EQ(text.find(kNoTagLine) != std::string::npos, c.noTag) << text;
    EXPECT_NE(text.find(kTagLine + std::to_string(a) + ", PHTag=" + std::to_string(p)), std::string::npos)
        << "the tags are logged on failure too: " << text;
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
    node* c = TwoPortController();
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

/* The same target name on both functions and on the second function's
 * second logical HBA: every qualifier counts, another target's does not;
 * a target only on the last board is found there. The board list holds
 * more than one board, so it takes a second read. */
TEST_F(IscsiTags, QualifiersOfEveryFunctionCount) {
  Build([] {
    node* c = TwoPortController();
    node* first = AddIscsi(c, "00-11-22-33-44-55", 0, 1);
    AddNic(c, "00-90-fa-00-00-01", 0);
    node* second = AddIscsi(c, "00-11-22-33-44-66", 1, 2);
    TargetWithSessions(LogicalHbaOf(first), "iqn.t", {1, 2});
    TargetWithSessions(LogicalHbaOf(first), "iqn.w", {5});
    TargetWithSessions(LogicalHbasOf(second).at(0), "IQN.T", {0, 4});
    TargetWithSessions(LogicalHbasOf(second).at(1), "iqn.T", {3});
    TargetWithSessions(LogicalHbasOf(second).at(1), "iqn.u", {0});
  });
  uint32_t one = 0, needed = 1;
  ASSERT_EQ(GetAllLocalHBAInstances(&needed, &one), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_GE(needed, 4u) << "three logical HBAs and a NIC";
  uint32_t q = 99;
  CapturedLog log(kDebugLog);
  ASSERT_EQ(iSCSI_generateISIDQualifier("iqn.t", &q), RM_STATUS_OK);
  EXPECT_EQ(q, 5u) << log.Text();
  ASSERT_EQ(iSCSI_generateISIDQualifier("iqn.u", &q), RM_STATUS_OK);
  EXPECT_EQ(q, 1u) << "the boards without the target are passed over";
}

/* A session that cannot be read ends the collection unreported: the
 * second function's qualifiers are not seen. */
TEST_F(IscsiTags, AFailedSessionReadEndsTheCollection) {
  Build([] {
    node* c = TwoPortController();
    node* first = AddIscsi(c, "00-11-22-33-44-55", 0, 1);
    node* second = AddIscsi(c, "00-11-22-33-44-66", 1, 1);
    node* target = TargetWithSessions(LogicalHbaOf(first), "iqn.t", {0});
    node* broken = iscsi_groups::AddSession(target, 2, 2);
    delete_node(internal_get_node(broken, "ISIDQualifier", VORI_NODE_PROPERTY));
    TargetWithSessions(LogicalHbaOf(second), "iqn.t", {1});
  });
  uint32_t q = 99;
  ASSERT_EQ(iSCSI_generateISIDQualifier("iqn.t", &q), RM_STATUS_OK);
  EXPECT_EQ(q, 1u) << "only the first function's qualifier 0 was collected";
}

}  // namespace
