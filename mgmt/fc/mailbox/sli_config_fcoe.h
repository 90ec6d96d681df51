/*
 * The FCoE link-diagnostic and D_Port SLI_CONFIG commands of an SLI-4 port
 * (mavrik/sli_config.h), and the rule that turns the caller's
 * link-diagnostic flags into the command's state bits. Each command first
 * looks the port's physical port number up (a mailbox of its own). No
 * locks; the D_Port test holds the port's short-task lock around them.
 */
#ifndef MGMT_FC_SLI_CONFIG_FCOE_H
#define MGMT_FC_SLI_CONFIG_FCOE_H

#include <cstdint>

#include "fc/mailbox/sli_config.h"
#include "mavrik/diagnostics.h"

/* The state bits the link-diagnostic command carries for the caller's
 * flags. */
uint8_t FcoeLinkDiagStateBits(uint32_t flags);

/* The link byte of the FCoE commands for a physical port number (-1: not
 * known). */
uint8_t FcoeLinkByte(int32_t portNumber);

#endif
