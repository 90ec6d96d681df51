/*
 * Steps the port list builders share: a feature tag that counts only when
 * the query answers 1, and the read of port 0's HBA API attributes with
 * one refresh on stale data.
 */
#ifndef MGMT_FC_PORT_READS_H
#define MGMT_FC_PORT_READS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fc/inventory/board_map.h"
#include "mavrik/types.h"

/* Feature tags of the port classification not named in mavrik/features.h. */
inline constexpr uint32_t kTagConvergedIscsi = 401;
inline constexpr uint32_t kTag10GBaseT = 426;  // FEATURE_TAG_MW_10GBASET

/* True when the feature query answers 0 with the answer 1. */
bool FeatureAnswersYes(HBA_NAME name, uint32_t tag);

/* A converged function's classification tag: when it answers 1 the
 * function's model objects are refreshed with `refreshMode`. */
bool ConvergedTagRefreshed(HBA_NAME name, uint32_t tag, uint32_t refreshMode);

/* A fixed-size text field of the HBA API or an adapter record as a
 * NUL-ended text. */
template <size_t N>
std::string TextOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

/* Where a port read ended, numbering the lock-release messages. */
enum class PortReadEnd : uint32_t {
  kRetryFailed = 1,   // the retry after stale data failed otherwise
  kZeroPortName = 2,  // the retry answered stale data with an all-zero name
  kFailed = 3,        // the first answer failed otherwise
  kRead = 4,          // the attributes are usable
};

/* HBA_GetAdapterPortAttributes(handle, 0); on stale data a refresh and one
 * more call, whose stale answer is taken when the port name is not all
 * zero bytes. HBA_STATUS_OK when usable, else the status to return. */
HBA_STATUS ReadPortZeroAttributes(HBA_HANDLE handle, HBA_PORTATTRIBUTES* attributes, PortReadEnd* end);

/* Where a read of the adapter and port attributes ended, numbering the
 * lock-release messages. */
enum class AdapterReadEnd : uint32_t {
  kAdapterRetryFailed = 1,  // the adapter attributes' retry failed
  kAdapterFailed = 2,       // the adapter attributes' first answer failed otherwise
  kPortRetryFailed = 3,     // the port attributes' retry failed otherwise
  kPortFailed = 4,          // the port attributes' first answer failed otherwise
  kRead = 5,
};

/* HBA_GetAdapterAttributes, then HBA_GetAdapterPortAttributes(handle, 0),
 * each asked once more after a refresh on stale data: the adapter's retry
 * must answer 0, the port's may answer stale data too. HBA_STATUS_OK when
 * both are usable, else the status to return. */
HBA_STATUS ReadAdapterAndPortZero(HBA_HANDLE handle, HBA_ADAPTERATTRIBUTES* adapter, HBA_PORTATTRIBUTES* port,
                                  AdapterReadEnd* end);

/* Where a read of port 0's statistics ended, numbering the lock-release
 * messages. */
enum class StatisticsReadEnd : uint32_t {
  kRetryFailed = 1,  // the retry after stale data failed otherwise
  kFailed = 2,       // the first answer failed otherwise
  kRead = 3,
};

/* HBA_GetPortStatistics(handle, 0); on stale data a refresh and one more
 * call, whose 0 or stale answer is taken. HBA_STATUS_OK when usable, else
 * the status to return. */
HBA_STATUS ReadPortZeroStatistics(HBA_HANDLE handle, HBA_PORTSTATISTICS* statistics, StatisticsReadEnd* end);

/* The node name of uname, or "DEFAULT HostName". */
std::string HostNameText();

#endif
