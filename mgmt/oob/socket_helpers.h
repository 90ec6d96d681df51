/*
 * Socket helpers of both sides of the out-of-band transport: set-up, the
 * mapping of socket errors to transport statuses, the connect wait, the
 * orderly shutdown, writing a frame and reading into the receive buffer.
 * They own no thread and take no lock: callers hold the connection's slot
 * lock, or the record is not in a table yet. Every socket call goes
 * through port/socket.h.
 */
#ifndef MGMT_OOB_SOCKET_HELPERS_H
#define MGMT_OOB_SOCKET_HELPERS_H

#include <cstdint>

#include "oob/connection.h"

/* Installs pipehandler for SIGPIPE (empty mask, no flags); 0. The
 * disposition is process-wide. */
uint32_t CvnSockInit();
/* SIGPIPE handler: with LOG_MODE bit 0x2 writes "Thread <id> received
 * signal <n>" to the log in one write(2), without stdio (safe in a
 * handler). Sends use MSG_NOSIGNAL, so a broken pipe reaches the sender as
 * CVN_OB_STATUS_REFUSED rather than as a signal. */
extern "C" void pipehandler(int signal);

/* Non-blocking, TCP_NODELAY, abortive linger: 0, or 1007 when either of
 * the first two fails (the linger's result is ignored). */
uint32_t CvnSockSetOpMode(int socket);
/* IPV6_V6ONLY: 0 or 1007. */
uint32_t CvnSockSetOpModeIPv6(int socket);

/* Binds the socket to the family's (AF_INET or AF_INET6) wildcard address
 * and `port` (host order): bind's result. */
int CvnSockBindWildcard(int socket, int family, uint16_t port);

/* The transport status of an errno value: would block and in progress 115;
 * broken pipe and refused 1024; reset 1016; anything else 1018. */
uint32_t CvnSockMapErrno(int error);
/* CvnSockMapErrno(errno). */
uint32_t CvnSockGetError();

/* Waits up to `milliseconds` for the connection's non-blocking connect:
 * 0 connected, 1023 no event in time, 1008 failed (the socket's pending
 * error is asked for, since a failed connect is writable too). */
uint32_t CvnSockCheckConnect(CvnOBConnection* connection, int milliseconds);

/* The most a shutdown discards: a peer that keeps sending cannot hold the
 * caller (and the locks it holds). */
inline constexpr uint32_t kCvnOBShutdownDrainBytes = 65536;

/* Shuts the sending direction and discards what can be read, at most
 * kCvnOBShutdownDrainBytes: 0 when the peer's end of stream was reached,
 * else 1016. */
uint32_t CvnSockShutdown(CvnOBConnection* connection);

/* Builds the send queue head's frame into the write buffer and sends it
 * once: 0 all sent, 115 part or none sent (would block), 1002 no memory,
 * 1001 no head item, else the mapped error. */
uint32_t CvnSockWriteReq(CvnOBConnection* connection);
/* Sends the rest of a partly written frame: 0 done, 115 more to send, else
 * the mapped error. */
uint32_t CvnSockWriteCont(CvnOBConnection* connection);

/* Receives into the free end of the receive buffer: 0 bytes arrived, 115
 * the buffer is full or nothing to read, 1018 the peer closed, 1020 no
 * record, else the mapped error. */
uint32_t CvnSockRead(CvnOBConnection* connection);

/* Stores `count` payload bytes from `source` (inside the receive buffer)
 * for the receiving item at destination + (expected - remaining): all of
 * them when they do not exceed remaining (the receive buffer is then
 * empty), else remaining of them, the rest moved to the buffer's start.
 * 0, or 1001 when remaining exceeds expected (nothing changed). */
uint32_t CvnOBCopyPayLdToBuf(CvnOBConnection* connection, uint8_t* destination, const uint8_t* source,
                             uint32_t count);

#endif
