/*
 * Port and adapter queries in the shape of the SNIA Common HBA API: adapter
 * and port attributes, discovered ports, port statistics with their reset
 * baseline, RNID management data, the event buffer, persistent bindings,
 * FCP target mappings, SCSI INQUIRY / READ CAPACITY / REPORT LUNS by port
 * name and CT pass-through, answered straight from the Fibre Channel driver
 * into the HBA API's own records.
 *
 * The HBA_STATUS functions answer with the HBA API's status numbers
 * (HBA_STATUS_ERROR includes a board index outside the last enumeration and
 * a null record; nothing is then sent) and VRK_ERR_NO_MEMORY. The SCSI
 * functions answer as SendScsiCmdByWWN does (vrk/passthru.h).
 */
#ifndef VRK_HBA_QUERIES_H
#define VRK_HBA_QUERIES_H

#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>
#include <stdint.h>

#include "vrk/types.h"
#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

/* The port index of GetPortStatistics that reads the statistics as the
 * driver keeps them (the form ResetStatistics takes its baseline with). */
#define VRK_STATISTICS_RESET_FORM 0xFFFFFFFFu

/* The driver's count of events lost, as the last GetEventBuffer read it. */
VRK_API extern uint32_t EventMissedCount;

/* One entry of the driver's binding list (32 bytes). */
typedef struct FcpBindListEntry {
  uint32_t bindType;       /* 1 by WWNN, 2 by WWPN, 3 by D_ID, 4 by AL_PA */
  uint32_t scsiTargetId;
  uint32_t did;
  uint8_t wwnn[8];
  uint8_t wwpn[8];
  uint32_t flags;
} FcpBindListEntry;

/* The binding list: `count` is the capacity in entries on entry. */
typedef struct FcpBindList {
  uint32_t count;
  FcpBindListEntry entry[1]; /* `count` entries */
} FcpBindList;

/* Adapter attributes.
 *
 * Return:
 *   HBA_STATUS_OK (0)     the record filled
 *   HBA_STATUS_ERROR (1)  the driver call failed (the record unchanged), a
 *                         bad board index or a null record
 */
VRK_API HBA_STATUS GetAdapterAttributes(int board, HBA_ADAPTERATTRIBUTES *attributes);

/* The board's own port; portIndex is not used. Only the first 114 bytes of
 * OSDeviceName are written.
 *
 * Return:
 *   HBA_STATUS_OK (0)     the record filled
 *   HBA_STATUS_ERROR (1)  the driver call failed, a bad board index or a
 *                         null record
 */
VRK_API HBA_STATUS GetAdapterPortAttributes(int board, uint32_t portIndex,
                                            HBA_PORTATTRIBUTES *attributes);

/* Port `index` of the adapter; portIndex is not used.
 *
 * Return:
 *   HBA_STATUS_OK (0)                   the record filled
 *   HBA_STATUS_ERROR (1)                another failure, a bad board index
 *                                       or a null record
 *   HBA_STATUS_ERROR_ILLEGAL_INDEX (6)  an index the driver does not know
 *   HBA_STATUS_ERROR_STALE_DATA (8)     call RefreshInformation first
 */
VRK_API HBA_STATUS GetPortAttributesByIndex(int board, uint32_t portIndex, uint32_t index,
                                            HBA_PORTATTRIBUTES *attributes);

/* Discovered remote port `discoveredIndex`; portIndex is not used.
 *
 * Return:
 *   HBA_STATUS_OK (0)                   the record filled
 *   HBA_STATUS_ERROR (1)                another failure, a bad board index
 *                                       or a null record
 *   HBA_STATUS_ERROR_ILLEGAL_INDEX (6)  past the last discovered port
 *   HBA_STATUS_ERROR_STALE_DATA (8)     call RefreshInformation first
 */
VRK_API HBA_STATUS GetDiscoveredPortAttributes(int board, uint32_t portIndex,
                                               uint32_t discoveredIndex,
                                               HBA_PORTATTRIBUTES *attributes);

/* The port named `portWWN`.
 *
 * Return:
 *   HBA_STATUS_OK (0)                 the record filled
 *   HBA_STATUS_ERROR (1)              another failure, a bad board index or
 *                                     a null argument
 *   HBA_STATUS_ERROR_ILLEGAL_WWN (5)  the driver knows no such port
 */
VRK_API HBA_STATUS GetPortAttributesByWWN(int board, const HBA_WWN *portWWN,
                                          HBA_PORTATTRIBUTES *attributes);

/* Port statistics counted from the last ResetStatistics (with portIndex
 * VRK_STATISTICS_RESET_FORM: as the driver keeps them, unsupported LIP,
 * NOS and dumped-frame counters reading 0).
 *
 * Return:
 *   HBA_STATUS_OK (0)     the record filled
 *   HBA_STATUS_ERROR (1)  the driver call failed, a bad board index or a
 *                         null record
 */
