#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "base/shared_services.h"
#include "fake_clock.h"

namespace {

HBA_NAME Name(std::initializer_list<uint8_t> bytes) {
  HBA_NAME name{};
  std::copy(bytes.begin(), bytes.end(), name.wwn);
  return name;
}

TEST(SharedServices, SwapDataBlockSkipsTheRemainder) {
  const uint8_t in[7] = {1, 2, 3, 4, 5, 6, 7};
  uint8_t out[8] = {};
  EXPECT_EQ(SwapDataBlock(out + 1, in, 7), 1u);  // unaligned destination
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0, 4, 3, 2, 1, 0, 0, 0}));
}

TEST(SharedServices, SenseBlockSwapsItsFieldsAndStaysWithinLength) {
  uint8_t sense[18];
  for (int i = 0; i < 18; ++i) sense[i] = static_cast<uint8_t>(0x10 + i);
  sense[3] = 0x00, sense[4] = 0x00, sense[5] = 0x01, sense[6] = 0x02;

  gHostEndian = 0;
  uint8_t out[20];
  std::memset(out, 0xEE, sizeof out);
  SwapScsiSenseBlock(out, sense, 18);
  EXPECT_EQ(std::vector<uint8_t>(out + 3, out + 7), (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(out + 8, out + 12), (std::vector<uint8_t>{0x1B, 0x1A, 0x19, 0x18}));
  EXPECT_EQ(out[7], 0x17);
  EXPECT_EQ(out[17], 0x21);
  EXPECT_EQ(out[18], 0xEE);

  // A length of 8 copies 8 bytes and nothing past them; the command-specific
  // field, cut short, is not touched.
  std::memset(out, 0xEE, sizeof out);
  SwapScsiSenseBlock(out, sense, 8);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8),
            (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x02, 0x01, 0x00, 0x00, 0x17}));
  for (int i = 8; i < 20; ++i) EXPECT_EQ(out[i], 0xEE) << i;

  gHostEndian = 1;
  std::memset(out, 0xEE, sizeof out);
  SwapScsiSenseBlock(out, sense, 5);
  EXPECT_EQ(std::memcmp(out, sense, 5), 0);
  EXPECT_EQ(out[5], 0xEE);
  gHostEndian = 0;
}

TEST(SharedServices, VpdProgramTypes) {
  const char* text = "T2:0X18,1A,T3:20,";
  struct Case {
    uint8_t type, id;
    uint32_t result;
  } cases[] = {{2, 0x1A, 0}, {2, 0x18, 0}, {2, 0x20, 1}, {3, 0x20, 0}, {4, 0x18, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << "/" << int(c.id));
    EXPECT_EQ(checkVPDProgType(text, c.type, c.id), c.result);
  }
  EXPECT_EQ(checkVPDProgType("no sections", 2, 0x18), 1u);
  EXPECT_EQ(checkVPDProgType("T2:18", 2, 0x18), 1u);  // an id without its ","
  EXPECT_EQ(HexToInt('A'), 10);
  EXPECT_EQ(HexToInt('a'), 10);
  EXPECT_EQ(HexToInt('9'), 9);
}

TEST(SharedServices, PortNameTests) {
  EXPECT_EQ(IsCorvanePort(Name({0x10, 0, 0, 0, 0xc9, 0x12, 0x34, 0x56}).wwn), 1u);
  EXPECT_EQ(IsCorvanePort(Name({0x20, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55}).wwn), 0u);
  EXPECT_EQ(IsProxyLocalhost(Name({0x10, 0, 0, 0, 0x7F, 0, 0, 1})), 1u);
  EXPECT_EQ(IsProxyLocalhost(Name({0x10, 0, 0, 0, 0x7F, 0, 0, 2})), 0u);
  // A name of the IP-address table that the table does not hold.
  EXPECT_EQ(IsProxyLocalhost(Name({0x10, 0xAE, 0, 0, 0x7F, 0, 0, 1})), 0u);
  EXPECT_EQ(IsCorvaneHBA(), 1u);
  char name[8] = "keep";
  EXPECT_EQ(GetWinDriverNameByBoard(0, name), 1u);
  EXPECT_STREQ(name, "keep");
}

TEST(SharedServices, ForcedLinkSpeedAnswersNoWhenTheFeatureCannotBeAsked) {
  uint8_t supported = 9;
  EXPECT_NE(getForcedLinkSpeedSupport(Name({0x10, 0, 0, 0, 0xc9, 1, 2, 3}), &supported), 0u);
  EXPECT_EQ(supported, 0);
}

void Interrupted(int) {}

/* The real wait is a select: a signal that cuts it short gives select's -1. */
TEST(SharedServices, SleepAnswersAsSelectAndASignalCutsItShort) {
  struct sigaction action {}, before {};
  action.sa_handler = Interrupted;
  ASSERT_EQ(sigaction(SIGALRM, &action, &before), 0);
  /* A signal every 20 ms, so one arrives while the wait runs. */
  itimerval every20ms{{0, 20000}, {0, 20000}}, stop{};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every20ms, nullptr), 0);
  const auto start = std::chrono::steady_clock::now();
  const int result = cvn_usleep(5000000);
  const auto waited = std::chrono::steady_clock::now() - start;
  setitimer(ITIMER_REAL, &stop, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  EXPECT_EQ(result, -1);
  EXPECT_LT(waited, std::chrono::seconds(4));
  EXPECT_EQ(cvn_usleep(1000), 0) << "a wait that runs its time";
}

TEST(SharedServices, SleepGoesThroughTheClock) {
  testing_support::ScopedFakeClock clock;
  EXPECT_EQ(cvn_usleep(1500000), 0);
  ASSERT_EQ(clock->Sleeps().size(), 1u);
  EXPECT_EQ(clock->Sleeps()[0], std::chrono::microseconds(1500000));
  EXPECT_TRUE(IsPrivilegedUser());  // uid 0 inside the sandbox
}

}  // namespace
