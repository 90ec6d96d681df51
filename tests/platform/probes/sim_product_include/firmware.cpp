/* A simulator file that reads the product's own firmware names: the check
 * of the simulator's includes must refuse it. */
#include <cstdint>

#include "port/vmk_mgmt.h"
#include "backend/command/mailbox_status.h"
