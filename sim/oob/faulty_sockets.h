/*
 * The simulated network for the out-of-band transport: a wrapper of the
 * socket seam (port/socket.h) that forwards to the POSIX calls and injects
 * faults, and the peer program (simoob_peer) that tests talk to over
 * loopback.
 *
 * Faults are counted: each setter arms the next `times` calls of its kind.
 * All of it may be set from the test's thread while the transport's
 * threads make calls.
 */
#ifndef SIM_OOB_FAULTY_SOCKETS_H
#define SIM_OOB_FAULTY_SOCKETS_H

#include <cstdint>
#include <mutex>

#include "port/socket.h"

namespace sim::oob {

class FaultySockets final : public port::SocketOps {
 public:
  /* The next `times` sends fail with EAGAIN, sending nothing. */
  void SendsWouldBlock(uint32_t times);
  /* The next `times` sends go out with at most `bytes` bytes. */
  void SendsAtMost(uint32_t bytes, uint32_t times);
  /* The next `times` sends or receives fail with `error` (ECONNRESET,
   * EPIPE, ...), sending or receiving nothing. */
  void SendsFail(int error, uint32_t times);
  void RecvsFail(int error, uint32_t times);
  /* The next `times` polls fail with EINTR. */
  void PollsFail(uint32_t times);
  /* The next `times` wake-up descriptors cannot be made (EMFILE). */
  void EventFdsFail(uint32_t times);
  /* Sockets made or accepted from now on are moved to the first free descriptor at or
   * above `fd` (0: left where the system put them). */
  void PlaceSocketsAt(int fd);
  /* Where making an IPv6 listener fails: creating its socket, binding it
   * or listening on it. */
  enum class IPv6Step { kSocket, kBind, kListen };
  /* The next `times` calls of that step on IPv6 sockets fail (EAFNOSUPPORT,
   * EADDRINUSE, EOPNOTSUPP); IPv4 sockets are left alone. */
  void IPv6Fails(IPv6Step step, uint32_t times);
  /* Sends made since the wrapper was installed and the bytes they sent. */
  uint32_t SendCalls() const;
  /* Connects made since the wrapper was installed. */
  uint32_t ConnectCalls() const;
  /* Clears every fault. */
  void Reset();

  int Socket(int domain, int type, int protocol) override;
  int Bind(int fd, const sockaddr* address, socklen_t length) override;
  int Connect(int fd, const sockaddr* address, socklen_t length) override;
  int Listen(int fd, int backlog) override;
  int Accept(int fd, sockaddr* address, socklen_t* length) override;
  int GetSockName(int fd, sockaddr* address, socklen_t* length) override;
  ssize_t Send(int fd, const void* buffer, size_t length, int flags) override;
  ssize_t Recv(int fd, void* buffer, size_t length, int flags) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
  int SetOption(int fd, int level, int name, const void* value, socklen_t length) override;
  int GetOption(int fd, int level, int name, void* value, socklen_t* length) override;
  int SetNonBlocking(int fd, int on) override;
  int Shutdown(int fd, int how) override;
  int Close(int fd) override;
  int EventFd(unsigned int initial, int flags) override;
  ssize_t Read(int fd, void* buffer, size_t length) override;
  ssize_t Write(int fd, const void* buffer, size_t length) override;

 private:
  bool TakeIPv6(IPv6Step step);
  /* Moves `fd` to the first free descriptor at or above place_at_. */
  int Place(int fd);

  mutable std::mutex mu_;
  uint32_t block_sends_ = 0;      // guarded by mu_
  uint32_t short_sends_ = 0;      // guarded by mu_
  uint32_t short_bytes_ = 0;      // guarded by mu_
  uint32_t failed_sends_ = 0;     // guarded by mu_
  int send_error_ = 0;            // guarded by mu_
  uint32_t failed_recvs_ = 0;     // guarded by mu_
  int recv_error_ = 0;            // guarded by mu_
  uint32_t failed_polls_ = 0;     // guarded by mu_
  uint32_t failed_eventfds_ = 0;  // guarded by mu_
  int place_at_ = 0;              // guarded by mu_
  uint32_t send_calls_ = 0;       // guarded by mu_
  uint32_t connect_calls_ = 0;    // guarded by mu_
  uint32_t ipv6_fails_[3] = {};   // by IPv6Step, guarded by mu_
};

/* Installs a FaultySockets for the life of the object. */
class ScopedFaultySockets {
 public:
  ScopedFaultySockets() { port::SetSockets(&sockets_); }
  ~ScopedFaultySockets() { port::SetSockets(nullptr); }
  ScopedFaultySockets(const ScopedFaultySockets&) = delete;
  ScopedFaultySockets& operator=(const ScopedFaultySockets&) = delete;
  FaultySockets* operator->() { return &sockets_; }

 private:
  FaultySockets sockets_;
};

}  // namespace sim::oob

#endif
