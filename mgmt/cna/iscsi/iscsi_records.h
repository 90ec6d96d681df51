/*
 * Converters between the iSCSI records of the exported API and the model
 * access layer's records. Pure functions: no model access, no logging, no
 * failure results. Model texts are compared without regard to case and
 * read no further than their fields, terminated or not.
 */
#ifndef MGMT_CNA_ISCSI_RECORDS_H
#define MGMT_CNA_ISCSI_RECORDS_H

#include <cstdint>

#include "mavrik/iscsi.h"
#include "mavrik/model_access.h"

/* From the model form: destination first. The address converters clear
 * (IPv4) or set (IPv6) flag bit 0 and leave the other bytes untouched. */
void iSCSI_CopyFromMal_IPAddress(_RM_IP_INFO* to, const uint8_t ipv4[4], uint16_t port);
void iSCSI_CopyFromMal_IPv6Address(_RM_IP_INFO* to, const uint8_t ipv6[16], uint16_t port);
void iSCSI_CopyFromMal_Target(RM_ISCSI_TARGET* to, const MAL_TARGET_PROPERTIES* from);
void iSCSI_CopyFromMal_LoginOptions(RM_ISCSI_LOGIN_OPTIONS* to, const MAL_LOGIN_OPTIONS* from);
/* Valid bytes become 1, 1, 1 and 0 (the target secret is not marked). */
void iSCSI_CopyFromMal_AuthInfo(RM_ISCSI_AUTH_INFO* to, const MAL_AUTH_OPTIONS* from);
/* `text` is a model status field of 32 bytes. Nothing when a pointer is null. */
void iSCSI_CopyFromMal_SessionStatus(uint32_t* to, const char* text);
void iSCSI_CopyFromMal_ConnectionStatus(uint32_t* to, const char* text);
/* The next four do nothing when a pointer is null. */
void iSCSI_CopyFromMal_ConnectionNegoLoginOptions(RM_ISCSI_CONNECTION* to, const MAL_CONNECTION_PROPERTIES* from);
void iSCSI_CopyFromMal_Connection(RM_ISCSI_CONNECTION* to, const MAL_CONNECTION_PROPERTIES* from);
void iSCSI_CopyFromMal_SessionLoginOptions(RM_ISCSI_SESSION_LOGIN_OPTIONS* to, const MAL_SESSION_LOGIN_OPTIONS* from);
void iSCSI_CopyFromMal_SessionStatistics(RM_ISCSI_SESSION_STATISTICS* to, const MAL_SESSION_STATISTICS* from);
void iSCSI_CopyFromMal_ARPTableEntry(RM_ISCSI_ARP_ENTRY* to, const MAL_ARP_TABLE_ENTRY* from);
/* Word 0 cleared; the first 4 bytes of each address written. */
void iSCSI_CopyFromMal_RouteTableEntry(RM_ISCSI_ROUTE_ENTRY* to, const MAL_ROUTE_TABLE_ENTRY* from);

/* To the model form. */
void iSCSI_CopyToMal_IPAddress(uint8_t to[4], const uint8_t from[4]);
void iSCSI_CopyToMal_IPv6Address(uint8_t to[16], const uint8_t from[16]);
void iSCSI_CopyToMal_iSCSIPortal(const _RM_IP_INFO* from, MAL_TARGET_PORTAL_PROPERTIES* to);
void iSCSI_CopyToMal_LoginOptions(const RM_ISCSI_LOGIN_OPTIONS* from, MAL_LOGIN_OPTIONS* to);
/* The method text, then each name and secret whose valid byte is 1; other
 * fields keep what `to` held. A secret equal to the model's mask, given or
 * already in `to`, goes as empty, so the model keeps the stored one. */
void iSCSI_CopyToMal_AuthInfo(const RM_ISCSI_AUTH_INFO* from, MAL_AUTH_OPTIONS* to);
void iSCSI_CopyToMal_ARPTableEntry(MAL_ARP_TABLE_ENTRY* to, const RM_ISCSI_ARP_ENTRY* from);
void iSCSI_CopyToMal_RouteTableEntry(MAL_ROUTE_TABLE_ENTRY* to, const RM_ISCSI_ROUTE_ENTRY* from);

#endif
