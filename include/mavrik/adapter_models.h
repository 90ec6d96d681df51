/*
 * Adapter models of libmavrik: the model code, short and long descriptions
 * and base model of an adapter by its four PCI ids, from six fixed tables,
 * one per ASIC family. The lookup keeps no state, allocates nothing and
 * writes only the caller's record, so concurrent calls on different
 * records need no lock.
 *
 * The caller sets the four ids, each text capacity (normally
 * ADAPTER_MODEL_TEXT_BYTES), dualPort, and clears the four texts. A table
 * that answers writes all four texts, each cut to its capacity minus two
 * characters (and to its field) and always terminated; a table that
 * declines writes nothing.
 */
#ifndef MAVRIK_ADAPTER_MODELS_H
#define MAVRIK_ADAPTER_MODELS_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of each text field, and the least capacity a table accepts. */
#define ADAPTER_MODEL_TEXT_BYTES 256

/* The query record, 1060 bytes. */
typedef struct ADAPTER_MODEL_DESC {
  uint32_t deviceId;             /* PCI device id of the adapter function */
  uint32_t vendorId;             /* PCI vendor id */
  uint32_t subsystemDeviceId;    /* PCI subsystem device id */
  uint32_t subsystemVendorId;    /* PCI subsystem vendor id */
  uint32_t modelSize;            /* capacity of model in bytes */
  uint32_t shortDescriptionSize; /* capacity of shortDescription */
  uint32_t longDescriptionSize;  /* capacity of longDescription */
  uint32_t baseModelSize;        /* capacity of baseModel */
  uint32_t dualPort;             /* 0 single-port adapter, else dual-port (Holvick table only) */
  char model[ADAPTER_MODEL_TEXT_BYTES];            /* model code */
  char shortDescription[ADAPTER_MODEL_TEXT_BYTES]; /* short description */
  char longDescription[ADAPTER_MODEL_TEXT_BYTES];  /* long description (full product name) */
  char baseModel[ADAPTER_MODEL_TEXT_BYTES];        /* model code without its variant suffix */
} ADAPTER_MODEL_DESC;

/*
 * Asks the family tables in turn (Wrenfold, Pellix, Marlowen, TessalyG6,
 * Tessaly, Holvick) and stops at the first that answers; device 0xE300 is
 * thus always answered by the TessalyG6 table.
 *
 * Return:
 *   RM_STATUS_OK (0)     a family table answered and wrote the four texts.
 *   RM_STATUS_ERROR (1)  no family did (a null record, an id of 0, a
 *                        capacity below 256, or a device of no family);
 *                        nothing written.
 */
RM_API uint32_t GetAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc);

/*
 * One family table each. A table accepts a record whose four capacities
 * are at least 256, whose four ids are non-zero and whose device id belongs
 * to its family; it then answers with the texts of the first entry keyed by
 * all four ids, else with its fallback texts chosen by the device id (the
 * Holvick table: by dualPort). The converged tables (Wrenfold, Pellix,
 * Marlowen) write the family's series model as the base model.
 *
 * Return:
 *   RM_STATUS_OK (0)     the table answered and wrote the four texts.
 *   RM_STATUS_ERROR (1)  the record is null, not of this family or fails
 *                        the checks above; nothing written.
 */
RM_API uint32_t GetWrenfoldAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc);
RM_API uint32_t GetPellixAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc);
RM_API uint32_t GetMarlowenAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc);
RM_API uint32_t GetTessalyG6AdapterModelAndDesc(ADAPTER_MODEL_DESC* desc);
RM_API uint32_t GetTessalyAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc);
RM_API uint32_t GetHolvickAdapterModelAndDesc(ADAPTER_MODEL_DESC* desc);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(ADAPTER_MODEL_DESC) == 1060);
static_assert(offsetof(ADAPTER_MODEL_DESC, dualPort) == 32);
static_assert(offsetof(ADAPTER_MODEL_DESC, model) == 36);
static_assert(offsetof(ADAPTER_MODEL_DESC, shortDescription) == 292);
static_assert(offsetof(ADAPTER_MODEL_DESC, longDescription) == 548);
static_assert(offsetof(ADAPTER_MODEL_DESC, baseModel) == 804);
#endif

#endif
