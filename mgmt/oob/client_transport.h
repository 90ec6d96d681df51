/*
 * Inside the client transport: its read handler, state machine and
 * write-done handler, reached by the tests and the fuzz target with a
 * record of their own.
 *
 * Locks: the table lock (cvnOBACLock) guards the table's counts and the
 * filling and emptying of slots; slot lock i (cvnOBCXLock[i]) guards slot
 * i and everything of the record in it. Order: the table lock before a
 * slot lock, never the reverse; at most one slot lock at a time.
 */
#ifndef MGMT_OOB_CLIENT_TRANSPORT_H
#define MGMT_OOB_CLIENT_TRANSPORT_H

#include <atomic>
#include <cstdint>

#include "oob/connection.h"
#include "oob/read_pass.h"

inline constexpr uint32_t kCvnOBClientSlots = 32;

/* Events of the state machine. */
inline constexpr uint32_t kCvnOBEventClose = 1;
inline constexpr uint32_t kCvnOBEventWriteDone = 2;
inline constexpr uint32_t kCvnOBEventReadDone = 3;

/* Run flags of the two threads. */
extern std::atomic<bool> cvnOBSendThreadRun;
extern std::atomic<bool> cvnOBSelectThreadRun;

/* A read pass over the connection with the client's steps (mode 1 read,
 * 2 drain); the caller holds its slot lock. */
void CvnOBTcpSockReadHandler(CvnOBConnection* connection, CvnOBReadMode mode);
/* Close, write-done and read-done events with the status they carry. */
void CvnOBStateMachine(CvnOBConnection* connection, uint32_t status, uint32_t event);
/* The end of a frame write with `status`. */
void CvnOBWriteDoneHandler(CvnOBConnection* connection, uint32_t status);

/* The request queued with `done` on the connection of `handle` stops
 * reaching its caller (whose wait gave up): unlinked when it waits to be
 * written or for its response (the rest of a response being received is
 * dropped), redirected to its own words when it is being written. Nothing
 * when the record or item is gone. */
void CvnOBWithdrawReq(uint32_t handle, const uint32_t* done);

#endif
