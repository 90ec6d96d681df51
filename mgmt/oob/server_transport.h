/*
 * Inside the server transport: its read handler, state machine and
 * write-done handler, reached by the tests and the fuzz target with a
 * record of their own, and the withdrawal of a response whose caller gave
 * up waiting.
 *
 * Locks: the server table lock (cvnOBSrvACLock) guards the table's counts,
 * the listening sockets, the filling and emptying of slots and a record's
 * whole set-up during an accept; slot lock i (cvnOBSrvCXLock[i]) guards
 * slot i and everything of the record in it. Order: the table lock before
 * a slot lock. A thread holding a slot lock that must free the record
 * releases the slot lock, takes the table lock, takes the slot lock again
 * and checks that the slot still holds that record.
 */
#ifndef MGMT_OOB_SERVER_TRANSPORT_H
#define MGMT_OOB_SERVER_TRANSPORT_H

#include <atomic>
#include <cstdint>

#include "oob/connection.h"
#include "oob/read_pass.h"

inline constexpr uint32_t kCvnOBServerSlots = 30;
/* The longest request payload the server takes. */
inline constexpr uint32_t kCvnOBServerMaxRequest = 65535;
/* With the table full, a connection that has delivered no whole request
 * for this long (since its accept or its last request) is closed to make
 * room for a new one, so that silent peers cannot lock every client out. */
inline constexpr uint64_t kCvnOBServerIdleBoundMs = 30000;

/* The read thread's run flag (the server's read pass stops once clear). */
extern std::atomic<bool> cvnOBSrvReadThreadRun;

/* A read pass over the connection with the server's steps (mode 1 read,
 * 2 drain); the caller holds its slot lock. */
void CvnOBTcpSrvSockReadHandler(CvnOBConnection* connection, CvnOBReadMode mode);
/* Write-done (2) and read-done (3) events with the status they carry. */
void CvnOBSrvStateMachine(CvnOBConnection* connection, uint32_t status, uint32_t event);
/* The end of a response write with `status`. */
void CvnOBSrvWriteDoneHandler(CvnOBConnection* connection, uint32_t status);
/* Frees the payload buffers of the receive queue's items and of the item
 * being received, returning them to the free list. */
void CvnOBSrvDropRequests(CvnOBConnection* connection);

/* The response queued with `done` on the connection of `handle` stops
 * reaching its caller: unlinked when it waits, redirected to its own words
 * when it is being written. Nothing when the record or item is gone. */
void CvnOBSrvWithdrawResp(uint32_t handle, const uint32_t* done);

/* True while the server's send thread runs (false once a stop began). */
bool CvnOBSrvSending();

#endif
