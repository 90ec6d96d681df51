/* Link state and persistent link-down readers against the simulated driver. */
#include "fc/ports/link_state.h"
#include "adapter_state.h"
#include "fc_driver.h"
#include "fc_fixture.h"
#include "mavrik/status.h"
#include "vrk/fcoe.h"
#include "vrk/vrk_status.h"

namespace fc_test {
namespace {

using sim::fc::Fault;
namespace cb = sim::fc::cb;

/* The default topology's SLI-4 board. */
constexpr uint32_t kSli4Board = 2;

class LinkStateTest : public FcTest {
 protected:
  void SetUp() override {
    FcTest::SetUp();
    UseBoards(driver().Boards());
    LinkDownFeature() |= kPersistLinkDownFeature;
  }
  /* The driver's feature bit of the persistent link-down setting. */
  static constexpr uint32_t kPersistLinkDownFeature = 0x400;
  // Returns a reference into the simulated board's live state, so setting or clearing a bit
  // through it changes what the next feature check sees. Board 2 must exist, since the result of
  // FindBoard is dereferenced unchecked.
  static uint32_t& LinkDownFeature() {
    return driver().FindBoard(kSli4Board)->Area<sim::fc::DriverInfoState>().feature_list;
  }
};

TEST_F(LinkStateTest, LinkStateIsTheDriversByteAndAFailureLeavesItUntouched) {
  uint8_t state = 0;
  ASSERT_EQ(CRM_GetLinkInfo(0, &state), RM_STATUS_OK);
  EXPECT_EQ(state, sim::fc::kLinkStateUp);
  Board0().link_up = false;
  ASSERT_EQ(CRM_GetLinkInfo(0, &state), RM_STATUS_OK);
  EXPECT_EQ(state, sim::fc::kLinkStateDown);

  // A marker that is neither link state, so a failed read that wrote anything would show.
  state = 0x55;
  driver().InjectFault(cb::BRFC_MGMT_LINKINFO, Fault::DriverStatus(0xBAD0021));
  EXPECT_EQ(CRM_GetLinkInfo(0, &state), RM_STATUS_ERROR);
  EXPECT_EQ(state, 0x55);
  EXPECT_EQ(CRM_GetLinkInfo(99, &state), RM_STATUS_ERROR) << "a board outside the enumeration";
  EXPECT_EQ(state, 0x55);
}

TEST_F(LinkStateTest, AnyNonzeroLinkDownValueHoldsThePortDown) {
  uint8_t down = 0x55;
  ASSERT_EQ(CRM_GetPersistLinkDownCfg(kSli4Board, &down), RM_STATUS_OK);
  EXPECT_EQ(down, 0);
  // The driver stores the value as given, but the reader reduces it to a flag: 1 and 2 both come
  // back as 1. Callers cannot recover the stored number from it.
  for (uint32_t value : {1u, 2u}) {
    ASSERT_EQ(VRK_SetPersistLinkDown(kSli4Board, value), VRK_SUCCESS);
    ASSERT_EQ(CRM_GetPersistLinkDownCfg(kSli4Board, &down), RM_STATUS_OK);
    EXPECT_EQ(down, 1) << value;
  }
}

TEST_F(LinkStateTest, LinkDownReaderFailures) {
  uint8_t down = 0x55;
  // Undoes what SetUp did for this board. A known board without the feature answers "not
  // supported", while a board that does not exist gives the general error, so the two cases stay
  // distinguishable.
  LinkDownFeature() &= ~kPersistLinkDownFeature;
  EXPECT_EQ(CRM_GetPersistLinkDownCfg(kSli4Board, &down), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(CRM_GetPersistLinkDownCfg(99, &down), RM_STATUS_ERROR) << "a board outside the enumeration";
  EXPECT_EQ(down, 0x55);

  // Success and three of the errors have a status of their own; the rest fold into
  // RM_STATUS_ERROR. A bad argument becomes an invalid handle, and a bad type an invalid state.
  const struct {
    int vrk;
    uint32_t status;
  } cases[] = {{VRK_SUCCESS, RM_STATUS_OK},
               {VRK_ERR_FAILED, RM_STATUS_ERROR},
               {VRK_ERR_NOT_SUPPORTED, RM_STATUS_ERROR_NOT_SUPPORTED},
               {VRK_ERR_BAD_ARGUMENT, RM_STATUS_ERROR_INVALID_HANDLE},
               {VRK_ERR_BAD_TYPE, RM_STATUS_ERROR_INVALID_STATE},
               {VRK_ERR_TOO_SMALL, RM_STATUS_ERROR},
               {VRK_ERR_NO_MEMORY, RM_STATUS_ERROR}};
  for (const auto& c : cases) EXPECT_EQ(PersistLinkDownStatus(c.vrk), c.status) << c.vrk;
}

}  // namespace
}  // namespace fc_test
