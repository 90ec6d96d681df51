/* The client's read pass and frame scanner over an in-memory record:
 * bytes are placed in the receive buffer as a read would, then drain steps
 * run until nothing changes. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "mavrik/oob.h"
#include "oob/client_transport.h"
#include "oob/connection.h"
#include "oob/read_pass.h"
#include "oob/socket_helpers.h"
#include "peer.h"

namespace {

using sim::oob::Frame;
using sim::oob::FrameHeader;

struct Waiting {
  uint32_t tag;
  uint32_t capacity;
  bool done;             // expected completion
  std::string response;  // expected bytes stored
  uint32_t length;       // expected response length word
};

struct Case {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<Waiting> waiting;
  std::string held;  // bytes held at the end
  uint32_t state;    // receive state at the end
};

/* A record with requests waiting for their response, and their words. */
class Reader {
 public:
  explicit Reader(const std::vector<Waiting>& waiting) : record_(std::make_unique<CvnOBConnection>()) {
    CvnOBSetUpItems(record_.get());
    record_->state = kCvnOBStateOpen;
    record_->socket = -1;
    words_.resize(waiting.size());
    for (size_t i = 0; i < waiting.size(); ++i) {
      Words& w = words_[i];
      w.buffer.assign(waiting[i].capacity, '\0');
      w.length = waiting[i].capacity;
      CvnOBQueueItem* item = CvnOBGetItemFromFreeQ(record_.get());
      *item = CvnOBQueueItem{};
      item->tag = waiting[i].tag;
      item->responseBuffer = reinterpret_cast<uint8_t*>(w.buffer.data());
      item->responseLength = &w.length;
      item->done = &w.done;
      item->status = &w.status;
      w.status = 0;  // as queuing sets it
      CvnOBSetTimeOut(item, 60);
      CvnOBAddItemToQ(&record_->receiveHead, item);
    }
  }

  /* Places `bytes` after those held, then steps until nothing changes. */
  void Feed(const std::string& bytes) {
    ASSERT_LE(record_->receivedCount + bytes.size(), kCvnOBReceiveBufferSize);
    std::memcpy(record_->receiveBuffer + record_->receivedCount, bytes.data(), bytes.size());
    record_->receivedCount += static_cast<uint32_t>(bytes.size());
    for (int step = 0; step < 1000 && record_->receivedCount > 0; ++step) {
      const auto before = std::make_tuple(record_->receivedCount, record_->receiveState, record_->freeCount);
      CvnOBTcpSockReadHandler(record_.get(), CvnOBReadMode::kDrain);
      if (before == std::make_tuple(record_->receivedCount, record_->receiveState, record_->freeCount)) break;
    }
  }

  struct Words {
    std::string buffer;
    uint32_t length = 0;
    uint32_t done = 0;
    uint32_t status = 0xFFFF;
  };
  const Words& words(size_t i) const { return words_[i]; }
  const CvnOBConnection& record() const { return *record_; }

 private:
  std::unique_ptr<CvnOBConnection> record_;
  std::vector<Words> words_;
};

class OobReadPass : public ::testing::Test {
 protected:
  void SetUp() override { cvnOBSelectThreadRun.store(true); }
  void TearDown() override { cvnOBSelectThreadRun.store(false); }
};

