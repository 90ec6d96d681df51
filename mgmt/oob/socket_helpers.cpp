#include "oob/socket_helpers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>

#include "base/log.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "oob/frame.h"
#include "port/socket.h"

namespace {

struct ErrnoStatus {
  int error;
  uint32_t status;
};

/* Socket errors with a status of their own; every other gives
 * CVN_OB_STATUS_CONNECTION_CLOSED. */
constexpr ErrnoStatus kErrnoStatuses[] = {
    {EAGAIN, CVN_OB_STATUS_IN_PROGRESS},
    {EWOULDBLOCK, CVN_OB_STATUS_IN_PROGRESS},
    {EINPROGRESS, CVN_OB_STATUS_IN_PROGRESS},
    {EPIPE, CVN_OB_STATUS_REFUSED},
    {ECONNREFUSED, CVN_OB_STATUS_REFUSED},
    {ECONNRESET, CVN_OB_STATUS_CONNECTION_RESET},
};

constexpr uint32_t kDrainChunk = 256;

/* Appends `text` at `out`; the end of what was written. */
char* Append(char* out, const char* end, const char* text) {
  while (*text != '\0' && out < end) *out++ = *text++;
  return out;
}

/* Appends `value` in `base` (digits only). */
char* AppendNumber(char* out, const char* end, unsigned long value, unsigned base) {
  char digits[3 * sizeof(value)];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  while (n > 0 && out < end) *out++ = digits[--n];
  return out;
}

}  // namespace

extern "C" void pipehandler(int signal) {
  if ((Options.LOG_MODE & kLogErrorDetail) == 0) return;
  FILE* stream = LogFp;
  if (stream == nullptr) return;
  const int saved = errno;
  /* "\nThread %#lx received signal %d\n", formatted without stdio. */
  char line[96];
  const char* end = line + sizeof(line);
  const unsigned long thread = static_cast<unsigned long>(pthread_self());
  char* out = Append(line, end, "\nThread ");
  if (thread != 0) out = Append(out, end, "0x");
  out = AppendNumber(out, end, thread, 16);
  out = Append(out, end, " received signal ");
  if (signal < 0) out = Append(out, end, "-");
  out = AppendNumber(out, end, static_cast<unsigned long>(signal < 0 ? -static_cast<long>(signal) : signal), 10);
  out = Append(out, end, "\n");
  const ssize_t ignored = write(fileno_unlocked(stream), line, static_cast<size_t>(out - line));
  (void)ignored;
  errno = saved;
}

uint32_t CvnSockInit() {
  struct sigaction action {};
  action.sa_handler = pipehandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGPIPE, &action, nullptr);
  return CVN_OB_STATUS_OK;
}

uint32_t CvnSockSetOpMode(int socket) {
  port::SocketOps& ops = port::CurrentSockets();
  if (ops.SetNonBlocking(socket, 1) != 0) return CVN_OB_STATUS_SOCKET_FAILED;
  const int on = 1;
  if (ops.SetOption(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) != 0) return CVN_OB_STATUS_SOCKET_FAILED;
  const linger abortive{1, 0};
  ops.SetOption(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
  return CVN_OB_STATUS_OK;
}

uint32_t CvnSockSetOpModeIPv6(int socket) {
  const int on = 1;
  if (port::CurrentSockets().SetOption(socket, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on)) != 0) {
    return CVN_OB_STATUS_SOCKET_FAILED;
  }
  return CVN_OB_STATUS_OK;
}

int CvnSockBindWildcard(int socket, int family, uint16_t port) {
  sockaddr_storage local{};
  socklen_t length;
  if (family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&local);
    in6->sin6_family = AF_INET6;
    in6->sin6_addr = in6addr_any;
    in6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&local);
    in4->sin_family = AF_INET;
    in4->sin_addr.s_addr = htonl(INADDR_ANY);
    in4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
  }
  return port::CurrentSockets().Bind(socket, reinterpret_cast<const sockaddr*>(&local), length);
}

uint32_t CvnSockMapErrno(int error) {
  for (const ErrnoStatus& row : kErrnoStatuses) {
    if (row.error == error) return row.status;
  }
  return CVN_OB_STATUS_CONNECTION_CLOSED;
}

uint32_t CvnSockGetError() { return CvnSockMapErrno(errno); }

