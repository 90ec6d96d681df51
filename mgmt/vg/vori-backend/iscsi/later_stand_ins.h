/*
 * Stand-ins for the parts of the iSCSI back end that are not built yet:
 * the replay of the saved targets and the IPv6 reader.
 * Each answers 0 and changes nothing; the code that builds one replaces
 * its definition in later_stand_ins.cpp.
 */
#ifndef VG_VORI_BACKEND_ISCSI_LATER_STAND_INS_H
#define VG_VORI_BACKEND_ISCSI_LATER_STAND_INS_H

#include <cstdint>

#include "vg/vori-backend/value_helpers.h"
#include "vg/vori-backend/iscsi/saved_files.h"
#include "vori/core/hm.h"

/* Address type of the initiator's routable IPv6 addresses. */
inline constexpr int VORI_IPV6_ROUTABLE = 48;

/* The saved targets of `lhba` into the tree and the adapter, and the tree's
 * targets back into the file. */
int add_target_from_file(node* logical_hba);
int VORI_sync_targets_with_file(node* logical_hba);
/* The first `count` IPv6 addresses of `address_type` in full text form
 * (empty when there is none). */
int VORI_get_IPv6configuration_properties(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                          int address_type, char addresses[][VORI_IPV6_TEXT_SIZE], int count);

#endif
