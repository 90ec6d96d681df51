/* Files "planted" by another user, for tests of what root refuses to use. */
#ifndef TESTS_SUPPORT_OTHER_USER_H
#define TESTS_SUPPORT_OTHER_USER_H

#include <unistd.h>

namespace testing_support {

/* A uid that is neither root nor the test's own. */
inline constexpr uid_t kOtherUid = 4242;

/* Hands `path` (not following a link) to kOtherUid; false when this sandbox
 * cannot (a user namespace maps only the test's own uid). */
inline bool GiveToOtherUser(const char* path) { return ::lchown(path, kOtherUid, kOtherUid) == 0; }

}  // namespace testing_support

/* Gives `path` to another user, or skips the test when the sandbox cannot. */
#define GIVE_TO_OTHER_USER_OR_SKIP(path)                                         \
  do {                                                                           \
    if (!testing_support::GiveToOtherUser(path))                                 \
      GTEST_SKIP() << "cannot chown to another uid in this sandbox: " << (path); \
  } while (0)

#endif
