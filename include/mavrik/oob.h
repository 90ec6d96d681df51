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
 * The server listens on one port (IPv4, and IPv6 where the system allows),
 * keeps up to 30 connections and hands each request to one callback on a
 * thread of its own; the callback, or anyone later, queues the response
 * with the request's tag and connection handle.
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

/*
 * The request callback of the server: the payload (valid only during the
 * call; copy what is kept), its length, the request's tag and the
 * connection's handle ((accept count << 16) | slot). Answering
 * CVN_OB_STATUS_NO_MEMORY asks for the call to be repeated (20 ms, then
 * 40 ms later; three calls at most); any other result ends the request.
 */
typedef uint32_t (*CvnOBServerCallback)(void* payload, uint32_t length, uint32_t tag, uint32_t connectionHandle);

/*
 * Starts the server on `port` of every local address: IPv4, and IPv6 where
 * the system allows (without IPv6 the server runs for IPv4 only).
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)                     running.
 *   CVN_OB_STATUS_FAILURE (1001)             callback is null.
 *   CVN_OB_STATUS_BIND_FAILED (1006)         the port could not be bound.
 *   CVN_OB_STATUS_SOCKET_FAILED (1007)       no socket, or listen failed.
 *   CVN_OB_STATUS_ALREADY_INITIALISED (1010) running already.
 *   CVN_OB_STATUS_THREAD_FAILED (1022)       a thread could not be started;
 *                                            nothing is left running.
 */
RM_API uint32_t CvnOBTcpSockStartServer(uint16_t port, CvnOBServerCallback callback);

/*
 * The IPv6 listener of a starting server (IPV6_V6ONLY, beside the IPv4
 * listener on the same port). Called by the start; its result does not
 * change the start's.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)               listening.
 *   CVN_OB_STATUS_BIND_FAILED (1006)   the port could not be bound.
 *   CVN_OB_STATUS_SOCKET_FAILED (1007) no IPv6 socket, or listen failed.
 *   CVN_OB_STATUS_NOT_INITIALISED (1011) no server is starting or running
 *                                      (nothing done).
 *   CVN_OB_STATUS_ALREADY_INITIALISED (1010) an IPv6 listener runs already.
 *   CVN_OB_STATUS_THREAD_FAILED (1022) its thread could not be started.
 */
RM_API uint32_t StartServer_IPv6(uint16_t port);

/*
 * Queues one response frame with `tag` on the connection of `handle`. The
 * caller keeps payload, done and status valid until *done becomes 1;
 * *status is then 0 (written), CVN_OB_STATUS_TIMED_OUT (not written within
 * timeoutSeconds) or the failure of the connection.
 *
 * Return:
 *   CVN_OB_STATUS_QUEUED (1017)             queued, *status 0.
 *   CVN_OB_STATUS_FAILURE (1001)            done or status is null, or payload is
 *                                           null with a length; nothing queued.
 *   CVN_OB_STATUS_NO_FREE_ITEM (1003)       the connection's 20 items are in use.
 *   CVN_OB_STATUS_TIMED_OUT (1009)          timeoutSeconds is 0.
 *   CVN_OB_STATUS_NOT_INITIALISED (1011)    the server is not running.
 *   CVN_OB_STATUS_CONNECTION_CLOSED (1018)  the connection has closed.
 *   CVN_OB_STATUS_BAD_HANDLE (1020)         no connection has this handle.
 */
RM_API uint32_t CvnOBTcpSockSendResp(uint32_t handle, uint32_t tag, const void* payload, uint32_t length,
                                     uint32_t timeoutSeconds, uint32_t* done, uint32_t* status);

/*
 * Stops the server: its threads, listeners and connections. Responses
 * still queued are not completed.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)                 stopped.
 *   CVN_OB_STATUS_NOT_INITIALISED (1011) not running.
 */
RM_API uint32_t CvnOBTcpSockStopServer(void);

/*
 * The client's address of a server connection: address bytes, the port in
 * network byte order, flag bit 0 set for IPv6.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)            *peer set.
 *   CVN_OB_STATUS_FAILURE (1001)    peer is null.
 *   CVN_OB_STATUS_BAD_HANDLE (1020) no connection has this handle (or the
 *                                   server is not running).
 */
RM_API uint32_t CvnOBGetConnIpAddress(uint32_t handle, _RM_IP_INFO* peer);

/*
 * The addresses of the local host's name, at most `capacity` of them:
 * bytes 0 to 3 for IPv4, 0 to 15 with flag bit 0 for IPv6, port 0.
 *
 * Return: the number of records written (0 when the name does not resolve
 * or addresses is null).
 */
RM_API uint32_t CvnGetLocalHostAddrs(uint32_t capacity, _RM_IP_INFO* addresses);

/* The management API over the transport. */

/*
 * Sets up the connection cache (once per process) and starts the client
 * transport.
 *
 * Return: as CvnOBTcpSockInit.
 */
RM_API uint32_t OOB_CvnOBTcpSockInit(void);

/*
 * Closes and drops every cached connection, in use or not, and stops the
 * client transport.
 *
 * Return: as CvnOBTcpSockUninit.
 */
RM_API uint32_t OOB_CvnOBTcpSockUninit(void);

