/* DH-CHAP entry points on the simulated driver, whose driver interface
 * supports no DH-CHAP (every driver call answers 2), and the mapping of the
 * driver's results. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "api/dhchap.h"
#include "api/forwarding_targets.h"
#include "base/log.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "started_library.h"

namespace {

using api_test::NameOf;

/* One record big enough for every DH-CHAP record the entry points see. */
struct Records {
  uint8_t configuration[512] = {};
  uint8_t password[512] = {};
  uint8_t status[64] = {};
  uint8_t list[512] = {};
};

/* Each entry point, called for `port` with `remote` as the remote port. */
std::vector<std::pair<const char*, std::function<uint32_t(HBA_NAME, Records&)>>> EntryPoints() {
  const HBA_NAME remote = {{0x20, 0, 0, 0x90, 0xFA, 1, 2, 3}};
  return {
      {"LRM_GetAuthenticationConfig", [](HBA_NAME p, Records& r) { return LRM_GetAuthenticationConfig(p, r.configuration); }},
      {"LRM_SetAuthenticationConfig",
       [](HBA_NAME p, Records& r) { return LRM_SetAuthenticationConfig(p, r.configuration, r.password); }},
      {"LRM_DeleteAuthenticationConfig",
       [remote](HBA_NAME p, Records& r) { return LRM_DeleteAuthenticationConfig(p, remote, r.password); }},
      {"LRM_InitiateAuthentication", [remote](HBA_NAME p, Records&) { return LRM_InitiateAuthentication(p, remote); }},
      {"LRM_GetAuthenticationPassWord", [](HBA_NAME p, Records& r) { return LRM_GetAuthenticationPassWord(p, r.password); }},
      {"LRM_SetAuthenticationPassWord", [](HBA_NAME p, Records& r) { return LRM_SetAuthenticationPassWord(p, r.password); }},
      {"LRM_GetAuthenticationState", [](HBA_NAME p, Records& r) { return LRM_GetAuthenticationState(p, r.status); }},
      {"LRM_GetAuthConfigList", [](HBA_NAME p, Records& r) { return LRM_GetAuthConfigList(p, r.list); }},
  };
}

class Dhchap : public api_test::StartedLibrary {
 protected:
  void SetUp() override { Start(api_test::Adapters(2)); }
};

uint32_t NoDhchapFeature(HBA_NAME, uint32_t, uint32_t* answer) {
  *answer = 0;
  return RM_STATUS_OK;
}
uint32_t FeatureQueryFails(HBA_NAME, uint32_t, uint32_t*) { return RM_STATUS_ERROR; }