TEST_F(OobReadPass, FramesAreFoundInTheByteStream) {
  const std::string one = Frame(1, "abc");
  const std::string wrongInside = Frame(2, "WRONG");
  const Case cases[] = {
      {"split header", {one.substr(0, 10), one.substr(10)}, {{1, 16, true, "abc", 3}}, "", 0},
      {"garbage before a marker", {"garbage, then " + one}, {{1, 16, true, "abc", 3}}, "", 0},
      {"28 held bytes without '!' dropped", {std::string(28, 'x')}, {}, "", 0},
      {"a stray '!' near the end is kept", {std::string(30, 'y') + "!ab"}, {}, "!ab", 0},
      {"a stray '!' is skipped once more arrives",
       {std::string(30, 'y') + "!ab", "cd" + one}, {{1, 16, true, "abc", 3}}, "", 0},
      {"a wrong marker", {"!!!CVNOBSTOP!!!!" + std::string(12, 'w') + one}, {{1, 16, true, "abc", 3}}, "", 0},
      {"two frames in one read", {Frame(1, "one") + Frame(2, "two")},
       {{1, 16, true, "one", 3}, {2, 16, true, "two", 3}}, "", 0},
      {"payload 0: the header completes it", {Frame(1, "")}, {{1, 16, true, "", 0}}, "", 0},
      {"payload split over reads", {one.substr(0, 29), one.substr(29)}, {{1, 16, true, "abc", 3}}, "", 0},
      {"an unmatched frame holding a marker is skipped whole",
       {Frame(9, Frame(1, "WRONG")) + Frame(1, "right")}, {{1, 16, true, "right", 5}}, "", 0},
      {"an unmatched frame split over reads is skipped exactly",
       {Frame(9, "0123456789").substr(0, 32), Frame(9, "0123456789").substr(32) + one},
       {{1, 16, true, "abc", 3}}, "", 0},
      {"bytes beyond the capacity are dropped, not scanned",
       {Frame(1, "abcd" + wrongInside), Frame(2, "right")},
       {{1, 4, true, "abcd", 4 + 33}, {2, 16, true, "right", 5}}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader(c.waiting);
    for (const std::string& chunk : c.chunks) reader.Feed(chunk);
    for (size_t i = 0; i < c.waiting.size(); ++i) {
      const Waiting& w = c.waiting[i];
      EXPECT_EQ(reader.words(i).done, w.done ? 1u : 0u) << "tag " << w.tag;
      if (!w.done) continue;
      EXPECT_EQ(reader.words(i).status, 0u);
      EXPECT_EQ(reader.words(i).length, w.length);
      EXPECT_EQ(reader.words(i).buffer.substr(0, w.response.size()), w.response);
    }
    const CvnOBConnection& record = reader.record();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.receiveBuffer), record.receivedCount), c.held);
    EXPECT_EQ(record.receiveState, c.state);
  }
}

/* L + 28 would wrap in 32 bits: the skip is counted in 64 and reads
 * nothing beyond the bytes held. */
TEST_F(OobReadPass, HugeUnmatchedLengthIsCountedDownAsItArrives) {
  Reader reader({{1, 16, false, "", 16}});
  reader.Feed(FrameHeader(0xFFFFFFF0u, 9) + std::string(100, 'x'));
  EXPECT_EQ(reader.record().discard, 0xFFFFFFF0u - 100u);
  reader.Feed(std::string(200, 'y'));
  EXPECT_EQ(reader.record().discard, 0xFFFFFFF0u - 300u);
  EXPECT_EQ(reader.record().receivedCount, 0u);
}

/* A non-blocking stream pair whose far end has written as much as the
 * pair holds (bytes without a '!'): a peer that floods. */
class Flooded {
 public:
  Flooded() {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds_) != 0) return;
    const int big = 4 << 20;
    setsockopt(fds_[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof(big));
    setsockopt(fds_[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof(big));
    for (const int fd : fds_) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const std::string chunk(4096, 'f');
    ssize_t sent;
    while ((sent = send(fds_[1], chunk.data(), chunk.size(), 0)) > 0) written_ += static_cast<size_t>(sent);
  }
  ~Flooded() {
    for (const int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  int near() const { return fds_[0]; }
  size_t written() const { return written_; }
  /* The bytes still unread at the near end. */
  size_t Unread() {
    size_t left = 0;
    char chunk[4096];
    ssize_t got;
    while ((got = recv(fds_[0], chunk, sizeof(chunk), 0)) > 0) left += static_cast<size_t>(got);
    return left;
  }

 private:
  int fds_[2] = {-1, -1};
  size_t written_ = 0;
};

TEST_F(OobReadPass, ReadPassOfAFloodingPeerEndsAfterItsBudget) {
  Flooded flood;
  if (flood.written() < 4 * kCvnOBReadBytesPerPass) GTEST_SKIP() << "the socket pair holds too little";
  auto record = std::make_unique<CvnOBConnection>();
  CvnOBSetUpItems(record.get());
  record->state = kCvnOBStateOpen;
  record->socket = flood.near();
  CvnOBTcpSockReadHandler(record.get(), CvnOBReadMode::kRead);
  const size_t read = flood.written() - flood.Unread();
  EXPECT_GE(read, kCvnOBReadBytesPerPass);
  EXPECT_LE(read, kCvnOBReadBytesPerPass + kCvnOBReceiveBufferSize);
}

TEST(OobSocketHelpers, ShutdownDrainOfAFloodingPeerIsCapped) {
  Flooded flood;
  if (flood.written() < 4 * kCvnOBShutdownDrainBytes) GTEST_SKIP() << "the socket pair holds too little";
  CvnOBConnection record{};
  record.socket = flood.near();
  EXPECT_EQ(CvnSockShutdown(&record), uint32_t{CVN_OB_STATUS_CONNECTION_RESET});
  EXPECT_EQ(flood.written() - flood.Unread(), kCvnOBShutdownDrainBytes);
}

}  // namespace
