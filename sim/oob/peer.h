/*
 * The peer program of the out-of-band tests: a child process listening on
 * a loopback port that answers each request frame as its payload says.
 *
 * A request's payload is a command text, optionally followed by ':' and an
 * argument:
 *   echo          answer with the request's payload
 *   never         no answer
 *   late:MS       answer (echo) after MS milliseconds
 *   close         close the connection at once
 *   closemid      announce 100 payload bytes, send 10, close
 *   pair          hold; answer it and the next request in one write
 *   longer:N      wait for the next request, then answer this one with N
 *                 bytes and a whole frame carrying the next request's tag
 *                 ("WRONG") and 8 more bytes, all announced as one payload
 *                 of N + 41 bytes; then answer the next request (echo)
 *   split:MS      wait for the next request, announce 100 bytes and send
 *                 20, wait MS milliseconds, send the other 80 (holding a
 *                 frame with the next request's tag, "WRONG"), then answer
 *                 the next request (echo)
 *   garbage       send bytes without a marker, a stray '!', a wrong marker
 *                 and a frame with a tag nobody asked for, then the answer
 *   splithdr      send the answer's header in two writes 50 ms apart
 * Started with "any" it listens on every address of the test's network
 * namespace (so 127.0.0.2, 127.0.0.3, ... reach it too: each is another
 * host to the library).
 *
 * The same program sends System V messages for the queue tests:
 *   simoob_peer send QUEUEID TYPE[:BYTES] ...   each message after 30 ms
 *   simoob_peer holdkey KEY                     creates a queue under KEY
 * Frames are written at their byte offsets (marker, version bytes
 * 00 01 00 00, length and tag big-endian), not through the library's
 * structs.
 */
#ifndef SIM_OOB_PEER_H
#define SIM_OOB_PEER_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sim::oob {

/* The 28-byte header of a frame with this payload length and tag. */
std::string FrameHeader(uint32_t length, uint32_t tag);
/* A whole frame. */
std::string Frame(uint32_t tag, const std::string& payload);

/* A running peer program; stopped (by its pid) when destroyed. */
class PeerProcess {
 public:
  /* Starts the peer (with "any": on every address); ok() is false when it
   * could not be started. */
  explicit PeerProcess(bool anyAddress = false);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool ok() const { return port_ != 0; }
  /* The loopback port it listens on (host order). */
  uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

/* Runs the peer program with `arguments` (its queue modes) to its end:
 * its exit status, or -1 when it could not be run. */
int RunPeer(const std::vector<std::string>& arguments);
/* Starts it without waiting: its pid, or -1; WaitPeer then gives its exit
 * status. */
pid_t SpawnPeer(const std::vector<std::string>& arguments);
int WaitPeer(pid_t pid);

}  // namespace sim::oob

#endif
