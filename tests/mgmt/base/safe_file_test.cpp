/* Whole-file rewrites: two writers of one file that share no lock. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "base/safe_file.h"
#include "file_text.h"
#include "sandbox.h"
#include "work_files.h"

namespace {

/* One step of two writers, in the order the test gives. */
class Steps {
 public:
  void Reach(int step) {
    std::lock_guard lock(mu_);
    step_ = step;
    cv_.notify_all();
  }
  void Await(int step) {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return step_ >= step; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int step_ = 0;
};

bool Put(FILE* out, const std::string& text) { return std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0; }

/* The first writer finishes while the second is half-way through its work
 * file: each renames its own work file, so the file holds one whole text at
 * every moment, and the last writer's at the end. */
TEST(SafeFile, TwoWritersNeverRenameEachOthersWorkFile) {
  const char* path = "/tmp/rewritten.txt";
  sim::sandbox::WriteFile(path, "old\n");
  const std::string first = "first writer, whole\n";
  const std::string second_half = "second writer, ";
  const std::string second = second_half + "whole\n";
  Steps steps;
  bool first_ok = false, second_ok = false;
  std::string after_first;
  std::thread a([&] {
    first_ok = safe_file::Rewrite(path, 0644, [&](FILE* out) {
      steps.Reach(1);
      steps.Await(2);
      return Put(out, first);
    });
    after_first = api_test::Contents(path);
    steps.Reach(3);
  });
  std::thread b([&] {
    steps.Await(1);
    second_ok = safe_file::Rewrite(path, 0644, [&](FILE* out) {
      const bool ok = Put(out, second_half);
      steps.Reach(2);
      steps.Await(3);
      return ok && Put(out, "whole\n");
    });
  });
  a.join();
  b.join();
  EXPECT_TRUE(first_ok);
  EXPECT_TRUE(second_ok);
  EXPECT_EQ(after_first, first) << "the first writer's own text, not the other's half";
  EXPECT_EQ(api_test::Contents(path), second);
  EXPECT_TRUE(testing_support::WorkFilesOf(path).empty());
  ::unlink(path);
}

/* A rewrite removes the work files a writer killed half-way left: only
 * regular files of the work-file name form beside it, unchanged for a
 * minute, that no writer holds locked; never through a link. */
TEST(SafeFile, ARewriteRemovesOnlyStaleWorkFilesOfItsOwn) {
  const std::string path = "/tmp/swept.txt", outside = "/tmp/outside.txt";
  sim::sandbox::WriteFile(path, "old\n");
  sim::sandbox::WriteFile(outside, "not a work file\n");
  const struct {
    std::string name;
    bool stale_age;
    bool removed;
  } kCases[] = {
      {path + ".%aB3xY9", true, true},      /* a killed writer's */
      {path + ".%fresh1", false, false},    /* a writer may still be at it */
      {path + ".%held01", true, false},     /* locked by a live writer */
      {path + ".%abc12", true, false},      /* not the name form */
      {path + ".%ab-c12", true, false},     /* not the name form */
      {"/tmp/other.txt.%aB3xY9", true, false}, /* another file's */
  };
  const std::string link = path + ".%link01";
  ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
  const timespec old_times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, link.c_str(), old_times, AT_SYMLINK_NOFOLLOW), 0);
  int held = -1;
  for (const auto& c : kCases) {
    sim::sandbox::WriteFile(c.name, "half\n");
    if (c.stale_age) {
      ASSERT_EQ(::utimensat(AT_FDCWD, c.name.c_str(), old_times, 0), 0) << c.name;
    }
    if (c.name.ends_with("held01")) {
      held = ::open(c.name.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }
  }
  ASSERT_TRUE(safe_file::Rewrite(path.c_str(), 0644, [](FILE* out) { return Put(out, "new\n"); }));
  EXPECT_EQ(api_test::Contents(path.c_str()), "new\n");
  for (const auto& c : kCases) EXPECT_EQ(::access(c.name.c_str(), F_OK) != 0, c.removed) << c.name;
  EXPECT_EQ(::access(link.c_str(), F_OK), 0) << "a link is left alone";
  EXPECT_EQ(api_test::Contents(outside.c_str()), "not a work file\n");
  ::close(held);
  for (const auto& c : kCases) ::unlink(c.name.c_str());
  for (const std::string& p : {link, path, outside}) ::unlink(p.c_str());
}

/* The readers open nothing but a regular file, and a FIFO or device in its
 * place neither blocks them nor feeds them. */
TEST(SafeFile, ReadersTakeOnlyARegularFileAndNeverBlock) {
  const std::string file = "/tmp/regular.txt", link = "/tmp/regular.link", fifo = "/tmp/reader.fifo";
  sim::sandbox::WriteFile(file, "text\n");
  ::chmod(file.c_str(), 0600);
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool regular, isPrivate;
  };
  const Case cases[] = {
      {file, true, true},   {link, true, false},         {fifo, false, false},
      {"/dev/zero", false, false}, {"/tmp", false, false}, {"/tmp/missing.txt", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int fd = safe_file::OpenRegular(c.path.c_str());
    EXPECT_EQ(fd >= 0, c.regular);
    if (fd >= 0) ::close(fd);
    FILE* in = safe_file::OpenRegularStream(c.path.c_str());
    EXPECT_EQ(in != nullptr, c.regular);
    if (in != nullptr) std::fclose(in);
    const int key = safe_file::OpenPrivate(c.path.c_str(), 4096);
    EXPECT_EQ(key >= 0, c.isPrivate);
    if (key >= 0) ::close(key);
  }
  EXPECT_LT(safe_file::OpenRegular(nullptr), 0);
  ::unlink(fifo.c_str());
  ::unlink(link.c_str());
  ::unlink(file.c_str());
}

}  // namespace
