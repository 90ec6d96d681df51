/*
 * The exported LRM_* entry points of libmavrik other than start and stop
 * (mavrik/library.h) and the query entry points: forwarding ones,
 * diagnostics, DH-CHAP authentication and virtual-machine information.
 * Call them after LRM_InitLib. Each is declared from its row of
 * mavrik/entry_points.def, which says, family by family, what each one does
 * and returns; records are the caller's and pass as pointers.
 */
#ifndef MAVRIK_ENTRY_POINTS_H
#define MAVRIK_ENTRY_POINTS_H

#include <stdint.h>
#include <wchar.h>

#include "mavrik/encryption.h"
#include "mavrik/export.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/status.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RM_ENTRY_DECLARE(entry, params) RM_API uint32_t entry params;
#define LRM_FORWARD(entry, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_CHECKED(entry, arg, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_TRACED(entry, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_TRACED_AS(entry, text, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_TRACED_CHECKED(entry, arg, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_DCB(entry, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_DCB_AS(entry, text, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_BOARD(entry, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_FC_ONLY(entry, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_FC_ONLY_CHECKED(entry, arg, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_BOOT_SET(entry, validator, impl, params, args) RM_ENTRY_DECLARE(entry, params)
#define LRM_OWN(type, entry, params) RM_API type entry params;
#include "mavrik/entry_points.def"
#undef RM_ENTRY_DECLARE

#ifdef __cplusplus
}
#endif

#endif
