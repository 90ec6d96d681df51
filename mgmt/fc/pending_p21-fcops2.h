/*
 * Functions another branch builds now, in their least forms until they
 * land (the lead deletes this file and its .cpp then).
 */
#ifndef MGMT_FC_PENDING_P21_FCOPS2_H
#define MGMT_FC_PENDING_P21_FCOPS2_H

#include <cstddef>
#include <cstdint>

#include "fc/board_map.h"
#include "mavrik/types.h"

/* What the adapter reports beyond the HBA API (336 bytes). */
struct ADDL_HBA_ATTRIBUTES {
  uint32_t pci_device_id;
  char operational_fw[32];
  char sli1_fw[32];
  char sli2_fw[32];
  char sli3_fw[32];
  uint8_t ieee_address[8];
  uint32_t boot_bios_state;
  char boot_bios_version[64];
  char op_fw_revision[64];
  char kernel_fw[64];
};
static_assert(sizeof(ADDL_HBA_ATTRIBUTES) == 336);
static_assert(offsetof(ADDL_HBA_ATTRIBUTES, ieee_address) == 132);
static_assert(offsetof(ADDL_HBA_ATTRIBUTES, boot_bios_state) == 140);
static_assert(offsetof(ADDL_HBA_ATTRIBUTES, kernel_fw) == 272);

/* Counters the adapter keeps beyond the HBA API (60 bytes). */
struct ADDL_HBA_STATISTICS {
  uint32_t orig_exchanges;
  uint32_t resp_exchanges;
  uint32_t tx_sequences;
  uint32_t rx_sequences;
  uint8_t zero[16];
  uint32_t link_event_tag;
  uint16_t active_xri;
  uint16_t active_rpi;
  uint32_t rx_pbsy;
  uint32_t rx_fbsy;
  uint32_t prim_seq_timeouts;
  uint32_t elastic_overruns;
  uint32_t arb_timeouts;
};
static_assert(sizeof(ADDL_HBA_STATISTICS) == 60);
static_assert(offsetof(ADDL_HBA_STATISTICS, link_event_tag) == 32);
static_assert(offsetof(ADDL_HBA_STATISTICS, arb_timeouts) == 56);

/* An adapter's model texts by its PCI ids (1060 bytes). */
struct ADAPTER_MODEL_DESC {
  uint32_t device_id;
  uint32_t vendor_id;
  uint32_t subsystem_id;
  uint32_t subsystem_vendor_id;
  uint32_t capacities[4];
  uint32_t reserved;
  char model[256];
  char short_description[256];
  char long_description[256];
  char base_model[256];
};
static_assert(sizeof(ADAPTER_MODEL_DESC) == 1060);
static_assert(offsetof(ADAPTER_MODEL_DESC, model) == 36);
static_assert(offsetof(ADAPTER_MODEL_DESC, base_model) == 804);

/* Converged model: no model, so 2. */
uint32_t CvnRefreshCNAAttrs(HBA_NAME port, uint32_t scope);
uint32_t CvnGetCNAAttrString(HBA_NAME port, uint32_t attributeId, char* text, uint32_t size);

/* The current value of the driver parameter named exactly `parameter`:
 * 0 with *value; 2 the port has no such parameter; 4 null arguments; the
 * parameter table read's failure. */
uint32_t getDriverParamVal(HBA_NAME name, const char* parameter, uint32_t* value);

/* Adapter records and counters beyond the HBA API: 0, 3 no board number,
 * 64 lock busy (least form: 2, nothing read). */
uint32_t getAddlHbaAttributes(const HBA_NAME* name, HBA_HANDLE handle, ADDL_HBA_ATTRIBUTES* record,
                              const HBA_ADAPTERATTRIBUTES* adapter);
uint32_t getAddlHbaStatistics(const HBA_NAME* name, HBA_HANDLE handle, ADDL_HBA_STATISTICS* record);

/* The model texts of the first family table knowing the ids: 0, 1 none
 * (least form: 1). */
uint32_t GetAdapterModelAndDesc(ADAPTER_MODEL_DESC* model);

/* Whether diagnostics are available, and their version: 0 when available
 * (least form: 2). */
extern "C" uint32_t _IntDiagAvailable(HBA_NAME port, uint32_t* version);

#endif
