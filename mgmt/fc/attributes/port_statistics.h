/*
 * The statistics attribute list of a port (ids 1025 to 1064): the HBA API
 * port statistics of Fibre Channel ports and FCoE functions, the extra
 * counters read from the adapter by mailbox, and the 10GBASE-T counters of
 * converged ports with that PHY. Every value is a u64 record.
 */
#ifndef MGMT_FC_PORT_STATISTICS_H
#define MGMT_FC_PORT_STATISTICS_H

#include <cstddef>
#include <cstdint>

#include <ctime>  // hbaapi.h uses struct tm

#include <hbaapi.h>
#include "mavrik/types.h"

/* The extra counters (60 bytes; zeroed and filled by its reader). */
struct ADDL_HBA_STATISTICS {
  uint32_t exchangesOriginated;
  uint32_t exchangesResponded;
  uint32_t sequencesTransmitted;
  uint32_t sequencesReceived;
  uint8_t reserved[16];
  uint32_t linkEventTag;
  uint16_t activeXri;
  uint16_t activeRpi;
  uint32_t pBusyFrames;
  uint32_t fBusyFrames;
  uint32_t primitiveSeqTimeouts;
  uint32_t elasticOverruns;
  uint32_t arbitrationTimeouts;
};
static_assert(sizeof(ADDL_HBA_STATISTICS) == 60);
static_assert(offsetof(ADDL_HBA_STATISTICS, linkEventTag) == 32 && offsetof(ADDL_HBA_STATISTICS, activeRpi) == 38 &&
              offsetof(ADDL_HBA_STATISTICS, arbitrationTimeouts) == 56);

/* Mode that adds the extra counters 1046 to 1059. */
inline constexpr uint32_t kStatisticsWithExtraCounters = 1;

/* The statistics list of the port `name` (list arguments as for
 * buildHbaAttributes).
 * Return (8 bits):
 *   RM_STATUS_OK (0)                            the list is complete, or ends
 *                                               after 1045 when the extra
 *                                               counters cannot be read
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)        a null argument
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)           the port lock is taken
 *   RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND (72)   no HBA API adapter
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191) a record did not fit
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no statistics
 *   a classification query's or the HBA API's failure */
uint32_t buildPortStatistics(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                             uint16_t limit, uint32_t mode);

/* The extra counters under the port's lock (the handle is only logged); a
 * failed read leaves its fields 0.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_HANDLE (3) no board number;
 * RM_STATUS_ERROR_ADAPTER_BUSY (64) the lock is taken. */
uint32_t getAddlHbaStatistics(const HBA_NAME* name, HBA_HANDLE handle, ADDL_HBA_STATISTICS* statistics);

/* The host attribute list (ids 257 to 266); the port name is not used.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null list
 * argument; RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191). */
uint32_t buildServerAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                               uint16_t limit);

#endif
