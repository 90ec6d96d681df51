/*
 * Starts the peer program with posix_spawn and collects its exit. PeerProcess reads the port from
 * the child's stdout through a pipe and ends the child in its destructor, while RunPeer chains
 * SpawnPeer and WaitPeer for runs that end by themselves.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "peer.h"

extern char** environ;

namespace sim::oob {

PeerProcess::PeerProcess(bool anyAddress) {
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char path[] = SIM_OOB_PEER_PATH;
  char any[] = "any";
  char* argv[] = {path, anyAddress ? any : nullptr, nullptr};
  const int spawned = posix_spawn(&pid_, path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held the write end, a peer that died without printing would never give end of
  // file, and the read below would hang.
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
  // Parsing stops at the newline; no output at all gives 0, which makes ok() false.
  port_ = static_cast<uint16_t>(std::strtoul(line, nullptr, 10));
}

PeerProcess::~PeerProcess() {
  // kill with -1 would signal every process it may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

pid_t SpawnPeer(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{SIM_OOB_PEER_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer into words, which must not grow after this.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int WaitPeer(pid_t pid) {
  int status = 0;
  // waitpid with -1 would reap some other child. Death by a signal also gives -1.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunPeer(const std::vector<std::string>& arguments) { return WaitPeer(SpawnPeer(arguments)); }

}  // namespace sim::oob
