/*
 * The client side of the simulated network: a plain blocking TCP client
 * on loopback that speaks the transport's frames byte by byte, for tests of
 * the library's server. Frames are built at their byte offsets (peer.h),
 * not through the library's structs.
 */
#ifndef SIM_OOB_RAW_CLIENT_H
#define SIM_OOB_RAW_CLIENT_H

#include <cstdint>
#include <optional>
#include <string>

namespace sim::oob {

struct ReceivedFrame {
  uint32_t tag;
  std::string payload;
};

class RawClient {
 public:
  /* Connects to 127.0.0.1:port (or ::1 with ipv6); ok() tells. */
  explicit RawClient(uint16_t port, bool ipv6 = false);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool ok() const { return fd_ >= 0; }
  /* The client's own port (host order). */
  uint16_t localPort() const;
  /* Sends all of `bytes`; false when the connection failed. */
  bool Send(const std::string& bytes);
  /* The next frame within `timeoutMs`, or none (timeout, closed, not a
   * frame). */
  std::optional<ReceivedFrame> ReadFrame(int timeoutMs = 5000);
  /* True when the server closes the connection within `timeoutMs`
   * (end of stream or reset; bytes before it are dropped). */
  bool ClosedWithin(int timeoutMs);
  void Close();

 private:
  bool ReadExactly(char* out, size_t length, int timeoutMs);
  int fd_ = -1;
};

/* A loopback port nobody listens on now (bound to port 0, then released). */
uint16_t FreePort();

}  // namespace sim::oob

#endif
