#include "port/socket.h"

#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace port {
namespace {

class PosixSockets final : public SocketOps {
 public:
  int Socket(int domain, int type, int protocol) override { return ::socket(domain, type, protocol); }
  int Bind(int fd, const sockaddr* address, socklen_t length) override { return ::bind(fd, address, length); }
  int Connect(int fd, const sockaddr* address, socklen_t length) override {
    return ::connect(fd, address, length);
  }
  int Listen(int fd, int backlog) override { return ::listen(fd, backlog); }
  int Accept(int fd, sockaddr* address, socklen_t* length) override { return ::accept(fd, address, length); }
  int GetSockName(int fd, sockaddr* address, socklen_t* length) override {
    return ::getsockname(fd, address, length);
  }
  ssize_t Send(int fd, const void* buffer, size_t length, int flags) override {
    return ::send(fd, buffer, length, flags);
  }
  ssize_t Recv(int fd, void* buffer, size_t length, int flags) override {
    return ::recv(fd, buffer, length, flags);
  }
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override { return ::poll(fds, count, timeoutMs); }
  int SetOption(int fd, int level, int name, const void* value, socklen_t length) override {
    return ::setsockopt(fd, level, name, value, length);
  }
  int GetOption(int fd, int level, int name, void* value, socklen_t* length) override {
    return ::getsockopt(fd, level, name, value, length);
  }
  int SetNonBlocking(int fd, int on) override { return ::ioctl(fd, FIONBIO, &on); }
  int Shutdown(int fd, int how) override { return ::shutdown(fd, how); }
  int Close(int fd) override { return ::close(fd); }
  int EventFd(unsigned int initial, int flags) override { return ::eventfd(initial, flags); }
  ssize_t Read(int fd, void* buffer, size_t length) override { return ::read(fd, buffer, length); }
  ssize_t Write(int fd, const void* buffer, size_t length) override { return ::write(fd, buffer, length); }
};

PosixSockets g_posix_sockets;
std::atomic<SocketOps*> g_sockets{&g_posix_sockets};

}  // namespace

SocketOps& SystemSockets() { return g_posix_sockets; }

SocketOps& CurrentSockets() { return *g_sockets.load(std::memory_order_acquire); }

void SetSockets(SocketOps* ops) {
  g_sockets.store(ops != nullptr ? ops : &g_posix_sockets, std::memory_order_release);
}

}  // namespace port
