/*
 * The calls of the converged adapter model, of the converged and SLI-4
 * operations and of the model access layer that the port attribute list,
 * attribute setting and port enable make. Most of them live above this
 * area (or are not built yet), so they are reached through one table: the
 * area that builds them registers its own at start-up, and a test registers
 * a fake. Until one is registered, the table of this area answers: the
 * converged model's attribute through the converged model's table
 * (fc/inventory/converged_model.h), the others through their least forms, which fail
 * as on a host without that part (each entry says how).
 *
 * Contract for a registered table: every entry is set, the table is static,
 * and it is registered before other threads use the port operations.
 */
#ifndef MGMT_FC_PORT_CALLS_H
#define MGMT_FC_PORT_CALLS_H

#include <cstddef>
#include <cstdint>

#include "mavrik/model_access.h"
#include "mavrik/types.h"

/* The QoS record of an iSCSI function: bandwidths in hundreds of Mbit/s. */
struct RM_ISCSI_QOS {
  uint16_t one;  // 1
  uint16_t two;  // 2
  uint16_t min_bandwidth;
  uint16_t max_bandwidth;
  uint16_t max_bytes_per_second;
  uint16_t max_ios_per_second;
};
static_assert(sizeof(RM_ISCSI_QOS) == 12);

struct PortCalls {
  /* Converged model (answers 2 without a model). */
  uint32_t (*refresh_attrs)(HBA_NAME port, uint32_t mode);
  uint32_t (*attr_int32)(HBA_NAME port, uint32_t id, uint32_t* value);
  uint32_t (*attr_int64)(HBA_NAME port, uint32_t id, uint64_t* value);
  uint32_t (*attr_string)(HBA_NAME port, uint32_t id, char* text, uint32_t size);
  /* Text of 815, 816 or 856 into 255 bytes; `unused` is not read. */
  uint32_t (*port_speed)(HBA_NAME port, char* text, uint32_t id, const void* unused);
  uint32_t (*port_disco_config_tags)(HBA_NAME port, uint32_t* asic_tag, uint32_t* port_tag);
  /* 251 without a model. */
  uint32_t (*get_pfc_throttle)(HBA_NAME port, uint32_t* value);
  uint32_t (*set_pfc_throttle)(HBA_NAME port, uint32_t value);
  uint32_t (*set_vntag_state)(HBA_NAME port, uint32_t state);
  /* Converged operations (2 without a converged model; 251 for the port
   * enable of a port that is not converged). */
  uint32_t (*iscsi_get_qos)(HBA_NAME port, RM_ISCSI_QOS* qos);
  uint32_t (*iscsi_set_boot_bios)(HBA_NAME port, uint32_t value);
  uint32_t (*nic_set_sriov)(HBA_NAME port, uint8_t enable);
  uint32_t (*nic_set_vepa)(HBA_NAME port, uint8_t enable);
  uint32_t (*cna_set_port_enabled)(HBA_NAME port, uint8_t enable);
  /* SLI-4 Fibre Channel settings (2 until the converged area registers
   * its own). */
  uint32_t (*get_fec_enable)(HBA_NAME port, uint8_t* enabled);
  uint32_t (*set_fec_enable)(HBA_NAME port, uint8_t enable);
  uint32_t (*set_forced_link_speed)(HBA_NAME port, uint16_t code);
  /* Model access layer (the 10GBASE-T clear: 114, no model yet). */
  uint32_t (*clear_10gbaset_counters)(uint32_t port_tag);
  uint32_t (*get_port_physical_properties)(uint32_t port_tag, MAL_PORT_PROPERTIES* properties);
};

/* Registers a table; nullptr goes back to this area's. */
void RegisterPortCalls(const PortCalls* calls);
/* The registered table, or this area's. */
const PortCalls& ThePortCalls();

#endif