uint32_t CvnSockCheckConnect(CvnOBConnection* connection, int milliseconds) {
  port::SocketOps& ops = port::CurrentSockets();
  pollfd wait{connection->socket, POLLOUT | POLLPRI, 0};
  const int ready = ops.Poll(&wait, 1, milliseconds);
  if (ready < 0) return CVN_OB_STATUS_CONNECT_FAILED;
  if (ready == 0) return CVN_OB_STATUS_CONNECT_TIMED_OUT;
  if ((wait.revents & POLLPRI) != 0 || (wait.revents & POLLOUT) == 0) return CVN_OB_STATUS_CONNECT_FAILED;
  int pending = 0;
  socklen_t length = sizeof(pending);
  if (ops.GetOption(connection->socket, SOL_SOCKET, SO_ERROR, &pending, &length) != 0 || pending != 0) {
    return CVN_OB_STATUS_CONNECT_FAILED;
  }
  return CVN_OB_STATUS_OK;
}

uint32_t CvnSockShutdown(CvnOBConnection* connection) {
  port::SocketOps& ops = port::CurrentSockets();
  ops.Shutdown(connection->socket, SHUT_WR);
  uint8_t chunk[kDrainChunk];
  ssize_t got = -1;
  for (uint32_t drained = 0; drained < kCvnOBShutdownDrainBytes; drained += static_cast<uint32_t>(got)) {
    got = ops.Recv(connection->socket, chunk, std::min<uint32_t>(sizeof(chunk), kCvnOBShutdownDrainBytes - drained), 0);
    if (got <= 0) break;
  }
  return got == 0 ? CVN_OB_STATUS_OK : CVN_OB_STATUS_CONNECTION_RESET;
}

namespace {

/* Sends the unsent part of the write buffer once. */
uint32_t SendRest(CvnOBConnection* connection) {
  const ssize_t sent = port::CurrentSockets().Send(connection->socket, connection->writeBuffer.get() + connection->written,
                                                   connection->toWrite - connection->written, MSG_NOSIGNAL);
  if (sent < 0) return CvnSockGetError();
  connection->written += static_cast<uint32_t>(sent);
  return connection->written < connection->toWrite ? CVN_OB_STATUS_IN_PROGRESS : CVN_OB_STATUS_OK;
}

}  // namespace

uint32_t CvnSockWriteReq(CvnOBConnection* connection) {
  const CvnOBQueueItem* item = connection->sendHead;
  if (item == nullptr) return CVN_OB_STATUS_FAILURE;
  if (item->length > kCvnOBMaxPayload) return CVN_OB_STATUS_NO_MEMORY;
  connection->written = 0;
  connection->toWrite = item->length + kCvnOBHeaderSize;
  std::unique_ptr<uint8_t[]> frame(new (std::nothrow) uint8_t[connection->toWrite]);
  if (!frame) return CVN_OB_STATUS_NO_MEMORY;
  CvnOBEncodeHeader(frame.get(), item->length, item->tag);
  if (item->length != 0) std::memcpy(frame.get() + kCvnOBHeaderSize, item->payload, item->length);
  connection->writeBuffer = std::move(frame);
  return SendRest(connection);
}

uint32_t CvnSockWriteCont(CvnOBConnection* connection) {
  if (connection->written >= connection->toWrite || !connection->writeBuffer) return CVN_OB_STATUS_OK;
  return SendRest(connection);
}

uint32_t CvnSockRead(CvnOBConnection* connection) {
  if (connection == nullptr) return CVN_OB_STATUS_BAD_HANDLE;
  if (connection->receivedCount >= kCvnOBReceiveBufferSize) return CVN_OB_STATUS_IN_PROGRESS;
  const ssize_t got = port::CurrentSockets().Recv(connection->socket, connection->receiveBuffer + connection->receivedCount,
                                                  kCvnOBReceiveBufferSize - connection->receivedCount, 0);
  if (got < 0) return CvnSockGetError();
  if (got == 0) return CVN_OB_STATUS_CONNECTION_CLOSED;
  connection->receivedCount += static_cast<uint32_t>(got);
  return CVN_OB_STATUS_OK;
}

uint32_t CvnOBCopyPayLdToBuf(CvnOBConnection* connection, uint8_t* destination, const uint8_t* source,
                             uint32_t count) {
  if (connection->remaining > connection->expected) return CVN_OB_STATUS_FAILURE;
  uint8_t* at = destination + (connection->expected - connection->remaining);
  if (connection->remaining >= count) {
    if (count != 0) std::memcpy(at, source, count);
    connection->remaining -= count;
    connection->receivedCount = 0;
    return CVN_OB_STATUS_OK;
  }
  const uint32_t taken = connection->remaining;
  if (taken != 0) std::memcpy(at, source, taken);
  const uint32_t rest = count - taken;
  std::memmove(connection->receiveBuffer, source + taken, rest);
  connection->receivedCount = rest;
  connection->remaining = 0;
  return CVN_OB_STATUS_OK;
}
