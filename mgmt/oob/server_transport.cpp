#include "oob/server_transport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <mutex>
#include <thread>
#include <utility>

#include "base/log.h"
#include "base/shared_services.h"
#include "mavrik/log.h"
#include "mavrik/oob.h"
#include "mavrik/options.h"
#include "oob/client_transport.h"
#include "oob/frame.h"
#include "oob/slot_passes.h"
#include "oob/socket_helpers.h"
#include "port/clock.h"
#include "port/socket.h"

std::atomic<bool> cvnOBSrvReadThreadRun{false};

namespace {

constexpr uint32_t kSlotMask = 0xFFFF;
constexpr int kListenPollMs = 20;
constexpr int kBacklog = 2;
constexpr int kBacklogIPv6 = 5;
constexpr uint32_t kRetryCalls = 3;
constexpr uint32_t kRetryStepMicroseconds = 20000;

/* The table lock: guards serverConnTableCnt, serverAccConnCnt, the
 * listening sockets, srvrSockInitCnt's changes and the filling and
 * emptying of slots (with the slot's own lock). */
pthread_mutex_t cvnOBSrvACLock;
/* Slot lock i guards serverConnTable[i] and the record it holds. */
pthread_mutex_t cvnOBSrvCXLock[kCvnOBServerSlots];
CvnOBConnection* serverConnTable[kCvnOBServerSlots];  // slot i guarded by cvnOBSrvCXLock[i]
std::atomic<uint32_t> serverConnTableCnt{0};           // changed under cvnOBSrvACLock; read by accepts
uint16_t serverAccConnCnt;                             // guarded by cvnOBSrvACLock
std::atomic<uint32_t> srvrSockInitCnt{0};
int IPv4_serverSock = -1;  // guarded by cvnOBSrvACLock once the listeners run
int IPv6_serverSock = 0;   // 0: no IPv6 listener
/* Set before the threads start and cleared after they are joined. */
CvnOBServerCallback cvnOBSrvCB = nullptr;

std::atomic<bool> cvnOBSrvCBThreadRun{false};
std::atomic<bool> cvnOBSrvSendThreadRun{false};
std::atomic<bool> cvnOBSrvSelectThreadRun{false};
std::atomic<bool> cvnOBSrvListenThreadRun{false};
std::thread cvnOBTcpSockSrvReadHandle;
std::thread cvnOBTcpSockSrvCBHandle;
std::thread cvnOBTcpSockSrvSendHandle;
std::thread cvnOBTcpSockSrvSelectHandle;
std::thread cvnOBTcpSockSrvListenHandle;
std::thread cvnOBTcpSockSrvListenHandle_IPv6;  // not joinable: no IPv6 listener runs
/* The reader wakes when one of its sockets is readable, a connection is
 * accepted or closed, an item comes free for a request held back, or held
 * bytes wait for another step; the callback thread when a request is
 * whole; the send thread when a response is queued or a written frame
 * leaves another to start; the select thread when one of its sockets is
 * writable or a write is left for it to continue. Each still passes every
 * 10 ms at least, for the timeouts and the idle bound. */
CvnOBWakeUp readWake;
CvnOBWakeUp callbackWake;
CvnOBWakeUp sendWake;
CvnOBWakeUp selectWake;

using Record = std::unique_ptr<CvnOBConnection>;

void FreePayload(CvnOBQueueItem* item) {
  delete[] item->responseBuffer;
  item->responseBuffer = nullptr;
  item->payload = nullptr;
}

/* The server's steps of the read pass. */
class ServerReadSide final : public CvnOBReadSide {
 public:
  bool Running() const override { return cvnOBSrvReadThreadRun.load(); }
  void ReadEvent(CvnOBConnection* connection, uint32_t status) override {
    CvnOBSrvStateMachine(connection, status, kCvnOBEventReadDone);
  }
  void HeaderStep(CvnOBConnection* connection, uint32_t length, uint32_t tag) override;
  void PayloadStep(CvnOBConnection* connection) override;
};

/* The scanner consumed the header; it is put back in front of the held
 * bytes, to be found again once an item is free. */
void PutHeaderBack(CvnOBConnection* connection, uint32_t length, uint32_t tag) {
  const uint32_t held = connection->receivedCount;
  std::memmove(connection->receiveBuffer + kCvnOBHeaderSize, connection->receiveBuffer, held);
  CvnOBEncodeHeader(connection->receiveBuffer, length, tag);
  connection->receivedCount = held + kCvnOBHeaderSize;
}

/* The request is whole: it waits for the callback. */
void CompleteRequest(CvnOBConnection* connection, CvnOBQueueItem* item) {
  connection->lastFrameMs = port::MonotonicMs();
  connection->receivingItem = nullptr;
  connection->receiveState = kCvnOBSeekingHeader;
  CvnOBAddItemToQ(&connection->receiveHead, item);
  callbackWake.Signal();
}

/* The request cannot be stored: its buffer freed, its item free again. */
void AbandonRequest(CvnOBConnection* connection, CvnOBQueueItem* item) {
  FreePayload(item);
  connection->receivingItem = nullptr;
  connection->receiveState = kCvnOBSeekingHeader;
  CvnOBAddItemToFreeQ(connection, item);
}

/* Requests the reader holds whose callback has not returned: those on the
 * receive queue (the one in its callback included) and the one being
 * received. */
uint32_t HeldRequests(const CvnOBConnection* connection) {
  uint32_t held = connection->receivingItem != nullptr ? 1 : 0;
  for (const CvnOBQueueItem* item = connection->receiveHead; item != nullptr; item = item->next) ++held;
  return held;
}

/* A free item for a new request, when one stays free for the response of
 * every request held, this one included; else null. Without that reserve
 * pipelined requests could take every item and leave their responses none. */
CvnOBQueueItem* TakeRequestItem(CvnOBConnection* connection) {
  /* Taking one for request P + 1 must leave P + 1 free. */
  if (connection->freeCount < HeldRequests(connection) + 2) return nullptr;
  return CvnOBGetItemFromFreeQ(connection);
}

void ServerReadSide::HeaderStep(CvnOBConnection* connection, uint32_t length, uint32_t tag) {
  if (length > kCvnOBServerMaxRequest) {
    connection->receivedCount = 0;
    return;
  }
  CvnOBQueueItem* item = TakeRequestItem(connection);
  if (item == nullptr) {
    PutHeaderBack(connection, length, tag);
    return;
  }
  *item = CvnOBQueueItem{};
  /* At least one byte, so that a payload of 0 still has a buffer. */
  item->responseBuffer = new (std::nothrow) uint8_t[std::max<uint32_t>(length, 1)];
  if (item->responseBuffer == nullptr) {
    CvnOBAddItemToFreeQ(connection, item);
    PutHeaderBack(connection, length, tag);
    return;
  }
  item->payload = item->responseBuffer;
  item->length = length;
  item->tag = tag;
  connection->expected = connection->remaining = length;
  connection->excess = 0;
  connection->receivingItem = item;
  connection->receiveState = kCvnOBInPayload;
  if (length == 0) {
    CompleteRequest(connection, item);
    return;
  }
  if (connection->receivedCount == 0) return;
  if (CvnOBCopyPayLdToBuf(connection, item->responseBuffer, connection->receiveBuffer, connection->receivedCount) !=
      CVN_OB_STATUS_OK) {
    AbandonRequest(connection, item);
  } else if (connection->remaining == 0) {
    CompleteRequest(connection, item);
  }
}

void ServerReadSide::PayloadStep(CvnOBConnection* connection) {
  CvnOBQueueItem* item = connection->receivingItem;
  if (item == nullptr) {
    connection->receiveState = kCvnOBSeekingHeader;
    return;
  }
  if (connection->remaining > 0) {
    if (CvnOBCopyPayLdToBuf(connection, item->responseBuffer, connection->receiveBuffer, connection->receivedCount) !=
        CVN_OB_STATUS_OK) {
      AbandonRequest(connection, item);
      return;
    }
    if (connection->remaining > 0) return;
  }
  CompleteRequest(connection, item);
}

/* Frees the record in `slot` once a thread saw it closed (state 4). The
 * caller holds the slot lock; it is released, the table lock taken, the
 * slot lock taken again, and the record freed only when the slot still
 * holds it. On return the slot lock is held again. */
void FreeClosedRecord(uint32_t slot, CvnOBConnection* record) {
  CvnOBReleaseMutex(&cvnOBSrvCXLock[slot]);
  {
    CvnOBLockHolder table(&cvnOBSrvACLock);
    CvnOBLockHolder hold(&cvnOBSrvCXLock[slot]);
    if (serverConnTable[slot] == record) {
      CvnOBSrvDropRequests(record);
      if (record->socket >= 0) port::CurrentSockets().Close(record->socket);
      delete record;
      serverConnTable[slot] = nullptr;
      if (serverConnTableCnt.load() > 0) serverConnTableCnt.fetch_sub(1);
    }
  }
  CvnOBGrabMutex(&cvnOBSrvCXLock[slot]);
}

bool Ready(int socket, short events) {
  pollfd ready{socket, events, 0};
  return port::CurrentSockets().Poll(&ready, 1, 0) > 0 && (ready.revents & (events | POLLHUP | POLLERR)) != 0;
}

/* A connection whose socket closed is freed, and its socket leaves the
 * waits of the reader and the select thread. */
void FreeIfClosed(CvnOBConnection* record, uint32_t slot, CvnOBWakeUp& other) {
  if (record->state != kCvnOBStateClosed) return;
  FreeClosedRecord(slot, record);
  other.Signal();
}

/* A drain step that moved on may leave more held bytes to step through;
 * one that did not (a request held back for a free item) waits for the
 * item. */
void DrainHeldBytes(CvnOBConnection* record) {
  const uint32_t held = record->receivedCount;
  const uint32_t state = record->receiveState;
  CvnOBTcpSrvSockReadHandler(record, CvnOBReadMode::kDrain);
  if (record->receivedCount != held || record->receiveState != state) readWake.Signal();
}

void ReadOnSlot(CvnOBConnection* record, uint32_t slot) {
  if (record->state != kCvnOBStateOpen || (record->interest & kCvnOBWantRead) == 0) return;
  if (Ready(record->socket, POLLIN)) {
    CvnOBTcpSrvSockReadHandler(record, CvnOBReadMode::kRead);
    /* Bytes read together (or beyond a pass's budget) are stepped through
     * by the next passes. */
    if (record->state == kCvnOBStateOpen && record->receivedCount > 0) readWake.Signal();
    FreeIfClosed(record, slot, selectWake);
  } else if (record->receivedCount > 0) {
    DrainHeldBytes(record);
  }
}

/* An item came free: a request held back for want of one may go on. */
void ItemFreed(const CvnOBConnection* record) {
  if (record->receivedCount > 0) readWake.Signal();
}

bool Writing(const CvnOBConnection* record) { return (record->flags & kCvnOBFlagWriting) != 0; }

/* The send thread could start on the connection's head response. */
bool SendPending(const CvnOBConnection* record) {
  return record->state == kCvnOBStateOpen && !Writing(record) && record->sendHead != nullptr;
}

/* After a write step: an unfinished write is the select thread's to
 * continue, a next response the send thread's to start. */
void WakeAfterWrite(const CvnOBConnection* record) {
  if (record->state == kCvnOBStateOpen && Writing(record)) selectWake.Signal();
  if (SendPending(record)) sendWake.Signal();
}

void SendOnSlot(CvnOBConnection* record, uint32_t slot) {
  if (!SendPending(record)) return;
  CvnOBQueueItem* head = record->sendHead;
  if (CvnOBIsTimeOut(head)) {
    CvnOBDelItemFromQ(&record->sendHead, head);
    CvnOBFailItem(head, CVN_OB_STATUS_TIMED_OUT);
    CvnOBAddItemToFreeQ(record, head);
    ItemFreed(record);
    if (SendPending(record)) sendWake.Signal();
    return;
  }
  record->flags |= kCvnOBFlagWriting;
  CvnOBSrvStateMachine(record, CvnSockWriteReq(record), kCvnOBEventWriteDone);
  WakeAfterWrite(record);
  FreeIfClosed(record, slot, readWake);
}

void SelectOnSlot(CvnOBConnection* record, uint32_t slot) {
  if (record->state != kCvnOBStateOpen || (record->interest & kCvnOBWantWrite) == 0) return;
  if (!Writing(record) || !Ready(record->socket, POLLOUT)) return;
  CvnOBSrvStateMachine(record, CvnSockWriteCont(record), kCvnOBEventWriteDone);
  WakeAfterWrite(record);
  FreeIfClosed(record, slot, readWake);
}

/* Calls the callback for one request: again after 20 and 40 ms while it
 * answers 1002 (no resources), at most three calls, with a 60 ms pause
 * after a third 1002. */
void RunCallback(const CvnOBQueueItem* item, uint32_t handle) {
  for (uint32_t call = 1; call <= kRetryCalls; ++call) {
    if (cvnOBSrvCB(const_cast<void*>(item->payload), item->length, item->tag, handle) != CVN_OB_STATUS_NO_MEMORY) {
      return;
    }
    cvn_usleep(call * kRetryStepMicroseconds);
  }
}

void CallbackOnSlot(CvnOBConnection* record, uint32_t slot) {
  CvnOBQueueItem* item = record->receiveHead;
  if (item == nullptr) return;
  record->flags |= kCvnOBFlagInCallback;
  const uint32_t handle = record->handle;
  /* The callback runs with no lock held; the flag keeps the record (and
   * the receive queue's head) alive meanwhile. */
  CvnOBReleaseMutex(&cvnOBSrvCXLock[slot]);
  RunCallback(item, handle);
  CvnOBGrabMutex(&cvnOBSrvCXLock[slot]);
  record->flags &= ~kCvnOBFlagInCallback;
  if (record->state != kCvnOBStateClosedInCallback) {
    FreePayload(item);
    CvnOBDelItemFromQ(&record->receiveHead, item);
    CvnOBAddItemToFreeQ(record, item);
    ItemFreed(record);
    if (record->receiveHead != nullptr) callbackWake.Signal();
    return;
  }
  CvnOBSrvDropRequests(record);
  FreeClosedRecord(slot, record);
  readWake.Signal();
  selectWake.Signal();
}

/* The events the reader waits for on a connection: readable while it
 * reads and its buffer has room. A full buffer (requests held back for a
 * free item) leaves the socket to the 10 ms pass and to the wake-up of the
 * item freed, where a ready socket would end every wait at once. */
short ReadEvents(const CvnOBConnection* record) {
  return record->state == kCvnOBStateOpen && (record->interest & kCvnOBWantRead) != 0 &&
                 record->receivedCount < kCvnOBReceiveBufferSize
             ? POLLIN
             : 0;
}

/* The events the select thread waits for: writable only while a write is
 * unfinished (an idle socket always is). */
short WriteEvents(const CvnOBConnection* record) {
  return record->state == kCvnOBStateOpen && (record->interest & kCvnOBWantWrite) != 0 && Writing(record) ? POLLOUT
                                                                                                           : 0;
}

/* A thread's wait: its wake-up descriptor and the sockets of the open
 * connections with events of its, polled for up to 10 ms without a lock
 * held. */
template <CvnOBWakeUp& Wake, short (*Events)(const CvnOBConnection*)>
void WaitForSockets() {
  pollfd ready[kCvnOBServerSlots + 1];
  nfds_t count = 1;
  for (uint32_t slot = 0; slot < kCvnOBServerSlots; ++slot) {
    CvnOBLockHolder hold(&cvnOBSrvCXLock[slot]);
    const CvnOBConnection* record = serverConnTable[slot];
    if (record == nullptr) continue;
    if (const short events = Events(record); events != 0) ready[count++] = pollfd{record->socket, events, 0};
  }
  Wake.WaitWith(ready, count, kCvnOBPassMilliseconds);
}

/* A wait on the wake-up descriptor alone. */
template <CvnOBWakeUp& Wake>
void WaitForWake() {
  pollfd wake[1];
  Wake.WaitWith(wake, 1, kCvnOBPassMilliseconds);
}

template <std::atomic<bool>& Run, void (*Wait)(), void (*Work)(CvnOBConnection*, uint32_t)>
void PassThread() {
  CvnOBPassOverSlotsAfter(Run, serverConnTable, cvnOBSrvCXLock, Wait, Work);
}

/* Makes the four wake-up descriptors; a thread without one passes every
 * 10 ms. */
void OpenWakeUps() {
  for (CvnOBWakeUp* wake : {&readWake, &callbackWake, &sendWake, &selectWake}) wake->Open();
}

void CloseWakeUps() {
  for (CvnOBWakeUp* wake : {&readWake, &callbackWake, &sendWake, &selectWake}) wake->Close();
}

void SignalWakeUps() {
  for (CvnOBWakeUp* wake : {&readWake, &callbackWake, &sendWake, &selectWake}) wake->Signal();
}

void ReleaseRecord(CvnOBConnection* record);

/* Fills the record from the accepted socket and the peer address. */
void FillRecord(CvnOBConnection* record, int socket, const sockaddr_storage& peer, bool ipv6) {
  sockaddr_storage own{};
  socklen_t ownLength = sizeof(own);
  port::CurrentSockets().GetSockName(socket, reinterpret_cast<sockaddr*>(&own), &ownLength);
  CvnSockSetOpMode(socket);
  record->socket = socket;
  if (ipv6) {
    const auto& from = reinterpret_cast<const sockaddr_in6&>(peer);
    record->localPort = reinterpret_cast<const sockaddr_in6&>(own).sin6_port;
    record->peer.port = from.sin6_port;
    record->peer.flags |= RM_IP_FLAG_IPV6;
    std::memcpy(record->peer.address, &from.sin6_addr, 16);
  } else {
    const auto& from = reinterpret_cast<const sockaddr_in&>(peer);
    record->localPort = reinterpret_cast<const sockaddr_in&>(own).sin_port;
    record->peer.port = from.sin_port;
    record->peer.flags &= static_cast<uint8_t>(~RM_IP_FLAG_IPV6);
    std::memcpy(record->peer.address, &from.sin_addr, 4);
  }
  CvnOBSetUpItems(record);
  record->state = kCvnOBStateOpen;
  record->lastFrameMs = port::MonotonicMs();
}

/* Stores the record in the first empty slot; the caller holds the table
 * lock. */
bool StoreRecord(Record& record) {
  for (uint32_t slot = 0; slot < kCvnOBServerSlots; ++slot) {
    CvnOBLockHolder hold(&cvnOBSrvCXLock[slot]);
    if (serverConnTable[slot] != nullptr) continue;
    ++serverAccConnCnt;
    serverConnTableCnt.fetch_add(1);
    record->handle = (uint32_t{serverAccConnCnt} << 16) | slot;
    record->interest = kCvnOBWantRead | kCvnOBWantWrite;
    serverConnTable[slot] = record.release();
    readWake.Signal();
    return true;
  }
  return false;
}

/* Idle: open, past the idle bound, and with nothing in hand (no request
 * held or in its callback, no response queued). */
bool IdlePastTheBound(const CvnOBConnection* record, uint64_t now) {
  return record->state == kCvnOBStateOpen && (record->flags & kCvnOBFlagInCallback) == 0 &&
         record->receiveHead == nullptr && record->receivingItem == nullptr && record->sendHead == nullptr &&
         now - record->lastFrameMs >= kCvnOBServerIdleBoundMs;
}

/* With the table full: closes and frees the connection idle longest when
 * it is past the idle bound. True when a slot was emptied. The caller
 * holds the table lock. */
bool EvictIdleLongest() {
  const uint64_t now = port::MonotonicMs();
  std::optional<uint32_t> chosen;
  uint64_t oldest = 0;
  for (uint32_t slot = 0; slot < kCvnOBServerSlots; ++slot) {
    CvnOBLockHolder hold(&cvnOBSrvCXLock[slot]);
    const CvnOBConnection* record = serverConnTable[slot];
    if (record == nullptr || !IdlePastTheBound(record, now)) continue;
    if (!chosen || record->lastFrameMs < oldest) {
      chosen = slot;
      oldest = record->lastFrameMs;
    }
  }
  if (!chosen) return false;
  CvnOBLockHolder hold(&cvnOBSrvCXLock[*chosen]);
  CvnOBConnection* record = serverConnTable[*chosen];
  /* Looked at again: it may have spoken since. */
  if (record == nullptr || !IdlePastTheBound(record, now)) return false;
  ReleaseRecord(std::exchange(serverConnTable[*chosen], nullptr));
  if (serverConnTableCnt.load() > 0) serverConnTableCnt.fetch_sub(1);
  /* Its socket leaves the waits. */
  readWake.Signal();
  selectWake.Signal();
  return true;
}

void AcceptOn(int listener, bool ipv6) {
  port::SocketOps& ops = port::CurrentSockets();
  sockaddr_storage peer{};
  socklen_t length = sizeof(peer);
  const int socket = ops.Accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
  if (socket < 0) return;
  if (serverConnTableCnt.load() >= kCvnOBServerSlots) {
    CvnOBLockHolder table(&cvnOBSrvACLock);
    if (!EvictIdleLongest()) {
      ops.Close(socket);
      return;
    }
  }
  Record record(new (std::nothrow) CvnOBConnection());
  if (!record) {
    ops.Close(socket);
    return;
  }
  CvnOBLockHolder table(&cvnOBSrvACLock);
  FillRecord(record.get(), socket, peer, ipv6);
  if (!StoreRecord(record)) {
    CvnSockShutdown(record.get());
    ops.Close(socket);
  }
}

void CvnOBTcpSockSrvAcceptHandler(int listener) { AcceptOn(listener, false); }
void CvnOBTcpSockSrvAcceptHandlerIPv6(int listener) { AcceptOn(listener, true); }

/* One listener: listen, wait up to 20 ms for a connection, accept it. */
void ListenOn(int listener, void (*accept)(int)) {
  while (cvnOBSrvListenThreadRun.load()) {
    port::CurrentSockets().Listen(listener, kBacklog);
    pollfd ready{listener, POLLIN, 0};
    if (port::CurrentSockets().Poll(&ready, 1, kListenPollMs) > 0 && (ready.revents & POLLIN) != 0) accept(listener);
  }
}

/* The listening sockets are set before the listeners start and changed
 * only after they are joined. */
void CvnOBTcpSockSrvListenThread() { ListenOn(IPv4_serverSock, CvnOBTcpSockSrvAcceptHandler); }
void CvnOBTcpSockSrvListenThread_IPv6() { ListenOn(IPv6_serverSock, CvnOBTcpSockSrvAcceptHandlerIPv6); }

void LogIPv6(const char* text) {
  if ((Options.LOG_MODE & kLogErrorDetail) != 0) LogMessage(LogFp, text);
}

void InitializeLocks() {
  CvnOBInitializeLock(&cvnOBSrvACLock);
  for (pthread_mutex_t& lock : cvnOBSrvCXLock) CvnOBInitializeLock(&lock);
}

void KillLocks() {
  CvnOBKillLock(&cvnOBSrvACLock);
  for (pthread_mutex_t& lock : cvnOBSrvCXLock) CvnOBKillLock(&lock);
}

struct ServerThread {
  std::atomic<bool>* run;
  std::thread* handle;
  void (*body)();
};

/* The threads of a start, in the order they start. */
const ServerThread kServerThreads[] = {
    {&cvnOBSrvReadThreadRun, &cvnOBTcpSockSrvReadHandle,
     PassThread<cvnOBSrvReadThreadRun, WaitForSockets<readWake, ReadEvents>, ReadOnSlot>},
    {&cvnOBSrvCBThreadRun, &cvnOBTcpSockSrvCBHandle,
     PassThread<cvnOBSrvCBThreadRun, WaitForWake<callbackWake>, CallbackOnSlot>},
    {&cvnOBSrvSendThreadRun, &cvnOBTcpSockSrvSendHandle,
     PassThread<cvnOBSrvSendThreadRun, WaitForWake<sendWake>, SendOnSlot>},
    {&cvnOBSrvSelectThreadRun, &cvnOBTcpSockSrvSelectHandle,
     PassThread<cvnOBSrvSelectThreadRun, WaitForSockets<selectWake, WriteEvents>, SelectOnSlot>},
    {&cvnOBSrvListenThreadRun, &cvnOBTcpSockSrvListenHandle, CvnOBTcpSockSrvListenThread},
};

/* Clears every run flag and joins the threads that run. */
void StopThreads() {
  for (const ServerThread& thread : kServerThreads) thread.run->store(false);
  SignalWakeUps();
  if (cvnOBTcpSockSrvListenHandle_IPv6.joinable()) cvnOBTcpSockSrvListenHandle_IPv6.join();
  for (const ServerThread& thread : kServerThreads) {
    if (thread.handle->joinable()) thread.handle->join();
  }
}

/* Starts the five threads; on a failure those started are stopped again. */
bool StartThreads() {
  for (const ServerThread& thread : kServerThreads) {
    thread.run->store(true);
    if (!CvnOBStartThread(*thread.handle, thread.body)) {
      StopThreads();
      return false;
    }
  }
  return true;
}

/* Lets go of a record at stop. */
void ReleaseRecord(CvnOBConnection* record) {
  if (record->state == kCvnOBStateOpen) CvnSockShutdown(record);
  CvnOBSrvDropRequests(record);
  record->writeBuffer.reset();
  if (record->socket >= 0) port::CurrentSockets().Close(record->socket);
  delete record;
}

/* The record in the handle's slot when it carries this handle; the caller
 * holds that slot's lock. */
CvnOBConnection* RecordOf(uint32_t handle) {
  CvnOBConnection* record = serverConnTable[handle & kSlotMask];
  return record != nullptr && record->handle == handle ? record : nullptr;
}

void FailSendQueue(CvnOBConnection* connection, uint32_t status) {
  while (CvnOBQueueItem* item = connection->sendHead) {
    CvnOBDelItemFromQ(&connection->sendHead, item);
    CvnOBFailItem(item, status);
    CvnOBAddItemToFreeQ(connection, item);
  }
}

struct FreeAddresses {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

}  // namespace

void CvnOBTcpSrvSockReadHandler(CvnOBConnection* connection, CvnOBReadMode mode) {
  ServerReadSide side;
  CvnOBReadPass(connection, mode, side);
}

void CvnOBSrvDropRequests(CvnOBConnection* connection) {
  while (CvnOBQueueItem* item = connection->receiveHead) {
    CvnOBDelItemFromQ(&connection->receiveHead, item);
    FreePayload(item);
    CvnOBAddItemToFreeQ(connection, item);
  }
  /* The request being received is on no queue. */
  if (CvnOBQueueItem* item = connection->receivingItem) AbandonRequest(connection, item);
}

void CvnOBSrvStateMachine(CvnOBConnection* connection, uint32_t status, uint32_t event) {
  if (connection->state != kCvnOBStateOpen) return;
  if (event != kCvnOBEventWriteDone && event != kCvnOBEventReadDone) return;
  if (status == CVN_OB_STATUS_CONNECTION_CLOSED || status == CVN_OB_STATUS_REFUSED) {
    FailSendQueue(connection, status);
    connection->writeBuffer.reset();
    connection->flags &= ~kCvnOBFlagWriting;
    if ((connection->flags & kCvnOBFlagInCallback) == 0) {
      CvnOBSrvDropRequests(connection);
      connection->state = kCvnOBStateClosed;
    } else {
      connection->state = kCvnOBStateClosedInCallback;
    }
    CvnSockShutdown(connection);
    port::CurrentSockets().Close(connection->socket);
    connection->socket = -1;
    return;
  }
  if (event == kCvnOBEventWriteDone) CvnOBSrvWriteDoneHandler(connection, status);
}

void CvnOBSrvWriteDoneHandler(CvnOBConnection* connection, uint32_t status) {
  CvnOBQueueItem* item = connection->sendHead;
  if (item == nullptr || status == CVN_OB_STATUS_IN_PROGRESS) return;
  CvnOBDelItemFromQ(&connection->sendHead, item);
  connection->writeBuffer.reset();
  *item->status = status;
  CvnOBSetEvent(item);
  CvnOBAddItemToFreeQ(connection, item);
  connection->flags &= ~kCvnOBFlagWriting;
  ItemFreed(connection);
}

void CvnOBSrvWithdrawResp(uint32_t handle, const uint32_t* done) {
  if (srvrSockInitCnt.load() == 0 || (handle & kSlotMask) >= kCvnOBServerSlots) return;
  CvnOBLockHolder hold(&cvnOBSrvCXLock[handle & kSlotMask]);
  CvnOBConnection* record = RecordOf(handle);
  if (record == nullptr) return;
  CvnOBQueueItem* item = CvnOBFindItemByDone(record->sendHead, done);
  if (item == nullptr) return;
  if (item == record->sendHead && (record->flags & kCvnOBFlagWriting) != 0) {
    /* Its frame is in the write buffer already: the write goes on, its
     * completion lands in the item's own words. */
    CvnOBWithdrawItem(item);
    return;
  }
  CvnOBDelItemFromQ(&record->sendHead, item);
  CvnOBAddItemToFreeQ(record, item);
  ItemFreed(record);
}

bool CvnOBSrvSending() { return cvnOBSrvSendThreadRun.load(); }

extern "C" {

uint32_t StartServer_IPv6(uint16_t port) {
  /* The listener belongs to a server whose threads run (the stop joins
   * it), and there is one at a time: a second start would replace the
   * handle of a thread that has not been joined. */
  static std::mutex starting;
  std::lock_guard<std::mutex> hold(starting);
  if (!cvnOBSrvListenThreadRun.load()) return CVN_OB_STATUS_NOT_INITIALISED;
  if (cvnOBTcpSockSrvListenHandle_IPv6.joinable()) return CVN_OB_STATUS_ALREADY_INITIALISED;
  port::SocketOps& ops = port::CurrentSockets();
  const int socket = ops.Socket(AF_INET6, SOCK_STREAM, 0);
  if (socket < 0) {
    LogIPv6("StartServer_IPv6: IPv6 socket open failed!");
    IPv6_serverSock = 0;
    return CVN_OB_STATUS_SOCKET_FAILED;
  }
  CvnSockSetOpMode(socket);
  CvnSockSetOpModeIPv6(socket);
  const auto fail = [&](const char* text, uint32_t status) {
    LogIPv6(text);
    ops.Close(socket);
    IPv6_serverSock = 0;
    return status;
  };
  if (CvnSockBindWildcard(socket, AF_INET6, port) != 0) {
    return fail("StartServer_IPv6: bind IPv6 socket failed!", CVN_OB_STATUS_BIND_FAILED);
  }
  if (ops.Listen(socket, kBacklogIPv6) != 0) {
    return fail("StartServer_IPv6: enable listen on IPv6 socket failed!", CVN_OB_STATUS_SOCKET_FAILED);
  }
  IPv6_serverSock = socket;
  if (!CvnOBStartThread(cvnOBTcpSockSrvListenHandle_IPv6, CvnOBTcpSockSrvListenThread_IPv6)) {
    ops.Close(socket);
    IPv6_serverSock = 0;
    return CVN_OB_STATUS_THREAD_FAILED;
  }
  return CVN_OB_STATUS_OK;
}

uint32_t CvnOBTcpSockStartServer(uint16_t port, CvnOBServerCallback callback) {
  if (srvrSockInitCnt.load() != 0) return CVN_OB_STATUS_ALREADY_INITIALISED;
  if (callback == nullptr) return CVN_OB_STATUS_FAILURE;
  CvnSockInit();
  port::SocketOps& ops = port::CurrentSockets();
  const int socket = ops.Socket(AF_INET, SOCK_STREAM, 0);
  if (socket < 0) return CVN_OB_STATUS_SOCKET_FAILED;
  CvnSockSetOpMode(socket);
  if (CvnSockBindWildcard(socket, AF_INET, port) != 0) {
    ops.Close(socket);
    return CVN_OB_STATUS_BIND_FAILED;
  }
  cvnOBSrvCB = callback;
  serverAccConnCnt = 0;
  serverConnTableCnt.store(0);
  std::fill(std::begin(serverConnTable), std::end(serverConnTable), nullptr);
  InitializeLocks();
  if (ops.Listen(socket, kBacklog) != 0) {
    ops.Close(socket);
    KillLocks();
    return CVN_OB_STATUS_SOCKET_FAILED;
  }
  IPv4_serverSock = socket;
  OpenWakeUps();
  if (!StartThreads()) {
    ops.Close(socket);
    IPv4_serverSock = -1;
    CloseWakeUps();
    KillLocks();
    return CVN_OB_STATUS_THREAD_FAILED;
  }
  StartServer_IPv6(port);
  srvrSockInitCnt.store(1);
  return CVN_OB_STATUS_OK;
}

uint32_t CvnOBTcpSockStopServer() {
  if (srvrSockInitCnt.load() == 0) return CVN_OB_STATUS_NOT_INITIALISED;
  StopThreads();
  {
    CvnOBLockHolder table(&cvnOBSrvACLock);
    port::SocketOps& ops = port::CurrentSockets();
    if (IPv6_serverSock != 0) ops.Close(IPv6_serverSock);
    IPv6_serverSock = 0;
    ops.Close(IPv4_serverSock);
    IPv4_serverSock = -1;
    for (uint32_t slot = 0; slot < kCvnOBServerSlots; ++slot) {
      CvnOBLockHolder hold(&cvnOBSrvCXLock[slot]);
      if (serverConnTable[slot] == nullptr) continue;
      ReleaseRecord(std::exchange(serverConnTable[slot], nullptr));
    }
    serverConnTableCnt.store(0);
    srvrSockInitCnt.store(0);
  }
  CloseWakeUps();
  KillLocks();
  return CVN_OB_STATUS_OK;
}

uint32_t CvnOBTcpSockSendResp(uint32_t handle, uint32_t tag, const void* payload, uint32_t length,
                              uint32_t timeoutSeconds, uint32_t* done, uint32_t* status) {
  if (srvrSockInitCnt.load() == 0) return CVN_OB_STATUS_NOT_INITIALISED;
  if (done == nullptr || status == nullptr || (payload == nullptr && length != 0) || length > kCvnOBMaxPayload) {
    return CVN_OB_STATUS_FAILURE;
  }
  const uint32_t slot = handle & kSlotMask;
  if (slot >= kCvnOBServerSlots) return CVN_OB_STATUS_BAD_HANDLE;
  CvnOBLockHolder hold(&cvnOBSrvCXLock[slot]);
  CvnOBConnection* record = RecordOf(handle);
  if (record == nullptr) return CVN_OB_STATUS_BAD_HANDLE;
  if (timeoutSeconds == 0) return CVN_OB_STATUS_TIMED_OUT;
  if (record->state != kCvnOBStateOpen) return CVN_OB_STATUS_CONNECTION_CLOSED;
  CvnOBQueueItem* item = CvnOBGetItemFromFreeQ(record);
  if (item == nullptr) return CVN_OB_STATUS_NO_FREE_ITEM;
  *item = CvnOBQueueItem{};
  CvnOBSetTimeOut(item, timeoutSeconds);
  item->payload = payload;
  item->length = length;
  item->tag = tag;
  item->done = done;
  item->status = status;
  *status = CVN_OB_STATUS_OK;
  CvnOBAddItemToQ(&record->sendHead, item);
  sendWake.Signal();
  return CVN_OB_STATUS_QUEUED;
}

uint32_t CvnOBGetConnIpAddress(uint32_t handle, _RM_IP_INFO* peer) {
  if (peer == nullptr) return CVN_OB_STATUS_FAILURE;
  if (srvrSockInitCnt.load() == 0) return CVN_OB_STATUS_BAD_HANDLE;
  const uint32_t slot = handle & kSlotMask;
  if (slot >= kCvnOBServerSlots) return CVN_OB_STATUS_BAD_HANDLE;
  CvnOBLockHolder hold(&cvnOBSrvCXLock[slot]);
  const CvnOBConnection* record = RecordOf(handle);
  if (record == nullptr) return CVN_OB_STATUS_BAD_HANDLE;
  *peer = record->peer;
  return CVN_OB_STATUS_OK;
}

uint32_t CvnGetLocalHostAddrs(uint32_t capacity, _RM_IP_INFO* addresses) {
  if (addresses == nullptr) return 0;
  utsname node{};
  if (uname(&node) != 0) return 0;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(node.nodename, nullptr, &hints, &found) != 0) return 0;
  const std::unique_ptr<addrinfo, FreeAddresses> list(found);
  uint32_t count = 0;
  for (const addrinfo* at = found; at != nullptr && count < capacity; at = at->ai_next) {
    if (at->ai_addr == nullptr || (at->ai_family != AF_INET && at->ai_family != AF_INET6)) continue;
    _RM_IP_INFO& record = addresses[count];
    record = _RM_IP_INFO{};
    if (at->ai_family == AF_INET6) {
      record.flags = RM_IP_FLAG_IPV6;
      std::memcpy(record.address, &reinterpret_cast<const sockaddr_in6*>(at->ai_addr)->sin6_addr, 16);
    } else {
      std::memcpy(record.address, &reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr, 4);
    }
    ++count;
  }
  return count;
}

}  // extern "C"
