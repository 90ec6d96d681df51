/* Opening files and directories in shared places: what another user planted
 * is refused, what the library makes itself is used. */
#include "port/shared_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "other_user.h"
#include "sandbox.h"

namespace {

constexpr char kFile[] = "/tmp/shared.log";
constexpr char kDir[] = "/tmp/shared.d";

/* Each test starts without the files the others make or plant; only ever
 * inside the sandbox, whose /tmp and /etc are its own. */
class OwnedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim::sandbox::Inside());
    for (const char* path : {kFile, kDir, "/tmp/elsewhere", "/tmp/victim", "/etc/victim"})
      std::filesystem::remove_all(path);
  }
};
using OwnedDirectory = OwnedFile;

mode_t ModeOf(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 ? st.st_mode : 0;
}

TEST_F(OwnedFile, NewFileIsMadeWithTheModeAndAppendedTo) {
  std::FILE* f = port::OpenOwnedAppend(kFile, 0600);
  ASSERT_NE(f, nullptr);
  std::fputs("one\n", f);
  std::fclose(f);
  f = port::OpenOwnedAppend(kFile, 0600);
  ASSERT_NE(f, nullptr);
  std::fputs("two\n", f);
  std::rewind(f);
  char text[16] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 8u);
  EXPECT_STREQ(text, "one\ntwo\n");
  std::fclose(f);
  EXPECT_EQ(ModeOf(kFile) & 0777, 0600u);
}

TEST_F(OwnedFile, LinksAndOtherKindsAreRefused) {
  sim::sandbox::WriteFile("/etc/victim", "keep\n");
  ASSERT_EQ(::symlink("/etc/victim", kFile), 0);
  EXPECT_EQ(port::OpenOwnedAppend(kFile, 0600), nullptr);
  ::unlink(kFile);
  sim::sandbox::WriteFile("/tmp/victim", "keep\n");
  ASSERT_EQ(::link("/tmp/victim", kFile), 0);  // a second name for root's file
  EXPECT_EQ(port::OpenOwnedAppend(kFile, 0600), nullptr);
  ::unlink(kFile);
  ASSERT_EQ(::mkfifo(kFile, 0600), 0);
  EXPECT_EQ(port::OpenOwnedFile(kFile, O_RDWR | O_NONBLOCK, 0600), -1);
  ::unlink(kFile);
  ASSERT_EQ(::mkdir(kFile, 0700), 0);
  EXPECT_EQ(port::OpenOwnedFile(kFile, O_RDONLY, 0600), -1);
}

/* A reader may find the file it opened replaced by a rename in another
 * process before it checks it: no name left is still our file; a second
 * name never is. */
TEST_F(OwnedFile, AReplacedFileStillCountsForReadingOnly) {
  sim::sandbox::WriteFile(kFile, "old\n");
  const int fd = ::open(kFile, O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  sim::sandbox::WriteFile("/tmp/elsewhere", "new\n");
  ASSERT_EQ(::rename("/tmp/elsewhere", kFile), 0);
  struct stat replaced {};
  ASSERT_EQ(::fstat(fd, &replaced), 0);
  ::close(fd);
  EXPECT_EQ(replaced.st_nlink, 0u);
  EXPECT_TRUE(port::IsOwnedFileToRead(replaced));
  EXPECT_FALSE(port::IsOwnedFile(replaced));

  ASSERT_EQ(::link(kFile, "/tmp/victim"), 0);
  EXPECT_EQ(port::OpenInOwnDirectory(kFile, O_RDONLY, 0), -1);
  EXPECT_EQ(errno, EPERM);
  ::unlink("/tmp/victim");
  const int again = port::OpenInOwnDirectory(kFile, O_RDONLY, 0);
  EXPECT_GE(again, 0);
  if (again >= 0) ::close(again);
}

TEST_F(OwnedFile, FileOfAnotherUserIsRefused) {
  sim::sandbox::WriteFile(kFile, "theirs\n");
  GIVE_TO_OTHER_USER_OR_SKIP(kFile);
  EXPECT_EQ(port::OpenOwnedAppend(kFile, 0600), nullptr);
  EXPECT_EQ(port::OpenOwnedFile(kFile, O_RDONLY, 0600), -1);
}

TEST_F(OwnedDirectory, NewDirectoryIsMadeAndFoundAgain) {
  ASSERT_TRUE(port::MakePrivateDirectory(kDir, 0700));
  EXPECT_EQ(ModeOf(kDir) & 07777, 0700u);
  EXPECT_TRUE(port::MakePrivateDirectory(kDir, 0700));
  const int fd = port::OpenOwnedDirectory(kDir, 0700);
  ASSERT_GE(fd, 0);
  ::close(fd);
}

TEST_F(OwnedDirectory, LinksFilesAndWritableByOthersAreRefused) {
  ASSERT_EQ(::mkdir("/tmp/elsewhere", 0700), 0);
  ASSERT_EQ(::symlink("/tmp/elsewhere", kDir), 0);
  EXPECT_FALSE(port::MakePrivateDirectory(kDir, 0700));
  EXPECT_EQ(port::OpenOwnedDirectory(kDir, 0700), -1);
  ::unlink(kDir);
  sim::sandbox::WriteFile(kDir, "");
  EXPECT_FALSE(port::MakePrivateDirectory(kDir, 0700));
  ::unlink(kDir);
  for (const mode_t mode : {0770, 0707, 01777}) {
    ASSERT_EQ(::mkdir(kDir, 0700), 0);
    ASSERT_EQ(::chmod(kDir, mode), 0);
    EXPECT_FALSE(port::MakePrivateDirectory(kDir, 0700)) << std::oct << mode;
    ::rmdir(kDir);
  }
}

TEST_F(OwnedDirectory, DirectoryOfAnotherUserIsRefused) {
  ASSERT_EQ(::mkdir(kDir, 0755), 0);
  GIVE_TO_OTHER_USER_OR_SKIP(kDir);
  EXPECT_FALSE(port::MakePrivateDirectory(kDir, 0700));
  EXPECT_EQ(port::OpenOwnedDirectory(kDir, 0700), -1);
}

}  // namespace
