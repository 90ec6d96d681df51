#include "oob/connection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "port/clock.h"

void CvnOBSetUpItems(CvnOBConnection* connection) {
  for (uint32_t i = 0; i < kCvnOBItemCount; ++i) {
    connection->items[i].next = i + 1 < kCvnOBItemCount ? &connection->items[i + 1] : nullptr;
  }
  connection->freeHead = &connection->items[0];
  connection->freeCount = kCvnOBItemCount;
  connection->sendHead = nullptr;
  connection->receiveHead = nullptr;
}

void CvnOBAddItemToQ(CvnOBQueueItem** head, CvnOBQueueItem* item) {
  item->next = nullptr;
  CvnOBQueueItem** link = head;
  while (*link != nullptr) link = &(*link)->next;
  *link = item;
}

void CvnOBDelItemFromQ(CvnOBQueueItem** head, CvnOBQueueItem* item) {
  for (CvnOBQueueItem** link = head; *link != nullptr; link = &(*link)->next) {
    if (*link == item) {
      *link = item->next;
      item->next = nullptr;
      return;
    }
  }
}

CvnOBQueueItem* CvnOBGetItemFromFreeQ(CvnOBConnection* connection) {
  if (connection->freeCount == 0 || connection->freeHead == nullptr) return nullptr;
  CvnOBQueueItem* item = connection->freeHead;
  connection->freeHead = item->next;
  item->next = nullptr;
  --connection->freeCount;
  return item;
}

void CvnOBAddItemToFreeQ(CvnOBConnection* connection, CvnOBQueueItem* item) {
  item->next = connection->freeHead;
  connection->freeHead = item;
  ++connection->freeCount;
}

CvnOBQueueItem* CvnOBCheckItemTagInQ(CvnOBQueueItem* head, uint32_t tag) {
  for (CvnOBQueueItem* item = head; item != nullptr; item = item->next) {
    if (item->tag == tag) return item;
  }
  return nullptr;
}

/* In milliseconds: a deadline in whole seconds would come up to a second
 * early (now 5.9 s + 1 s expiring at 6 s). */
void CvnOBSetTimeOut(CvnOBQueueItem* item, uint32_t seconds) {
  item->deadline = port::MonotonicMs() + uint64_t{seconds} * 1000u;
}

bool CvnOBIsTimeOut(const CvnOBQueueItem* item) { return port::MonotonicMs() >= item->deadline; }

namespace {

/* Completions are announced here, so that a caller waiting for its done
 * word wakes as soon as it is set. The done word is stored under the
 * mutex, so a waiter that found it clear is waiting before the notify. */
std::mutex completedLock;
std::condition_variable completed;

bool IsSet(const uint32_t* done) {
  return std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(done)).load(std::memory_order_acquire) != 0;
}

}  // namespace

void CvnOBSetEvent(CvnOBQueueItem* item) {
  {
    std::lock_guard<std::mutex> hold(completedLock);
    std::atomic_ref<uint32_t>(*item->done).store(1, std::memory_order_release);
  }
  completed.notify_all();
}

bool CvnOBWaitForEvent(const uint32_t* done, uint32_t microseconds) {
  std::unique_lock<std::mutex> hold(completedLock);
  return completed.wait_for(hold, std::chrono::microseconds(microseconds), [done] { return IsSet(done); });
}

void CvnOBWithdrawItem(CvnOBQueueItem* item) {
  item->withdrawnWords[0] = 0;
  item->withdrawnWords[1] = 0;
  item->withdrawnWords[2] = 0;
  item->done = &item->withdrawnWords[0];
  item->status = &item->withdrawnWords[1];
  if (item->responseLength != nullptr) item->responseLength = &item->withdrawnWords[2];
  item->responseBuffer = nullptr;
}

CvnOBQueueItem* CvnOBFindItemByDone(CvnOBQueueItem* head, const uint32_t* done) {
  for (CvnOBQueueItem* item = head; item != nullptr; item = item->next) {
    if (item->done == done) return item;
  }
  return nullptr;
}

void CvnOBFailItem(CvnOBQueueItem* item, uint32_t status) {
  if (item->responseLength != nullptr) *item->responseLength = 0;
  *item->status = status;
  CvnOBSetEvent(item);
}

int CvnOBInitializeLock(pthread_mutex_t* lock) { return pthread_mutex_init(lock, nullptr); }
int CvnOBKillLock(pthread_mutex_t* lock) { return pthread_mutex_destroy(lock); }
int CvnOBGrabMutex(pthread_mutex_t* lock) { return pthread_mutex_lock(lock); }
int CvnOBReleaseMutex(pthread_mutex_t* lock) { return pthread_mutex_unlock(lock); }
