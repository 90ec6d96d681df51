/*
 * Forwards socket calls to the system's sockets and makes chosen ones fail or fall short. Setters
 * store counts under mu_; a call that can fault takes the lock, uses up one count if there is one,
 * and returns -1 with errno set, though Send may shorten its length instead. The lock is released
 * before the real call, so a Poll or Recv that blocks does not hold up a setter on another thread.
 */
#include "faulty_sockets.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sim::oob {

namespace {
port::SocketOps& Real() { return port::SystemSockets(); }

// Listen is given only a descriptor, so the kernel is asked for the family. If getsockname fails,
// the socket counts as not IPv6 and the armed fault stays for a later call.
bool IsIPv6(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.ss_family == AF_INET6;
}

/* Takes one of `count` armed faults. */
bool Take(uint32_t& count) {
  // Without this check 0 would wrap to 4294967295 and the faults would go on. The counts are
  // guarded by mu_, so the caller must hold it.
  if (count == 0) return false;
  --count;
  return true;
}
}  // namespace

// The count replaces what was armed before: 3 and then 1 leaves 1, and 0 disarms. The other
// counted setters work the same way.
void FaultySockets::SendsWouldBlock(uint32_t times) {
  std::lock_guard<std::mutex> hold(mu_);
  block_sends_ = times;
}

void FaultySockets::SendsAtMost(uint32_t bytes, uint32_t times) {
  std::lock_guard<std::mutex> hold(mu_);
  // Both values change under one lock, so a concurrent Send cannot pair the new count with the old
  // limit.
  short_bytes_ = bytes;
  short_sends_ = times;
}

void FaultySockets::SendsFail(int error, uint32_t times) {
  std::lock_guard<std::mutex> hold(mu_);
  send_error_ = error;
  failed_sends_ = times;
}

void FaultySockets::RecvsFail(int error, uint32_t times) {
  std::lock_guard<std::mutex> hold(mu_);
  recv_error_ = error;
  failed_recvs_ = times;
}

void FaultySockets::PollsFail(uint32_t times) {
  std::lock_guard<std::mutex> hold(mu_);
  failed_polls_ = times;
}

void FaultySockets::EventFdsFail(uint32_t times) {
  std::lock_guard<std::mutex> hold(mu_);
  failed_eventfds_ = times;
}

void FaultySockets::PlaceSocketsAt(int fd) {
  std::lock_guard<std::mutex> hold(mu_);
  place_at_ = fd;
}

void FaultySockets::IPv6Fails(IPv6Step step, uint32_t times) {
  std::lock_guard<std::mutex> hold(mu_);
  ipv6_fails_[static_cast<int>(step)] = times;
}

// Takes mu_ itself, and std::mutex is not recursive, so callers must not hold it.
bool FaultySockets::TakeIPv6(IPv6Step step) {
  std::lock_guard<std::mutex> hold(mu_);
  return Take(ipv6_fails_[static_cast<int>(step)]);
}

uint32_t FaultySockets::SendCalls() const {
  std::lock_guard<std::mutex> hold(mu_);
  return send_calls_;
}

uint32_t FaultySockets::ConnectCalls() const {
  std::lock_guard<std::mutex> hold(mu_);
  return connect_calls_;
}

void FaultySockets::Reset() {
  std::lock_guard<std::mutex> hold(mu_);
  // send_calls_ and connect_calls_ are left out, so the call counts run on across a Reset.
  block_sends_ = short_sends_ = short_bytes_ = failed_sends_ = failed_recvs_ = failed_polls_ = failed_eventfds_ = 0;
  send_error_ = recv_error_ = place_at_ = 0;
  for (uint32_t& count : ipv6_fails_) count = 0;
}

int FaultySockets::Socket(int domain, int type, int protocol) {
  // The family is tested first, so an IPv4 socket does not use up an armed fault.
  if (domain == AF_INET6 && TakeIPv6(IPv6Step::kSocket)) {
    errno = EAFNOSUPPORT;
    return -1;
  }
  return Place(Real().Socket(domain, type, protocol));
}