/*
 * Opens a connection to `host` from `localPort`. With caching on (the
 * default) a free cached connection to the same host and local port is
 * given again without a connect; `reconnect` not 0 closes the cached one
 * and connects anew. Up to 16 connections are cached; with 16 the free one
 * released longest ago is closed to make room, and with 16 in use the new
 * connection stays uncached.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)          *handle set (a cached or a new connection).
 *   CVN_OB_STATUS_FAILURE (1001)  handle is null.
 *   otherwise the status of CvnOBTcpSockOpenRemoteHost.
 */
RM_API uint32_t OOB_CvnOBTcpSockOpenRemoteHost(uint32_t* handle, _RM_IP_INFO host, uint16_t localPort,
                                               uint32_t reconnect);

/*
 * Ends the caller's use of a connection: a cached one (with caching on)
 * stays open for the next open of its host and local port; any other is
 * closed.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)  returned to the cache, or closed.
 *   otherwise the status of CvnOBTcpSockCloseRemoteHost.
 */
RM_API uint32_t OOB_CvnOBTcpSockCloseRemoteHost(uint32_t handle);

/*
 * The cache control word: bit 0 caching on (1 at load). -1 only asks.
 * Bit 1 set, or bit 0 clear, first closes and drops every cached
 * connection not in use; the word then becomes `control` without bit 1.
 * Connections in use stay listed (with caching off they are closed by
 * their close).
 *
 * Return: the word before the call.
 */
RM_API int OOB_CvnOBTcpSockOpenCacheControl(int control);

/*
 * Sends one request and waits for its response, polling every 100 ms for
 * at most timeoutSeconds + 1 seconds. *responseLength gives the capacity
 * of `response` on entry and the length the response announced on return.
 * `reserved` is not used. Once it returns, nothing more is written to
 * `response` or *responseLength for this request.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)            the response is in place.
 *   CVN_OB_STATUS_FAILURE (1001)    no completion in time (the request is
 *                                   withdrawn), or bad arguments.
 *   CVN_OB_STATUS_TIMED_OUT (1009)  timeoutSeconds is 0, or no response came
 *                                   within it.
 *   otherwise the transport's refusal or failure (1003, 1011, 1016, 1018,
 *   1019, 1020, 1024).
 */
RM_API uint32_t OOB_SendMgmtCommand(uint32_t handle, uint32_t reserved, const void* request, uint32_t requestLength,
                                    void* response, uint32_t* responseLength, uint32_t timeoutSeconds);

/* CvnOBHostStr2Net. Return: as CvnOBHostStr2Net. */
RM_API uint32_t OOB_CvnOBHostStr2Net(const char* name, uint8_t address[4]);

/*
 * Whether two host records name the same host: equal ports, equal flag
 * bit 0, equal addresses over 16 bytes (IPv6) or 4 (IPv4).
 *
 * Return: 1 when equal, 0 when not or when either is null.
 */
RM_API uint32_t OOB_CvnIpInfoEqual(const _RM_IP_INFO* a, const _RM_IP_INFO* b);

/*
 * Starts the server with `callback` on `port` when it is 1024 to 65535,
 * else on 23333. The start's status goes to *status (a failure is also
 * printed). The reserved arguments are not used.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)          *status holds the start's status.
 *   CVN_OB_STATUS_FAILURE (1001)  status is null; nothing done.
 */
RM_API uint32_t OOB_RegisterForCTEventsFunc(uint32_t port, uint16_t reserved, CvnOBServerCallback callback,
                                            uint32_t reserved2, uint32_t* status);

/*
 * Sends one response with the request's tag on the connection of `handle`
 * and waits (polling every 100 ms, at most 61 seconds, or until a stop of
 * the server begins) until it is written. `reserved` is not used.
 *
 * Return:
 *   CVN_OB_STATUS_OK (0)            written.
 *   CVN_OB_STATUS_FAILURE (1001)    not completed in time (withdrawn), or
 *                                   bad arguments.
 *   otherwise the transport's refusal or failure (1003, 1009, 1011, 1018,
 *   1020, 1024, ...).
 */
RM_API uint32_t OOB_SendMgmtResponseCommandFunc(uint32_t reserved, const void* payload, uint32_t length, uint32_t tag,
                                                uint32_t handle);

/* Stops the server. Return: CVN_OB_STATUS_OK (0), always. */
RM_API uint32_t OOB_UnregisterForCTEventsFunc(void);

/* CvnOBGetConnIpAddress. Return: as CvnOBGetConnIpAddress. */
RM_API uint32_t OOB_GetConnIpAddress(uint32_t handle, _RM_IP_INFO* peer);

/*
 * Creates a System V message queue under the next free key (47001 on the
 * first call, on to 62000, then 47000), skipping keys already taken.
 * Permissions: 0666, or 0600 when the process runs as root.
 *
 * Return: the queue's id, also in *queueId, with its key in *key; -1 when
 * an argument is null, creation failed other than by a taken key, or every
 * key is taken.
 */
RM_API int CreateMsgQueue(uint32_t* key, int* queueId);

/*
 * Waits until a message of type 45 arrives on the queue; messages of other
 * types are dropped. Bodies longer than 16 bytes are cut to 16.
 *
 * Return: the byte count of the type-45 message's body, or -1 when the
 * receive failed (the queue was removed, for instance).
 */
RM_API int WaitForMessage(int queueId);

/* Removes the queue. Return: 0, or -1 (msgctl's result). */
RM_API int CloseMsgQueue(int queueId);

#ifdef __cplusplus
}
#endif

#endif
