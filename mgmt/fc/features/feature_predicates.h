/*
 * Platform and adapter predicates of the feature module, and two helpers of
 * other areas: the property model's service version text and the
 * interface-type table. None reports an error: an unknown port, an absent
 * converged model or a failed model read gives the default answer. They
 * read the feature list and the converged model without a lock of their
 * own and are meant for after both are built.
 */
#ifndef MGMT_FC_FEATURE_PREDICATES_H
#define MGMT_FC_FEATURE_PREDICATES_H

#include <cstdint>

#include "mavrik/types.h"

/* The property model's service version text (256 bytes, empty until the
 * converged model starts the model access layer). */
extern char VoriServiceVersion[256];
char* Feature_GetVoriVersion();

/* The number of a converged port's interface-type text (exact comparison);
 * 0 for a text not in the table. */
uint32_t MapInterfaceType(const char* name);

/* 1: the platform supports SR-IOV. */
uint32_t is_Sriov_SupportedByOs();
/* 1 when secure management is enabled, else 0. */
uint32_t is_SecureMgmt_Enabled();
/* 1 when the port is a function of a Tessaly converged adapter: as the
 * converged model knows it, else a Tessaly FCoE port of the feature list. */
uint32_t is_Tessaly_CNA(HBA_NAME port);
/* 1 when the converged model knows the port's adapter as a Wrenfold one. */
uint32_t is_Wrenfold(HBA_NAME port);
/* 0 when the port's converged adapter shows "N/A" for the SR-IOV state of
 * function 0 of port 0 of its configured profile; 1 otherwise (also when
 * anything on the way cannot be read). */
uint32_t CvnIsSriovSettable(HBA_NAME port);

#endif
