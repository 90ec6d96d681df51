/*
 * The connection record and queue item shared by the client and server
 * sides of the out-of-band transport, their lists and their locks.
 *
 * Thread contract: a record, its item lists and its buffers are touched
 * only under the slot lock of the table slot that holds it, or before the
 * record is in a table. The lists have no locks of their own.
 */
#ifndef MGMT_OOB_CONNECTION_H
#define MGMT_OOB_CONNECTION_H

#include <pthread.h>

#include <cstdint>
#include <memory>

#include "mavrik/fc_periphery.h"

inline constexpr uint32_t kCvnOBItemCount = 20;
inline constexpr uint32_t kCvnOBReceiveBufferSize = 9216;

/* Connection states (CvnOBConnection::state). */
inline constexpr uint32_t kCvnOBStateOpen = 2;
inline constexpr uint32_t kCvnOBStateClosing = 3;
inline constexpr uint32_t kCvnOBStateClosed = 4;
inline constexpr uint32_t kCvnOBStateClosedInCallback = 5;

/* CvnOBConnection::flags. */
inline constexpr uint32_t kCvnOBFlagWriting = 0x1;
inline constexpr uint32_t kCvnOBFlagInCallback = 0x2;

/* CvnOBConnection::interest. */
inline constexpr uint32_t kCvnOBWantRead = 0x1;
inline constexpr uint32_t kCvnOBWantWrite = 0x2;

/* Receive states (CvnOBConnection::receiveState). */
inline constexpr uint32_t kCvnOBSeekingHeader = 0;
inline constexpr uint32_t kCvnOBInPayload = 1;
/* Dropping the rest of a frame nobody takes (CvnOBConnection::discard). */
inline constexpr uint32_t kCvnOBSkipping = 2;

struct CvnOBQueueItem {
  uint32_t tag;
  /* Client: the caller's request bytes. Server: the request received, or
   * the caller's response. */
  const void* payload;
  uint8_t* responseBuffer;  // client: where the response payload goes
  uint32_t length;          // payload length
  /* Client: capacity of responseBuffer on entry; on completion the length
   * the response announced, or 0 on failure. */
  uint32_t* responseLength;
  uint32_t* done;    // set to 1 when the item completes
  uint32_t* status;  // 0 when queued; 0 or the failure code on completion
  uint64_t deadline;  // milliseconds of the monotonic clock
  CvnOBQueueItem* next;
  /* Where done, status and response length point once the caller's wait
   * has given up on the item (CvnOBWithdrawItem): a late completion then
   * writes here, never into the caller's released words. */
  uint32_t withdrawnWords[3];
};

struct CvnOBConnection {
  uint32_t handle;  // (accept count << 16) | table slot
  _RM_IP_INFO peer;
  uint16_t localPort;
  int32_t socket;
  uint32_t state;
  uint32_t flags;
  uint32_t interest;
  CvnOBQueueItem items[kCvnOBItemCount];
  CvnOBQueueItem* freeHead;     // last in, first out
  CvnOBQueueItem* sendHead;     // first in, first out
  CvnOBQueueItem* receiveHead;  // written (client) or received (server), waiting
  uint32_t freeCount;
  std::unique_ptr<uint8_t[]> writeBuffer;  // the frame being written
  uint32_t written;
  uint32_t toWrite;
  uint32_t expected;   // payload bytes the receiving item gets
  uint32_t remaining;  // of those, still to come
  /* Bytes of the frame being received beyond `expected`: they are dropped
   * once the item has its bytes, or with the rest when it is abandoned. */
  uint32_t excess;
  /* In receive state kCvnOBSkipping: bytes of the stream still to drop. */
  uint32_t discard;
  CvnOBQueueItem* receivingItem;
  uint8_t receiveBuffer[kCvnOBReceiveBufferSize];
  uint32_t receivedCount;  // bytes held, always at the buffer's start
  uint32_t receiveState;
  /* Server: when the connection was accepted or last delivered a whole
   * request, in milliseconds of the monotonic clock. */
  uint64_t lastFrameMs;
};

/* Links items 0..19 into the free list and empties the send and receive
 * queues. */
void CvnOBSetUpItems(CvnOBConnection* connection);

/* Appends `item` at the tail of the list at *head and clears its link. */
void CvnOBAddItemToQ(CvnOBQueueItem** head, CvnOBQueueItem* item);
/* Unlinks `item` wherever it stands; nothing when it is absent. */
void CvnOBDelItemFromQ(CvnOBQueueItem** head, CvnOBQueueItem* item);
/* Takes the free list's head, or null when the free count is 0. */
CvnOBQueueItem* CvnOBGetItemFromFreeQ(CvnOBConnection* connection);
/* Pushes `item` onto the free list's head. */
void CvnOBAddItemToFreeQ(CvnOBConnection* connection, CvnOBQueueItem* item);
/* The first item of the list with `tag`, or null. */
CvnOBQueueItem* CvnOBCheckItemTagInQ(CvnOBQueueItem* head, uint32_t tag);

/* Deadline of `item`: now + `seconds`, in milliseconds of the monotonic
 * clock, so that it never comes before `seconds` have passed. */
void CvnOBSetTimeOut(CvnOBQueueItem* item, uint32_t seconds);
/* True once the item's deadline has come. */
bool CvnOBIsTimeOut(const CvnOBQueueItem* item);
/* Sets the item's done word to 1, after everything else written for it,
 * so that a caller who sees it set sees the status and the response. */
void CvnOBSetEvent(CvnOBQueueItem* item);
/* Waits up to `microseconds` for *done to be set by CvnOBSetEvent, waking
 * as soon as it is: true when it is set. */
bool CvnOBWaitForEvent(const uint32_t* done, uint32_t microseconds);
/* Points the item's words at its own withdrawnWords and forgets the
 * caller's response buffer (capacity 0), so that nothing written for it
 * later reaches the caller. */
void CvnOBWithdrawItem(CvnOBQueueItem* item);
/* The item of the list whose done word is `done`, or null. */
CvnOBQueueItem* CvnOBFindItemByDone(CvnOBQueueItem* head, const uint32_t* done);
/* Completes the item with a failure: response length 0 (when it has one),
 * `status`, done. */
void CvnOBFailItem(CvnOBQueueItem* item, uint32_t status);

/* A default (non-recursive) mutex: initialise, destroy, lock, unlock. */
int CvnOBInitializeLock(pthread_mutex_t* lock);
int CvnOBKillLock(pthread_mutex_t* lock);
int CvnOBGrabMutex(pthread_mutex_t* lock);
int CvnOBReleaseMutex(pthread_mutex_t* lock);

/* Holds a lock for its scope. */
class CvnOBLockHolder {
 public:
  explicit CvnOBLockHolder(pthread_mutex_t* lock) : lock_(lock) { CvnOBGrabMutex(lock_); }
  ~CvnOBLockHolder() { CvnOBReleaseMutex(lock_); }
  CvnOBLockHolder(const CvnOBLockHolder&) = delete;
  CvnOBLockHolder& operator=(const CvnOBLockHolder&) = delete;

 private:
  pthread_mutex_t* lock_;
};

#endif
