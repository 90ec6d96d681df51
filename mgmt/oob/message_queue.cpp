/*
 * System V message queues for the hosting program: created under keys
 * from 47001 to 62000 (then 47000 again), waited on until a message of
 * type 45 arrives, removed. The library never sends; the sender is another
 * program.
 */
#include <sys/ipc.h>
#include <sys/msg.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "base/shared_services.h"
#include "mavrik/oob.h"

namespace {

constexpr uint32_t kFirstKey = 47000;
constexpr uint32_t kLastKey = 62000;
constexpr uint32_t kKeyCount = kLastKey - kFirstKey + 1;
constexpr uint32_t kRetryMicroseconds = 10000;
constexpr long kEndOfWait = 45;
constexpr size_t kBodySize = 16;
/* Any user may send to a queue made by an unprivileged host program (its
 * sender may run under another account); a queue made as root is the
 * owner's only (root's senders pass the permission check anyway). */
constexpr int kOpenPermissions = 0666;
constexpr int kOwnerPermissions = 0600;

/* The layout msgrcv(2) fills: the type, then the body right after it. */
struct OobQueueMessage {
  long type;
  char body[kBodySize];
};
static_assert(offsetof(OobQueueMessage, body) == sizeof(long));
static_assert(sizeof(OobQueueMessage) == sizeof(long) + kBodySize);

/* Guards msgQueueKey only. */
std::mutex Mutex;
uint32_t msgQueueKey = kFirstKey;  // the last key handed out, guarded by Mutex

uint32_t NextKey() {
  std::lock_guard<std::mutex> hold(Mutex);
  ++msgQueueKey;
  if (msgQueueKey > kLastKey) msgQueueKey = kFirstKey;
  return msgQueueKey;
}

}  // namespace

extern "C" {

int CreateMsgQueue(uint32_t* key, int* queueId) {
  if (key == nullptr || queueId == nullptr) return -1;
  const int permissions = IsPrivilegedUser() ? kOwnerPermissions : kOpenPermissions;
  *key = NextKey();
  for (uint32_t tried = 1;; ++tried) {
    const int id = msgget(static_cast<key_t>(*key), IPC_CREAT | IPC_EXCL | permissions);
    if (id >= 0) {
      *queueId = id;
      return id;
    }
    /* Only a key already taken is worth another; after one turn of every
     * key there is none left. */
    if (errno != EEXIST || tried >= kKeyCount) return -1;
    *key = NextKey();
    cvn_usleep(kRetryMicroseconds);
  }
}

int WaitForMessage(int queueId) {
  OobQueueMessage message{};
  for (;;) {
    /* A longer body is cut to 16 bytes rather than failing every wait
     * while it stays at the queue's head. */
    const ssize_t got = msgrcv(queueId, &message, kBodySize, 0, MSG_NOERROR);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (message.type == kEndOfWait) return static_cast<int>(got);
  }
}

int CloseMsgQueue(int queueId) { return msgctl(queueId, IPC_RMID, nullptr); }

}  // extern "C"
