/* The COMSTAR statistics query of a started library: 9 on every port, the
 * caller's record untouched. */
#include <gtest/gtest.h>

#include <cstring>

#include "mavrik/comstar.h"
#include "mavrik/entry_points.h"
#include "started_library.h"

namespace {

class ComstarStatistics : public api_test::StartedLibrary {};

TEST_F(ComstarStatistics, EveryPortAnswers9AndTheRecordIsUntouched) {
  Start(api_test::Adapters(2));
  for (const auto& board : boards_) {
    RM_COMSTAR_PORT_STATISTICS record;
    std::memset(&record, 0x5C, sizeof record);
    EXPECT_EQ(LRM_GetComstarPortStatistics(api_test::NameOf(board), &record), RM_STATUS_ERROR_TARGET_MODE_ADAPTER);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) ASSERT_EQ(bytes[i], 0x5C) << "byte " << i;
  }
}

}  // namespace
