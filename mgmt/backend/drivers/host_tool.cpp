/* Host tools run through posix_spawnp with their output on a pipe. */
#include "backend/drivers/host_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// Starts a program found on PATH, captures one of its two output streams through a pipe and blocks
// until it has exited. Both public runners share one routine and differ in the stream they
// capture; two small parsers pick single lines out of such output.
extern char** environ;

namespace {

/* Closes both ends it holds on every path. */
struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
};

/* Runs the tool with descriptor `captured` (standard output or error) on
 * the pipe and the other one on /dev/null. */
int RunCapturing(const std::vector<std::string>& argv, std::string* output, std::size_t max_output, int captured) {
  if (argv.empty() || output == nullptr) return -1;
  output->clear();
  Pipe out;
  // Close-on-exec drops both pipe ends in the tool; the copy that dup2 makes lacks the flag, so it
  // alone stays open there.
  if (pipe2(out.fd, O_CLOEXEC) != 0) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], captured);
  posix_spawn_file_actions_addopen(&actions, captured == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before the loop, or read would never see end of file. The -1
  // keeps the destructor from closing the number again.
  close(out.fd[1]);
  out.fd[1] = -1;
  if (rc != 0) return -1;

  char chunk[4096];
  for (;;) {
    const ssize_t n = read(out.fd[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Reading goes on past the limit so that the tool never blocks on a full pipe. With a limit of
    // 65,536 and 65,000 bytes held, a 4,096-byte chunk adds 536, later ones nothing.
    const std::size_t room = max_output - std::min(max_output, output->size());
    output->append(chunk, std::min(static_cast<std::size_t>(n), room));
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int vori_run_host_tool(const std::vector<std::string>& argv, std::string* output, std::size_t max_output) {
  return RunCapturing(argv, output, max_output, STDOUT_FILENO);
}

int vori_run_host_tool_errors(const std::vector<std::string>& argv, std::string* errors, std::size_t max_errors) {
  return RunCapturing(argv, errors, max_errors, STDERR_FILENO);
}

namespace {

/* The first line of `text` that starts with `prefix`, without its line
 * feed; empty when there is none. */
std::string_view FirstLineStartingWith(std::string_view text, std::string_view prefix) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.starts_with(prefix)) return line;
    // A last line without a line feed must stop here: npos + 1 wraps to 0, nothing would be
    // removed and the loop would not end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace

std::string vori_ethtool_bus_info(std::string_view text) {
  constexpr std::string_view kKey = "bus-info:";
  std::string_view line = FirstLineStartingWith(text, kKey);
  if (line.empty()) return {};
  line.remove_prefix(kKey.size());
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
  return std::string(line);
}

std::string vori_lspci_header_line(std::string_view text) { return std::string(FirstLineStartingWith(text, "00:")); }
