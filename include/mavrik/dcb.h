/*
 * Data-centre bridging and FCoE settings of converged ports: the FIP
 * parameters, FCF connect list and discovered FCF list of an FCoE function,
 * and the DCB records (LLDP, DCBX, PFC, priority groups, application TLVs,
 * QCN, and the CEE and QCN sets) exchanged by the CVN_CNA_ operations.
 *
 * A function or port is named by its 8-byte port name, passed by value.
 */
#ifndef MAVRIK_DCB_H
#define MAVRIK_DCB_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * FCoE: FIP parameters, FCF connect list, FCF list.
 * ---------------------------------------------------------------------- */



/* ------------------------------------------------------------------------
 * DCB: LLDP, DCBX, PFC, priority groups, application TLVs, QCN, CEE.
 * ---------------------------------------------------------------------- */



#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
/* FCoE layouts. */



/* DCB layouts. */



#endif

#endif