int FaultySockets::Place(int fd) {
  int place_at;
  {
    std::lock_guard<std::mutex> hold(mu_);
    place_at = place_at_;
  }
  // A failed call passes through with its errno. With place_at 1000, descriptor 1003 stays and 7
  // becomes 1000, or 1001 if 1000 is taken.
  if (fd < 0 || place_at == 0 || fd >= place_at) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, place_at);
  // close may overwrite errno. If the duplication failed, the caller gets -1 with fcntl's error,
  // and the original is closed either way, so no descriptor leaks.
  const int saved = errno;
  close(fd);
  errno = saved;
  return moved;
}

int FaultySockets::Bind(int fd, const sockaddr* address, socklen_t length) {
  if (address != nullptr && address->sa_family == AF_INET6 && TakeIPv6(IPv6Step::kBind)) {
    errno = EADDRINUSE;
    return -1;
  }
  return Real().Bind(fd, address, length);
}

int FaultySockets::Connect(int fd, const sockaddr* address, socklen_t length) {
  {
    std::lock_guard<std::mutex> hold(mu_);
    ++connect_calls_;
  }
  return Real().Connect(fd, address, length);
}

int FaultySockets::Listen(int fd, int backlog) {
  if (IsIPv6(fd) && TakeIPv6(IPv6Step::kListen)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return Real().Listen(fd, backlog);
}

int FaultySockets::Accept(int fd, sockaddr* address, socklen_t* length) {
  return Place(Real().Accept(fd, address, length));
}

int FaultySockets::GetSockName(int fd, sockaddr* address, socklen_t* length) {
  return Real().GetSockName(fd, address, length);
}

ssize_t FaultySockets::Send(int fd, const void* buffer, size_t length, int flags) {
  size_t allowed = length;
  {
    std::lock_guard<std::mutex> hold(mu_);
    ++send_calls_;
    // One send uses up at most one fault, in the order block, fail, shorten. With one block and
    // one 10-byte limit armed, the first send gets EAGAIN, the second offers at most 10 bytes and
    // the third is untouched.
    if (Take(block_sends_)) {
      errno = EAGAIN;
      return -1;
    }
    if (Take(failed_sends_)) {
      errno = send_error_;
      return -1;
    }
    if (Take(short_sends_)) allowed = std::min<size_t>(length, short_bytes_);
  }
  return Real().Send(fd, buffer, allowed, flags);
}

ssize_t FaultySockets::Recv(int fd, void* buffer, size_t length, int flags) {
  {
    std::lock_guard<std::mutex> hold(mu_);
    if (Take(failed_recvs_)) {
      errno = recv_error_;
      return -1;
    }
  }
  return Real().Recv(fd, buffer, length, flags);
}

int FaultySockets::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  {
    std::lock_guard<std::mutex> hold(mu_);
    // An armed fault returns at once, without waiting for timeoutMs or touching fds.
    if (Take(failed_polls_)) {
      errno = EINTR;
      return -1;
    }
  }
  return Real().Poll(fds, count, timeoutMs);
}

int FaultySockets::SetOption(int fd, int level, int name, const void* value, socklen_t length) {
  return Real().SetOption(fd, level, name, value, length);
}

int FaultySockets::GetOption(int fd, int level, int name, void* value, socklen_t* length) {
  return Real().GetOption(fd, level, name, value, length);
}

int FaultySockets::SetNonBlocking(int fd, int on) { return Real().SetNonBlocking(fd, on); }
int FaultySockets::Shutdown(int fd, int how) { return Real().Shutdown(fd, how); }
int FaultySockets::Close(int fd) { return Real().Close(fd); }
int FaultySockets::EventFd(unsigned int initial, int flags) {
  {
    std::lock_guard<std::mutex> hold(mu_);
    if (Take(failed_eventfds_)) {
      errno = EMFILE;
      return -1;
    }
  }
  return Real().EventFd(initial, flags);
}
ssize_t FaultySockets::Read(int fd, void* buffer, size_t length) { return Real().Read(fd, buffer, length); }
ssize_t FaultySockets::Write(int fd, const void* buffer, size_t length) { return Real().Write(fd, buffer, length); }

}  // namespace sim::oob
