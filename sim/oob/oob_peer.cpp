/* The peer program of the out-of-band tests (see peer.h for its commands). */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "peer.h"

namespace {

// Checked before the payload is allocated, so a bad length field cannot ask for up to 4 GiB.
constexpr uint32_t kLongestRequest = 1u << 20;

struct Request {
  uint32_t tag;
  std::string payload;
  std::string command;
  std::string argument;
};

// TCP may deliver a frame in pieces, so this loops until length bytes are in. End of stream and
// errors both give false, even after part of the data has arrived.
bool ReadAll(int fd, char* out, size_t length) {
  while (length > 0) {
    const ssize_t got = recv(fd, out, length, 0);
    if (got <= 0) return false;
    out += got;
    length -= static_cast<size_t>(got);
  }
  return true;
}

// Stops quietly when the connection fails; callers are not told how much went out.
void WriteAll(int fd, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (sent <= 0) return;
    at += static_cast<size_t>(sent);
  }
}

uint32_t BigEndianAt(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// Reads one frame: marker at bytes 0 to 15, length at 20, tag at 24; the version bytes at 16 are
// not checked. None means the stream ended, the marker was wrong or the length was above the
// limit, and Serve then closes the connection.
std::optional<Request> ReadRequest(int fd) {
  char header[28];
  if (!ReadAll(fd, header, sizeof(header))) return std::nullopt;
  if (std::memcmp(header, "!!!CVNOBSTART!!!", 16) != 0) return std::nullopt;
  const uint32_t length = BigEndianAt(header + 20);
  if (length > kLongestRequest) return std::nullopt;
  Request request{BigEndianAt(header + 24), std::string(length, '\0'), {}, {}};
  if (length != 0 && !ReadAll(fd, request.payload.data(), length)) return std::nullopt;
  // "late:50" gives command "late" and argument "50". Without a colon find returns npos, so the
  // whole payload is the command and the argument stays empty.
  const size_t colon = request.payload.find(':');
  request.command = request.payload.substr(0, colon);
  if (colon != std::string::npos) request.argument = request.payload.substr(colon + 1);
  return request;
}

// An empty or non-numeric argument parses as 0, which means no wait.
void SleepMs(const std::string& text) {
  std::this_thread::sleep_for(std::chrono::milliseconds(std::strtoul(text.c_str(), nullptr, 10)));
}

std::string Echo(const Request& request) { return sim::oob::Frame(request.tag, request.payload); }

/* Answers one request; false when the connection is to end. */
bool Answer(int fd, const Request& request) {
  using sim::oob::Frame;
  using sim::oob::FrameHeader;
  // A command without a branch here, "never" among them, writes nothing and keeps the connection
  // open.
  const std::string& command = request.command;
  if (command == "echo") {
    WriteAll(fd, Echo(request));
  } else if (command == "late") {
    SleepMs(request.argument);
    WriteAll(fd, Echo(request));
  } else if (command == "close") {
    return false;
  } else if (command == "closemid") {
    WriteAll(fd, FrameHeader(100, request.tag) + std::string(10, 'c'));
    return false;
  } else if (command == "pair" || command == "longer" || command == "split") {
    // The second request is read here, from the same connection, so Serve does not see it. If the
    // stream ends first, the held request goes unanswered.
    const std::optional<Request> next = ReadRequest(fd);
    if (!next) return false;
    const std::string wrong = Frame(next->tag, "WRONG");
    if (command == "pair") {
      WriteAll(fd, Echo(request) + Echo(*next));
    } else if (command == "longer") {
      const uint32_t n = static_cast<uint32_t>(std::strtoul(request.argument.c_str(), nullptr, 10));
      // The inner frame is 28 + 5 = 33 bytes, so the body has N + 41. A reader that searched for
      // markers instead of honouring the length would take "WRONG" as the answer to the next
      // request.
      const std::string body = std::string(n, 'L') + wrong + std::string(8, 'l');
      WriteAll(fd, Frame(request.tag, body));
    } else {
      // 20 + 33 + 47 makes the announced 100 bytes. The cut after 20 puts the inner frame at the
      // very start of the second write.
      const std::string body = std::string(20, 's') + wrong + std::string(100 - 20 - wrong.size(), 't');
      WriteAll(fd, FrameHeader(100, request.tag) + body.substr(0, 20));
      SleepMs(request.argument);
      WriteAll(fd, body.substr(20));
    }
    if (command != "pair") WriteAll(fd, Echo(*next));
  } else if (command == "garbage") {
    std::string noise = "no marker in these thirty bytes";
    noise += "!!!CVNOBSTOP!!!!" + std::string(12, 'w');
    noise += "zz!" + Frame(request.tag + 1000, "unmatched !!!CVNOBSTART!!! inside");
    // The extra '!' stands right before the real marker, so a scanner sees four in a row and must
    // match from the second.
    WriteAll(fd, noise + "!" + Echo(request));
  } else if (command == "splithdr") {
    const std::string frame = Echo(request);
    // 11 bytes end inside the 16-byte marker, so the reader has to keep a partial match between
    // reads.
    WriteAll(fd, frame.substr(0, 11));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WriteAll(fd, frame.substr(11));
  }
  return true;
}

void Serve(int fd) {
  while (const std::optional<Request> request = ReadRequest(fd)) {
    if (!Answer(fd, *request)) break;
  }
  close(fd);
}

/* The threads that serve connections, kept once started: a new connection
 * goes to one that waits for work, and a thread is started only when none
 * does. A thread started per connection made every new connection wait for
 * the new thread's first turn on a processor, which on a busy machine took
 * a scheduler slice (about 3.5 ms). */
class Workers {
 public:
  /* Starts `count` threads and returns once each waits for a connection. */
  explicit Workers(size_t count) {
    // The threads are detached and use this object, so it must outlive them; main ensures that by
    // never leaving its accept loop.
    for (size_t i = 0; i < count; ++i) std::thread([this] { Work(); }).detach();
    std::unique_lock<std::mutex> hold(lock_);
    started_.wait(hold, [this, count] { return idle_ >= count; });
  }

  void Hand(int fd) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      waiting_.push_back(fd);
      // idle_ drops only when a woken thread runs, so the queue length is compared, not just idle_
      // with 0. With two idle threads, two quick connections are left to them and a third, making
      // 3 > 2, starts a new thread.
      if (waiting_.size() <= idle_) {
        ready_.notify_one();
        return;
      }
    }
    std::thread([this] { Work(); }).detach();
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      // The lock is held from here until the wait releases it, so whoever sees the new idle_ knows
      // that this thread is already waiting. A thread started by Hand finds the queue filled and
      // goes straight on.
      ++idle_;
      started_.notify_all();
      ready_.wait(hold, [this] { return !waiting_.empty(); });
      --idle_;
      const int fd = waiting_.front();
      waiting_.pop_front();
      // Serving can last as long as the connection, so the lock must be free for Hand and the
      // other threads.
      hold.unlock();
      Serve(fd);
      hold.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable ready_;
  std::condition_variable started_;  // a thread began to wait
  std::deque<int> waiting_;  // accepted, not yet taken by a thread
  size_t idle_ = 0;          // threads waiting for a connection
};

}  // namespace

