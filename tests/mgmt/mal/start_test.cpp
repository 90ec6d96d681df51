/* Starting the model access layer while another process builds the model. */
#include <gtest/gtest.h>

#include <memory>

#include "fake_backend.h"
#include "fake_clock.h"
#include "mal_fixture.h"
#include "scoped_paths.h"
#include "vori/core/backend.h"
#include "vori/linux/vorid_lock.h"

namespace {

TEST(Start, StartUpLockHeldGivesBusyAndNoVersion) {
  testing_support::ScopedPaths made{"/scratch/Corvane"};
  vori_register_backend(&fake_backend());
  auto holder = std::make_unique<ChildLockHolder>(vori_init_acquire_lock);
  ASSERT_TRUE(holder->held());
  char service[MAL_VALUE_SIZE] = "unset";
  char hierarchy[MAL_VALUE_SIZE] = "unset";
  const int starts = fake_backend_starts;
  {
    testing_support::ScopedFakeClock clock;
    EXPECT_EQ(MAL_VORI_Init(service, hierarchy), 64u);
  }
  EXPECT_STREQ(service, "unset");
  EXPECT_STREQ(hierarchy, "unset");
  EXPECT_EQ(fake_backend_starts, starts);
  holder.reset();
  // Once the other process is done the start succeeds with both versions.
  EXPECT_EQ(MAL_VORI_Init(service, hierarchy), 0u);
  EXPECT_STREQ(service, "11.2.154.0");
  EXPECT_STREQ(hierarchy, "10.6");
  EXPECT_EQ(MAL_VORI_Exit(), 0u);
  vori_register_backend(nullptr);
}

}  // namespace
