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
 * a null port name or command, or a null length gets 3 (the negative -4 of
 * GetCTInfo, 252 of the management pair) and nothing is sent.
 */
#ifndef VRK_PASSTHRU_H
#define VRK_PASSTHRU_H

#include <stdint.h>

#include "vrk/types.h"
#include "vrk/vrk_api.h"

VRK_EXTERN_C_BEGIN

#define VRK_FCP_CMND_BYTES 32
#define VRK_SCSI_DATA_BYTES 262144
#define VRK_SCSI_SENSE_BYTES 128
#define VRK_FCP_RESPONSE_BYTES 160
#define VRK_ELS_BYTES 1024
#define VRK_CT_BYTES 245760

/* Sends a SCSI command to `target` and returns its data and sense. `port`
 * and `cmndLength` are accepted and not used (the command is 32 bytes).
 * Returns 0 with the data (*dataLength bytes) and sense (*senseLength bytes,
 * at most 128 and at most the capacity given) delivered; 7 when the data
 * phase returned more than *dataLength (set to the length needed, nothing
 * copied); 1 when the driver call fails; 3 for bad arguments. */
VRK_API int SendScsiCmdByWWN(int board, const HBA_NAME *port, const HBA_NAME *target,
                             const void *fcpCmnd, uint32_t cmndLength, void *data,
                             uint32_t *dataLength, void *sense, uint32_t *senseLength);

/* SendScsiCmdByWWN with an all-zero port name. */
VRK_API int SendScsiCmd(int board, const HBA_NAME *target, const void *fcpCmnd,
                        uint32_t cmndLength, void *data, uint32_t *dataLength, void *sense,
                        uint32_t *senseLength);

/* READ(10) of *length bytes (512-byte blocks) at `lba` of the LUN whose
 * eight bytes are lunLow then lunHigh in memory order; results as
 * SendScsiCmd. */
VRK_API int SendScsiRead(int board, const HBA_NAME *target, uint32_t lunLow, uint32_t lunHigh,
                         uint32_t lba, void *data, uint32_t *length, void *sense,
                         uint32_t *senseLength);

/* WRITE(10) of *length bytes from `data`; as SendScsiRead. */
VRK_API int SendScsiWrite(int board, const HBA_NAME *target, uint32_t lunLow, uint32_t lunHigh,
                          uint32_t lba, void *data, uint32_t *length, void *sense,
                          uint32_t *senseLength);

/* Sends a raw FCP command and returns its data and FCP response (at most
 * 160 bytes and at most *responseLength). `port` and `cmndLength` are not
 * used; `flags` goes to the driver. Returns 0; 7 when the driver answers
 * 0xBAD005D, or the data exceed *dataLength (both lengths then set to what
 * the driver reports, nothing copied); 1 when the driver call fails; 3 for
 * bad arguments. */
VRK_API int SendFcpCmdByWWN(int board, const HBA_NAME *port, const HBA_NAME *target,
                            const void *fcpCmnd, uint32_t cmndLength, void *data,
                            uint32_t *dataLength, void *response, uint32_t *responseLength,
                            uint32_t flags);

/* SendFcpCmdByWWN with an all-zero port name and flags 0. */
VRK_API int VRK_SendFcpCmd(int board, const HBA_NAME *target, const void *fcpCmnd,
                           uint32_t cmndLength, void *data, uint32_t *dataLength, void *response,
                           uint32_t *responseLength);
/* Forwards to VRK_SendFcpCmd. */
VRK_API int SendFcpCmd(int board, const HBA_NAME *target, const void *fcpCmnd,
                       uint32_t cmndLength, void *data, uint32_t *dataLength, void *response,
                       uint32_t *responseLength);
/* VRK_SendFcpCmd with the driver flags given. */
VRK_API int SendFcpCmdEx(int board, const HBA_NAME *target, const void *fcpCmnd,
                         uint32_t cmndLength, void *data, uint32_t *dataLength, void *response,
                         uint32_t *responseLength, uint32_t flags);

/* Sends an ELS request of at most 1024 bytes to the port named by the
 * 16-byte destination (bytes 8-15 its port name). Returns 0 with the reply
 * and its length; 7 when the driver answers 0xBAD005D or the reply is
 * longer than *replyLength (set to the driver's length, nothing copied);
 * 3 on driver status 0xBAD000A and for bad arguments (a request above 1024
 * bytes included); 1 for other failures. */
VRK_API int VRK_SendELSCmd(int board, const void *destination, const void *request,
                           uint32_t length, void *reply, uint32_t *replyLength);

/* Sends a CT request to the well-known address `destination` (0xFFFFxx).
 * Returns the number of reply bytes the driver delivered (0 or more; at
 * most `capacity` of them are copied), or -4 (not a well-known address, an
 * unrecognised driver failure, bad arguments), -3 (request above 245760
 * bytes, driver code 0xBAD005D), -2 (no memory, driver code 0xBAD0014), -1
 * (driver code 0xBAD005A); driver code 0xBAD0021 gives 0. */
VRK_API int GetCTInfo(int board, uint32_t destination, const void *request, uint32_t length,
                      void *reply, uint32_t capacity);

/* Sends a management command of at most 245760 bytes to the 8-byte
 * `address`, `value` going to the driver. Returns 0 with the reply and its
 * length; 255 on driver status 0xBAD005D, or a reply longer than
 * *replyLength (set to the driver's length, nothing copied); 254 on
 * 0xBAD0021; 253 on 0xBAD005A; 252 for any other failure and bad
 * arguments; 12 without memory. */
VRK_API int SendMgmtCommand(int board, const void *address, const void *request, uint32_t length,
                            void *reply, uint32_t *replyLength, uint32_t value);

/* Sends a management response of at most 245760 bytes, `value` going to the
 * driver. Returns 0; 253 on driver status 0xBAD005A; 255 on 0xBAD005D; 250
 * on 0xBAD0021; 252 for any other failure and bad arguments; 12 without
 * memory. */
VRK_API int SendMgmtResponse(int board, const void *data, uint32_t length, uint32_t value);

/* The driver carries no bridge-ASIC commands: returns 2 without a driver
 * call or touching its arguments. */
VRK_API int VRK_SendObrenneCommand(uint32_t board, const void *command, uint32_t commandBytes,
                                   void *reply, uint32_t *replyBytes);

VRK_EXTERN_C_END

#endif
