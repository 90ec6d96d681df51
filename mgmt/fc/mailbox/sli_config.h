/*
 * The SLI_CONFIG commands of an SLI-4 Fibre Channel port (mavrik/sli_config.h
 * declares the exported ones): the inventory's queries (whether its driver
 * takes extended SLI_CONFIG mailboxes, its physical port number, the names
 * of its adapter's physical ports and the OEM indicator), the boot
 * configuration and profile descriptors, and the mapping of a command's
 * outcome onto a library status. Each command is one mailbox through libvrk
 * with one try. No locks; callers hold the port's short-task lock when they
 * need the adapter to themselves. Log lines go to the library log under
 * LOG_MODE bit 0x8000.
 */
#ifndef MGMT_FC_SLI_CONFIG_H
#define MGMT_FC_SLI_CONFIG_H

#include <cstdint>

#include "mavrik/sli_config.h"

/* 1 when the board's driver information (record version 4) reads, its SLI
 * mode is 4 and it takes extended SLI_CONFIG mailboxes (feature bit
 * 0x1000); else 0. */
uint32_t IsIssueMboxV2ExtSupported(uint32_t board);

#endif
