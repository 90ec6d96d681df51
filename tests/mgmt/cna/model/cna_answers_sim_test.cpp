/* The converged model's answers for FCoE names end to end: the library
 * started over the simulated converged adapter and Fibre Channel boards
 * that add one FCoE port of each FCoE device id, each with its QoS link
 * speed. The model holds none of those ports; the FCoE functions the
 * cases need are added to the built model and go with its rebuild. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "added_fcoe.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna/model/feature_answers.h"
#include "cna_sim.h"
#include "fc_driver.h"
#include "fc/features/feature_list.h"
#include "mavrik/converged.h"
#include "started_library.h"

namespace {

/* Instance, device id and QoS speed of the added FCoE ports: one of each
 * FCoE device id that the inventory lists as a Fibre Channel port (it
 * leaves out the FCoE functions of the later converged generations). */
constexpr const char* kFcoeBoards =
    "board instance=6 device=0x214 sli=4 qos=none\n"
    "board instance=7 device=0x704 sli=4 qos=250\n"
    "board instance=8 device=0x71c sli=4 qos=6000\n"
    "board instance=9 device=0xe260 sli=4 qos=fail\n"
    "board instance=10 device=0xe268 sli=4 qos=5\n"
    "board instance=11 device=0x214 sli=3\n";
constexpr uint32_t kFirstAdded = 6, kLastAdded = 11;

/* The default boards and the added FCoE ports. */
std::vector<sim::fc::Board> FcoeBoards() { return added_fcoe::DefaultBoardsAnd(kFcoeBoards); }
[[maybe_unused]] testing::Environment* const kStarted = started_library::Register(FcoeBoards);

class FcoeAnswers : public testing::Test {
 protected:
  void TearDown() override { CvnInitCNAMgmt(1); }
  static CCvnCNAMgmt& Model() { return added_fcoe::Model(); }
  static const HbaPort& FcPort(uint32_t instance) { return added_fcoe::FcPort(instance); }
  static HBA_NAME AddFcoe(uint32_t instance) { return added_fcoe::AddFcoe(instance); }
  static std::string Speed(HBA_NAME name) {
    char text[255] = {};
    EXPECT_EQ(CvnCNAGetPortSpeed(name, text, 816, nullptr), 0u);
    return text;
  }
};

TEST_F(FcoeAnswers, EveryFcoeDeviceIdOfTheFeatureListIsFcoe) {
  ASSERT_NE(gMainFeatureList.GetCNAMgmt(), nullptr);
  for (uint32_t instance = kFirstAdded; instance <= kLastAdded; ++instance) {
    const HbaPort& fc = FcPort(instance);
    SCOPED_TRACE(fc.m_DevId);
    ASSERT_EQ(Model().GetCnaFunction(fc.m_HbaName), nullptr) << "the model does not hold it";
    EXPECT_TRUE(isFCoE(Model(), fc.m_HbaName));
    uint32_t answer = 0;
    EXPECT_EQ(GetCNAFeature(Model(), fc.m_HbaName, 403, &answer), 0u);
    EXPECT_EQ(answer, 1u);
  }
  EXPECT_FALSE(isFCoE(Model(), FcPort(0).m_HbaName)) << "a Fibre Channel port";
}

TEST_F(FcoeAnswers, QosLinkSpeedTexts) {
  struct Case {
    uint32_t instance;
    const char* text;
  };
  for (const Case& c : {Case{6, "No Limit"}, Case{7, "2.5 Gbit/sec"}, Case{8, "60 Gbit/sec"},
                        Case{9, "Not Available"}, Case{10, "50 Mbit/sec"}, Case{11, "Not Available"}}) {
    SCOPED_TRACE(c.instance);
    EXPECT_EQ(Speed(AddFcoe(c.instance)), c.text);
  }
}

TEST_F(FcoeAnswers, TheDefaultWwpnBytesAreCutToTheBuffer) {
  const HBA_NAME name = AddFcoe(8);
  const HbaPort& fc = FcPort(8);
  for (const uint32_t length : {0u, 2u, 4u, 8u, 16u}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> buffer(length + 4, 0xEE);
    ASSERT_EQ(CvnGetCNAAttrString(name, 531, reinterpret_cast<char*>(buffer.data()), length), 0u);
    uint8_t expected[8] = {};
    std::memcpy(expected, fc.m_DefaultWWPN.wwn + 2, 6);
    const size_t written = std::min<size_t>(length, 8);
    EXPECT_EQ(std::memcmp(buffer.data(), expected, written), 0);
    for (size_t i = written; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
  }
}

}  // namespace
