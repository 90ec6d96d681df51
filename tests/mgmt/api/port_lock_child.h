/* A child process holding a port's lock, for the tests of locks across
 * processes. */
#ifndef TESTS_MGMT_API_PORT_LOCK_CHILD_H
#define TESTS_MGMT_API_PORT_LOCK_CHILD_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "fc/inventory/adapter_locks.h"

namespace api_test {

/* A child process with its own lock descriptors that takes a port's lock
 * of one kind, holds it until told, then releases it and exits. */
class PortLockChild {
 public:
  PortLockChild(uint32_t board, bool longTask) {
    if (pipe(ready_) != 0 || pipe(go_) != 0) std::abort();
    pid_ = fork();
    /* Each side keeps only its own pipe ends, so a child whose test died
     * sees the end of its pipe and exits. */
    close(pid_ == 0 ? ready_[0] : ready_[1]);
    close(pid_ == 0 ? go_[1] : go_[0]);
    if (pid_ == 0) {
      closeHbaSemaphore();
      createHbaSemaphore(1);
      const uint32_t taken = longTask ? acquireHbaSemaphoreByBoardNumberLong(board)
                                      : acquireHbaSemaphoreByBoardNumber(board);
      char c = taken == 0 ? 'y' : 'n';
      (void)!write(ready_[1], &c, 1);
      (void)!read(go_[0], &c, 1);
      if (taken == 0) longTask ? releaseHbaSemaphoreByBoardNumberLong(board) : releaseHbaSemaphoreByBoardNumber(board);
      _exit(taken == 0 ? 0 : 1);
    }
  }
  /* True once the child holds the lock. */
  bool Holding() {
    char c = 0;
    return read(ready_[0], &c, 1) == 1 && c == 'y';
  }
  /* Lets the child release and waits for it; true when it exited cleanly. */
  bool Release() {
    char c = 'g';
    (void)!write(go_[1], &c, 1);
    int status = 0;
    return waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  int ready_[2];
  int go_[2];
  pid_t pid_ = -1;
};

}  // namespace api_test

#endif
