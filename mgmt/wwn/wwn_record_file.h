/* A test seam of the record file's rewrite. */
#ifndef MGMT_WWN_WWN_RECORD_FILE_H
#define MGMT_WWN_WWN_RECORD_FILE_H

namespace wwn {
/* `hook` runs once the records of a write are in the work file (flushed)
 * and before it replaces wwnmgmt.dat: a test ends the process there to show
 * that an interrupted write leaves the old file whole. nullptr removes it. */
void SetAfterRecordsWrittenHook(void (*hook)());
}  // namespace wwn

#endif
