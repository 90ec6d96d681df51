/* Library information: versions, the install directory, the repository
 * import and the small services. */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "file_text.h"
#include "mavrik/library_information.h"
#include "mavrik/repository.h"
#include "query_fixture.h"
#include "sandbox.h"
#include "scoped_paths.h"

namespace {

/* A started library; the files the tests plant or import gone before and
 * after each. */
class LibraryInformation : public api_test::QueryLibrary {
 protected:
  testing_support::ScopedPaths made_{"/tmp/RMRepository/my_firmware.grp", "/tmp/RMRepository/planted.grp",
                                     "/tmp/RMRepository/a.grp",           "/tmp/my firmware.grp",
                                     "/tmp/adir.grp",                     "/tmp/victim",
                                     "/tmp/planted.grp",                  "/tmp/a.grp"};
};

TEST(Versions, TheLengthWordMustLeaveRoomForTheTerminator) {
  char text[64];
  uint32_t length = 10; /* "11.2.156.0" is 10 characters */
  EXPECT_EQ(RM_GetVersion(RM_VERSION_MANAGEMENT_APP, text, &length), RM_STATUS_ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(length, 10u);
  length = 11;
  EXPECT_EQ(RM_GetVersion(RM_VERSION_MANAGEMENT_APP, text, &length), 0u);
  EXPECT_STREQ(text, "11.2.156.0");
  EXPECT_EQ(length, 10u);
}

TEST(Versions, EachKindAnswersItsOwnWay) {
  struct Case {
    uint32_t kind;
    uint32_t status;
    const char* text; /* null: not compared */
    uint32_t length;  /* the length word afterwards */
  } cases[] = {
      {RM_VERSION_LIBRARY, 0, "11.2.156.0", 10},
      {RM_VERSION_VRK_LIBRARY, 0, "11.2.156.19", 11},
      {RM_VERSION_VORI_SERVICE, 0, "", 0}, /* the model is not started */
      {RM_VERSION_VORI_LIBRARY, RM_STATUS_ERROR_NOT_SUPPORTED, nullptr, 64},
      {RM_VERSION_AGENT, RM_STATUS_ERROR_NOT_SUPPORTED, nullptr, 64},
      {RM_VERSION_INSTALLER, 0, "11.2a156", 8},
      {109, RM_STATUS_ERROR_BAD_VERSION_TYPE, nullptr, 64},
      {100, RM_STATUS_ERROR_BAD_VERSION_TYPE, nullptr, 64},
  };
  for (const Case& c : cases) {
    char text[64] = "unchanged";
    uint32_t length = 64;
    EXPECT_EQ(RM_GetVersion(c.kind, text, &length), c.status) << c.kind;
    EXPECT_EQ(length, c.length) << c.kind;
    if (c.text != nullptr) {
      EXPECT_STREQ(text, c.text) << c.kind;
    }
  }
  uint32_t length = 64;
  EXPECT_EQ(RM_GetVersion(RM_VERSION_LIBRARY, nullptr, &length), RM_STATUS_ERROR_INVALID_ARGUMENT);
  char vori[4];
  EXPECT_EQ(RM_VoriVersion(vori, 0), RM_STATUS_ERROR_BUFFER_OVERFLOW) << "empty text, no room";
  EXPECT_EQ(RM_VoriVersion(vori, 1), 0u);
}

TEST(InstallDirectory, NeverWritesPastTheCallersSize) {
  char small[17];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(RM_GetAppInstallDirA(small, sizeof small), RM_STATUS_ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(small[0], 'x');
  char dir[18];
  EXPECT_EQ(RM_GetAppInstallDirA(dir, sizeof dir), 0u);
  EXPECT_STREQ(dir, "/etc/cim/corvane/");
  wchar_t wide[32];
  EXPECT_EQ(RM_GetAppInstallDirW(wide, 32), RM_STATUS_ERROR_INSTALL_DIR_NOT_FOUND);
}

TEST(SmallServices, AnswerAsThisPlatformCan) {
  uint32_t group = 77;
  EXPECT_EQ(RM_AuthenticateUser("", "secret", &group), RM_STATUS_ERROR_BAD_CREDENTIALS);
  EXPECT_EQ(RM_AuthenticateUser("root", "", &group), RM_STATUS_ERROR_BAD_CREDENTIALS);
  EXPECT_EQ(RM_AuthenticateUser("root", "secret", &group), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(group, 77u);
  EXPECT_EQ(RM_GetSecureMgmtConfig(nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  uint32_t enabled = 9;
  EXPECT_EQ(RM_GetSecureMgmtConfig(&enabled), 0u);
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(RM_GenerateSANReport(0, 0), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(RM_CloseAdapter(), 0u);
  const uint8_t good[8] = {0x10, 0, 0, 0, 0xC9, 1, 2, 3};
  EXPECT_EQ(RM_ValidateWwn(good), 0u);
  uint32_t major = 0, minor = 0, build = 0;
  uint8_t revision = 0;
  RM_Revision(&major, &minor, &revision, &build);
  EXPECT_EQ(major, 11u);
  EXPECT_EQ(revision, 156u);
}

TEST_F(LibraryInformation, TargetModeUpdateIsForLocalPortsOnly) {
  Start(api_test::Adapters(1));
  EXPECT_EQ(RM_UpdateTargetMode(Port()), 0u);
  HBA_NAME unknown{};
  EXPECT_EQ(RM_UpdateTargetMode(unknown), RM_STATUS_ERROR_LOCAL_ADAPTERS_ONLY);
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(LibraryInformation, ImportCopiesIntoTheRepositoryWithUnderscoresAndMode0660) {
  Start(api_test::Adapters(1));
  sim::sandbox::WriteFile("/tmp/my firmware.grp", "image bytes");
  ASSERT_EQ(RM_ImportHBAFileA("/tmp/my firmware.grp"), 0u);
  const std::string copy = std::string(clientRepository) + "my_firmware.grp";
  EXPECT_EQ(api_test::Contents(copy.c_str()), "image bytes");
  EXPECT_EQ(ModeOf(copy), 0660u);
  /* Importing the repository's own file copies nothing. */
  EXPECT_EQ(RM_ImportHBAFileUNIX(copy.c_str()), 0u);
  EXPECT_EQ(api_test::Contents(copy.c_str()), "image bytes");
}

TEST_F(LibraryInformation, ImportReportsWhatItCannotReadOrWrite) {
  Start(api_test::Adapters(1));
  EXPECT_EQ(RM_ImportHBAFileA("/tmp/no-such-file.grp"), RM_STATUS_ERROR);
  EXPECT_EQ(RM_ImportHBAFileUNIX(nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  /* A directory opens but cannot be read. */
  ::mkdir("/tmp/adir.grp", 0700);
  EXPECT_EQ(RM_ImportHBAFileUNIX("/tmp/adir.grp"), RM_STATUS_ERROR);
}

TEST_F(LibraryInformation, ImportNeverWritesThroughALinkPlantedInTheRepository) {
  Start(api_test::Adapters(1));
  sim::sandbox::WriteFile("/tmp/victim", "keep");
  const std::string copy = std::string(clientRepository) + "planted.grp";
  ASSERT_EQ(::symlink("/tmp/victim", copy.c_str()), 0);
  sim::sandbox::WriteFile("/tmp/planted.grp", "payload");
  EXPECT_EQ(RM_ImportHBAFileUNIX("/tmp/planted.grp"), RM_STATUS_ERROR_OPENING_RESOURCE);
  EXPECT_EQ(api_test::Contents("/tmp/victim"), "keep");
}

TEST_F(LibraryInformation, ImportMakesAMissingRepositoryOwnerOnly) {
  Start(api_test::Adapters(1));
  std::string dir = clientRepository;
  dir.pop_back();
  ASSERT_EQ(::rmdir(dir.c_str()), 0) << dir;
  sim::sandbox::WriteFile("/tmp/a.grp", "x");
  ASSERT_EQ(RM_ImportHBAFileUNIX("/tmp/a.grp"), 0u);
  EXPECT_EQ(ModeOf(dir), 0700u);
}

}  // namespace
