/*
 * The periphery's forwarders (CRM_Get_VG_EventLogConfigDataAll and its
 * neighbours, CRM_DumpVoriReport) reach this area's event-log operations
 * and model report through the periphery's table: the table in use with
 * them put in. Each area that fills entries copies the table it finds, so
 * the order in which the areas register does not matter.
 *
 * CRM_GenerateDump reaches the user-initiated dump the same way; its
 * table entry carries no report stream (flag 0).
 *
 * The flash-object test console (firmware, below this area) forces a
 * firmware dump through its one-entry table, which this area fills.
 */
#include "diag/dumps/dump_entry_points.h"
#include "diag/dumps/event_log_settings.h"
#include "diag/dumps/flash_dump_object.h"
#include "diag/dumps/model_report.h"
#include "fc/periphery/periphery_neighbours.h"
#include "firmware/flash_object_console.h"
#include "mavrik/status.h"

namespace {

uint32_t UserInitiatedWithoutStream(HBA_NAME first, HBA_NAME port, uint32_t flag) {
  if (flag != 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;  // no stream can be passed as a flag
  return Dump_UserInitiatedEpt(first, port, nullptr);
}

PeripheryNeighbours WithEventLogAndReport() {
  PeripheryNeighbours table = ThePeripheryNeighbours().Get();
  table.get_event_log_config_all = Dump_Get_VG_EventLogConfigDataAll;
  table.set_event_log_config_module = Dump_Set_VG_EventLogConfigDataModule;
  table.set_event_log_trace_level = Dump_Set_VG_EventLogTraceLevel;
  table.set_default_logging_config = Dump_Set_VG_DefaultLoggingConfig;
  table.vori_report = Dump_VoriReport;
  table.user_initiated_ept = UserInitiatedWithoutStream;
  return table;
}
const PeripheryNeighbours kWithEventLogAndReport = WithEventLogAndReport();
const bool kEventLogRegistered = (ThePeripheryNeighbours().Register(&kWithEventLogAndReport), true);
const bool kForcedDumpRegistered = (RegisterForcedFlashDump(&Dump_ForceFFSDump), true);

}  // namespace
