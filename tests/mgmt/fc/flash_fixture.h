/* Fixture of the flash object tests: one Tessaly SLI-4 port on instance 0
 * whose flash file system starts empty and is emptied again after. */
#ifndef TESTS_MGMT_FC_FLASH_FIXTURE_H
#define TESTS_MGMT_FC_FLASH_FIXTURE_H

#include "fc_fixture.h"
#include "flash_object_state.h"

namespace fc_test {

class FlashObjectTest : public FcTest {
 protected:
  void SetUp() override {
    FcTest::SetUp();
    UseBoard(0xE200, 4);
    sim::fc::ResetFlashObjects(Board0());
  }
  void TearDown() override { sim::fc::ResetFlashObjects(Board0()); }
  static sim::fc::FlashObjectState& Flash() { return Board0().Area<sim::fc::FlashObjectState>(); }
};

}  // namespace fc_test

#endif
