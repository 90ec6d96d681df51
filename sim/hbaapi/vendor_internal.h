/* What the entry points of the vendor library share across its files. */
#ifndef SIM_HBAAPI_VENDOR_INTERNAL_H
#define SIM_HBAAPI_VENDOR_INTERNAL_H

#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>
#include <vendorhbaapi.h>

#include <optional>

#include "hba_vendor.h"

namespace sim::hbaapi {

/* The board behind a vendor handle (instance + 1), listed and loaded. */
std::optional<sim::fc::Board> BoardOfListedHandle(HBA_HANDLE handle);
/* The next armed fault of `query` for `instance`: true with its status. */
bool TakeArmedFault(Query query, std::uint32_t instance, HBA_STATUS* status);

/* The REPORT LUNS and binding entry points (targets.cpp). */
void FillTargetEntryPoints(HBA_ENTRYPOINTS* table);
void FillTargetEntryPoints(HBA_ENTRYPOINTSV2* table);
void FillBindingEntryPoints(HBA_ENTRYPOINTSV2* table);

}  // namespace sim::hbaapi

#endif
