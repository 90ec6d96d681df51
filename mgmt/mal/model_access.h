/*
 * The model access layer inside the library: its exported calls
 * (mavrik/model_access.h) and the one mutex held around every call into
 * the property model.
 */
#ifndef MGMT_MAL_MODEL_ACCESS_H
#define MGMT_MAL_MODEL_ACCESS_H

#include <pthread.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "mavrik/model_access.h"

/* Held around each single property-model call, never across two and never
 * while logging. Statically initialised; it lives as long as the process
 * (a forced rebuild stops and starts the model while it is in use). */
extern pthread_mutex_t gVoriMutex;

/* Holds gVoriMutex (MAL_EnterCriticalSection) for its scope and gives it
 * back however the scope ends, so that a model call that throws leaves no
 * later call waiting for ever. */
class VoriMutexHold {
 public:
  VoriMutexHold() { MAL_EnterCriticalSection(); }
  ~VoriMutexHold() { MAL_LeaveCriticalSection(); }
  VoriMutexHold(const VoriMutexHold&) = delete;
  VoriMutexHold& operator=(const VoriMutexHold&) = delete;
};

/* The tag of instance `instance` of group `group` under `parent` (the
 * group named "<group><instance>").
 * Return: MAL_get_node_tag's. */
uint32_t MalInstanceTag(uint32_t parent, const char* group, uint32_t instance, uint32_t* tag);

/* The child group `name` of `parent` into `tag`.
 * Return: MAL_get_node_tag's (114 when it is missing). */
inline uint32_t MalChildGroup(uint32_t parent, const char* name, uint32_t* tag) {
  return MAL_get_node_tag(parent, name, tag, MAL_NODE_GROUP);
}

/* One property's value text into `value` (256 bytes).
 * Return: the status of the look-up or of the read. */
inline uint32_t MalValueText(uint32_t group, const char* name, char* value) {
  uint32_t tag = 0;
  if (const uint32_t st = MAL_get_node_tag(group, name, &tag, MAL_NODE_PROPERTY); st != RM_STATUS_OK) return st;
  return MAL_get_property_val(group, tag, value, MAL_VALUE_SIZE);
}

/* Runs a typed reader over a list of entries.
 * Return: the reader's. */
template <size_t N>
uint32_t MalRead(uint32_t (*reader)(uint32_t, uint32_t, MAL_PROP_ENTRY*), uint32_t group,
                 MAL_PROP_ENTRY (&entries)[N]) {
  return reader(group, N, entries);
}

/* Entries of the nine numbers that default and negotiated login options
 * share, in their order, into the record's fields of the same names. */
template <class Options>
std::array<MAL_PROP_ENTRY, 9> MalLoginNumberEntries(Options& p) {
  return {{{"MaxConnections", &p.max_connections, 4},
           {"MaxOutstandingR2T", &p.max_outstanding_r2t, 4},
           {"FirstBurstLength", &p.first_burst_length, 4},
           {"MaxBurstLength", &p.max_burst_length, 4},
           {"DefaultTime2Wait", &p.default_time2wait, 4},
           {"DefaultTime2Retain", &p.default_time2retain, 4},
           {"ErrorRecoveryLevel", &p.error_recovery_level, 4},
           {"DataPDUInOrder", &p.data_pdu_in_order, 4},
           {"DataSequenceInOrder", &p.data_sequence_in_order, 4}}};
}

/* An action's parameter block and new-tags list, cleared. */
struct MalActionBlock {
  char params[MAL_PARAM_COUNT][MAL_VALUE_SIZE] = {};
  uint32_t newTags[MAL_NEW_TAGS_SIZE] = {};
};

/* Runs the action `name` of `context` (raw flag 0) with `block`.
 * Return: the look-up's or MAL_do_action's status. */
uint32_t MalRunAction(uint32_t context, const char* name, MalActionBlock& block);

/* The ARP or route table of an iSCSI function from its `first`-th entry on,
 * in the model's order: at most MAL_TABLE_ENTRIES entries into `entries`,
 * their number into `count` and the number the model holds into `total`,
 * both only when every entry was read; so a table longer than one read is
 * read in windows.
 * Return: as MAL_GetArpTable. */
uint32_t MalGetArpTableFrom(uint32_t function, uint32_t first, uint32_t* count, uint32_t* total,
                            MAL_ARP_TABLE_ENTRY* entries);
uint32_t MalGetRouteTableFrom(uint32_t function, uint32_t first, uint32_t* count, uint32_t* total,
                              MAL_ROUTE_TABLE_ENTRY* entries);

/* Runs action `action` of `context` with `block` as MAL_do_action does
 * (raw flag `raw`), and reads the model's last status of that action into
 * `code` (-1 when it could not be read) and `text` (600 bytes; may be
 * null) in the same hold of the mutex: another thread's call cannot
 * replace the status in between.
 * Return: as MAL_do_action. */
uint32_t MalDoActionWithStatus(uint32_t context, uint32_t action, MalActionBlock& block, uint32_t raw, int32_t* code,
                               char* text = nullptr);

/* As MAL_set_property_val; with `code` (may be null), the model's last
 * status code of that write (-1 when it cannot be read) is read in the
 * same hold of the mutex. */
uint32_t MalSetPropertyWithStatus(uint32_t parentTag, uint32_t propertyTag, const char* value, uint32_t length,
                                  int32_t* code);

/* As MAL_get_node_tag and MAL_get_property_val; with `code` (may be
 * null), the model's last status code of that call (-1 when it cannot be
 * read) is read in the same hold of the mutex. */
uint32_t MalGetNodeTagWithStatus(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind, int32_t* code);
uint32_t MalGetPropertyWithStatus(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size,
                                  int32_t* code);

/* As MAL_GetStringProperties; with `code` (may be null), the model's last
 * status code of the call that failed last (the look-up or the read of
 * an entry), read in the same hold of the mutex as that call; left as it
 * was when none failed. */
uint32_t MalGetStringPropertiesWithStatus(uint32_t group, uint32_t count, MAL_PROP_ENTRY* entries, int32_t* code);

/* As MAL_EraseConfig, with the action's own last status code into `code`
 * (may be null) read in the same hold of the mutex; left as it was when
 * the action was not found. */
uint32_t MalEraseConfig(uint32_t group, const char* actionName, uint8_t firstByte, int32_t* code);

/* As MalRunAction, with the action's own last status as MalDoActionWithStatus
 * gives it (`code` untouched when the look-up fails). */
uint32_t MalRunActionWithStatus(uint32_t context, const char* name, MalActionBlock& block, int32_t* code,
                                char* text = nullptr);

#endif
