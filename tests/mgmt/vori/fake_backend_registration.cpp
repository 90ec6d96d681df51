/* Registers the fake backend (fake_backend.h) for every test of the program
 * that links this file. */
#include <gtest/gtest.h>

#include "fake_backend.h"
#include "vori/core/backend.h"

namespace {

/* Registers the fake backend before the first test and takes it back after
 * the last. */
class FakeBackendRegistration : public testing::Environment {
 public:
  void SetUp() override { vori_register_backend(&fake_backend()); }
  void TearDown() override { vori_register_backend(nullptr); }
};

[[maybe_unused]] testing::Environment* const kRegistration =
    testing::AddGlobalTestEnvironment(new FakeBackendRegistration);

}  // namespace