/* Sends each TYPE[:BYTES] message to the queue, 30 ms apart. */
int SendMessages(int argc, char** argv) {
  const int queue = std::atoi(argv[2]);
  for (int i = 3; i < argc; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    char* rest = nullptr;
    struct {
      long type;
      char body[64];
    } message{std::strtol(argv[i], &rest, 10), {}};
    // "5" sends 16 bytes of type 5, "5:40" sends 40, and "5:100" is cut to the 64 that body holds.
    size_t bytes = 16;
    if (rest != nullptr && *rest == ':') bytes = std::min<size_t>(std::strtoul(rest + 1, nullptr, 10), 64);
    std::memset(message.body, 'm', bytes);
    // The size counts the body without the type field. Flag 0 makes a full queue block the sender
    // instead of failing.
    if (msgsnd(queue, &message, bytes, 0) != 0) return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "send") == 0) return SendMessages(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "holdkey") == 0) {
    // IPC_EXCL makes an existing key an error, giving exit status 1. The queue outlives this
    // process until something removes it.
    return msgget(static_cast<key_t>(std::atoi(argv[2])), IPC_CREAT | IPC_EXCL | 0600) >= 0 ? 0 : 1;
  }
  const bool anyAddress = argc == 2 && std::strcmp(argv[1], "any") == 0;
  signal(SIGPIPE, SIG_IGN);
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(anyAddress ? INADDR_ANY : INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // The port was left 0, so bind picks a free one and getsockname reads it back for printing.
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener, 64) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("simoob_peer");
    return 1;
  }
  /* Two threads wait before the port is told, so that the first
   * connections start at once. */
  Workers workers(2);
  std::printf("%u\n", static_cast<unsigned>(ntohs(address.sin_port)));
  // Stdout is a pipe when PeerProcess starts this program, so the line would stay buffered and the
  // parent would wait for it forever.
  std::fflush(stdout);
  for (;;) {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    workers.Hand(fd);
  }
}
