/* The translation of a failed mailbox reply into a library status and
 * message, row by row. */
#include <gtest/gtest.h>

#include <string>

#include "backend/command/ioctl_path.h"
#include "vori/core/hm.h"
#include "vori/core/status_texts.h"

namespace {

/* A message no row sets: the mark that a row left the last status alone. */
constexpr VORI_status_t kUntouched = 999;
// It has the value of kUntouched, so a silent row can be compared with the last status like any
// other row.
constexpr VORI_status_t kSilent = kUntouched;

// The first three fields are the reply as the translation receives it. `result` is what it returns
// and `message` what it leaves as last status. The two are independent: {2, 24, 1, 0, 33} returns
// success and still sets message 33.
struct Case {
  std::uint32_t status, additional;
  std::uint8_t opcode;
  VORI_status_t result;
  VORI_status_t message; /* kSilent: left alone */
};

// Neighbouring rows often differ in a single input, to show which one decides. With status 1 and
// additional 75, opcode 57 gives 229, opcode 1 gives 213 and opcode 2 gives 327. A new special
// case needs its own row and one just beside it.
constexpr Case kCases[] = {
    {0, 0, 1, 0, kSilent},
    {67, 0, 1, 1, kSilent},
    {255, 23, 1, 1, kSilent},
    /* status 1 and 2 */
    {1, 163, 1, 5, kSilent},
    {2, 0xFFFF, 1, 5, kSilent},
    {1, 0, 1, 116, kSilent},
    {2, 16, 1, 1, 41},
    {1, 17, 1, 1, 27},
    {1, 18, 1, 35, 35},
    {1, 19, 29, 32, kSilent},
    {1, 19, 30, 32, 32},
    {2, 21, 1, 1, 23},
    {1, 22, 1, 245, kSilent},
    {1, 23, 1, 1, 52},
    {2, 24, 1, 0, 33},
    {1, 30, 1, 213, kSilent},
    {1, 43, 1, 1, 24},
    {1, 44, 23, 25, kSilent},
    {1, 44, 27, 25, kSilent},
    {1, 44, 28, 1, 25},
    {1, 45, 1, 1, 26},
    {1, 46, 1, 144, 144},
    {1, 56, 1, 1, 164},
    {1, 58, 1, 1, 38},
    {1, 59, 1, 1, 37},
    {1, 75, 57, 229, kSilent},
    {1, 75, 1, 213, kSilent},
    {1, 75, 2, 327, kSilent},
    {1, 77, 1, 1, 136},
    {1, 79, 1, 151, kSilent},
    {1, 81, 1, 151, kSilent},
    {1, 83, 1, 153, 153},
    {1, 84, 1, 154, 154},
    {1, 85, 1, 155, kSilent},
    {1, 99, 1, 198, kSilent},
    {1, 100, 1, 243, kSilent},
    {1, 104, 1, 253, kSilent},
    {1, 105, 1, 213, kSilent},
    {1, 105, 2, 5, kSilent},
    {1, 162, 1, 262, kSilent},
    {1, 161, 1, 5, kSilent},
    {2, 20, 1, 5, kSilent},
    /* other statuses from 3 to 66 */
    {3, 0, 57, 229, kSilent},
    {3, 0, 58, 1, kSilent},
    {4, 7, 1, 31, kSilent},
    {5, 0, 1, 196, 196},
    {5, 96, 1, 195, 195},
    {5, 1, 1, 5, kSilent},
    {20, 0, 23, 1, 175},
    {20, 0, 24, 1, kSilent},
    {30, 0, 169, 55, kSilent},
    {30, 0, 168, 5, kSilent},
    {31, 0, 24, 0, kSilent},
    {31, 0, 28, 0, kSilent},
    {31, 0, 29, 28, kSilent},
    {44, 0, 1, 55, kSilent},
    {46, 0, 1, 1, 45},
    {46, 1, 1, 5, kSilent},
    {49, 0, 1, 1, 117},
    {66, 103, 69, 236, kSilent},
    {66, 0, 69, 149, kSilent},
    {66, 103, 70, 149, kSilent},
    {66, 0, 73, 149, kSilent},
    {66, 0, 8, 149, kSilent},
    {66, 0, 12, 149, kSilent},
    {66, 103, 71, 149, 149},
    {6, 0, 1, 1, kSilent},
    {65, 0, 1, 1, kSilent},
};

TEST(StatusMap, EveryRowGivesItsResultAndMessage) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << " additional " << c.additional << " opcode "
                                    << int{c.opcode});
    // The mark is set again for each row, since the row before may have replaced it.
    vori_set_last_status(kUntouched, "before");
    EXPECT_EQ(VoriStatusFromIOCTLResponse(c.status, c.additional, c.opcode), c.result);
    VORI_status_t code = 0;
    char text[VORI_LAST_STATUS_SIZE] = {};
    vori_get_last_status(&code, text);
    // For a silent row this compares with the mark itself, so it also fails if the translation
    // clears the last status.
    EXPECT_EQ(code, c.message);
    // The text is checked too, because a message could be set with the right number and the wrong
    // words.
    if (c.message == kSilent)
      EXPECT_STREQ(text, "before");
    else
      EXPECT_STREQ(text, vori_backend_status_text(c.message));
  }
}

}  // namespace
