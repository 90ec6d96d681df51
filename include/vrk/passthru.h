/*
 * Pass-through to other Fibre Channel nodes: SCSI and raw FCP commands to a
 * target, ELS requests, CT requests to the fabric's well-known servers, and
 * the management command and response pair. Each is one driver command; the
 * driver sends the frames and returns what came back.
 *
 * FCP command: the 32-byte FCP_CMND information unit (8-byte LUN, 4-byte
 * control field whose last byte has bit 0 for write data and bit 1 for read
 * data, 16-byte CDB, 4-byte big-endian data length), copied as it stands.
 *
 * Lengths passed by pointer are the caller's capacity on entry and the
 * length delivered on return. A board index outside the last enumeration,
 * a null port name or command, or a null length gets VRK_ERR_BAD_ARGUMENT
 * (VRK_CT_FAILED of GetCTInfo, VRK_MGMT_FAILED of the management pair) and
 * nothing is sent.
 */
#ifndef VRK_PASSTHRU_H
#define VRK_PASSTHRU_H

#include <stdint.h>

#include "vrk/types.h"
#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

#define VRK_FCP_CMND_BYTES 32
#define VRK_SCSI_DATA_BYTES 262144
#define VRK_SCSI_SENSE_BYTES 128
#define VRK_FCP_RESPONSE_BYTES 160
#define VRK_ELS_BYTES 1024
#define VRK_CT_BYTES 245760

/* Sends a SCSI command to `target` and returns its data and sense (at most
 * 128 bytes and at most the capacity given). `port` and `cmndLength` are
 * accepted and not used (the command is 32 bytes); SendScsiCmd sends with an
 * all-zero port name. SendScsiRead and SendScsiWrite build a READ(10) or
 * WRITE(10) of *length bytes (512-byte blocks) at `lba` of the LUN whose
 * eight bytes are lunLow then lunHigh in memory order, and send it with
 * SendScsiCmd.
 *
 * Return (each):
 *   VRK_SUCCESS (0)           the data (*dataLength bytes) and the sense
 *                             (*senseLength bytes) delivered
 *   VRK_ERR_FAILED (1)        the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index, a null target, command or
 *                             length, or no data buffer for a nonzero length
 *   VRK_ERR_TOO_SMALL (7)     the data phase returned more than *dataLength
 *                             (set to the length needed, nothing copied)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int SendScsiCmdByWWN(int board, const HBA_NAME *port, const HBA_NAME *target,
                             const void *fcpCmnd, uint32_t cmndLength, void *data,
                             uint32_t *dataLength, void *sense, uint32_t *senseLength);
VRK_API int SendScsiCmd(int board, const HBA_NAME *target, const void *fcpCmnd,
                        uint32_t cmndLength, void *data, uint32_t *dataLength, void *sense,
                        uint32_t *senseLength);
VRK_API int SendScsiRead(int board, const HBA_NAME *target, uint32_t lunLow, uint32_t lunHigh,
                         uint32_t lba, void *data, uint32_t *length, void *sense,
                         uint32_t *senseLength);
VRK_API int SendScsiWrite(int board, const HBA_NAME *target, uint32_t lunLow, uint32_t lunHigh,
                          uint32_t lba, void *data, uint32_t *length, void *sense,
                          uint32_t *senseLength);

/* Sends a raw FCP command and returns its data and FCP response (at most
 * 160 bytes and at most *responseLength). `port` and `cmndLength` are not
 * used; `flags` goes to the driver. VRK_SendFcpCmd sends with an all-zero
 * port name and flags 0, SendFcpCmd forwards to it, SendFcpCmdEx passes the
 * flags given.
 *
 * Return (each):
 *   VRK_SUCCESS (0)           the data and the response delivered
 *   VRK_ERR_FAILED (1)        the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index, a null target, command or
 *                             length, or no data buffer for a nonzero length
 *   VRK_ERR_TOO_SMALL (7)     the driver answers 0xBAD005D, or the data exceed
 *                             *dataLength (both lengths then set to what the
 *                             driver reports, nothing copied)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int SendFcpCmdByWWN(int board, const HBA_NAME *port, const HBA_NAME *target,
                            const void *fcpCmnd, uint32_t cmndLength, void *data,
                            uint32_t *dataLength, void *response, uint32_t *responseLength,
                            uint32_t flags);
VRK_API int VRK_SendFcpCmd(int board, const HBA_NAME *target, const void *fcpCmnd,
                           uint32_t cmndLength, void *data, uint32_t *dataLength, void *response,
                           uint32_t *responseLength);
VRK_API int SendFcpCmd(int board, const HBA_NAME *target, const void *fcpCmnd,
                       uint32_t cmndLength, void *data, uint32_t *dataLength, void *response,
                       uint32_t *responseLength);
VRK_API int SendFcpCmdEx(int board, const HBA_NAME *target, const void *fcpCmnd,
                         uint32_t cmndLength, void *data, uint32_t *dataLength, void *response,
                         uint32_t *responseLength, uint32_t flags);

/* Sends an ELS request of at most 1024 bytes to the port named by the
 * 16-byte destination (bytes 8-15 its port name).
 *
 * Return:
 *   VRK_SUCCESS (0)           the reply and its length delivered
 *   VRK_ERR_FAILED (1)        another driver failure
 *   VRK_ERR_BAD_ARGUMENT (3)  driver status 0xBAD000A, or bad arguments (a
 *                             request above 1024 bytes included)
 *   VRK_ERR_TOO_SMALL (7)     the driver answers 0xBAD005D, or the reply is
 *                             longer than *replyLength (set to the driver's
 *                             length, nothing copied)
 */
