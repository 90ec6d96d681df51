#include "oob/client_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "base/shared_services.h"
#include "mavrik/oob.h"
#include "oob/frame.h"
#include "oob/slot_passes.h"
#include "oob/socket_helpers.h"
#include "port/socket.h"

std::atomic<bool> cvnOBSendThreadRun{false};
std::atomic<bool> cvnOBSelectThreadRun{false};

namespace {

constexpr int kConnectWaitIPv4Ms = 400;
constexpr int kConnectWaitIPv6Ms = 800;
constexpr uint32_t kSlotMask = 0xFFFF;

/* The table lock: guards connTableCnt, accConnCnt, sockInitCnt's changes
 * and the filling and emptying of slots (with the slot's own lock). */
pthread_mutex_t cvnOBACLock;
/* Slot lock i guards connTable[i] and the record it holds. */
pthread_mutex_t cvnOBCXLock[kCvnOBClientSlots];
CvnOBConnection* connTable[kCvnOBClientSlots];  // slot i guarded by cvnOBCXLock[i]
uint16_t connTableCnt;                          // guarded by cvnOBACLock
uint16_t accConnCnt;                            // guarded by cvnOBACLock
std::atomic<uint32_t> globalTag{0};
std::atomic<uint32_t> sockInitCnt{0};
std::thread cvnOBTcpSockSendThreadHandle;
std::thread cvnOBTcpSockSelectThreadHandle;
/* The send thread wakes when a request is queued or a written frame leaves
 * more to send; the select thread when one of its sockets is ready, a
 * connection is opened or closed, a write is left for it to continue, or
 * held bytes wait for another step. Both still pass every 10 ms at least,
 * for the deadlines. */
CvnOBWakeUp sendWake;
CvnOBWakeUp selectWake;

using Record = std::unique_ptr<CvnOBConnection>;

/* The client's steps of the read pass. */
class ClientReadSide final : public CvnOBReadSide {
 public:
  bool Running() const override { return cvnOBSelectThreadRun.load(); }
  void ReadEvent(CvnOBConnection* connection, uint32_t status) override {
    CvnOBStateMachine(connection, status, kCvnOBEventReadDone);
  }
  void HeaderStep(CvnOBConnection* connection, uint32_t length, uint32_t tag) override;
  void PayloadStep(CvnOBConnection* connection) override;
};

/* The receiving item is done: it leaves the receive queue for the free
 * list, and the bytes of its frame beyond its capacity are dropped. */
void FinishReceiving(CvnOBConnection* connection, uint32_t status) {
  CvnOBQueueItem* item = connection->receivingItem;
  CvnOBDelItemFromQ(&connection->receiveHead, item);
  if (status == CVN_OB_STATUS_OK) {
    CvnOBSetEvent(item);
  } else {
    CvnOBFailItem(item, status);
  }
  CvnOBAddItemToFreeQ(connection, item);
  connection->receivingItem = nullptr;
  connection->receiveState = kCvnOBSeekingHeader;
  CvnOBSkipBytes(connection, connection->excess);
  connection->excess = 0;
}

void ClientReadSide::HeaderStep(CvnOBConnection* connection, uint32_t length, uint32_t tag) {
  CvnOBQueueItem* item = CvnOBCheckItemTagInQ(connection->receiveHead, tag);
  connection->receivingItem = item;
  if (item == nullptr) {
    /* A late response, or one nobody asked for: skipped whole. */
    CvnOBSkipBytes(connection, length);
    return;
  }
  connection->expected = std::min(length, *item->responseLength);
  *item->responseLength = length;
  connection->remaining = connection->expected;
  connection->excess = length - connection->expected;
  if (connection->remaining != 0 && connection->receivedCount == 0) {
    connection->receiveState = kCvnOBInPayload;
    return;
  }
  const uint32_t copied = CvnOBCopyPayLdToBuf(connection, item->responseBuffer, connection->receiveBuffer,
                                              connection->receivedCount);
  if (copied != CVN_OB_STATUS_OK || connection->remaining == 0) {
    FinishReceiving(connection, copied);
  } else {
    connection->receiveState = kCvnOBInPayload;
  }
}

void ClientReadSide::PayloadStep(CvnOBConnection* connection) {
  if (connection->receivingItem == nullptr) {
    connection->receiveState = kCvnOBSeekingHeader;
    return;
  }
  uint32_t copied = CVN_OB_STATUS_OK;
  if (connection->remaining > 0) {
    copied = CvnOBCopyPayLdToBuf(connection, connection->receivingItem->responseBuffer, connection->receiveBuffer,
                                 connection->receivedCount);
    if (copied == CVN_OB_STATUS_OK && connection->remaining > 0) return;
  }
  FinishReceiving(connection, copied);
}

/* Fails and unlinks every item of the list at *head. */
void FailQueue(CvnOBConnection* connection, CvnOBQueueItem** head, uint32_t status) {
  while (CvnOBQueueItem* item = *head) {
    CvnOBDelItemFromQ(head, item);
    CvnOBFailItem(item, status);
    CvnOBAddItemToFreeQ(connection, item);
  }
}

/* Fails every queued request of the connection, the send queue first. */
void FailAllQueued(CvnOBConnection* connection, uint32_t status) {
  FailQueue(connection, &connection->sendHead, status);
  FailQueue(connection, &connection->receiveHead, status);
  connection->receivingItem = nullptr;
}

/* The item whose payload is being received is abandoned: the rest of its
 * frame is dropped as it arrives. */
void AbandonReceiving(CvnOBConnection* connection) {
  connection->receivingItem = nullptr;
  const uint64_t rest = uint64_t{connection->remaining} + connection->excess;
  connection->receiveState = kCvnOBSeekingHeader;
  connection->excess = 0;
  connection->remaining = 0;
  if (rest != 0) CvnOBSkipBytes(connection, rest);
}

/* Requests waiting for a response whose deadline has passed get 1009. */
void ExpireReceiveQueue(CvnOBConnection* connection) {
  CvnOBQueueItem* item = connection->receiveHead;
  while (item != nullptr) {
    CvnOBQueueItem* next = item->next;
    if (CvnOBIsTimeOut(item)) {
      if (item == connection->receivingItem) AbandonReceiving(connection);
      CvnOBDelItemFromQ(&connection->receiveHead, item);
      CvnOBFailItem(item, CVN_OB_STATUS_TIMED_OUT);
      CvnOBAddItemToFreeQ(connection, item);
    }
    item = next;
  }
}

bool Writing(const CvnOBConnection* connection) { return (connection->flags & kCvnOBFlagWriting) != 0; }

/* The send thread could start on the connection's head item. */
bool SendPending(const CvnOBConnection* connection) {
  return connection->state == kCvnOBStateOpen && !Writing(connection) && connection->sendHead != nullptr;
}

/* Send thread work on one slot: expire or start writing the head item. A
 * write left unfinished is the select thread's to continue; a head item
 * left behind this one is for the next pass, at once. */
void SendOnSlot(CvnOBConnection* connection) {
  if (!SendPending(connection)) return;
  CvnOBQueueItem* head = connection->sendHead;
  if (CvnOBIsTimeOut(head)) {
    CvnOBDelItemFromQ(&connection->sendHead, head);
    CvnOBFailItem(head, CVN_OB_STATUS_TIMED_OUT);
    CvnOBAddItemToFreeQ(connection, head);
  } else {
    connection->flags |= kCvnOBFlagWriting;
    CvnOBStateMachine(connection, CvnSockWriteReq(connection), kCvnOBEventWriteDone);
    if (Writing(connection)) selectWake.Signal();
  }
  if (SendPending(connection)) sendWake.Signal();
}

/* A drain step that moved on may leave more held bytes to step through. */
void DrainHeldBytes(CvnOBConnection* connection) {
  const uint32_t held = connection->receivedCount;
  const uint32_t state = connection->receiveState;
  CvnOBTcpSockReadHandler(connection, CvnOBReadMode::kDrain);
  if (connection->receivedCount != held || connection->receiveState != state) selectWake.Signal();
}

/* What the select thread's wait reported for each slot's connection, for
 * the pass that follows it: touched only by the select thread. */
struct PolledSlot {
  bool polled;      // the wait polled the connection of handle
  uint32_t handle;
  short revents;
};
PolledSlot polledSlots[kCvnOBClientSlots];

/* The connection's readiness: what the wait just reported when it polled
 * this connection (so a pass makes no call per connection), else a poll
 * of its own with no timeout (a connection opened since the wait). The
 * events asked for are readable while it reads and writable while it
 * wants to write. */
short ReadinessOf(const CvnOBConnection* connection, uint32_t slot) {
  if (polledSlots[slot].polled && polledSlots[slot].handle == connection->handle) return polledSlots[slot].revents;
  pollfd ready{connection->socket, 0, 0};
  if ((connection->interest & kCvnOBWantRead) != 0) ready.events |= POLLIN;
  if ((connection->interest & kCvnOBWantWrite) != 0) ready.events |= POLLOUT;
  return port::CurrentSockets().Poll(&ready, 1, 0) > 0 ? ready.revents : 0;
}

/* Select thread work on one slot. */
void SelectOnSlot(CvnOBConnection* connection, uint32_t slot) {
  ExpireReceiveQueue(connection);
  if (connection->state != kCvnOBStateOpen || connection->interest == 0) return;
  const short revents = ReadinessOf(connection, slot);
  const bool readable = (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  if (readable) {
    CvnOBTcpSockReadHandler(connection, CvnOBReadMode::kRead);
    /* Frames read together are stepped through by the drain passes. */
    if (connection->receivedCount > 0) selectWake.Signal();
  } else if (connection->receivedCount > 0) {
    /* Held frames are stepped through whenever nothing is to be read, a
     * socket that is only writable included (an idle one always is):
     * otherwise the third of three answers read at once waited for bytes
     * that may never come. */
    DrainHeldBytes(connection);
  }
  if ((revents & POLLOUT) != 0 && Writing(connection) && connection->state == kCvnOBStateOpen) {
    CvnOBStateMachine(connection, CvnSockWriteCont(connection), kCvnOBEventWriteDone);
    if (SendPending(connection)) sendWake.Signal();
  }
}

/* The events the select thread waits for on the connection: readable
 * while it reads, writable only while a write of its is unfinished (an
 * idle socket is always writable). */
short WaitedEvents(const CvnOBConnection* connection) {
  if (connection->state != kCvnOBStateOpen) return 0;
  short events = 0;
  if ((connection->interest & kCvnOBWantRead) != 0) events |= POLLIN;
  if ((connection->interest & kCvnOBWantWrite) != 0 && Writing(connection)) events |= POLLOUT;
  return events;
}

/* The select thread's wait: its wake-up descriptor and every open
 * connection's socket, polled for up to 10 ms without a lock held; what it
 * reports is kept for the pass. */
void WaitForSockets() {
  pollfd ready[kCvnOBClientSlots + 1];
  uint32_t slotOf[kCvnOBClientSlots + 1];
  nfds_t count = 1;
  for (uint32_t slot = 0; slot < kCvnOBClientSlots; ++slot) {
    CvnOBLockHolder hold(&cvnOBCXLock[slot]);
    polledSlots[slot] = PolledSlot{false, 0, 0};
    const CvnOBConnection* record = connTable[slot];
    if (record == nullptr) continue;
    if (const short events = WaitedEvents(record); events != 0) {
      polledSlots[slot] = PolledSlot{true, record->handle, 0};
      slotOf[count] = slot;
      ready[count++] = pollfd{record->socket, events, 0};
    }
  }
  if (selectWake.WaitWith(ready, count, kCvnOBPassMilliseconds)) {
    for (nfds_t i = 1; i < count; ++i) polledSlots[slotOf[i]].revents = ready[i].revents;
  } else {
    /* A failed wait reported nothing: each connection is polled alone. */
    for (PolledSlot& polled : polledSlots) polled.polled = false;
  }
}

void CvnOBTcpSockSendThread() {
  CvnOBPassOverSlotsAfter(
      cvnOBSendThreadRun, connTable, cvnOBCXLock,
      [] {
        pollfd wake[1];
        sendWake.WaitWith(wake, 1, kCvnOBPassMilliseconds);
      },
      [](CvnOBConnection* c, uint32_t) { SendOnSlot(c); });
}
void CvnOBTcpSockSelectThread() {
  CvnOBPassOverSlotsAfter(cvnOBSelectThreadRun, connTable, cvnOBCXLock, WaitForSockets,
                          [](CvnOBConnection* c, uint32_t slot) { SelectOnSlot(c, slot); });
}

/* Makes both wake-up descriptors; a thread without one passes every 10 ms. */
void OpenWakeUps() {
  sendWake.Open();
  selectWake.Open();
}

void CloseWakeUps() {
  sendWake.Close();
  selectWake.Close();
}

void InitializeLocks() {
  CvnOBInitializeLock(&cvnOBACLock);
  for (pthread_mutex_t& lock : cvnOBCXLock) CvnOBInitializeLock(&lock);
}

void KillLocks() {
  CvnOBKillLock(&cvnOBACLock);
  for (pthread_mutex_t& lock : cvnOBCXLock) CvnOBKillLock(&lock);
}

/* Lets go of a record and its socket: the sending side shut when it was
 * open, the write buffer freed, the socket closed (abortively). */
void ReleaseRecord(Record record) {
  if (record->state == kCvnOBStateOpen) CvnSockShutdown(record.get());
  record->writeBuffer.reset();
  const linger abortive{1, 0};
  port::CurrentSockets().SetOption(record->socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
  port::CurrentSockets().Close(record->socket);
}

/* The record in the handle's slot when it carries this handle; the caller
 * holds that slot's lock. */
CvnOBConnection* RecordOf(uint32_t handle) {
  CvnOBConnection* record = connTable[handle & kSlotMask];
  return record != nullptr && record->handle == handle ? record : nullptr;
}

struct Destination {
  sockaddr_storage address;
  socklen_t length;
  int family;
  int connectWaitMs;
};

Destination DestinationOf(const _RM_IP_INFO& host, bool ipv6) {
  Destination to{};
  if (ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&to.address);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(host.port);
    in6->sin6_flowinfo = 0;
    std::memcpy(&in6->sin6_addr, host.address, 16);
    to.length = sizeof(sockaddr_in6);
    to.family = AF_INET6;
    to.connectWaitMs = kConnectWaitIPv6Ms;
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&to.address);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(host.port);
    std::memcpy(&in4->sin_addr, host.address, 4);
    to.length = sizeof(sockaddr_in);
    to.family = AF_INET;
    to.connectWaitMs = kConnectWaitIPv4Ms;
  }
  return to;
}

/* A socket that closes itself unless released. */
class SocketHolder {
 public:
  explicit SocketHolder(int fd) : fd_(fd) {}
  ~SocketHolder() {
    if (fd_ >= 0) port::CurrentSockets().Close(fd_);
  }
  SocketHolder(const SocketHolder&) = delete;
  SocketHolder& operator=(const SocketHolder&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

/* Opens a socket for the destination, bound and set up, and connects it.
 * The caller holds the table lock; a pending connect is waited for without
 * it. The record's socket is set on success. */
uint32_t ConnectRecord(CvnOBConnection* record, const Destination& to, uint16_t localPort) {
  port::SocketOps& ops = port::CurrentSockets();
  SocketHolder socket(ops.Socket(to.family, SOCK_STREAM, 0));
  if (socket.get() < 0) return CVN_OB_STATUS_SOCKET_FAILED;
  if (localPort != 0 && CvnSockBindWildcard(socket.get(), to.family, localPort) != 0) return CVN_OB_STATUS_BIND_FAILED;
  if (const uint32_t set = CvnSockSetOpMode(socket.get()); set != CVN_OB_STATUS_OK) return set;
  record->socket = socket.get();
  if (ops.Connect(socket.get(), reinterpret_cast<const sockaddr*>(&to.address), to.length) != 0) {
    if (CvnSockGetError() != CVN_OB_STATUS_IN_PROGRESS) return CVN_OB_STATUS_CONNECT_FAILED;
    CvnOBReleaseMutex(&cvnOBACLock);
    const uint32_t waited = CvnSockCheckConnect(record, to.connectWaitMs);
    CvnOBGrabMutex(&cvnOBACLock);
    if (waited != CVN_OB_STATUS_OK) return waited;
  }
  socket.release();
  return CVN_OB_STATUS_OK;
}

/* Stores the record in the first empty slot; its handle, or none. Holds
 * the table lock, then each slot's lock in turn. */
std::optional<uint32_t> StoreRecord(Record& record) {
  for (uint32_t slot = 0; slot < kCvnOBClientSlots; ++slot) {
    CvnOBLockHolder hold(&cvnOBCXLock[slot]);
    if (connTable[slot] != nullptr) continue;
    ++connTableCnt;
    ++accConnCnt;
    record->handle = (uint32_t{accConnCnt} << 16) | slot;
    record->interest = kCvnOBWantRead | kCvnOBWantWrite;
    connTable[slot] = record.release();
    selectWake.Signal();
    return connTable[slot]->handle;
  }
  return std::nullopt;
}

uint32_t OpenRemoteHost(uint32_t* handle, const _RM_IP_INFO& host, uint16_t localPort, bool ipv6) {
  if (sockInitCnt.load() == 0) return CVN_OB_STATUS_NOT_INITIALISED;
  if (handle == nullptr) return CVN_OB_STATUS_FAILURE;
  const Destination to = DestinationOf(host, ipv6);
  CvnOBLockHolder table(&cvnOBACLock);
  if (connTableCnt >= kCvnOBClientSlots) return CVN_OB_STATUS_TABLE_FULL;
  Record record(new (std::nothrow) CvnOBConnection());
  if (!record) return CVN_OB_STATUS_NO_MEMORY;
  record->socket = -1;
  if (const uint32_t connected = ConnectRecord(record.get(), to, localPort); connected != CVN_OB_STATUS_OK) {
    return connected;
  }
  CvnOBSetUpItems(record.get());
  record->peer = host;
  record->localPort = localPort;
  record->state = kCvnOBStateOpen;
  const std::optional<uint32_t> stored = StoreRecord(record);
  if (!stored) {
    ReleaseRecord(std::move(record));
    return CVN_OB_STATUS_TABLE_FULL;
  }
  *handle = *stored;
  return CVN_OB_STATUS_OK;
}

}  // namespace

void CvnOBTcpSockReadHandler(CvnOBConnection* connection, CvnOBReadMode mode) {
  ClientReadSide side;
  CvnOBReadPass(connection, mode, side);
}

void CvnOBStateMachine(CvnOBConnection* connection, uint32_t status, uint32_t event) {
  if (event == kCvnOBEventClose) {
    connection->state = kCvnOBStateClosing;
    return;
  }
  if (connection->state != kCvnOBStateOpen) return;
  if (event != kCvnOBEventWriteDone && event != kCvnOBEventReadDone) return;
  if (status == CVN_OB_STATUS_CONNECTION_CLOSED || status == CVN_OB_STATUS_REFUSED) {
    FailAllQueued(connection, status);
    CvnSockShutdown(connection);
    connection->state = kCvnOBStateClosed;
    return;
  }
  if (event == kCvnOBEventWriteDone) CvnOBWriteDoneHandler(connection, status);
}

void CvnOBWriteDoneHandler(CvnOBConnection* connection, uint32_t status) {
  CvnOBQueueItem* item = connection->sendHead;
  if (item == nullptr || status == CVN_OB_STATUS_IN_PROGRESS) return;
  CvnOBDelItemFromQ(&connection->sendHead, item);
  connection->writeBuffer.reset();
  if (status == CVN_OB_STATUS_OK && !CvnOBIsTimeOut(item)) {
    CvnOBAddItemToQ(&connection->receiveHead, item);
  } else {
    CvnOBFailItem(item, status == CVN_OB_STATUS_OK ? uint32_t{CVN_OB_STATUS_TIMED_OUT} : status);
    CvnOBAddItemToFreeQ(connection, item);
  }
  connection->flags &= ~kCvnOBFlagWriting;
}

void CvnOBWithdrawReq(uint32_t handle, const uint32_t* done) {
  if (sockInitCnt.load() == 0 || (handle & kSlotMask) >= kCvnOBClientSlots) return;
  CvnOBLockHolder hold(&cvnOBCXLock[handle & kSlotMask]);
  CvnOBConnection* record = RecordOf(handle);
  if (record == nullptr) return;
  if (CvnOBQueueItem* item = CvnOBFindItemByDone(record->sendHead, done)) {
    if (item == record->sendHead && (record->flags & kCvnOBFlagWriting) != 0) {
      /* Its frame is in the write buffer: the write goes on, and whatever
       * comes of it lands in the item's own words. */
      CvnOBWithdrawItem(item);
      return;
    }
    CvnOBDelItemFromQ(&record->sendHead, item);
    CvnOBAddItemToFreeQ(record, item);
    return;
  }
  if (CvnOBQueueItem* item = CvnOBFindItemByDone(record->receiveHead, done)) {
    if (item == record->receivingItem) AbandonReceiving(record);
    CvnOBDelItemFromQ(&record->receiveHead, item);
    CvnOBAddItemToFreeQ(record, item);
  }
}

extern "C" {

uint32_t CvnOBTcpSockInit() {
  if (sockInitCnt.load() != 0) return CVN_OB_STATUS_ALREADY_INITIALISED;
  CvnSockInit();
  accConnCnt = 0;
  connTableCnt = 0;
  globalTag.store(0);
  std::fill(std::begin(connTable), std::end(connTable), nullptr);
  InitializeLocks();
  OpenWakeUps();
  cvnOBSendThreadRun.store(true);
  if (!CvnOBStartThread(cvnOBTcpSockSendThreadHandle, CvnOBTcpSockSendThread)) {
    cvnOBSendThreadRun.store(false);
    CloseWakeUps();
    KillLocks();
    return CVN_OB_STATUS_THREAD_FAILED;
  }
  cvnOBSelectThreadRun.store(true);
  if (!CvnOBStartThread(cvnOBTcpSockSelectThreadHandle, CvnOBTcpSockSelectThread)) {
    /* Nothing may keep running on a transport that counts as stopped. */
    cvnOBSelectThreadRun.store(false);
    cvnOBSendThreadRun.store(false);
    sendWake.Signal();
    cvnOBTcpSockSendThreadHandle.join();
    CloseWakeUps();
    KillLocks();
    return CVN_OB_STATUS_THREAD_FAILED;
  }
  sockInitCnt.store(1);
  return CVN_OB_STATUS_OK;
}

uint32_t CvnOBTcpSockUninit() {
  if (sockInitCnt.load() == 0) return CVN_OB_STATUS_NOT_INITIALISED;
  cvnOBSendThreadRun.store(false);
  cvnOBSelectThreadRun.store(false);
  sendWake.Signal();
  selectWake.Signal();
  cvnOBTcpSockSendThreadHandle.join();
  cvnOBTcpSockSelectThreadHandle.join();
  {
    CvnOBLockHolder table(&cvnOBACLock);
    for (uint32_t slot = 0; slot < kCvnOBClientSlots; ++slot) {
      CvnOBLockHolder hold(&cvnOBCXLock[slot]);
      if (connTable[slot] == nullptr) continue;
      ReleaseRecord(Record(std::exchange(connTable[slot], nullptr)));
      if (connTableCnt > 0) --connTableCnt;
    }
    sockInitCnt.store(0);
  }
  CloseWakeUps();
  KillLocks();
  return CVN_OB_STATUS_OK;
}

uint32_t CvnOBTcpSockOpenRemoteHost(uint32_t* handle, _RM_IP_INFO host, uint16_t localPort) {
  return OpenRemoteHost(handle, host, localPort, (host.flags & RM_IP_FLAG_IPV6) != 0);
}

uint32_t CvnOBTcpSockOpenRemoteHostIPv6(uint32_t* handle, _RM_IP_INFO host, uint16_t localPort) {
  return OpenRemoteHost(handle, host, localPort, true);
}

uint32_t CvnOBTcpSockCloseRemoteHost(uint32_t handle) {
  if (sockInitCnt.load() == 0) return CVN_OB_STATUS_NOT_INITIALISED;
  const uint32_t slot = handle & kSlotMask;
  if (slot >= kCvnOBClientSlots) return CVN_OB_STATUS_BAD_HANDLE;
  CvnOBLockHolder table(&cvnOBACLock);
  CvnOBLockHolder hold(&cvnOBCXLock[slot]);
  CvnOBConnection* record = RecordOf(handle);
  if (record == nullptr) return CVN_OB_STATUS_BAD_HANDLE;
  if (record->state == kCvnOBStateOpen) CvnSockShutdown(record);
  record->interest = 0;
  CvnOBStateMachine(record, CVN_OB_STATUS_OK, kCvnOBEventClose);
  /* Requests still queued complete as closed, not as answered empty. */
  FailAllQueued(record, CVN_OB_STATUS_CONNECTION_CLOSED);
  ReleaseRecord(Record(std::exchange(connTable[slot], nullptr)));
  if (connTableCnt > 0) --connTableCnt;
  /* Its socket leaves the select thread's wait. */
  selectWake.Signal();
  return CVN_OB_STATUS_OK;
}

uint32_t CvnOBTcpSockSendReq(uint32_t handle, const void* request, uint32_t length, void* response,
                             uint32_t* responseLength, uint32_t timeoutSeconds, uint32_t* done, uint32_t* status) {
  if (sockInitCnt.load() == 0) return CVN_OB_STATUS_NOT_INITIALISED;
  if (done == nullptr || status == nullptr || responseLength == nullptr) return CVN_OB_STATUS_FAILURE;
  if ((request == nullptr && length != 0) || (response == nullptr && *responseLength != 0) ||
      length > kCvnOBMaxPayload) {
    return CVN_OB_STATUS_FAILURE;
  }
  const uint32_t slot = handle & kSlotMask;
  if (slot >= kCvnOBClientSlots) return CVN_OB_STATUS_BAD_HANDLE;
  CvnOBLockHolder hold(&cvnOBCXLock[slot]);
  CvnOBConnection* record = RecordOf(handle);
  if (record == nullptr) return CVN_OB_STATUS_BAD_HANDLE;
  if (timeoutSeconds == 0) return CVN_OB_STATUS_TIMED_OUT;
  if (record->state == kCvnOBStateClosed) return CVN_OB_STATUS_CONNECTION_CLOSED;
  if (record->state == kCvnOBStateClosing) return CVN_OB_STATUS_CONNECTION_CLOSING;
  if (record->state != kCvnOBStateOpen) return CVN_OB_STATUS_FAILURE;
  CvnOBQueueItem* item = CvnOBGetItemFromFreeQ(record);
  if (item == nullptr) return CVN_OB_STATUS_NO_FREE_ITEM;
  *item = CvnOBQueueItem{};
  CvnOBSetTimeOut(item, timeoutSeconds);
  item->payload = request;
  item->length = length;
  item->responseBuffer = static_cast<uint8_t*>(response);
  item->responseLength = responseLength;
  item->done = done;
  item->status = status;
  *status = CVN_OB_STATUS_OK;
  item->tag = globalTag.fetch_add(1);
  CvnOBAddItemToQ(&record->sendHead, item);
  if (record->sendHead == item) {
    /* Nothing is ahead of it: its write starts here, as the send thread
     * would start it, without waiting for that thread to wake. */
    SendOnSlot(record);
  } else {
    sendWake.Signal();
  }
  return CVN_OB_STATUS_QUEUED;
}

}  // extern "C"