TEST_F(Dhchap, EveryEntryPointAnswersByPortFeatureAndDriver) {
  const HBA_NAME port = NameOf(boards_[0]);
  const HBA_NAME unknown = {{0x20, 0, 0, 0, 0xC9, 0, 0, 0x99}};
  for (const auto& [name, call] : EntryPoints()) {
    SCOPED_TRACE(name);
    Records records;
    EXPECT_EQ(call(unknown, records), RM_STATUS_ERROR_INVALID_HANDLE);
    EXPECT_EQ(call(port, records), RM_STATUS_ERROR) << "past the lock, the driver's 2 is 1";
    ForwardingTargets t = Targets();
    t._IntGetHBAFeature = FeatureQueryFails;
    {
      ScopedTargets failing(t);
      EXPECT_EQ(call(port, records), RM_STATUS_ERROR) << "a failed feature query does not stop it; the driver's 2 is 1";
    }
    t._IntGetHBAFeature = NoDhchapFeature;
    ScopedTargets without(t);
    EXPECT_EQ(call(port, records), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  }
}

int gDriverCalls = 0;
int DriverAnswersZero(int, void* password) {
  ++gDriverCalls;
  auto* bytes = static_cast<uint8_t*>(password);
  bytes[18] = bytes[150] = 3;  // local and remote password types: none
  return 0;
}

TEST_F(Dhchap, NoPasswordOnEitherSideIsTheDriversNotSet) {
  ForwardingTargets t = Targets();
  t._IntGetHBAFeature = FeatureQueryFails;
  t.VRK_GetAuthPassword = DriverAnswersZero;
  ScopedTargets fake(t);
  Records records;
  EXPECT_EQ(LRM_GetAuthenticationPassWord(NameOf(boards_[0]), records.password), 70u);
  t.VRK_GetAuthPassword = [](int, void* password) {
    static_cast<uint8_t*>(password)[18] = 3;
    return 0;
  };
  ScopedTargets oneSide(t);
  records = Records{};
  EXPECT_EQ(LRM_GetAuthenticationPassWord(NameOf(boards_[0]), records.password), 0u);
}

int CountedDriverCall(int, void*) {
  ++gDriverCalls;
  return 0;
}

TEST_F(Dhchap, AServerCallerGetsOneWhileTheAdapterRunsALongTaskAndNoDriverCallIsMade) {
  closeHbaSemaphore();
  ASSERT_EQ(createHbaSemaphore(0), 0u);
  ForwardingTargets t = Targets();
  t._IntGetHBAFeature = FeatureQueryFails;
  t.VRK_GetAuthConfig = CountedDriverCall;
  ScopedTargets fake(t);
  gDriverCalls = 0;
  ASSERT_EQ(acquireHbaSemaphoreByBoardNumberLong(1), 0u);
  Records records;
  const HBA_NAME port = NameOf(boards_[1]);
  const uint32_t busy =
      std::async(std::launch::async, [&] { return LRM_GetAuthenticationConfig(port, records.configuration); }).get();
  EXPECT_EQ(busy, RM_STATUS_ERROR);
  EXPECT_EQ(gDriverCalls, 0);
  ASSERT_EQ(releaseHbaSemaphoreByBoardNumberLong(1), 0u);
  EXPECT_EQ(LRM_GetAuthenticationConfig(port, records.configuration), RM_STATUS_OK) << "the lock was released";
  EXPECT_EQ(gDriverCalls, 1);
  EXPECT_EQ(LRM_GetAuthenticationConfig(port, records.configuration), RM_STATUS_OK) << "and after the call too";
}

TEST_F(Dhchap, PasswordsNeverReachTheLog) {
  std::FILE* file = std::tmpfile();
  std::FILE* saved = LogFp;
  const uint32_t mode = Options.LOG_MODE;
  LogFp = file;
  Options.LOG_MODE = 0xFFFFFFFF;
  Records records;
  std::snprintf(reinterpret_cast<char*>(records.password + 20), 64, "Sup3rSecretPassw0rd");
  std::snprintf(reinterpret_cast<char*>(records.password + 152), 64, "Sup3rSecretPassw0rd");
  const HBA_NAME port = NameOf(boards_[0]);
  const HBA_NAME remote = {{0x20, 0, 0, 0x90, 0xFA, 1, 2, 3}};
  LRM_SetAuthenticationPassWord(port, records.password);
  LRM_GetAuthenticationPassWord(port, records.password);
  LRM_SetAuthenticationConfig(port, records.configuration, records.password);
  LRM_DeleteAuthenticationConfig(port, remote, records.password);
  LRM_GetAuthenticationState(port, records.status);
  LRM_GetAuthConfigList(port, records.list);
  LogFp = saved;
  Options.LOG_MODE = mode;
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  EXPECT_NE(text.find("LRM_SetAuthenticationPassWord: back from VRK_SetAuthPassword, status = 2."), std::string::npos)
      << text;
  EXPECT_NE(text.find("LRM_GetAuthConfigList: back from VRK_GetAuthConfigList, status = 1."), std::string::npos)
      << "logged after mapping";
  EXPECT_NE(text.find("\nLRM_GetAuthenticationState: auth state = 0, failure reason = 0, local and remote = 0 and 0."),
            std::string::npos);
  EXPECT_NE(text.find("\nLRM_SetAuthenticationPassWord: calling acquireHbaSemaphoreByBoardNumber"), std::string::npos)
      << "the lock trace";
  EXPECT_EQ(text.find("Sup3rSecret"), std::string::npos);
}

TEST(DhchapStatus, DriverResultsMapToLibraryStatuses) {
  const struct {
    uint32_t code, status;
  } cases[] = {{0, 0},      {0x8001, 70}, {0x8002, 87}, {0x8003, 88}, {0x8004, 71}, {0x8005, 72}, {0x8011, 84},
               {0x8012, 1}, {0x8030, 85}, {0x8031, 86}, {0x8032, 93}, {0x8033, 95}, {0x8034, 94}, {0x8035, 1},
               {0x8040, 65}, {2, 1},      {0xFFFFFFFF, 1}};
  for (const auto& c : cases) {
    uint32_t status = c.code;
    mapDhchapStatus(&status);
    EXPECT_EQ(status, c.status) << std::hex << c.code;
  }
}

}  // namespace
