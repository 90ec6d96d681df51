/* Starts the model access layer over the fake backend before the first
 * test of the program and stops it after the last. */
#include <gtest/gtest.h>

#include <memory>

#include "fake_backend.h"
#include "mal_fixture.h"
#include "scoped_paths.h"
#include "vori/core/backend.h"

namespace {

class StartedLayer : public testing::Environment {
 public:
  void SetUp() override {
    paths_ = std::make_unique<testing_support::ScopedPaths>(std::initializer_list<std::string>{"/scratch/Corvane"});
    vori_register_backend(&fake_backend());
    char service[MAL_VALUE_SIZE] = {};
    char hierarchy[MAL_VALUE_SIZE] = {};
    ASSERT_EQ(MAL_VORI_Init(service, hierarchy), 0u);
  }
  void TearDown() override {
    EXPECT_EQ(MAL_VORI_Exit(), 0u);
    vori_register_backend(nullptr);
    paths_.reset();
  }

 private:
  std::unique_ptr<testing_support::ScopedPaths> paths_;
};

[[maybe_unused]] testing::Environment* const kStarted = testing::AddGlobalTestEnvironment(new StartedLayer);

}  // namespace
