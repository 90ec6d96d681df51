/*
 * The polling pattern of the transport's threads, shared by the client and
 * the server: a pass over the slots of a connection table, each slot's
 * record visited under that slot's lock, every 10 ms or as soon as the
 * thread's wait ends; the wake-up descriptor such a wait polls; and
 * starting a thread without exceptions escaping.
 */
#ifndef MGMT_OOB_SLOT_PASSES_H
#define MGMT_OOB_SLOT_PASSES_H

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>

#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

#include "base/shared_services.h"
#include "oob/connection.h"
#include "port/socket.h"

inline constexpr uint32_t kCvnOBPassMicroseconds = 10000;

inline constexpr int kCvnOBPassMilliseconds = static_cast<int>(kCvnOBPassMicroseconds / 1000);

/* While `run` is set: wait() (which returns within about 10 ms), then for
 * each slot (stopping early once `run` is clear) takes the slot's lock and,
 * when the slot holds a record, runs work(record, slot). The work may
 * release and retake the slot lock (it is held again when the work
 * returns). */
template <uint32_t Slots, typename Wait, typename Work>
void CvnOBPassOverSlotsAfter(const std::atomic<bool>& run, CvnOBConnection* (&table)[Slots],
                             pthread_mutex_t (&locks)[Slots], Wait wait, Work work) {
  while (run.load()) {
    wait();
    for (uint32_t slot = 0; slot < Slots && run.load(); ++slot) {
      CvnOBLockHolder hold(&locks[slot]);
      if (table[slot] != nullptr) work(table[slot], slot);
    }
  }
}

/* The same with a plain 10 ms sleep before each pass. */
template <uint32_t Slots, typename Work>
void CvnOBPassOverSlots(const std::atomic<bool>& run, CvnOBConnection* (&table)[Slots],
                        pthread_mutex_t (&locks)[Slots], Work work) {
  CvnOBPassOverSlotsAfter(run, table, locks, [] { cvn_usleep(kCvnOBPassMicroseconds); }, work);
}

/* A thread's wake-up descriptor (an eventfd made through the socket seam,
 * so that the simulated network polls it as it polls the sockets). Any
 * thread signals it; its owner waits on it beside its sockets. When none
 * could be made the owner's waits last their whole timeout, as the plain
 * 10 ms passes do. */
class CvnOBWakeUp {
 public:
  /* Makes the descriptor (closing one left open); false when none could be made. */
  bool Open() {
    Close();
    fd_.store(port::CurrentSockets().EventFd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    return fd_.load() >= 0;
  }
  void Close() {
    const int fd = fd_.exchange(-1);
    if (fd >= 0) port::CurrentSockets().Close(fd);
  }
  /* The next wait (or the one under way) ends at once. */
  void Signal() {
    const int fd = fd_.load();
    const uint64_t one = 1;
    if (fd >= 0) (void)port::CurrentSockets().Write(fd, &one, sizeof(one));
  }
  /* Polls fds[1 .. count-1] and the descriptor (put in fds[0]) for up to
   * `milliseconds`, then clears it: what was signalled before the clear is
   * seen by the work that follows. A failing poll sleeps the timeout out.
   * True when the poll ran (their revents are then its report). */
  bool WaitWith(pollfd* fds, nfds_t count, int milliseconds) {
    const int fd = fd_.load();
    fds[0] = pollfd{fd, POLLIN, 0};
    const bool polled = port::CurrentSockets().Poll(fds, count, milliseconds) >= 0;
    if (!polled) cvn_usleep(static_cast<uint32_t>(milliseconds) * 1000u);
    uint64_t counter = 0;
    if (fd >= 0) (void)port::CurrentSockets().Read(fd, &counter, sizeof(counter));
    return polled;
  }

 private:
  std::atomic<int> fd_{-1};
};

/* Starts `body` on `handle`: false when no thread could be made. */
inline bool CvnOBStartThread(std::thread& handle, void (*body)()) {
  try {
    handle = std::thread(body);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

#endif
