/*
 * The out-of-band transport: management requests carried between hosts
 * over TCP, one frame per message.
 *
 * A frame is a 28-byte header followed by its payload: the 16 marker
 * characters "!!!CVNOBSTART!!!", the four bytes of the version word as the
 * host stores it, the payload length and the tag (both big-endian). The
 * requester chooses the tag; a response carries the tag of its request.
 *
 * The client keeps up to 32 connections. A caller opens one, queues
 * requests on it and learns of each response through three words it
 * supplies (done, status, response length); a send thread writes queued
 * requests and a select thread reads responses, each waking every 10 ms.
 *
 * The transport reports its own status codes (CVN_OB_STATUS_*), a set apart
 * from the library's status table.
 */
#ifndef MAVRIK_OOB_H
#define MAVRIK_OOB_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/fc_periphery.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes of the transport. */
enum CVN_OB_STATUS {
  CVN_OB_STATUS_OK = 0,
  CVN_OB_STATUS_IN_PROGRESS = 115,         /* would block, connect pending, frame partly written */
  CVN_OB_STATUS_FAILURE = 1001,            /* inconsistent counters, bad arguments, unexpected state */
  CVN_OB_STATUS_NO_MEMORY = 1002,
  CVN_OB_STATUS_NO_FREE_ITEM = 1003,       /* 20 requests outstanding on the connection */
  CVN_OB_STATUS_TABLE_FULL = 1004,         /* 32 connections open */
  CVN_OB_STATUS_UNRESOLVED = 1005,         /* host name or address cannot be resolved */
  CVN_OB_STATUS_BIND_FAILED = 1006,
  CVN_OB_STATUS_SOCKET_FAILED = 1007,      /* socket not created or configured, listen failed */
  CVN_OB_STATUS_CONNECT_FAILED = 1008,
  CVN_OB_STATUS_TIMED_OUT = 1009,          /* deadline passed, or a timeout of 0 */
  CVN_OB_STATUS_ALREADY_INITIALISED = 1010,
  CVN_OB_STATUS_NOT_INITIALISED = 1011,
  CVN_OB_STATUS_CONNECTION_RESET = 1016,
  CVN_OB_STATUS_QUEUED = 1017,             /* request queued, completion pending */
  CVN_OB_STATUS_CONNECTION_CLOSED = 1018,
  CVN_OB_STATUS_CONNECTION_CLOSING = 1019,
  CVN_OB_STATUS_BAD_HANDLE = 1020,         /* unknown or stale connection handle */
  CVN_OB_STATUS_THREAD_FAILED = 1022,
  CVN_OB_STATUS_CONNECT_TIMED_OUT = 1023,
  CVN_OB_STATUS_REFUSED = 1024             /* connection refused or broken pipe */
};

/* The 16 marker characters that begin every frame (no terminating NUL). */
RM_API extern const char* const cvnOB_msg_start;
/* The version word of every frame (0x100), sent as the host stores it. */
RM_API extern const uint32_t cvnOB_msg_ver;

/*
 * Starts the client transport: the SIGPIPE handler, an empty connection
 * table and the send and select threads.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)                     started.
 *   CVN_OB_STATUS_ALREADY_INITIALISED (1010) started before.
 *   CVN_OB_STATUS_THREAD_FAILED (1022)       a thread could not be started;
 *                                            nothing is left running.
 */
RM_API uint32_t CvnOBTcpSockInit(void);

/*
 * Stops both threads and drops every connection. Requests still queued
 * are not completed.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)                 stopped.
 *   CVN_OB_STATUS_NOT_INITIALISED (1011) not started.
 */
RM_API uint32_t CvnOBTcpSockUninit(void);