VRK_API int VRK_SendELSCmd(int board, const void *destination, const void *request,
                           uint32_t length, void *reply, uint32_t *replyLength);

/* Sends a CT request to the well-known address `destination` (0xFFFFxx);
 * at most `capacity` reply bytes are copied.
 *
 * Return:
 *   the number of reply bytes the driver delivered (0 or more)
 *   VRK_CT_NO_REPLY (0)     driver status 0xBAD0021
 *   VRK_CT_REFUSED (-1)     driver status 0xBAD005A
 *   VRK_CT_NO_MEMORY (-2)   no memory, or driver status 0xBAD0014
 *   VRK_CT_TOO_LARGE (-3)   a request above 245760 bytes, or driver status
 *                           0xBAD005D
 *   VRK_CT_FAILED (-4)      not a well-known address, bad arguments, or
 *                           another driver failure
 */
VRK_API int GetCTInfo(int board, uint32_t destination, const void *request, uint32_t length,
                      void *reply, uint32_t capacity);

/* Sends a management command of at most 245760 bytes to the 8-byte
 * `address`, `value` going to the driver.
 *
 * Return:
 *   VRK_SUCCESS (0)            the reply and its length delivered
 *   VRK_ERR_NO_MEMORY (12)
 *   VRK_MGMT_FAILED (252)      another driver failure, or bad arguments
 *   VRK_MGMT_REFUSED (253)     driver status 0xBAD005A
 *   VRK_MGMT_PORT_STATE (254)  driver status 0xBAD0021
 *   VRK_MGMT_TOO_SMALL (255)   driver status 0xBAD005D, or a reply longer than
 *                              *replyLength (set to the driver's length,
 *                              nothing copied)
 */
VRK_API int SendMgmtCommand(int board, const void *address, const void *request, uint32_t length,
                            void *reply, uint32_t *replyLength, uint32_t value);

/* Sends a management response of at most 245760 bytes, `value` going to the
 * driver.
 *
 * Return:
 *   VRK_SUCCESS (0)                the response sent
 *   VRK_ERR_NO_MEMORY (12)
 *   VRK_MGMT_RSP_PORT_STATE (250)  driver status 0xBAD0021
 *   VRK_MGMT_FAILED (252)          another driver failure, or bad arguments
 *   VRK_MGMT_REFUSED (253)         driver status 0xBAD005A
 *   VRK_MGMT_TOO_SMALL (255)       driver status 0xBAD005D
 */
VRK_API int SendMgmtResponse(int board, const void *data, uint32_t length, uint32_t value);

/* The driver carries no bridge-ASIC commands: nothing is sent and the
 * arguments are not touched.
 *
 * Return:
 *   VRK_ERR_NOT_SUPPORTED (2)
 */
VRK_API int VRK_SendObrenneCommand(uint32_t board, const void *command, uint32_t commandBytes,
                                   void *reply, uint32_t *replyBytes);

VRK_EXTERN_C_END

#endif
