/*
 * Common Transport (CT) pass-through of libmavrik: requests from a local
 * Fibre Channel port to a fabric service and their responses, and the
 * fabric object query built on it.
 *
 * A request buffer is a 16-byte CT header followed by the payload; a
 * response buffer the same header followed by the response payload. The
 * caller keeps the header as four 32-bit words in host byte order:
 *
 *   word 0  revision (bits 24-31), IN_ID (bits 0-23)
 *   word 1  GS type (24-31), GS subtype (16-23), options (8-15)
 *   word 2  command or response code (16-31), maximum or residual size (0-15)
 *   word 3  reason code (16-23), reason code explanation (8-15),
 *           vendor specific (0-7)
 *
 * The payload stays in wire (big-endian) order. On a little-endian host
 * each header word is byte-reversed on the way out and on the way back: a
 * request sent through an attempt ends with its header in wire order, and
 * a received response with its header in host order. The request goes out
 * padded with zeros to a multiple of 4 bytes from a copy, so the caller's
 * buffer need only hold the length given. Buffers must not be shared by two
 * calls at once.
 *
 * Response codes: CT_RSP_ACCEPT (0x8002), CT_RSP_REJECT (0x8001).
 */
#ifndef MAVRIK_CT_PASSTHRU_H
#define MAVRIK_CT_PASSTHRU_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CT_HEADER_BYTES 16
#define CT_RSP_ACCEPT 0x8002
#define CT_RSP_REJECT 0x8001

/*
 * Allocates a request of `requestSize` and a response of `responseSize`
 * bytes, zero-filled, presets the request header by `kind` (revision, GS
 * type, subtype, options, maximum size 0x4000):
 *   1: 0x02 0x0A 0x10 0x20   2: 0x03 0x01 0x01 0x3C   3: 0x03 0xFA 0x10 0x20
 *   4: 0x01 0xFC 0x02 0x00   5: 0x03 0x0A 0x10 0x24   6: 0x03 0xFA 0x08 0x00
 * (any other kind leaves the header 0) and hands both out. The caller
 * writes the command code and frees both with CT_Cleanup.
 *
 * Return:
 *   RM_STATUS_OK (0)                       both buffers handed out.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)   a null out pointer, or a size
 *                                          below 16.
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193) an allocation failed; nothing
 *                                          is handed out or kept.
 */
RM_API uint32_t CT_Prep(void **request, void **response, uint32_t requestSize, uint32_t responseSize,
                        uint32_t kind);

/*
 * Frees each of the two buffers of CT_Prep that is not null.
 *
 * Return:
 *   RM_STATUS_OK (0)  always.
 */
RM_API uint32_t CT_Cleanup(void *request, void *response);

/*
 * One attempt through the SNIA HBA API (V2Low) or through libvrk's
 * SendCTPassThru (V3Low) on HBA API adapter `hbaApiIndex`, whose port is
 * board `board`. `port` is not looked at. After the send the request
 * header is in wire order; on success the response header in host order.
 *
 * Return (each):
 *   RM_STATUS_OK (0)                        the exchange completed (read the
 *                                           response code).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)    a null buffer, or a request or
 *                                           response below 16 bytes; nothing
 *                                           sent.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)       the adapter's lock is held.
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193) no memory for the padded copy.
 *   RM_STATUS_ERROR_LINK_UNAVAILABLE (253)  the adapter cannot be opened.
 *   the HBA API's or libvrk's send status   as it is (libvrk: 1 for any
 *                                           failure, 7 for a response
 *                                           longer than the buffer).
 */
RM_API uint32_t IssueCtPassthruV2Low(HBA_NAME port, void *request, uint32_t requestLength, void *response,
                                     uint32_t responseLength, uint32_t hbaApiIndex, uint32_t board);
RM_API uint32_t IssueCtPassthruV3Low(HBA_NAME port, void *request, uint32_t requestLength, void *response,
                                     uint32_t responseLength, uint32_t hbaApiIndex, uint32_t board);

/*
 * Sends through the first online N_Port of any local adapter that accepts
 * the request (one attempt per port, in HBA API order); `port` is not
 * looked at. Between attempts the request header is turned back to host
 * order, so every attempt sends it in wire order.
 *
 * Return:
 *   RM_STATUS_OK (0)                        a port's request was accepted.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)    a null buffer, or a length below
 *                                           16; nothing sent.
 *   RM_STATUS_ERROR_LINK_UNAVAILABLE (253)  no port accepted.
 */
RM_API uint32_t IssueCtPassthruV2(HBA_NAME port, void *request, uint32_t requestLength, void *response,
                                  uint32_t responseLength);

/*
 * Sends through the local port whose port name or node name is `port`.
 *
 * Return:
 *   RM_STATUS_OK (0)                        the exchange completed, accepted
 *                                           or rejected (read the response
 *                                           code).
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)      the adapter cannot be opened.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)    a null buffer, or a length below
 *                                           16; nothing sent.
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)       the adapter's lock is held.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)  no board or HBA API adapter has
 *                                           the name.
 *   RM_STATUS_ERROR_LINK_UNAVAILABLE (253)  no port of the adapter has the
 *                                           name.
 *   RM_STATUS_ERROR_LINK_DOWN (351)         the port is not an online N_Port.
 *   an HBA API status                       the adapter attributes cannot be
 *                                           read.
 *   as IssueCtPassthruV3Low                 otherwise.
 */
RM_API uint32_t IssueCtPassthruV3(HBA_NAME port, void *request, uint32_t requestLength, void *response,
                                  uint32_t responseLength);

/*
 * Runs the fabric object query (GS type 0xFA, subtype 0x08, command 0x0103)
 * on the port `port` and fills the SAN priority record: its second 32-bit
 * word the number of priority values stored, bytes 16-23 up to four 16-bit
 * values (high byte first). The first word is left alone. A priority enable
 * of 0 in the answer sets the count to 0; a reject sets it to 0.
 *
 * Return:
 *   RM_STATUS_OK (0)                            accepted, or rejected with a
 *                                               reason other than 11.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)        a null record.
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)     no memory for the buffers.
 *   RM_STATUS_ERROR_SMARTSAN_NOT_SUPPORTED (376) rejected with reason 11.
 *   as IssueCtPassthruV3                        the send failed.
 */
RM_API uint32_t GetFabricObject(HBA_NAME port, void *priority);

#ifdef __cplusplus
}
#endif

#endif
