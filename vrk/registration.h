/* The library's registration with the driver's management channel. */
#ifndef VRK_REGISTRATION_H
#define VRK_REGISTRATION_H

#include "port/vmk_mgmt.h"

namespace vrk {

/* The handle of the registration; null while unregistered. */
extern vmk_MgmtHandle brfc_mgmt_handle;
/* Registrations not yet released. */
extern int refcnt;

/* Counts one registration and registers with the platform on the first.
 * Returns VRK_SUCCESS when registered, VRK_ERR_FAILED when the platform
 * refused. */
int vrk_mgmt_init();

}  // namespace vrk

#endif
