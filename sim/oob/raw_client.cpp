/*
 * A blocking loopback client that sends raw bytes and reads frames back under a time limit. The
 * constructor connects and leaves fd_ at -1 on failure, which is what ok() reports. Reads poll for
 * the time left before each recv, so a silent server cannot hang a test.
 */
#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "peer.h"

namespace sim::oob {

namespace {

uint32_t BigEndianAt(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// poll also reports a hang-up or an error as ready, so the recv that follows sees the end of the
// stream. A failed poll counts as not readable.
bool WaitReadable(int fd, int timeoutMs) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, timeoutMs) > 0;
}

}  // namespace

RawClient::RawClient(uint16_t port, bool ipv6) {
  fd_ = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return;
  sockaddr_storage to{};
  socklen_t length;
  if (ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&to);
    in6->sin6_family = AF_INET6;
    in6->sin6_addr = in6addr_loopback;
    in6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&to);
    in4->sin_family = AF_INET;
    in4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
  }
  if (connect(fd_, reinterpret_cast<sockaddr*>(&to), length) != 0) Close();
}

RawClient::~RawClient() { Close(); }

// The family stored by the kernel decides which struct is read. Gives 0 once the client is closed.
uint16_t RawClient::localPort() const {
  sockaddr_storage own{};
  socklen_t length = sizeof(own);
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&own), &length) != 0) return 0;
  if (own.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&own)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&own)->sin_port);
}

bool RawClient::Send(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE and
    // could end the test process.
    const ssize_t sent = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    at += static_cast<size_t>(sent);
  }
  return true;
}

bool RawClient::ReadExactly(char* out, size_t length, int timeoutMs) {
  // One deadline covers all the pieces, so a server that trickles bytes cannot extend the wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (length > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    // Less than a millisecond left rounds down to 0 and counts as timed out. A negative value must
    // not reach poll, which would wait without limit.
    if (left <= 0 || !WaitReadable(fd_, static_cast<int>(left))) return false;
    const ssize_t got = recv(fd_, out, length, 0);
    if (got <= 0) return false;
    out += got;
    length -= static_cast<size_t>(got);
  }
  return true;
}

std::optional<ReceivedFrame> RawClient::ReadFrame(int timeoutMs) {
  char header[28];
  if (fd_ < 0 || !ReadExactly(header, sizeof(header), timeoutMs)) return std::nullopt;
  if (std::memcmp(header, "!!!CVNOBSTART!!!", 16) != 0) return std::nullopt;
  ReceivedFrame frame{BigEndianAt(header + 24), std::string(BigEndianAt(header + 20), '\0')};
  // An empty payload is a complete frame; the header alone is enough.
  if (!frame.payload.empty() && !ReadExactly(frame.payload.data(), frame.payload.size(), timeoutMs)) {
    return std::nullopt;
  }
  return frame;
}

// Reads and drops data until recv reports the end or an error. After Close, poll ignores the
// negative descriptor, so this waits out the time and gives false.
bool RawClient::ClosedWithin(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char chunk[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0 || !WaitReadable(fd_, static_cast<int>(left))) return false;
    if (recv(fd_, chunk, sizeof(chunk), 0) <= 0) return true;
  }
}

void RawClient::Close() {
  if (fd_ >= 0) close(fd_);
  // Resetting fd_ makes a second Close harmless; otherwise the destructor could close a descriptor
  // number that has since been reused.
  fd_ = -1;
}

uint16_t FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Binding to every address gives a port that is free on all IPv4 addresses, not just on
  // 127.0.0.1. A failure gives 0.
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t length = sizeof(address);
  uint16_t port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

}  // namespace sim::oob
