#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "peer.h"

extern char** environ;

namespace sim::oob {

PeerProcess::PeerProcess() {
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char path[] = SIM_OOB_PEER_PATH;
  char* argv[] = {path, nullptr};
  const int spawned = posix_spawn(&pid_, path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(out[0]);
    return;
  }
  /* The peer's first line is its port. */
  char line[16] = {};
  size_t got = 0;
  while (got + 1 < sizeof(line)) {
    const ssize_t n = read(out[0], line + got, 1);
    if (n <= 0 || line[got] == '\n') break;
    ++got;
  }
  close(out[0]);
  port_ = static_cast<uint16_t>(std::strtoul(line, nullptr, 10));
}

PeerProcess::~PeerProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace sim::oob