VRK_API HBA_STATUS GetPortStatistics(int board, uint32_t portIndex,
                                     HBA_PORTSTATISTICS *statistics);

/* Takes the board's statistics baseline.
 *
 * Return:
 *   HBA_STATUS_OK (0)     the baseline taken
 *   HBA_STATUS_ERROR (1)  the driver call failed, or a bad board index
 */
VRK_API HBA_STATUS ResetStatistics(int board);

/* Takes the driver's current refresh stamp for the port queries.
 *
 * Return:
 *   HBA_STATUS_OK (0)     the stamp taken
 *   HBA_STATUS_ERROR (1)  the driver call failed, or a bad board index
 */
VRK_API HBA_STATUS RefreshInformation(int board);

/* RNID management data, read and written.
 *
 * Return (each):
 *   HBA_STATUS_OK (0)     the record read or written
 *   HBA_STATUS_ERROR (1)  the driver call failed (the record unchanged), a
 *                         bad board index or a null record
 */
VRK_API HBA_STATUS GetRNIDMgmtInfo(int board, HBA_MGMTINFO *info);
VRK_API HBA_STATUS SetRNIDMgmtInfo(int board, const HBA_MGMTINFO *info);

/* Requests node identification data (at most 64 bytes) from the node whose
 * name is `wwn`: wwnType 1 a port name, 0 a node name.
 *
 * Return:
 *   HBA_STATUS_OK (0)                the reply and *length set
 *   HBA_STATUS_ERROR (1)             the driver call failed, a bad board
 *                                    index, a null name or length, or a null
 *                                    response for a reply
 *   HBA_STATUS_ERROR_MORE_DATA (7)   the reply is longer than *length (set to
 *                                    the reply's length, nothing copied)
 */
VRK_API HBA_STATUS SendRNID(int board, const HBA_WWN *wwn, uint32_t wwnType, void *response,
                            uint32_t *length);

/* Takes up to *count pending events (the driver holds at most 32) and sets
 * EventMissedCount.
 *
 * Return:
 *   HBA_STATUS_OK (0)     *count the events delivered
 *   HBA_STATUS_ERROR (1)  the driver call failed, a bad board index, a null
 *                         count, or null events for a nonzero count
 */
VRK_API HBA_STATUS GetEventBuffer(int board, HBA_EVENTINFO *events, uint32_t *count);

/* The driver's binding list: at most list->count entries are copied, and
 * list->count becomes the driver's number of entries (above the entries
 * copied when the record was too small).
 *
 * Return:
 *   HBA_STATUS_OK (0)               the entries that fit copied, list->count
 *                                   the driver's number of entries
 *   HBA_STATUS_ERROR (1)            the driver call failed (list->count set
 *                                   to the driver's number of entries when
 *                                   the driver reported a status), a bad
 *                                   board index or a null list
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API HBA_STATUS GetFcpBindList(int board, FcpBindList *list);

/* The driver takes no binding calls: neither sends anything or touches its
 * arguments. `kind` is the binding letter ('D', 'N', 'P' or 'A'), `id` the
 * D_ID or name it binds, `targetId` the SCSI target id.
 *
 * Return (each):
 *   VRK_ERR_NOT_SUPPORTED (2)
 */
VRK_API int AddBind(int board, char kind, const void *id, uint32_t targetId);
VRK_API int DelBind(int board, char kind, const void *id, uint32_t targetId);

/* Persistent bindings are kept by the binding list: sets *count to 0.
 *
 * Return:
 *   HBA_STATUS_OK (0)     *count 0
 *   HBA_STATUS_ERROR (1)  a null count
 */
VRK_API HBA_STATUS GetFcpPersistentBinding(int board, uint32_t *count);

/* The FCP target mapping, at most mapping->NumberOfEntries entries.
 * NumberOfEntries is set to the driver's count in every case, except on
 * success, where it is the entries delivered (the driver's reply holds at
 * most 1024).
 *
 * Return:
 *   HBA_STATUS_OK (0)               the entries delivered
 *   HBA_STATUS_ERROR (1)            another driver failure, a bad board index
 *                                   or a null mapping
 *   HBA_STATUS_ERROR_MORE_DATA (7)  the driver holds more entries than the
 *                                   capacity, or answers 0xBAD005D
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API HBA_STATUS GetFcpTargetMapping(int board, HBA_FCPTARGETMAPPING *mapping);

/* The FCP target mapping of the board's port `portWWN` with each LUN's
 * device identifier (its first INQUIRY page 0x83 designator of the LUN's
 * own association and a type up to 3; the LUID is left as given
 * otherwise).
 *
 * Return:
 *   HBA_STATUS_OK (0)                 the entries delivered
 *   HBA_STATUS_ERROR (1)              a failed port or mapping query, no
 *                                     memory, a bad board index or a null
 *                                     argument
 *   HBA_STATUS_ERROR_ILLEGAL_WWN (5)  portWWN is not the board's port
 *   HBA_STATUS_ERROR_MORE_DATA (7)    NumberOfEntries set to the count needed
 */
