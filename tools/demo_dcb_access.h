/* The DCB settings of the converged ports and the controllers'
 * personalities and link configurations, read through the model access
 * layer's records. */
#ifndef TOOLS_DEMO_DCB_ACCESS_H
#define TOOLS_DEMO_DCB_ACCESS_H

#include <cstdint>

/* The port's LLDP, DCBX, PFC, priority groups and application TLVs; the
 * layer is started. */
void ShowPortDcbSettings(uint32_t portTag);

/* The controller's personalities and link configurations. */
void ShowControllerSettings(uint32_t controllerTag);

#endif
