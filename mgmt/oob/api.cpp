/*
 * The management API over the transport: the client side with its cache
 * of open connections and the synchronous command, and the server side
 * with the hosting program's callback and its responses.
 *
 * Locks: the cache lock (gOobCacheHandleLock) guards the cache list and
 * every entry. Cache operations that close connections call the client
 * transport while holding it, so the order is: the cache lock, then the
 * client table lock, then a slot lock; the transport never takes the cache
 * lock.
 */
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "base/log.h"
#include "base/shared_services.h"
#include "mavrik/oob.h"
#include "oob/client_transport.h"
#include "oob/server_transport.h"

namespace {

constexpr uint32_t kCacheEntries = 16;
constexpr uint32_t kCacheOn = 0x1;
constexpr uint32_t kCacheFlush = 0x2;
constexpr int kCacheQuery = -1;
constexpr uint32_t kPollMicroseconds = 100000;
constexpr uint32_t kPollsPerSecond = 10;
constexpr uint32_t kResponseTimeoutSeconds = 60;
constexpr uint32_t kResponsePolls = 610;
constexpr uint32_t kLowestServerPort = 1024;
constexpr uint32_t kHighestServerPort = 65535;
constexpr uint16_t kDefaultServerPort = 23333;

struct OobCacheEntry {
  _RM_IP_INFO host;
  uint16_t localPort;
  uint32_t inUse;
  uint32_t handle;
  OobCacheEntry* next;
};

/* The list: in-use entries first (the most recently taken first), then
 * free ones (the most recently released first). Guarded by the lock. */
OobCacheEntry gOobCacheHandleHead{};
pthread_mutex_t gOobCacheHandleLock;
std::once_flag gOobCacheHandlesOnce;
std::atomic<uint32_t> gOobCacheHandlesInit{0};
std::atomic<int> g_OBTcpSockOpenCacheControl{static_cast<int>(kCacheOn)};
std::atomic<CvnOBServerCallback> cvnRmSrvCB{nullptr};

void InitOobHandleCache() {
  std::call_once(gOobCacheHandlesOnce, [] {
    CvnOBInitializeLock(&gOobCacheHandleLock);
    gOobCacheHandleHead.next = nullptr;
    gOobCacheHandlesInit.store(1);
  });
}

void UnInitOobHandleCache() {}

bool CachingOn() { return (static_cast<uint32_t>(g_OBTcpSockOpenCacheControl.load()) & kCacheOn) != 0; }

bool SameConnection(const OobCacheEntry* entry, const _RM_IP_INFO& host, uint16_t localPort) {
  return entry->localPort == localPort && OOB_CvnIpInfoEqual(&entry->host, &host) != 0;
}

/* Unlinks the entry after `previous`. */
OobCacheEntry* Unlink(OobCacheEntry* previous) {
  OobCacheEntry* entry = previous->next;
  previous->next = entry->next;
  entry->next = nullptr;
  return entry;
}

void PushFront(OobCacheEntry* entry) {
  entry->next = gOobCacheHandleHead.next;
  gOobCacheHandleHead.next = entry;
}

/* The entry before the first one with this host and local port, or null. */
OobCacheEntry* BeforeEntryOf(const _RM_IP_INFO& host, uint16_t localPort) {
  for (OobCacheEntry* at = &gOobCacheHandleHead; at->next != nullptr; at = at->next) {
    if (SameConnection(at->next, host, localPort)) return at;
  }
  return nullptr;
}

/* Closes and drops the cached connection of host and local port. */
void CloseCacheConnection(const _RM_IP_INFO& host, uint16_t localPort) {
  if (OobCacheEntry* before = BeforeEntryOf(host, localPort)) {
    OobCacheEntry* entry = Unlink(before);
    CvnOBTcpSockCloseRemoteHost(entry->handle);
    delete entry;
  }
}

/* The free cached connection of host and local port, taken (moved to the
 * front); 0 when there is none or it is in use. */
uint32_t FindOobCacheHandle(const _RM_IP_INFO& host, uint16_t localPort) {
  OobCacheEntry* before = BeforeEntryOf(host, localPort);
  if (before == nullptr || before->next->inUse != 0) return 0;
  OobCacheEntry* entry = Unlink(before);
  entry->inUse = 1;
  PushFront(entry);
  return entry->handle;
}

/* Closes and drops the free entry released longest ago (the last one);
 * false when there is none. */
bool EvictLeastRecentlyUsedFree() {
  OobCacheEntry* beforeLast = nullptr;
  for (OobCacheEntry* at = &gOobCacheHandleHead; at->next != nullptr; at = at->next) beforeLast = at;
  if (beforeLast == nullptr || beforeLast->next->inUse != 0) return false;
  OobCacheEntry* entry = Unlink(beforeLast);
  CvnOBTcpSockCloseRemoteHost(entry->handle);
  delete entry;
  return true;
}

/* Caches a new connection in use, evicting the free entry released
 * longest ago when 16 are cached. */
void AddOobCacheHandle(const _RM_IP_INFO& host, uint16_t localPort, uint32_t handle) {
  OobCacheEntry* first = gOobCacheHandleHead.next;
  if (first != nullptr && first->inUse != 0 && SameConnection(first, host, localPort)) return;
  uint32_t count = 0;
  for (const OobCacheEntry* at = gOobCacheHandleHead.next; at != nullptr; at = at->next) ++count;
  if (count >= kCacheEntries && !EvictLeastRecentlyUsedFree()) return;  // every entry is in use
  OobCacheEntry* entry = new (std::nothrow) OobCacheEntry{};
  if (entry == nullptr) return;
  entry->host = host;
  entry->localPort = localPort;
  entry->handle = handle;
  entry->inUse = 1;
  PushFront(entry);
}

/* The entry of `handle`: with caching on released and moved behind the
 * in-use entries that follow it (true: the connection stays open); with
 * caching off dropped. False when the connection is to be closed. */
bool CloseCacheHandle(uint32_t handle) {
  for (OobCacheEntry* before = &gOobCacheHandleHead; before->next != nullptr; before = before->next) {
    if (before->next->handle != handle) continue;
    OobCacheEntry* entry = Unlink(before);
    if (!CachingOn()) {
      delete entry;
      return false;
    }
    entry->inUse = 0;
    OobCacheEntry* at = before;
    while (at->next != nullptr && at->next->inUse != 0) at = at->next;
    entry->next = at->next;
    at->next = entry;
    return true;
  }
  return false;
}

/* Closes and drops every cached connection not in use, or every one. */
void CleanHandleCache(bool all) {
  OobCacheEntry* before = &gOobCacheHandleHead;
  while (before->next != nullptr) {
    if (!all && before->next->inUse != 0) {
      before = before->next;
      continue;
    }
    OobCacheEntry* entry = Unlink(before);
    CvnOBTcpSockCloseRemoteHost(entry->handle);
    delete entry;
  }
}

uint32_t MyCallback(void* payload, uint32_t length, uint32_t tag, uint32_t connectionHandle) {
  const CvnOBServerCallback callback = cvnRmSrvCB.load();
  return callback != nullptr ? callback(payload, length, tag, connectionHandle) : uint32_t{CVN_OB_STATUS_OK};
}

bool IsDone(uint32_t& done) { return std::atomic_ref<uint32_t>(done).load(std::memory_order_acquire) != 0; }

}  // namespace

