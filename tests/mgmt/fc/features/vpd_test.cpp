/* The VPD of ports of a started library: each adapter kind's source, the
 * caller's buffer, and the retries of the Vortigen FCoE dump. */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "callback_ids.h"
#include "fake_clock.h"
#include "fc_driver.h"
#include "flash_object_state.h"
#include "mavrik/status.h"
#include "mavrik/vpd.h"
#include "started_library.h"

namespace {

using api_test::NameOf;
namespace cb = sim::fc::cb;
using Bytes = std::vector<uint8_t>;

// The instance number goes into the serial number and the description, so a text read back names
// the board it came from: instance 3 gives "Adapter 3".
sim::fc::Board BoardOf(unsigned instance, uint16_t device, uint32_t sli) {
  sim::fc::Board b = sim::fc::MakeBoard(instance);
  b.device_id = device;
  b.sli_mode = sli;
  b.serial_number = "VPD" + std::to_string(instance);
  b.description = "Adapter " + std::to_string(instance);
  return b;
}

/* The identifier string of a readable form. */
std::string Identifier(const Bytes& form) {
  // The readable form opens with 0x82 twice and a one-byte length, while the flash object has 0x82
  // and a two-byte length, so both carry their text from byte 3.
  if (form.size() < 3 || form[0] != 0x82 || form[1] != 0x82) return "";
  return std::string(form.begin() + 3, form.begin() + 3 + form[2]);
}

class Vpd : public api_test::StartedLibrary {
 protected:
  /* 0: an SLI-3 Fibre Channel port; 1: a Tessaly Fibre Channel port; 2: a
   * Tessaly FCoE function; 3: a Vortigen FCoE function. */
  void SetUp() override {
    Start({BoardOf(0, 0xF100, 3), BoardOf(1, 0xE200, 4), BoardOf(2, 0xE260, 4), BoardOf(3, 0x0704, 4)});
  }
  HBA_NAME Port(unsigned n) const { return NameOf(boards_[n]); }
  // Gives the driver's own board, not the copy in boards_, so a change made through it is seen by
  // the next read; n must be one of the four started instances.
  static sim::fc::Board& Sim(unsigned n) { return *sim::fc::TheDriver().FindBoard(n); }

  // The 0xEE fill proves that zeros found after a failure were written by the call. The form
  // shrinks to the returned length only on success, so after a failure its whole size can be
  // checked.
  uint32_t Read(unsigned n, Bytes* form, uint32_t size = 1536) {
    form->assign(size, 0xEE);
    uint32_t length = size;
    const uint32_t status = CRM_GetVPD(Port(n), form->data(), &length);
    if (status == 0) form->resize(length);
    return status;
  }

  // Retry pauses are counted on this clock, which lets a test check their sum.
  testing_support::ScopedFakeClock clock;
};

// Only port 1 gets its flash object replaced, so "FLASH" can come from nowhere but that file,
// while the other ports answer with their board descriptions.
TEST_F(Vpd, EachAdapterKindReadsItsOwnSource) {
  auto& fc = sim::fc::FlashObjects(Sim(1));
  auto& fcoe = sim::fc::FlashObjects(Sim(2));
  ASSERT_EQ(fc.count("/vpd/fc_pf.vpd"), 1u);
  ASSERT_EQ(fcoe.count("/vpd/fcoe_pf.vpd"), 1u);
  // Eleven bytes: the tag, the length 5 with its low byte first, five letters and three closing
  // bytes. The size check below relies on this count.
  const Bytes flashVpd = {0x82, 5, 0, 'F', 'L', 'A', 'S', 'H', 0x78, 0, 0};
  fc["/vpd/fc_pf.vpd"] = sim::fc::VpdObject(flashVpd);
  struct Case {
    unsigned port;
    std::string identifier;
  };
  const Case cases[] = {{0, "Adapter 0"}, {1, "FLASH"}, {2, "Adapter 2"}, {3, "Adapter 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    Bytes form;
    ASSERT_EQ(Read(c.port, &form), 0u);
    EXPECT_EQ(Identifier(form), c.identifier);
  }
  Bytes form;
  ASSERT_EQ(Read(1, &form), 0u);
  EXPECT_EQ(form.size(), flashVpd.size()) << "the object without its header and trailer";

  // Replies shorter than asked take more commands; a reply of nothing ends
  // the read instead of asking again for ever.
  auto& flash = Sim(1).Area<sim::fc::FlashObjectState>();
  // With at most 4 bytes a reply, the eleven bytes of VPD need at least three commands.
  flash.chunk_limit = 4;
  ASSERT_EQ(Read(1, &form), 0u);
  EXPECT_EQ(Identifier(form), "FLASH");
  flash.chunk_limit = 0;
  EXPECT_EQ(Read(1, &form), static_cast<uint32_t>(RM_STATUS_ERROR));
  // Lifts the limit again, so that the next failure comes from the erased file alone.
  flash.chunk_limit.reset();

  fc.erase("/vpd/fc_pf.vpd");
  EXPECT_EQ(Read(1, &form), static_cast<uint32_t>(RM_STATUS_ERROR)) << "no VPD file";
  EXPECT_TRUE(std::all_of(form.begin(), form.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(Vpd, ABufferShorterThanTheVpdGetsMoreDataAndStaysZero) {
  Bytes form;
  ASSERT_EQ(Read(0, &form), 0u);
  const uint32_t needed = static_cast<uint32_t>(form.size());
  // One byte too few is refused and the exact size is accepted below, which pins the limit from
  // both sides.
  EXPECT_EQ(Read(0, &form, needed - 1), static_cast<uint32_t>(RM_STATUS_ERROR_MORE_DATA));
  EXPECT_TRUE(std::all_of(form.begin(), form.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(Read(0, &form, needed), 0u);

  HBA_NAME unknown;
  std::memset(unknown.wwn, 0x5A, sizeof unknown.wwn);
  uint32_t length = 16;
  EXPECT_EQ(CRM_GetVPD(unknown, form.data(), &length), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_CORVANE_PORT));
}

TEST_F(Vpd, VortigenFcoeDumpRetriedTwiceAfter200Ms) {
  // Drops the pauses counted so far, so that the sum below holds those of this read alone.
  clock->Clear();
  // The first two dumps fail and the third succeeds, which makes two pauses of 200 ms, 400 ms in
  // all. Three failures, as injected further down, use up every try.
  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, sim::fc::Fault::InvocationFails(1, 2, 3));
  Bytes form;
  ASSERT_EQ(Read(3, &form), 0u);
  EXPECT_EQ(Identifier(form), "Adapter 3");
  EXPECT_EQ(clock->Slept(), std::chrono::milliseconds(400));

  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, sim::fc::Fault::InvocationFails(1, 3, 3));
  EXPECT_EQ(Read(3, &form), static_cast<uint32_t>(RM_STATUS_ERROR)) << "three tries";
}

}  // namespace
