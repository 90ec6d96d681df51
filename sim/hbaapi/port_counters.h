/*
 * What the simulated vendor library answers of a board beyond its adapter
 * and port attributes: the port statistics (HBA_GetPortStatistics, in the
 * order of HBA_PORTSTATISTICS) and the fabric name of its port attributes.
 * Reached as board.Area<PortCountersState>() of the simulated driver's
 * board; fresh boards show an hour of light traffic and see no fabric.
 */
#ifndef SIM_HBAAPI_PORT_COUNTERS_H
#define SIM_HBAAPI_PORT_COUNTERS_H

#include <array>
#include <cstdint>

#include "fc_driver.h"

namespace sim::hbaapi {

struct PortCountersState {
  /* SecondsSinceLastReset, TxFrames, TxWords, RxFrames, RxWords, LIPCount,
   * NOSCount, ErrorFrames, DumpedFrames, LinkFailureCount, LossOfSyncCount,
   * LossOfSignalCount, PrimitiveSeqProtocolErrCount, InvalidTxWordCount,
   * InvalidCRCCount. */
  std::array<std::int64_t, 15> statistics{3600, 120000, 9600000, 118000, 9400000, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  sim::fc::Wwn fabric_name{};
};

}  // namespace sim::hbaapi

#endif