extern "C" {

uint32_t OOB_CvnOBTcpSockInit() {
  InitOobHandleCache();
  return CvnOBTcpSockInit();
}

uint32_t OOB_CvnOBTcpSockUninit() {
  if (gOobCacheHandlesInit.load() != 0) {
    CvnOBLockHolder cache(&gOobCacheHandleLock);
    CleanHandleCache(true);
  }
  UnInitOobHandleCache();
  return CvnOBTcpSockUninit();
}

uint32_t OOB_CvnOBTcpSockOpenRemoteHost(uint32_t* handle, _RM_IP_INFO host, uint16_t localPort,
                                        uint32_t reconnect) {
  if (handle == nullptr) return CVN_OB_STATUS_FAILURE;
  if (!CachingOn()) return CvnOBTcpSockOpenRemoteHost(handle, host, localPort);
  InitOobHandleCache();
  {
    CvnOBLockHolder cache(&gOobCacheHandleLock);
    if (reconnect != 0) {
      CloseCacheConnection(host, localPort);
      *handle = 0;
    } else {
      *handle = FindOobCacheHandle(host, localPort);
    }
  }
  if (*handle != 0) return CVN_OB_STATUS_OK;
  uint32_t opened = CvnOBTcpSockOpenRemoteHost(handle, host, localPort);
  /* A table full of connections that wait in the cache for reuse gives up
   * the one released longest ago, and the open tries again. */
  for (uint32_t tries = 0; opened == CVN_OB_STATUS_TABLE_FULL && tries < kCacheEntries; ++tries) {
    {
      CvnOBLockHolder cache(&gOobCacheHandleLock);
      if (!EvictLeastRecentlyUsedFree()) break;
    }
    opened = CvnOBTcpSockOpenRemoteHost(handle, host, localPort);
  }
  if (opened == CVN_OB_STATUS_OK) {
    CvnOBLockHolder cache(&gOobCacheHandleLock);
    AddOobCacheHandle(host, localPort, *handle);
  }
  return opened;
}

uint32_t OOB_CvnOBTcpSockCloseRemoteHost(uint32_t handle) {
  if (gOobCacheHandlesInit.load() != 0) {
    bool kept;
    {
      CvnOBLockHolder cache(&gOobCacheHandleLock);
      kept = CloseCacheHandle(handle);
    }
    if (kept) return CVN_OB_STATUS_OK;
  }
  return CvnOBTcpSockCloseRemoteHost(handle);
}

int OOB_CvnOBTcpSockOpenCacheControl(int control) {
  const int previous = g_OBTcpSockOpenCacheControl.load();
  if (control == kCacheQuery) return previous;
  if ((static_cast<uint32_t>(control) & kCacheFlush) != 0 || (static_cast<uint32_t>(control) & kCacheOn) == 0) {
    if (gOobCacheHandlesInit.load() != 0) {
      CvnOBLockHolder cache(&gOobCacheHandleLock);
      CleanHandleCache(false);
    }
    control = static_cast<int>(static_cast<uint32_t>(control) & ~kCacheFlush);
  }
  g_OBTcpSockOpenCacheControl.store(control);
  return previous;
}

uint32_t OOB_SendMgmtCommand(uint32_t handle, uint32_t reserved, const void* request, uint32_t requestLength,
                             void* response, uint32_t* responseLength, uint32_t timeoutSeconds) {
  (void)reserved;
  uint32_t done = 0;
  uint32_t status = CVN_OB_STATUS_OK;
  const uint32_t queued = CvnOBTcpSockSendReq(handle, request, requestLength, response, responseLength,
                                              timeoutSeconds, &done, &status);
  if (queued != CVN_OB_STATUS_OK && queued != CVN_OB_STATUS_QUEUED) return queued;
  const uint64_t polls = (uint64_t{timeoutSeconds} + 1) * kPollsPerSecond;
  /* Each of the polls ends as soon as the answer is stored. */
  for (uint64_t poll = 0; poll < polls && !IsDone(done); ++poll) CvnOBWaitForEvent(&done, kPollMicroseconds);
  if (!IsDone(done)) {
    /* Nothing may write into this call's words once it has returned. */
    CvnOBWithdrawReq(handle, &done);
    if (!IsDone(done)) return CVN_OB_STATUS_FAILURE;
  }
  return status;
}

uint32_t OOB_CvnOBHostStr2Net(const char* name, uint8_t address[4]) { return CvnOBHostStr2Net(name, address); }

uint32_t OOB_CvnIpInfoEqual(const _RM_IP_INFO* a, const _RM_IP_INFO* b) {
  if (a == nullptr || b == nullptr) return 0;
  if (a->port != b->port || ((a->flags ^ b->flags) & RM_IP_FLAG_IPV6) != 0) return 0;
  const size_t length = (a->flags & RM_IP_FLAG_IPV6) != 0 ? 16 : 4;
  return std::memcmp(a->address, b->address, length) == 0 ? 1 : 0;
}

uint32_t OOB_RegisterForCTEventsFunc(uint32_t port, uint16_t reserved, CvnOBServerCallback callback,
                                     uint32_t reserved2, uint32_t* status) {
  (void)reserved;
  (void)reserved2;
  if (status == nullptr) return CVN_OB_STATUS_FAILURE;
  const uint16_t serverPort = port >= kLowestServerPort && port <= kHighestServerPort
                                  ? static_cast<uint16_t>(port)
                                  : kDefaultServerPort;
  cvnRmSrvCB.store(callback);
  const uint32_t started = CvnOBTcpSockStartServer(serverPort, MyCallback);
  if (started != CVN_OB_STATUS_OK) {
    rm_printf("OOB Register for Events: CvnOBTcpSockStartServer() failed <%d>\n", static_cast<int>(started));
  }
  *status = started;
  return CVN_OB_STATUS_OK;
}

uint32_t OOB_SendMgmtResponseCommandFunc(uint32_t reserved, const void* payload, uint32_t length, uint32_t tag,
                                         uint32_t handle) {
  (void)reserved;
  uint32_t done = 0;
  uint32_t status = CVN_OB_STATUS_OK;
  const uint32_t queued =
      CvnOBTcpSockSendResp(handle, tag, payload, length, kResponseTimeoutSeconds, &done, &status);
  if (queued != CVN_OB_STATUS_QUEUED) return queued;
  /* A stop in progress completes nothing: the wait ends with it. */
  for (uint32_t poll = 0; poll < kResponsePolls && !IsDone(done) && CvnOBSrvSending(); ++poll) {
    CvnOBWaitForEvent(&done, kPollMicroseconds);
  }
  if (!IsDone(done)) {
    CvnOBSrvWithdrawResp(handle, &done);
    if (!IsDone(done)) return CVN_OB_STATUS_FAILURE;
  }
  return status;
}

uint32_t OOB_UnregisterForCTEventsFunc() {
  CvnOBTcpSockStopServer();
  return CVN_OB_STATUS_OK;
}

uint32_t OOB_GetConnIpAddress(uint32_t handle, _RM_IP_INFO* peer) { return CvnOBGetConnIpAddress(handle, peer); }

}  // extern "C"
