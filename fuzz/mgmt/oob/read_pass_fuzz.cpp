/* The read pass of both sides (mgmt/oob/read_pass.cpp with the steps of
 * client_transport.cpp or server_transport.cpp) over bytes from the
 * network, cut into reads.
 *
 * Byte 0 with bit 7 set: the server's pass. Its low 5 bits give how many
 * received requests may wait for the callback (above 20 every item fills
 * up and headers wait in the buffer); beyond that the oldest is taken
 * after each pass. Each request's payload buffer is a heap block of exactly
 * its length; lengths above 65535 must never get an item.
 *
 * Otherwise the client's pass, against requests waiting with their
 * capacities. Byte 0 gives the number of waiting requests (mod 5), tagged 0, 1,
 * ...; a byte each gives their capacity. The rest is a sequence of reads,
 * each a length byte and that many bytes; a length of 0 is a read that
 * would block. After the last read the peer has closed.
 *
 * Each response buffer is a heap block of exactly its capacity, so a
 * write beyond it is caught; the receive buffer's count and the free list
 * must stay within their bounds, and a failed request reports no bytes. */
#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "mavrik/oob.h"
#include "oob/client_transport.h"
#include "oob/connection.h"
#include "oob/server_transport.h"
#include "port/socket.h"

namespace {

/* Sockets whose receives hand out the fuzzer's reads. */
class FuzzSockets final : public port::SocketOps {
 public:
  void Load(const uint8_t* data, size_t size) {
    data_ = data;
    size_ = size;
  }
  size_t Left() const { return size_; }
  int Socket(int, int, int) override { return -1; }
  int Bind(int, const sockaddr*, socklen_t) override { return -1; }
  int Connect(int, const sockaddr*, socklen_t) override { return -1; }
  int Listen(int, int) override { return -1; }
  int Accept(int, sockaddr*, socklen_t*) override { return -1; }
  int GetSockName(int, sockaddr*, socklen_t*) override { return -1; }
  ssize_t Send(int, const void*, size_t length, int) override { return static_cast<ssize_t>(length); }
  ssize_t Recv(int, void* buffer, size_t length, int) override {
    if (size_ == 0) return 0;
    size_t chunk = *data_++;
    --size_;
    if (chunk == 0) {
      errno = EAGAIN;
      return -1;
    }
    chunk = std::min({chunk, size_, length});
    std::memcpy(buffer, data_, chunk);
    data_ += chunk;
    size_ -= chunk;
    return static_cast<ssize_t>(chunk);
  }
  int Poll(pollfd*, nfds_t, int) override { return 0; }
  int SetOption(int, int, int, const void*, socklen_t) override { return 0; }
  int GetOption(int, int, int, void*, socklen_t*) override { return 0; }
  int SetNonBlocking(int, int) override { return 0; }
  int Shutdown(int, int) override { return 0; }
  int Close(int) override { return 0; }
  int EventFd(unsigned int, int) override { return -1; }
  ssize_t Read(int, void*, size_t) override { return -1; }
  ssize_t Write(int, const void*, size_t) override { return -1; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

struct Words {
  std::unique_ptr<uint8_t[]> buffer;
  uint32_t capacity = 0;
  uint32_t length = 0;
  uint32_t done = 0;
  uint32_t status = 0;
};

void Check(const CvnOBConnection& record) {
  if (record.receivedCount > kCvnOBReceiveBufferSize || record.freeCount > kCvnOBItemCount) std::abort();
}

uint32_t Waiting(const CvnOBConnection& record) {
  uint32_t count = 0;
  for (const CvnOBQueueItem* item = record.receiveHead; item != nullptr; item = item->next) {
    if (item->length > kCvnOBServerMaxRequest) std::abort();
    ++count;
  }
  return count;
}

/* What a server pass can change: the bytes read and held, the receive
 * state and the requests waiting. */
struct ServerProgress {
  size_t left;
  uint32_t held, state, waiting, free;
  bool operator==(const ServerProgress&) const = default;
};

ServerProgress ProgressOf(const FuzzSockets& sockets, const CvnOBConnection& record) {
  return {sockets.Left(), record.receivedCount, record.receiveState, Waiting(record), record.freeCount};
}

/* The server's read pass; a callback takes the oldest requests beyond
 * `keep`. Once every item waits for a callback that does not come, a full
 * buffer is all a pass sees: the passes stop when three in a row (both
 * read modes) changed nothing. */
void FuzzServer(FuzzSockets& sockets, uint32_t keep, const uint8_t* data, size_t size) {
  cvnOBSrvReadThreadRun.store(true);
  auto record = std::make_unique<CvnOBConnection>();
  CvnOBSetUpItems(record.get());
  record->state = kCvnOBStateOpen;
  record->socket = -1;
  sockets.Load(data, size);
  ServerProgress last = ProgressOf(sockets, *record);
  int still = 0;
  for (int pass = 0; pass < 4096 && record->state == kCvnOBStateOpen && still < 3; ++pass) {
    CvnOBTcpSrvSockReadHandler(record.get(), pass % 3 == 2 ? CvnOBReadMode::kDrain : CvnOBReadMode::kRead);
    Check(*record);
    while (Waiting(*record) > keep) {
      CvnOBQueueItem* item = record->receiveHead;
      std::memset(item->responseBuffer, 0, item->length);  // the whole buffer is the request's
      delete[] item->responseBuffer;
      item->responseBuffer = nullptr;
      CvnOBDelItemFromQ(&record->receiveHead, item);
      CvnOBAddItemToFreeQ(record.get(), item);
    }
    const ServerProgress now = ProgressOf(sockets, *record);
    still = now == last ? still + 1 : 0;
    last = now;
  }
  CvnOBSrvDropRequests(record.get());
  if (record->freeCount != kCvnOBItemCount) std::abort();
  cvnOBSrvReadThreadRun.store(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static FuzzSockets sockets;
  port::SetSockets(&sockets);
  if ((data[0] & 0x80) != 0) {
    FuzzServer(sockets, data[0] & 0x1F, data + 1, size - 1);
    port::SetSockets(nullptr);
    return 0;
  }
  cvnOBSelectThreadRun.store(true);

  const uint32_t count = data[0] % 5;
  ++data;
  --size;
  auto record = std::make_unique<CvnOBConnection>();
  CvnOBSetUpItems(record.get());
  record->state = kCvnOBStateOpen;
  std::vector<Words> words(count);
  for (uint32_t i = 0; i < count; ++i) {
    Words& w = words[i];
    w.capacity = size > 0 ? *data : 0;
    if (size > 0) {
      ++data;
      --size;
    }
    w.buffer.reset(new uint8_t[w.capacity == 0 ? 1 : w.capacity]);
    w.length = w.capacity;
    CvnOBQueueItem* item = CvnOBGetItemFromFreeQ(record.get());
    *item = CvnOBQueueItem{};
    item->tag = i;
    item->responseBuffer = w.buffer.get();
    item->responseLength = &w.length;
    item->done = &w.done;
    item->status = &w.status;
    CvnOBSetTimeOut(item, 3600);
    CvnOBAddItemToQ(&record->receiveHead, item);
  }
  sockets.Load(data, size);

  for (int pass = 0; pass < 4096 && record->state == kCvnOBStateOpen; ++pass) {
    CvnOBTcpSockReadHandler(record.get(), CvnOBReadMode::kRead);
    Check(*record);
  }
  for (const Words& w : words) {
    if (w.done != 0 && w.status != 0 && w.length != 0) std::abort();  // a failure reports no bytes
  }
  cvnOBSelectThreadRun.store(false);
  port::SetSockets(nullptr);
  return 0;
}
