/*
 * The one network-socket seam of the libraries.
 *
 * Every socket call of the out-of-band transport goes through the table of
 * socket operations installed here. The process starts with the POSIX
 * calls; a test installs a wrapper of its own (sim/oob) that forwards to
 * them and injects faults: sends that would block or go out in part, a
 * reset or broken connection, a failing poll, a socket on a high
 * descriptor.
 *
 * What an implementation must provide: each operation behaves as the POSIX
 * call of the same name, returning its result and leaving errno set as
 * that call would on failure. Operations may be called from any thread at
 * once; an implementation keeps its own state thread-safe.
 */
#ifndef PORT_SOCKET_H
#define PORT_SOCKET_H

#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include "port/export.h"

namespace port {

class PORT_API SocketOps {
 public:
  virtual ~SocketOps() = default;
  /* socket(2). */
  virtual int Socket(int domain, int type, int protocol) = 0;
  /* bind(2), connect(2). */
  virtual int Bind(int fd, const sockaddr* address, socklen_t length) = 0;
  virtual int Connect(int fd, const sockaddr* address, socklen_t length) = 0;
  /* listen(2), accept(2), getsockname(2). */
  virtual int Listen(int fd, int backlog) = 0;
  virtual int Accept(int fd, sockaddr* address, socklen_t* length) = 0;
  virtual int GetSockName(int fd, sockaddr* address, socklen_t* length) = 0;
  /* send(2), recv(2). */
  virtual ssize_t Send(int fd, const void* buffer, size_t length, int flags) = 0;
  virtual ssize_t Recv(int fd, void* buffer, size_t length, int flags) = 0;
  /* poll(2); `timeoutMs` as poll's (0 polls, -1 waits without limit). */
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
  /* setsockopt(2), getsockopt(2). */
  virtual int SetOption(int fd, int level, int name, const void* value, socklen_t length) = 0;
  virtual int GetOption(int fd, int level, int name, void* value, socklen_t* length) = 0;
  /* ioctl(fd, FIONBIO, &on). */
  virtual int SetNonBlocking(int fd, int on) = 0;
  /* shutdown(2), close(2). */
  virtual int Shutdown(int fd, int how) = 0;
  virtual int Close(int fd) = 0;
  /* eventfd(2), and read(2), write(2) of its 8-byte counter: the wake-up
   * descriptor a thread polls beside its sockets. Closed by Close. */
  virtual int EventFd(unsigned int initial, int flags) = 0;
  virtual ssize_t Read(int fd, void* buffer, size_t length) = 0;
  virtual ssize_t Write(int fd, const void* buffer, size_t length) = 0;
};

/* The POSIX socket calls. */
PORT_API SocketOps& SystemSockets();

/* The socket operations in use: SystemSockets() unless a test installed
 * others. */
PORT_API SocketOps& CurrentSockets();

/* Installs `ops` for the whole process; nullptr restores the POSIX calls.
 * The caller keeps ownership and must outlive its use. */
PORT_API void SetSockets(SocketOps* ops);

}  // namespace port

#endif
