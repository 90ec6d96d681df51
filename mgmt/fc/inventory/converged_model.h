/*
 * The converged adapter model as the Fibre Channel inventory reaches it.
 * The board map numbers converged functions from 256 and asks the model for
 * their port names and attributes, and the HBA API lookups ask it for the
 * FCoE port of an adapter. The feature list owns the model object, which it
 * makes and deletes through the model, and the feature predicates read the
 * converged adapter of a function. The model lies above this area, so it
 * hands its answers down as a table of functions that it registers at
 * start-up (library start registers the converged area's table before it
 * builds the board map). Until a table is registered, every question is
 * answered as on a host without converged adapters, with the answers listed
 * below.
 *
 * Contract for a model's table:
 * - every entry is set; the table outlives every call made through it (a
 *   static table);
 * - it is registered before any other thread uses the board map, and the
 *   entries may be called from any thread afterwards;
 * - `build` may be called while the board map is being built, so no entry
 *   calls back into the board map's build.
 */
#ifndef MGMT_FC_CONVERGED_MODEL_H
#define MGMT_FC_CONVERGED_MODEL_H

#include <cstdint>
#include <memory>

#include "mavrik/types.h"

/* The converged area's model object, and the list that owns it. */
class CCvnCNAMgmt;
class CCvnFeatureList;

/* First board number of a converged function. */
inline constexpr uint32_t kFirstConvergedBoard = 256;

/* What the feature predicates read of the converged adapter owning a
 * function. */
struct ConvergedAdapterFacts {
  uint32_t model_tag = 0;  // the ASIC's node tag in the property model
  bool tessaly = false;    // a NIC function has a Tessaly NIC device id
  bool wrenfold = false;   // a NIC function is a Wrenfold one
};

struct ConvergedModel {
  /* Builds the model (rebuild 0: only when none exists; 1: afresh). 0 when
   * a model exists and is initialised, 1 otherwise (unregistered: 1). */
  int (*build)(uint8_t rebuild);
  /* Stores the number of converged board numbers (0 without a model); the
   * callers use only the count (unregistered: 0, returning 1). */
  uint32_t (*board_count)(uint32_t* count);
  /* Board number of the converged function named `name`: 0 when found,
   * else not 0 (unregistered: 2). */
  uint32_t (*board_number)(HBA_NAME name, uint32_t* board);
  /* Port name of the converged function owning board number `board`: 0
   * when copied, else not 0 (unregistered: 2). */
  uint32_t (*port_name)(uint32_t board, HBA_NAME* name);
  /* 32-bit attribute `attribute` of a converged function (527: its PCI
   * device id): 0 when stored, else not 0 (unregistered: 2). */
  uint32_t (*attribute_int32)(HBA_NAME name, uint32_t attribute, uint32_t* value);
  /* Port name of the first FCoE function of the adapter owning `name`: 0
   * when copied, else not 0 (unregistered: 1). */
  uint32_t (*fcoe_port_name)(HBA_NAME name, HBA_NAME* fcoeWwpn);
  /* Makes the model object that `list` owns: it opens its log at `logPath`
   * (none for a null path) and builds the list when it is not built. Null
   * when there is no model (unregistered: null). */
  CCvnCNAMgmt* (*make)(CCvnFeatureList* list, const char* logPath);
  /* Deletes an object `make` returned (unregistered: nothing). */
  void (*destroy)(CCvnCNAMgmt* model);
  /* True once the object reports itself built (unregistered: false). The
   * owner asks it of its own object, or a caller of a pointer it read
   * under `hold_shared`. */
  bool (*is_built)(const CCvnCNAMgmt* model);
  /* Take and drop the model's shared hold: while it is held no rebuild
   * frees the model, so a caller reads the list's model pointer and walks
   * several entries under one hold. A thread may nest holds
   * (unregistered: nothing). */
  void (*hold_shared)();
  void (*release_shared)();
  /* The entries below read the list's present model themselves (none
   * while there is no model or it is not built). */
  /* The facts of the converged adapter owning the function `name`: true
   * when the model knows one (unregistered: false). */
  bool (*adapter_facts)(HBA_NAME name, ConvergedAdapterFacts* facts);
  /* The own port name of the function whose current MAC gives `name`:
   * true when there is one (unregistered: false). */
  bool (*function_by_current_mac)(HBA_NAME name, HBA_NAME* own);
  /* True when `name` is an iSCSI, FCoE, NIC or RoCE function the model
   * knows (unregistered: false). */
  bool (*knows_function)(HBA_NAME name);
  /* The model's answer to a feature tag: 0 with the answer set, 255 for a
   * tag it does not know or without a model (unregistered: 2, never
   * asked). */
  uint32_t (*feature)(HBA_NAME name, uint32_t tag, uint32_t* answer);
  /* The model's answers to tags 0 to count-1 (count <= 512): 0
   * (unregistered: 2, never asked). */
  uint32_t (*feature_list)(HBA_NAME name, uint32_t count, uint8_t* answers);
  /* Text attribute `attribute` of a converged function into `buffer`
   * (`size` bytes, at most 256, cut with its NUL): 0 when stored; 1 unknown
   * function or id, 251 not supported (unregistered: 2). */
  uint32_t (*attribute_string)(HBA_NAME name, uint32_t attribute, char* buffer, uint32_t size);
  /* 64-bit attribute of a converged function: 0 when stored, else not 0
   * (unregistered: 2). */
  uint32_t (*attribute_int64)(HBA_NAME name, uint32_t attribute, uint64_t* value);
  /* Re-reads the model objects of a function for `mode` (4 adapter, port
   * and function; 8 link states; 10 adapter and function): 0, else not 0
   * (unregistered: 2). */
  uint32_t (*refresh)(HBA_NAME name, uint32_t mode);
  /* The PCI ids of the converged function of board number `board` (the
   * header type 0): 0; 1 when there is none (unregistered: 1). The
   * outputs are not null. */
  uint32_t (*pci_ids)(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                      uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* headerType);
};

/* Deletes a model object through the `destroy` of the table that made it. */
struct ConvergedModelDeleter {
  void (*destroy)(CCvnCNAMgmt* model) = nullptr;
  void operator()(CCvnCNAMgmt* model) const {
    if (destroy != nullptr) destroy(model);
  }
};
using ConvergedModelPtr = std::unique_ptr<CCvnCNAMgmt, ConvergedModelDeleter>;

/* The registered model's shared hold for one scope. */
class ConvergedModelReadHold {
 public:
  ConvergedModelReadHold();
  ~ConvergedModelReadHold();
  ConvergedModelReadHold(const ConvergedModelReadHold&) = delete;
  ConvergedModelReadHold& operator=(const ConvergedModelReadHold&) = delete;

 private:
  const ConvergedModel& model_;
};

/* A model object of the registered table, owned. */
ConvergedModelPtr MakeConvergedModel(CCvnFeatureList* list, const char* logPath);

/* Registers the model's table; nullptr goes back to no converged model. */
void RegisterConvergedModel(const ConvergedModel* model);

/* The registered table, or the answers of a host without converged
 * adapters. */
const ConvergedModel& TheConvergedModel();

#endif
