/* The frame, the errno table, the queue helpers and the SIGPIPE line. */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "mavrik/log.h"
#include "mavrik/oob.h"
#include "mavrik/options.h"
#include "oob/connection.h"
#include "oob/frame.h"
#include "oob/socket_helpers.h"
#include "peer.h"

namespace {

TEST(OobFrame, HeaderCarriesVersionAsStoredAndLengthAndTagBigEndian) {
  const std::string expected = std::string("!!!CVNOBSTART!!!") + std::string("\x00\x01\x00\x00", 4) +
                               std::string("\x00\x00\x00\x05", 4) + std::string("\x00\x00\x00\x01", 4);
  uint8_t header[kCvnOBHeaderSize];
  CvnOBEncodeHeader(header, 5, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), sizeof(header)), expected);
  EXPECT_EQ(sim::oob::FrameHeader(5, 1), expected);
  EXPECT_EQ(std::string(cvnOB_msg_start, 16), "!!!CVNOBSTART!!!");
  EXPECT_EQ(cvnOB_msg_ver, 0x100u);
}

TEST(OobFrame, WriterSendsHeaderThenPayload) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  auto connection = std::make_unique<CvnOBConnection>();
  CvnOBSetUpItems(connection.get());
  connection->socket = pair[0];
  CvnOBQueueItem* item = CvnOBGetItemFromFreeQ(connection.get());
  item->tag = 1;
  item->payload = "hello";
  item->length = 5;
  CvnOBAddItemToQ(&connection->sendHead, item);

  EXPECT_EQ(CvnSockWriteReq(connection.get()), uint32_t{CVN_OB_STATUS_OK});
  EXPECT_EQ(connection->written, 33u);
  EXPECT_EQ(CvnSockWriteCont(connection.get()), uint32_t{CVN_OB_STATUS_OK});
  char got[64];
  ASSERT_EQ(read(pair[1], got, sizeof(got)), 33);
  EXPECT_EQ(std::string(got, 33), sim::oob::Frame(1, "hello"));
  close(pair[0]);
  close(pair[1]);
}

TEST(OobSocketHelpers, ErrnoMapsToTransportStatus) {
  const struct {
    int error;
    uint32_t status;
  } cases[] = {
      {EAGAIN, CVN_OB_STATUS_IN_PROGRESS},  {EINPROGRESS, CVN_OB_STATUS_IN_PROGRESS},
      {EPIPE, CVN_OB_STATUS_REFUSED},       {ECONNREFUSED, CVN_OB_STATUS_REFUSED},
      {ECONNRESET, CVN_OB_STATUS_CONNECTION_RESET}, {EBADF, CVN_OB_STATUS_CONNECTION_CLOSED},
  };
  for (const auto& c : cases) {
    errno = c.error;
    EXPECT_EQ(CvnSockGetError(), c.status) << std::strerror(c.error);
  }
}

TEST(OobSocketHelpers, FullReceiveBufferReadsNothing) {
  auto connection = std::make_unique<CvnOBConnection>();
  connection->socket = -1;
  connection->receivedCount = kCvnOBReceiveBufferSize;
  EXPECT_EQ(CvnSockRead(connection.get()), uint32_t{CVN_OB_STATUS_IN_PROGRESS});
  EXPECT_EQ(connection->receivedCount, kCvnOBReceiveBufferSize);
  EXPECT_EQ(CvnSockRead(nullptr), uint32_t{CVN_OB_STATUS_BAD_HANDLE});
}

TEST(OobSocketHelpers, PayloadCopyRefusesInconsistentCounters) {
  auto connection = std::make_unique<CvnOBConnection>();
  connection->expected = 2;
  connection->remaining = 3;
  connection->receivedCount = 4;
  uint8_t out[4] = {};
  EXPECT_EQ(CvnOBCopyPayLdToBuf(connection.get(), out, connection->receiveBuffer, 4),
            uint32_t{CVN_OB_STATUS_FAILURE});
  EXPECT_EQ(connection->receivedCount, 4u);
  EXPECT_EQ(connection->remaining, 3u);
}

TEST(OobQueues, ListsKeepOrderAndFreeListIsLastInFirstOut) {
  auto connection = std::make_unique<CvnOBConnection>();
  CvnOBSetUpItems(connection.get());
  EXPECT_EQ(connection->freeCount, kCvnOBItemCount);
  CvnOBQueueItem* items[kCvnOBItemCount];
  for (auto& item : items) {
    item = CvnOBGetItemFromFreeQ(connection.get());
    ASSERT_NE(item, nullptr);
  }
  EXPECT_EQ(CvnOBGetItemFromFreeQ(connection.get()), nullptr);
  for (uint32_t i = 0; i < 3; ++i) {
    items[i]->tag = 10 + i;
    CvnOBAddItemToQ(&connection->sendHead, items[i]);
  }
  EXPECT_EQ(CvnOBCheckItemTagInQ(connection->sendHead, 11), items[1]);
  EXPECT_EQ(CvnOBCheckItemTagInQ(connection->sendHead, 99), nullptr);
  EXPECT_EQ(CvnOBCheckItemTagInQ(nullptr, 10), nullptr);
  CvnOBDelItemFromQ(&connection->sendHead, items[1]);
  CvnOBDelItemFromQ(&connection->sendHead, items[5]);  // absent: nothing
  EXPECT_EQ(connection->sendHead, items[0]);
  EXPECT_EQ(items[0]->next, items[2]);
  EXPECT_EQ(items[2]->next, nullptr);
  CvnOBAddItemToFreeQ(connection.get(), items[7]);
  CvnOBAddItemToFreeQ(connection.get(), items[8]);
  EXPECT_EQ(CvnOBGetItemFromFreeQ(connection.get()), items[8]);
  EXPECT_EQ(connection->freeCount, 1u);
}

/* Restores the SIGPIPE disposition, the log stream and LOG_MODE. */
class OobPipeHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    sigaction(SIGPIPE, nullptr, &saved_action_);
    saved_log_ = LogFp;
    saved_mode_ = Options.LOG_MODE;
  }
  void TearDown() override {
    sigaction(SIGPIPE, &saved_action_, nullptr);
    if (LogFp != saved_log_) std::fclose(LogFp);
    LogFp = saved_log_;
    Options.LOG_MODE = saved_mode_;
  }
  struct sigaction saved_action_ {};
  FILE* saved_log_ = nullptr;
  uint32_t saved_mode_ = 0;
};

TEST_F(OobPipeHandler, BrokenPipeWritesOneLogLineAndLeavesTheProcessRunning) {
  LogFp = std::tmpfile();
  ASSERT_NE(LogFp, nullptr);
  EXPECT_EQ(CvnSockInit(), uint32_t{CVN_OB_STATUS_OK});
  for (const uint32_t mode : {0u, 0x2u}) {
    Options.LOG_MODE = mode;
    raise(SIGPIPE);
  }
  char expected[96];
  std::snprintf(expected, sizeof(expected), "\nThread %#lx received signal %d\n",
                static_cast<unsigned long>(pthread_self()), SIGPIPE);
  std::rewind(LogFp);
  char got[256] = {};
  const size_t n = std::fread(got, 1, sizeof(got) - 1, LogFp);
  EXPECT_EQ(std::string(got, n), expected);
}

}  // namespace
