/*
 * What the host-side services of this area use of the dump code, the
 * converged adapter operations, the model access layer and the boot
 * configuration's transceiver reader. Those lie outside this area; those
 * not built yet are here in their least form, which answers as the
 * service would when it cannot do the work (an honest failure, never a
 * made-up success), and the services call them through a table, so that a
 * test (or the real code, when it lands) registers its own.
 *
 * Contract for a registered table: every entry is set and the table
 * outlives every call made through it (a static table).
 */
#ifndef MGMT_FC_PERIPHERY_NEIGHBOURS_H
#define MGMT_FC_PERIPHERY_NEIGHBOURS_H

#include <cstdint>
#include <cstdio>

#include "base/registered_table.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/model_access.h"
#include "mavrik/types.h"

/* Kind of MAL_EnumerateHbas that lists NICPhysicalHBA groups. */
inline constexpr uint32_t kMalNicPhysicalHba = 1;
/* Entries of a model tag list. */
inline constexpr uint32_t kMalTagListSize = 1024;

struct PeripheryNeighbours {
  /* Transceiver pages A0 and A2 (256 bytes each) and the decoded values
   * (364 bytes) of a board: 0, or not 0 on failure. */
  uint32_t (*read_lmsd)(uint32_t board, uint8_t* pageA0, uint8_t* pageA2, uint8_t* decoded);

  /* The dump code. */
  uint32_t (*delete_dump_files)(HBA_NAME port);
  /* The user-initiated dump; flag 0: no report stream (the only value). */
  uint32_t (*user_initiated_ept)(HBA_NAME unused, HBA_NAME port, uint32_t flag);
  uint32_t (*get_event_log_config_all)(HBA_NAME port, void* config);
  uint32_t (*set_event_log_config_module)(HBA_NAME port, const char* module);
  uint32_t (*set_event_log_trace_level)(HBA_NAME port, uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4,
                                        uint32_t l5);
  uint32_t (*set_default_logging_config)(HBA_NAME port);
  uint32_t (*generate_efd_dump)(HBA_NAME port, uint32_t word1, uint32_t word2);
  uint32_t (*generate_core_dump)(HBA_NAME port, const char* kind);
  uint32_t (*vori_report)(uint32_t option, FILE* out);

  /* The converged adapter operations. */
  uint32_t (*nic_sriov_vf_addr_list)(HBA_NAME port, void* list);
  uint32_t (*nic_sriov_vf_props)(HBA_NAME port, RM_VF_MAC mac, void* properties);
  uint32_t (*nic_running_in_vm)();

  /* The model access layer (mavrik/model_access.h). */
  uint32_t (*get_prop_val_from_path)(const char* path, char* value, uint32_t* length, uint32_t* modelStatus);
  uint32_t (*set_prop_val_from_path)(const char* path, const char* value, uint32_t length, uint32_t* modelStatus);
  uint32_t (*do_action_from_path)(const char* path, uint32_t argc, char** argv, uint32_t* modelStatus);
  uint32_t (*enumerate_vortigens)(uint32_t* count, uint32_t* tags);
  uint32_t (*is_controller_alive)(uint32_t controller);
  uint32_t (*get_vg_properties)(uint32_t controller, MAL_VG_PROPERTIES* properties);
  uint32_t (*enumerate_hbas)(uint32_t controller, uint32_t kind, uint32_t* count, uint32_t* tags);
  uint32_t (*get_nic_phys_properties)(uint32_t function, MAL_NIC_PHYS_PROPERTIES* properties);
};

/* The table in use: the least forms below until another is registered. */
RegisteredTable<PeripheryNeighbours>& ThePeripheryNeighbours();

/* The transceiver reader the least table's read_lmsd entry calls; the boot
 * configuration registers its page reader here at start-up. Until then it
 * answers 2 (not supported). */
struct PeripheryTransceiverReader {
  uint32_t (*read_lmsd)(uint32_t board, uint8_t* pageA0, uint8_t* pageA2, uint8_t* decoded);
};
RegisteredTable<PeripheryTransceiverReader>& TheTransceiverReader();

/* The NIC functions' virtual-function queries and running-in-a-VM flag
 * that the least table's entries call; the converged area registers its
 * operations here at start-up. Until then they answer as their least
 * forms below. */
struct PeripheryNicQueries {
  uint32_t (*sriov_vf_addr_list)(HBA_NAME port, void* list);
  uint32_t (*sriov_vf_props)(HBA_NAME port, RM_VF_MAC mac, void* properties);
  uint32_t (*running_in_vm)();
};
RegisteredTable<PeripheryNicQueries>& TheNicQueries();

/* Least forms. The dump code (its EFD and core dumps too, until it
 * registers them) and the SR-IOV queries have nothing to
 * read: 2 (not supported; 251 for SR-IOV, as for a function without it;
 * 4 for a null record).
 * Not inside a virtual machine: 0. Until the dump code registers its
 * event-log operations they answer 2 (4 for a null record), and its model
 * report reports no node: 0. */
uint32_t NoNicSriovVfAddrList(HBA_NAME port, void* list);
uint32_t NoNicSriovVfProps(HBA_NAME port, RM_VF_MAC mac, void* properties);
uint32_t NoNicRunningInVM();

#endif
