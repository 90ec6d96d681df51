/* Starting the model access layer while another process builds the model. */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fake_backend.h"
#include "fake_clock.h"
#include "mal/model_access.h"
#include "scoped_paths.h"
#include "vori/core/backend.h"
#include "vori/linux/vorid_lock.h"

namespace {

TEST(Start, StartUpLockHeldGivesBusyAndNoVersion) {
  testing_support::ScopedPaths made{"/scratch/Corvane"};
  vori_register_backend(&fake_backend());
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const char r = static_cast<char>(vori_init_acquire_lock());
    (void)!write(ready[1], &r, 1);
    char x;
    close(done[1]);
    (void)!read(done[0], &x, 1);
    _exit(0);
  }
  close(done[0]);
  char r = -1;
  ASSERT_EQ(read(ready[0], &r, 1), 1);
  ASSERT_EQ(r, 0);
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
  close(done[1]);
  close(ready[0]);
  close(ready[1]);
  waitpid(holder, nullptr, 0);
  // Once the other process is done the start succeeds with both versions.
  EXPECT_EQ(MAL_VORI_Init(service, hierarchy), 0u);
  EXPECT_STREQ(service, "11.2.154.0");
  EXPECT_STREQ(hierarchy, "10.6");
  EXPECT_EQ(MAL_VORI_Exit(), 0u);
  vori_register_backend(nullptr);
}

}  // namespace
