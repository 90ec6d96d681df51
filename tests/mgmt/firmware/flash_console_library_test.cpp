/* The object-flash console through the exported entry point of a started
 * library, as a front end calls it: a Tessaly Fibre Channel port and a
 * plain one on the simulated driver. */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "firmware_files.h"
#include "flash_object_state.h"
#include "mavrik/entry_points.h"
#include "mavrik/status.h"
#include "started_library.h"

namespace {

using testing_support::ImageBytes;

// Starts the library on two simulated ports, one made a Tessaly board by its device id and SLI
// mode, and calls LRM_TessalyTest by port name. The tests check the returned status, the printed
// text, and what ends up in the output file or the board's object store. Ids are set before Start,
// and the object store is reset before and after each test.
constexpr uint32_t kTessaly = 0, kPlain = 1;

class ConsoleEntry : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    std::vector<sim::fc::Board> boards = api_test::Adapters(2, 1);
    boards[kTessaly].device_id = 0xE200;
    boards[kTessaly].sli_mode = 4;
    boards[kPlain].device_id = 0xF300;
    Start(boards);
    sim::fc::ResetFlashObjects(Tessaly());
  }
  void TearDown() override {
    // Tessaly() looks the board up in the driver, so this reset comes before the base class takes
    // the library down.
    sim::fc::ResetFlashObjects(Tessaly());
    api_test::StartedLibrary::TearDown();
  }
  static sim::fc::Board& Tessaly() { return *sim::fc::TheDriver().FindBoard(kTessaly); }
  HBA_NAME Name(uint32_t n) const { return api_test::NameOf(boards_[n]); }

  FirmwareFiles files;
};

// The last argument is nonzero here and the read succeeds all the same.
TEST_F(ConsoleEntry, ReadsAnObjectIntoAFileByPortName) {
  ImageBytes object(3000);
  for (size_t i = 0; i < object.size(); ++i) object[i] = static_cast<uint8_t>(i * 3);
  sim::fc::FlashObjects(Tessaly())["/dbg/dump.bin"] = object;
  const std::string path = "/tmp/firmware-files/dump.bin";

  testing::internal::CaptureStdout();
  const uint32_t status =
      LRM_TessalyTest(Name(kTessaly), 5, "/dbg/dump.bin", path.c_str(), nullptr, nullptr, nullptr, 0xDEAD);
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0u);
  EXPECT_NE(out.find("3000 bytes read\n3000 bytes written\n"), std::string::npos) << out;
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(ImageBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), object);
}

// No dump routine is registered in this test, so status 0 rests on what the library's start set
// up.
TEST_F(ConsoleEntry, ForcedDumpReachesTheDumpCollection) {
  Tessaly().Area<sim::fc::FlashObjectState>().induced_dump = ImageBytes(100, 0x5A);
  testing::internal::CaptureStdout();
  const uint32_t status = LRM_TessalyTest(Name(kTessaly), 8, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(sim::fc::FlashObjects(Tessaly()).at(sim::fc::kInducedDumpObject), ImageBytes(100, 0x5A));
}

// An unknown name fails with the WWN format status, not with the one for a wrong kind of port.
// Command 12 passes both checks and is refused as an argument.
TEST_F(ConsoleEntry, PortsOfOtherKindsAndUnknownNames) {
  EXPECT_EQ(LRM_TessalyTest(Name(kPlain), 3, nullptr, nullptr, nullptr, nullptr, nullptr, 0),
            static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  const HBA_NAME unknown = {{0x10, 0, 0, 0, 0xC9, 0, 0, 0x77}};
  EXPECT_EQ(LRM_TessalyTest(unknown, 3, nullptr, nullptr, nullptr, nullptr, nullptr, 0),
            static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_WWN_FORMAT));
  EXPECT_EQ(LRM_TessalyTest(Name(kTessaly), 12, "1", "2", "3", "4", "5", 6),
            static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
}

}  // namespace
