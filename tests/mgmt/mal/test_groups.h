/*
 * Schema rows of the groups that the model access layer's tests build
 * under the fake backend's first controller: stored values, properties
 * whose reads fail, actions and static sub-groups, and the build of one
 * instance of a dynamic group; a journal of the writes and action runs
 * that such groups take, with the nodes made to fail.
 */
#ifndef TESTS_MGMT_MAL_TEST_GROUPS_H
#define TESTS_MGMT_MAL_TEST_GROUPS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vori/core/hm.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"

namespace test_groups {

inline VORI_status_t Unreadable(node*, char*, int) { return VORI_STATUS_FAILURE; }

/* A read-only property with a stored value, served by `func` (none: the
 * model's cached handler). */
constexpr NodeSchema Value(const char* name, const char* value, property_function func = nullptr) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .value = value, .func = func}};
}
constexpr NodeSchema Broken(const char* name) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .func = Unreadable}};
}
/* A property answered by `func`. */
constexpr NodeSchema Handled(const char* name, property_function func, const char* value = nullptr,
                             int32_t flag = VORI_FLAG_READONLY) {
  return {.kind = SchemaKind::kProperty,
          .name = name,
          .desc = name,
          .prop = {.flag = flag, .maxval = 255, .value = value, .func = func}};
}
constexpr NodeSchema Act(const char* name, const action* a) {
  return {.kind = SchemaKind::kAction, .name = name, .desc = name, .act = a};
}
constexpr NodeSchema Sub(const GroupSchema& group) {
  return {.kind = SchemaKind::kGroup, .name = group.name, .desc = group.name, .group = &group};
}

/* One new instance of `S` under `parent` (the tree's writer lock held). */
template <const GroupSchema& S>
node* Build(node* parent) {
  static uint8_t buckets[vori_bucket_bytes(S, 16)];
  return vori_build_instance(S, buckets, parent, nullptr, nullptr, nullptr);
}

inline uint32_t TagOf(const node* n) { return static_cast<uint32_t>(n->node_tag); }

/* Stores `value` in the property `name` of `group` without its handler
 * (the caller holds the tree writer). */
inline void SetStored(node* group, const char* name, const char* value) {
  node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
  ASSERT_NE(p, nullptr) << name;
  std::snprintf(p->u.prop->val, sizeof p->u.prop->val, "%s", value);
}

/* As SetStored, holding the tree itself. */
inline void SetStoredLocked(node* group, const char* name, const char* value) {
  VoriTreeWriter hold;
  SetStored(group, name, value);
}

/* What the journaled properties and actions were given, in order, and
 * which of them fail. A test's fixture resets it (Journal::Reset). */
struct Journal {
  struct Failure {
    int code;   // the model's last status the failure leaves (0: none)
    int times;  // failures left; below 0: every time
  };
  std::vector<std::string> lines;  // "Name=value" per write, "Name(slot|slot|...)" per action run
  std::map<std::string, Failure> failing;
  std::map<std::string, int> leaving;  // the last status a run that succeeds leaves

  static Journal& Get() {
    static Journal journal;
    return journal;
  }
  static void Reset() { Get() = Journal{}; }
  /* Makes `name` fail `times` times (below 0: always), leaving `code`. */
  static void Fail(const std::string& name, int code = 0, int times = -1) { Get().failing[name] = {code, times}; }
  /* Makes each successful run of `name` leave the last status `code`. */
  static void Leave(const std::string& name, int code) { Get().leaving[name] = code; }
  /* True, with the last status set, when `name` fails now. */
  static bool Fails(const char* name) {
    auto it = Get().failing.find(name);
    if (it == Get().failing.end() || it->second.times == 0) return false;
    if (it->second.times > 0) --it->second.times;
    if (it->second.code != 0) vori_set_last_status(it->second.code, "journaled failure");
    return true;
  }
};

/* A value handler that journals each write and keeps the value unless the
 * write fails; reads answer the kept value. */
inline VORI_status_t Journaled(node* n, char* value, int type) {
  if (type == VORI_PROP_SET) {
    Journal::Get().lines.push_back(std::string(n->node_name) + "=" + value);
    if (Journal::Fails(n->node_name)) return VORI_STATUS_FAILURE;
    std::snprintf(n->u.prop->val, sizeof n->u.prop->val, "%s", value);
    return VORI_STATUS_SUCCESS;
  }
  std::snprintf(value, VORI_VALUE_SIZE, "%s", n->u.prop->val);
  return VORI_STATUS_SUCCESS;
}

/* The journal line of an action run: its name and slots up to the last
 * one given, a slot not given as "~". */
inline std::string ActionLine(const node* action, char params[][VORI_VALUE_SIZE]) {
  int last = VORI_MAX_PARAMS - 1;
  while (last >= 0 && params[last][0] == '\0') --last;
  std::string line = std::string(action->node_name) + "(";
  for (int i = 0; i <= last; ++i) {
    if (i > 0) line += "|";
    line += static_cast<unsigned char>(params[i][0]) == VORI_PARAM_ABSENT ? std::string("~") : std::string(params[i]);
  }
  return line + ")";
}

/* An action handler that journals its run and fails when made to. */
inline VORI_status_t JournaledRun(node*, node* action, char params[][VORI_VALUE_SIZE]) {
  Journal::Get().lines.push_back(ActionLine(action, params));
  if (Journal::Fails(action->node_name)) return VORI_STATUS_FAILURE;
  if (auto it = Journal::Get().leaving.find(action->node_name); it != Journal::Get().leaving.end())
    vori_set_last_status(it->second, "journaled status");
  return VORI_STATUS_SUCCESS;
}

/* Without parameter definitions, so the handler sees the slots as sent. */
inline constexpr action kJournaledAction = {.func = JournaledRun, .scope = 0, .p = {}, .builds_groups = 0,
                                            .secret_params = 0};

/* A writable property and an action, both journaled. */
constexpr NodeSchema Writable(const char* name, const char* value = "") {
  return Handled(name, Journaled, value, VORI_FLAG_READWRITE);
}
constexpr NodeSchema Run(const char* name) { return Act(name, &kJournaledAction); }

}  // namespace test_groups

#endif
