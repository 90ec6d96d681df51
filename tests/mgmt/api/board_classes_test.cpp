/* The PCI Express class of boards whose family and VPD model name vary,
 * on a board set of its own. */
#include <gtest/gtest.h>

#include <iterator>

#include "adapter_firmware.h"
#include "base/board_kind.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "started_library.h"

namespace {

using api_test::NameOf;

class BoardMap : public api_test::StartedLibrary {};

/* Boards of four Gundo family codes are class 4 when their VPD names one of
 * two adapter models. */
TEST_F(BoardMap, TheVpdModelNameMakesFourGundoFamiliesClass4) {
  const struct {
    uint16_t device;
    const char* model;
    int32_t expected;
  } rows[] = {
      {0xFA00, "FA-2P4X", 4},
      {0xFA00, "FA-1P4X", 4},
      {0xFA00, "FC-2P16", 2},
      {0xF0A5, "FA-1P4X", 4}, /* family 0xF0A5 or 0xFDA5 */
      {0xF0A1, "FA-2P4X", 2}, /* a Gundo family the model does not change */
      {0xFE00, "FA-2P4X", 4}, /* Auvrel: class 4 by its family */
      {0xF100, "FA-2P4X", 5},
  };
  constexpr uint32_t kGundoFlashJedec = 0x12 << 12;
  auto boards = api_test::Adapters(std::size(rows), 1);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    boards[i].device_id = rows[i].device;
    boards[i].model = rows[i].model;
    if (isGundoBoard(rows[i].device)) {
      auto& firmware = boards[i].Area<sim::fc::AdapterFirmwareState>();
      firmware.rev_word2 = firmware.rev_word3 = kGundoFlashJedec;
    }
  }
  Start(boards);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const int32_t board = static_cast<int32_t>(i);
    EXPECT_EQ(IsPCIExpressUsingBoardNum(board), rows[i].expected)
        << std::hex << rows[i].device << " " << rows[i].model << " family " << AdapterFamily(i);
    EXPECT_EQ(IsPCIExpressUsingHbaName(NameOf(boards_[i])), rows[i].expected);
  }
}

}  // namespace