/*
 * Opens a connection to `host` (address and port in host order; flag bit 0
 * selects IPv6), bound to `localPort` when it is not 0, and stores its
 * handle in *handle. The connect waits 400 ms (IPv4) or 800 ms (IPv6).
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)                     open, *handle set.
 *   CVN_OB_STATUS_FAILURE (1001)             handle is null.
 *   CVN_OB_STATUS_NO_MEMORY (1002)           no memory for the connection.
 *   CVN_OB_STATUS_TABLE_FULL (1004)          32 connections are open.
 *   CVN_OB_STATUS_SOCKET_FAILED (1007)       the socket could not be made or set up.
 *   CVN_OB_STATUS_BIND_FAILED (1006)         localPort could not be bound.
 *   CVN_OB_STATUS_CONNECT_FAILED (1008)      refused or failed.
 *   CVN_OB_STATUS_NOT_INITIALISED (1011)     the transport is not started.
 *   CVN_OB_STATUS_CONNECT_TIMED_OUT (1023)   no answer within the connect wait.
 */
RM_API uint32_t CvnOBTcpSockOpenRemoteHost(uint32_t* handle, _RM_IP_INFO host, uint16_t localPort);
/* The same for an IPv6 host; the same statuses. */
RM_API uint32_t CvnOBTcpSockOpenRemoteHostIPv6(uint32_t* handle, _RM_IP_INFO host, uint16_t localPort);

/*
 * Closes a connection. Requests still queued on it complete with status
 * CVN_OB_STATUS_CONNECTION_CLOSED and response length 0.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)                 closed.
 *   CVN_OB_STATUS_NOT_INITIALISED (1011) the transport is not started.
 *   CVN_OB_STATUS_BAD_HANDLE (1020)      no open connection has this handle.
 */
RM_API uint32_t CvnOBTcpSockCloseRemoteHost(uint32_t handle);

/*
 * Queues one request of `length` bytes on the connection. *responseLength
 * gives the capacity of `response` on entry. The caller clears *done first
 * and keeps request, response and the three words valid until *done
 * becomes 1; *status is then 0 with the response in place and
 * *responseLength the length the response announced (which may exceed the
 * capacity; only the capacity is stored), or a failure code with
 * *responseLength 0. The request fails with CVN_OB_STATUS_TIMED_OUT when no
 * response came within timeoutSeconds.
 *
 * Return:
 *   CVN_OB_STATUS_QUEUED (1017)             queued.
 *   CVN_OB_STATUS_FAILURE (1001)            done, status or responseLength is
 *                                           null, a buffer is null with a length,
 *                                           or the connection is in an unexpected
 *                                           state; nothing queued.
 *   CVN_OB_STATUS_NO_FREE_ITEM (1003)       20 requests are outstanding.
 *   CVN_OB_STATUS_TIMED_OUT (1009)          timeoutSeconds is 0.
 *   CVN_OB_STATUS_NOT_INITIALISED (1011)    the transport is not started.
 *   CVN_OB_STATUS_CONNECTION_CLOSED (1018)  the peer closed or broke the connection.
 *   CVN_OB_STATUS_CONNECTION_CLOSING (1019) the connection is being closed.
 *   CVN_OB_STATUS_BAD_HANDLE (1020)         no open connection has this handle.
 */
RM_API uint32_t CvnOBTcpSockSendReq(uint32_t handle, const void* request, uint32_t length, void* response,
                                    uint32_t* responseLength, uint32_t timeoutSeconds, uint32_t* done,
                                    uint32_t* status);

/*
 * The IPv4 address of a host name or dotted text, through the system's
 * host database, in address[0..3].
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)            resolved.
 *   CVN_OB_STATUS_UNRESOLVED (1005) no entry, not IPv4, or a null argument.
 */
RM_API uint32_t CvnOBHostStr2Net(const char* name, uint8_t address[4]);

/*
 * The address of a host name or numeric text of either family, into host:
 * bytes 0 to 3 and flag bit 0 clear for IPv4, bytes 0 to 15 and flag bit 0
 * set for IPv6. The port and the other bytes are left as they were.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)            resolved.
 *   CVN_OB_STATUS_UNRESOLVED (1005) no entry, another family, or a null argument.
 */
RM_API uint32_t CvnOBHostStr2Net6(const char* name, _RM_IP_INFO* host);

#ifdef __cplusplus
}
#endif

#endif
