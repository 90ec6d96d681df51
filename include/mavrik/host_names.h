/*
 * Synthetic port names for remote hosts: the hosting program registers a
 * host's address and receives an HBA_NAME that stands for it (byte 0 0xFE
 * when flag bit 1 of the address is set, else 0xFF; byte 1 0xAE; bytes 4-7
 * the table id in host order). One host keeps one name while it is known;
 * ids are never reused.
 */
#ifndef MAVRIK_HOST_NAMES_H
#define MAVRIK_HOST_NAMES_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The synthetic name of `address` into *name (the same name again for a
 * known host, whatever its port).
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT for a null name;
 * RM_STATUS_ERROR when the table refuses the entry. */
RM_API uint32_t IPAddrTbl_AddIpAddress(HBA_NAME *name, _RM_IP_INFO address);

/* Forgets `address`; its name resolves no more.
 * Return: RM_STATUS_OK (also for an unknown address); RM_STATUS_ERROR
 * when the table refuses the removal. */
RM_API uint32_t IPAddrTbl_RemoveIpAddress(_RM_IP_INFO address);

/* The address `name` stands for (bytes 4-7 looked at) into *address, as
 * first registered.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_HOST_NOT_FOUND for an unknown id;
 * RM_STATUS_ERROR_INVALID_ARGUMENT for a null address. */
RM_API uint32_t IPAddrTbl_GetIpAddress(HBA_NAME name, _RM_IP_INFO *address);

#ifdef __cplusplus
}
#endif

#endif
