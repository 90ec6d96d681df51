/*
 * The read pass and frame scanner: the common body of the client's and
 * the server's read handler. Each side gives its steps (ReadSide).
 *
 * Bytes from the network are untrusted: the scanner never reads past the
 * bytes held, and a frame's announced length is only ever compared and
 * counted down, never added to a buffer position.
 */
#ifndef MGMT_OOB_READ_PASS_H
#define MGMT_OOB_READ_PASS_H

#include <cstdint>
#include <optional>

#include "oob/connection.h"

/* A read pass stops reading once this many bytes came in, so that a peer
 * that keeps sending cannot hold the thread on its connection. */
inline constexpr uint32_t kCvnOBReadBytesPerPass = 65536;

/* Read mode: the socket was reported readable. Drain mode: it was not,
 * but bytes are held; one step is taken. */
enum class CvnOBReadMode : uint32_t { kRead = 1, kDrain = 2 };

/* The steps a side gives the read pass. */
class CvnOBReadSide {
 public:
  virtual ~CvnOBReadSide() = default;
  /* The side's run flag: the pass stops once it is clear. */
  virtual bool Running() const = 0;
  /* Told the result of every read (the state machine's read event). */
  virtual void ReadEvent(CvnOBConnection* connection, uint32_t status) = 0;
  /* A header was found: its 28 bytes are consumed and the payload bytes
   * already held stand at the receive buffer's start. */
  virtual void HeaderStep(CvnOBConnection* connection, uint32_t length, uint32_t tag) = 0;
  /* Receive state kCvnOBInPayload: the held bytes continue the payload. */
  virtual void PayloadStep(CvnOBConnection* connection) = 0;
};

struct CvnOBFrameStart {
  uint32_t length;
  uint32_t tag;
};

/* Receive state kCvnOBSeekingHeader: finds the next header in the held
 * bytes. Found: the bytes up to the payload are consumed. Not found: the
 * bytes from a '!' within the last 27 are kept at the buffer's start, or,
 * without one, everything held is dropped. Fewer than 28 bytes held:
 * nothing. */
std::optional<CvnOBFrameStart> CvnOBScanFrame(CvnOBConnection* connection);

/* Drops the next `count` bytes of the stream: those held now, and the rest
 * as they arrive (receive state kCvnOBSkipping). */
void CvnOBSkipBytes(CvnOBConnection* connection, uint64_t count);

/* One step by the receive state. */
void CvnOBReadStep(CvnOBConnection* connection, CvnOBReadSide& side);

/* The read pass over one connection. */
void CvnOBReadPass(CvnOBConnection* connection, CvnOBReadMode mode, CvnOBReadSide& side);

#endif