VRK_API HBA_STATUS VRK_GetFcpTargetMappingV2(int board, const HBA_WWN *portWWN,
                                             HBA_FCPTARGETMAPPINGV2 *mapping);

/* SCSI queries of LUN `lun` at `targetPort`, sent with SendScsiCmdByWWN
 * (localPort is not sent), or, in the forms without a local port, with
 * SendScsiCmd:
 *   INQUIRY: standard data, or page `page` when evpd is nonzero; the LUN's
 *   8 bytes as they lie in memory. The allocation length is *length, at
 *   most 255 (its one CDB byte); FCP_DL is *length.
 *   READ CAPACITY (10): VRK_SendReadCapacityByWWN's 32-bit LUN word fills
 *   FCP_LUN bytes 0-3.
 *   REPORT LUNS: to LUN 0. One command carries at most 262144 data bytes:
 *   a longer list comes back cut there, *length saying so, while its
 *   header gives the whole list's length.
 *
 * Return (each):
 *   VRK_SUCCESS (0)           the data and sense delivered
 *   VRK_ERR_FAILED (1)        the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index, a null target or length, or
 *                             a data buffer missing for a nonzero length
 *   VRK_ERR_TOO_SMALL (7)     the data phase returned more than *length (set
 *                             to the length needed, nothing copied)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_SendScsiInquiryByWWN(int board, const HBA_NAME *localPort,
                                     const HBA_NAME *targetPort, uint64_t lun, uint8_t evpd,
                                     uint32_t page, void *response, uint32_t *length, void *sense,
                                     uint32_t *senseLength);
VRK_API int VRK_SendReadCapacityByWWN(int board, const HBA_NAME *localPort,
                                      const HBA_NAME *targetPort, uint32_t lun, void *response,
                                      uint32_t *length, void *sense, uint32_t *senseLength);
VRK_API int VRK_SendReportLUNsByWWN(int board, const HBA_NAME *localPort,
                                    const HBA_NAME *targetPort, void *response, uint32_t *length,
                                    void *sense, uint32_t *senseLength);
VRK_API int SendScsiInquiry(int board, const HBA_NAME *targetPort, uint64_t lun, uint8_t evpd,
                            uint32_t page, void *response, uint32_t *length, void *sense,
                            uint32_t *senseLength);
VRK_API int SendReadCapacity(int board, const HBA_NAME *targetPort, uint64_t lun, void *response,
                             uint32_t *length, void *sense, uint32_t *senseLength);
VRK_API int SendReportLUNs(int board, const HBA_NAME *targetPort, void *response,
                           uint32_t *length, void *sense, uint32_t *senseLength);

/* Sends a CT request to the well-known server its GS_TYPE byte (byte 4)
 * names (0xFA-0xFD; any other to the name server 0xFFFFFC).
 *
 * Return:
 *   HBA_STATUS_OK (0)     *responseLength the bytes received; of a reply
 *                         longer than the buffer, the bytes that fit are
 *                         copied and *responseLength is above the length
 *                         given
 *   HBA_STATUS_ERROR (1)  no reply, or any failure (GetCTInfo's negative
 *                         results, a request shorter than its GS_TYPE byte,
 *                         null arguments)
 */
VRK_API HBA_STATUS SendCTPassThru(int board, const void *request, uint32_t requestLength,
                                  void *response, uint32_t *responseLength);

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(FcpBindListEntry) == 32);
static_assert(offsetof(FcpBindListEntry, wwnn) == 12);
static_assert(offsetof(FcpBindListEntry, flags) == 28);
static_assert(offsetof(FcpBindList, entry) == 4);
static_assert(sizeof(HBA_WWN) == 8);
static_assert(sizeof(HBA_ADAPTERATTRIBUTES) == 2192);
static_assert(sizeof(HBA_MGMTINFO) == 44);
static_assert(sizeof(HBA_EVENTINFO) == 20);
/* The driver's target-mapping entry is the 32-bit x86 form of the HBA API's
 * entry (296 bytes, its 64-bit LUN on a 4-byte boundary); a 64-bit build
 * aligns that LUN to 8 and pads the entry to 304, so the entries are read
 * field by field. */
static_assert(sizeof(HBA_FCPSCSIENTRY) == (sizeof(void *) == 4 ? 296 : 304));
#endif

#endif
