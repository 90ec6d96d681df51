/*
 * A fixture over groups a test builds under the fake backend's first
 * controller: stored values changed, nodes dropped and instances added,
 * each under the tree's writer lock.
 */
#ifndef TESTS_MGMT_MAL_GROUP_FIXTURE_H
#define TESTS_MGMT_MAL_GROUP_FIXTURE_H

#include <gtest/gtest.h>

#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"

class BuiltGroups : public testing::Test {
 protected:
  static node* Group(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }
  static void Set(node* group, const char* name, const char* value) { test_groups::SetStoredLocked(group, name, value); }
  static void Drop(node* parent, const char* name, int kind) {
    VoriTreeWriter hold;
    node* n = internal_get_node(parent, name, kind);
    ASSERT_NE(n, nullptr) << name;
    delete_node(n);
  }
  template <const GroupSchema& S>
  static node* Add(node* parent) {
    VoriTreeWriter hold;
    return test_groups::Build<S>(parent);
  }
};

#endif
