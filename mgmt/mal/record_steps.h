/*
 * Steps shared by the record readers, setters and action runners: group
 * look-ups along a path, reader runs that stop at their first failure, and
 * the mapping of the model's last status onto library statuses.
 */
#ifndef MGMT_MAL_RECORD_STEPS_H
#define MGMT_MAL_RECORD_STEPS_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "mal/model_access.h"

/* The group at the end of `path` (names of groups, each below the one
 * before) from `parent` into `tag`.
 * Return: RM_STATUS_OK (0), or the first failing look-up's status. */
uint32_t MalFindGroup(uint32_t parent, std::span<const char* const> path, uint32_t* tag);
inline uint32_t MalFindGroup(uint32_t parent, std::initializer_list<const char*> path, uint32_t* tag) {
  return MalFindGroup(parent, std::span<const char* const>(path.begin(), path.size()), tag);
}

/* Runs typed readers one after the other until one of them fails. */
class MalReads {
 public:
  using Reader = uint32_t (*)(uint32_t, uint32_t, MAL_PROP_ENTRY*);
  explicit MalReads(uint32_t status = RM_STATUS_OK) : status_(status) {}

  /* Reads `entries` of `group` with `reader`, unless an earlier step failed. */
  MalReads& Then(Reader reader, uint32_t group, std::initializer_list<MAL_PROP_ENTRY> entries);

  /* RM_STATUS_OK (0), or the status of the step that failed. */
  uint32_t status() const { return status_; }

 private:
  uint32_t status_;
};

/* One model status code and the library status it stands for. */
struct MalStatusRow {
  int32_t model;
  uint32_t result;
};

/* The result of `model` in `rows`, else `otherwise`. The model keeps one
 * last status for the process: take `model` with the call it belongs to
 * (MalDoActionWithStatus, MalSetPropertyWithStatus, MalGetPropertyWithStatus),
 * never in a call of its own, which another thread's call may precede. */
uint32_t MalMapStatus(std::span<const MalStatusRow> rows, int32_t model, uint32_t otherwise);

/* An entry of a 32-bit field. */
inline MAL_PROP_ENTRY MalWord(const char* name, uint32_t* field) { return {name, field, sizeof *field}; }
inline MAL_PROP_ENTRY MalWord(const char* name, int32_t* field) { return {name, field, sizeof *field}; }

#endif
