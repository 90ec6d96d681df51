/*
 * The storage-encryption bridge against the stand-in client library
 * (sim/host/vault_client.h). A load lasts for the life of the process (the
 * library stays mapped and bound), so every case that loads runs in a child
 * process: this process stays unloaded, whatever the order of the tests.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/log.h"
#include "cna/host/encryption_bridge.h"
#include "mavrik/encryption.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "other_user.h"
#include "vault_client.h"

namespace {

using sim::vault::TheLibrary;

constexpr uint32_t kMoreDataCode = 0xFFFFD8DF;
constexpr uint32_t kInitFailedCode = 0xFFFFD8E0;

/* Buffers big enough for any operation's answer. */
struct Buffers {
  uint32_t count = 4;
  RM_CVNSEC_EADAPTER adapters[4];
  char luns[4][128];
  char clients[4][80];
  RM_CVNSEC_KEY keys[4];
  RM_CVNSEC_KEY_ATTRIBUTE attributes[4];
  RM_CVNSEC_ELUN_MIGRATION migrations[4];
  uint32_t indexes[4];
  uint32_t index;
  char text[1024];
  uint32_t words[3];
  alignas(8) uint8_t info[RM_CVNSEC_ELUN_INFO_SIZE(4)];
};

struct Operation {
  const char* name;
  std::function<uint32_t(Buffers&)> call;
};

RM_CVNSEC_ELUN_INFO* InfoOf(Buffers& b, uint32_t capacity) {
  auto* info = reinterpret_cast<RM_CVNSEC_ELUN_INFO*>(b.info);
  info->count = capacity;
  return info;
}

/* The 31 operations with arguments that pass their checks. */
const std::vector<Operation>& AllOperations() {
  static const std::vector<Operation> all = {
      {"ListEAdapters", [](Buffers& b) { return CRM_ListEAdapters(&(b.count = 4), b.adapters); }},
      {"SetSoftwareEncryption", [](Buffers&) { return CRM_SetSoftwareEncryption("adapter0", 1); }},
      {"AssociateELun", [](Buffers&) { return CRM_AssociateELun("lun0", "association"); }},
      {"ExportELunAssociation", [](Buffers&) { return CRM_ExportELunAssociation("lun0", "/tmp/export"); }},
      {"GetELunInformation", [](Buffers& b) { return CRM_GetELunInformation("lun0", InfoOf(b, 4)); }},
      {"ListELuns", [](Buffers& b) { return CRM_ListELuns(&(b.count = 4), b.luns); }},
      {"ProvisionELun", [](Buffers&) { return CRM_ProvisionELun("lun0"); }},
      {"GetCryptoParams", [](Buffers& b) { return CRM_GetCryptoParams(&b.index); }},
      {"SetCryptoParams", [](Buffers&) { return CRM_SetCryptoParams(1); }},
      {"ListCryptoParams", [](Buffers& b) { return CRM_ListCryptoParams(&(b.count = 4), b.indexes); }},
      {"ShredELun", [](Buffers&) { return CRM_ShredELun("lun0"); }},
      {"UnprovisionELun", [](Buffers&) { return CRM_UnprovisionELun("lun0"); }},
      {"ConfigureKeyManagerClient", [](Buffers&) { return CRM_ConfigureKeyManagerClient("/tmp/kmc"); }},
      {"GetKeyManagerClientParamsFile", [](Buffers&) { return CRM_GetKeyManagerClientParamsFile("/tmp/kmp"); }},
      {"GetKeyManagerVersion", [](Buffers& b) { return CRM_GetKeyManagerVersion(b.text); }},
      {"GetSelectedKeyManagerClient", [](Buffers& b) { return CRM_GetSelectedKeyManagerClient(b.text); }},
      {"InitializeKeyManagerClient", [](Buffers&) { return CRM_InitializeKeyManagerClient(); }},
      {"ListKeyManagerClients", [](Buffers& b) { return CRM_ListKeyManagerClients(&(b.count = 4), b.clients); }},
      {"SelectKeyManagerClient", [](Buffers&) { return CRM_SelectKeyManagerClient("client0"); }},
      {"GetCvnSecInfo", [](Buffers& b) { return CRM_GetCvnSecInfo(b.text, b.words); }},
      {"ApplyPolicy", [](Buffers&) { return CRM_ApplyPolicy("/tmp/policy"); }},
      {"GetPolicyFile", [](Buffers&) { return CRM_GetPolicyFile("/tmp/policies"); }},
      {"CreateServerKey", [](Buffers& b) { return CRM_CreateServerKey(256, b.text); }},
      {"InstallServerKeys", [](Buffers&) { return CRM_InstallServerKeys("/tmp/keys"); }},
      {"ListServerKeys", [](Buffers& b) { return CRM_ListServerKeys(&(b.count = 4), b.keys); }},
      {"ListServerKeyAttributes",
       [](Buffers& b) { return CRM_ListServerKeyAttributes("key0", &(b.count = 4), b.attributes); }},
      {"GetELunMigrationStatus",
       [](Buffers& b) { return CRM_GetELunMigrationStatus("lun0", &(b.count = 4), b.migrations); }},
      {"PauseELunMigration", [](Buffers&) { return CRM_PauseELunMigration("lun0"); }},
      {"ResumeELunMigration", [](Buffers&) { return CRM_ResumeELunMigration("lun0"); }},
      {"StartELunMigration", [](Buffers&) { return CRM_StartELunMigration("lun0"); }},
      {"StopELunMigration", [](Buffers&) { return CRM_StopELunMigration("lun0"); }},
  };
  return all;
}

void ExpectEveryOperation(uint32_t status) {
  ASSERT_EQ(AllOperations().size(), 31u);
  for (const Operation& op : AllOperations()) {
    Buffers b{};
    EXPECT_EQ(op.call(b), status) << op.name;
  }
}

/* True when this user namespace maps `uid` (a sandbox entered without
 * root maps only its own user). */
bool UidMapped(uid_t uid) {
  std::FILE* map = std::fopen("/proc/self/uid_map", "r");
  if (map == nullptr) return false;
  unsigned long inside = 0, outside = 0, count = 0;
  bool mapped = false;
  while (std::fscanf(map, "%lu %lu %lu", &inside, &outside, &count) == 3)
    mapped = mapped || (uid >= inside && uid - inside < count);
  std::fclose(map);
  return mapped;
}

/* Runs `body` in a child process and expects it to pass; its failures are
 * printed by the child. */
void InChild(const std::function<void()>& body) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only the body's own failures count: the child inherits the parent's
    // results of this test so far.
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result.total_part_count();
    body();
    bool failed = false;
    for (int i = before; i < result.total_part_count(); ++i) failed = failed || result.GetTestPartResult(i).failed();
    std::fflush(stdout);
    _exit(failed ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's failures are printed above";
}

/* The journal's calls of one entry point. */
std::vector<sim::vault::Call> CallsOf(const std::string& entry) {
  std::vector<sim::vault::Call> calls;
  for (const auto& c : TheLibrary().journal)
    if (c.entry == entry) calls.push_back(c);
  return calls;
}

class EncryptionBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::vault::Reset();
    savedMode_ = Options.LOG_MODE;
    savedLog_ = LogFp;
  }
  void TearDown() override {
    sim::vault::Remove();
    ::chmod("/usr/local/lib", 0755);
    sim::vault::Reset();
    Options.LOG_MODE = savedMode_;
    LogFp = savedLog_;
  }
  /* In a child: the library installed and loaded (initialisation as the
   * state says), then `body`. */
  void Loaded(const std::function<void()>& body, sim::vault::Variant variant = sim::vault::Variant::kFull) {
    ASSERT_TRUE(sim::vault::Install(variant));
    InChild([&] {
      ASSERT_EQ(RM_LoadCvnSecLibrary(), 0u);
      body();
    });
  }
  uint32_t savedMode_ = 0;
  FILE* savedLog_ = nullptr;
};

/* ---- Life cycle ---- */

TEST_F(EncryptionBridge, BeforeLoadingEveryOperationAnswers501) {
  ExpectEveryOperation(RM_STATUS_ERROR_CVNSEC_LOAD);
  EXPECT_STREQ(CRM_GetCvnSecErrorString(), "CvnSec library load failed");
  EXPECT_EQ(RM_CloseCvnSecLibrary(), 0u);
}

TEST_F(EncryptionBridge, FailedInitialisationAnswersItsStatusFromEveryOperation) {
  TheLibrary().initStatus = sim::vault::kInitFailed;
  Loaded([] {
    ExpectEveryOperation(kInitFailedCode);
    EXPECT_STREQ(CRM_GetCvnSecErrorString(), "CvnSec library initialization failed.");
    EXPECT_EQ(CallsOf("LibraryInitialize").size(), 1u);
  });
}

TEST_F(EncryptionBridge, LoadedLibraryRunsEveryOperation) {
  Loaded([] {
    ExpectEveryOperation(RM_STATUS_OK);
    EXPECT_EQ(gLastCvnSecStatus.load(), 0);
  });
}

TEST_F(EncryptionBridge, AFileOthersCouldHavePlacedIsNotLoaded) {
  struct Case {
    const char* what;
    std::function<bool()> place;
    bool needsAnotherUser = false;
  };
  const Case cases[] = {
      {"missing", [] { return true; }},
      {"owned by another user",
       [] { return sim::vault::Install(sim::vault::Variant::kFull, 0755, testing_support::kOtherUid); }, true},
      {"writable by others", [] { return sim::vault::Install(sim::vault::Variant::kFull, 0757); }},
      {"writable by its group", [] { return sim::vault::Install(sim::vault::Variant::kFull, 0775); }},
      {"a link", [] { return sim::vault::InstallLink(); }},
      {"in a directory others may write",
       [] { return sim::vault::Install() && ::chmod("/usr/local/lib", 01777) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::vault::Remove();
    ::chmod("/usr/local/lib", 0755);
    if (!c.place()) {
      // A sandbox entered without root maps no other user to give the file to.
      if (c.needsAnotherUser && !UidMapped(testing_support::kOtherUid)) {
        std::printf("case \"%s\" left out: this namespace maps no other user\n", c.what);
        continue;
      }
      ADD_FAILURE() << "cannot place the library here";
      continue;
    }
    InChild([] {
      EXPECT_EQ(RM_LoadCvnSecLibrary(), RM_STATUS_ERROR);
      EXPECT_TRUE(TheLibrary().journal.empty());
      EXPECT_EQ(CRM_InitializeKeyManagerClient(), RM_STATUS_ERROR_CVNSEC_LOAD);
      EXPECT_STREQ(CRM_GetCvnSecErrorString(), "CvnSec library load failed");
    });
  }
}

TEST_F(EncryptionBridge, AnEntryPointTheLibraryLacksAnswers501) {
  Loaded(
      [] {
        EXPECT_EQ(CRM_ProvisionELun("lun0"), RM_STATUS_ERROR_CVNSEC_LOAD);
        EXPECT_EQ(CRM_ShredELun("lun0"), RM_STATUS_OK);
        EXPECT_STREQ(CRM_GetCvnSecErrorString(), "CvnSec library load failed");
      },
      sim::vault::Variant::kPartial);
}

TEST_F(EncryptionBridge, CloseStoresItsStatusAndALoadClearsIt) {
  TheLibrary().closeStatus = -3;
  TheLibrary().errorTexts[-3] = "key server unreachable";
  Loaded([] {
    EXPECT_EQ(RM_CloseCvnSecLibrary(), 0u);
    EXPECT_EQ(CRM_ShredELun("lun0"), 0xFFFFFFFDu);
    EXPECT_STREQ(CRM_GetCvnSecErrorString(), "key server unreachable");
    EXPECT_EQ(RM_LoadCvnSecLibrary(), 0u);
    EXPECT_EQ(CRM_ShredELun("lun0"), RM_STATUS_OK);
  });
}

/* ---- The stored status ---- */

TEST_F(EncryptionBridge, MoreDataLetsOnlyListsRunUntilOneSucceeds) {
  TheLibrary().luns = {"lun-a", "lun-b", "lun-c"};
  TheLibrary().lunInfo.entries.resize(2);
  Loaded([] {
    uint32_t count = 1;
    char names[3][128] = {};
    EXPECT_EQ(CRM_ListELuns(&count, names), RM_STATUS_ERROR_MORE_DATA);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(names[0][0], '\0');
    EXPECT_EQ(CRM_ProvisionELun("lun-a"), kMoreDataCode);
    EXPECT_TRUE(CallsOf("ProvisionELun").empty());
    EXPECT_EQ(CRM_ListELuns(&count, names), RM_STATUS_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(names[2], "lun-c");
    EXPECT_EQ(gLastCvnSecStatus.load(), 0);
    EXPECT_EQ(CRM_ProvisionELun("lun-a"), RM_STATUS_OK);
    /* A LUN's information also runs on after more data, so that it can be
     * asked again with the count it gave. */
    alignas(8) uint8_t info[RM_CVNSEC_ELUN_INFO_SIZE(2)] = {};
    auto* head = reinterpret_cast<RM_CVNSEC_ELUN_INFO*>(info);
    head->count = 1;
    EXPECT_EQ(CRM_GetELunInformation("lun-a", head), RM_STATUS_ERROR_MORE_DATA);
    EXPECT_EQ(head->count, 2u);
    EXPECT_EQ(CRM_ProvisionELun("lun-a"), kMoreDataCode);
    EXPECT_EQ(CRM_GetELunInformation("lun-a", head), RM_STATUS_OK);
    EXPECT_EQ(CRM_ProvisionELun("lun-a"), RM_STATUS_OK);
  });
}

TEST_F(EncryptionBridge, AFailedCallAnswers500ThenItsStatusFromEveryOperation) {
  TheLibrary().statuses["ListKeys"] = -42;
  TheLibrary().errorTexts[-42] = "no key server";
  Loaded([] {
    uint32_t count = 2;
    RM_CVNSEC_KEY keys[2];
    EXPECT_EQ(CRM_ListServerKeys(&count, keys), RM_STATUS_ERROR_CVNSEC_CALL);
    EXPECT_EQ(count, 0u);
    ExpectEveryOperation(static_cast<uint32_t>(-42));
    EXPECT_STREQ(CRM_GetCvnSecErrorString(), "no key server");
  });
}

/* ---- Arguments ---- */

TEST_F(EncryptionBridge, ArgumentsThatFailTheirChecksAnswer21AndReachNothing) {
  Loaded([] {
    uint32_t zero = 0;
    uint32_t one = 1;
    RM_CVNSEC_EADAPTER adapter;
    RM_CVNSEC_KEY_ATTRIBUTE attribute;
    RM_CVNSEC_ELUN_MIGRATION migration;
    char text[1024];
    const std::string longLun(128, 'l');
    alignas(8) uint8_t info[RM_CVNSEC_ELUN_INFO_SIZE(1)] = {};
    auto* head = reinterpret_cast<RM_CVNSEC_ELUN_INFO*>(info);
    const std::vector<std::pair<const char*, std::function<uint32_t()>>> refused = {
        {"null count", [&] { return CRM_ListEAdapters(nullptr, &adapter); }},
        {"null list", [&] { return CRM_ListEAdapters(&one, nullptr); }},
        {"count 0", [&] { return CRM_ListEAdapters(&zero, &adapter); }},
        {"null adapter", [] { return CRM_SetSoftwareEncryption(nullptr, 1); }},
        {"enable 2", [] { return CRM_SetSoftwareEncryption("adapter0", 2); }},
        {"empty association", [] { return CRM_AssociateELun("lun0", ""); }},
        {"null association", [] { return CRM_AssociateELun("lun0", nullptr); }},
        {"export without name", [] { return CRM_ExportELunAssociation("", "/tmp/x"); }},
        {"export without file", [] { return CRM_ExportELunAssociation("lun0", nullptr); }},
        {"information of no LUN", [&] { return CRM_GetELunInformation(nullptr, head); }},
        {"information into nothing", [] { return CRM_GetELunInformation("lun0", nullptr); }},
        {"information capacity 0", [&] { return CRM_GetELunInformation("lun0", (head->count = 0, head)); }},
        {"provision empty", [] { return CRM_ProvisionELun(""); }},
        {"shred null", [] { return CRM_ShredELun(nullptr); }},
        {"LUN name past its field", [&] { return CRM_StartELunMigration(longLun.c_str()); }},
        {"null index", [] { return CRM_GetCryptoParams(nullptr); }},
        {"index 13", [] { return CRM_SetCryptoParams(13); }},
        {"index far above", [] { return CRM_SetCryptoParams(0xFFFFFFFF); }},
        {"empty policy", [] { return CRM_ApplyPolicy(""); }},
        {"null key file", [] { return CRM_InstallServerKeys(nullptr); }},
        {"null version", [] { return CRM_GetKeyManagerVersion(nullptr); }},
        {"null client", [] { return CRM_SelectKeyManagerClient(nullptr); }},
        {"client name past its field", [] { return CRM_SelectKeyManagerClient(std::string(80, 'c').c_str()); }},
        {"info without words", [&] { return CRM_GetCvnSecInfo(text, nullptr); }},
        {"key of 192 bits", [&] { return CRM_CreateServerKey(192, text); }},
        {"key of 0 bits", [&] { return CRM_CreateServerKey(0, text); }},
        {"key into nothing", [] { return CRM_CreateServerKey(128, nullptr); }},
        {"attributes of no key", [&] { return CRM_ListServerKeyAttributes("", &one, &attribute); }},
        {"migration count 0", [&] { return CRM_GetELunMigrationStatus("lun0", &zero, &migration); }},
    };
    for (const auto& [what, call] : refused) EXPECT_EQ(call(), RM_STATUS_ERROR_PARAM_VALUE_INVALID) << what;
    EXPECT_EQ(TheLibrary().journal.size(), 1u) << "only the initialisation reached the library";
  });
}

TEST_F(EncryptionBridge, ArgumentFormsReachTheLibrary) {
  Loaded([] {
    EXPECT_EQ(CRM_AssociateELun("", "assoc"), RM_STATUS_OK);
    EXPECT_EQ(CRM_AssociateELun(nullptr, "assoc"), RM_STATUS_OK);
    EXPECT_EQ(CRM_AssociateELun("lun-9", "assoc"), RM_STATUS_OK);
    const auto associate = CallsOf("AssociateELun");
    ASSERT_EQ(associate.size(), 3u);
    for (int i : {0, 1}) {
      EXPECT_EQ(associate[i].texts.at(0), "assoc");
      EXPECT_FALSE(associate[i].texts.at(1).has_value()) << "a null pointer for no name";
    }
    EXPECT_EQ(associate[2].texts.at(1), "lun-9");

    EXPECT_EQ(CRM_SetCryptoParams(0), RM_STATUS_OK);
    EXPECT_EQ(CRM_SetCryptoParams(12), RM_STATUS_OK);
    const auto set = CallsOf("SetCryptoParameters");
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].numbers, std::vector<uint32_t>{0u});
    EXPECT_EQ(set[1].numbers, std::vector<uint32_t>{0x02010140u});

    EXPECT_EQ(CRM_SetSoftwareEncryption("adapter-7", 1), RM_STATUS_OK);
    EXPECT_EQ(CRM_SetSoftwareEncryption("adapter-7", 0), RM_STATUS_OK);
    const auto software = CallsOf("SetSoftwareEncryption");
    ASSERT_EQ(software.size(), 2u);
    EXPECT_EQ(software[0].texts.at(0), "adapter-7");
    EXPECT_EQ(software[0].numbers, (std::vector<uint32_t>{0u, 1u}));  // kind 0, enable
    EXPECT_EQ(software[1].numbers, (std::vector<uint32_t>{0u, 0u}));

    EXPECT_EQ(CRM_SelectKeyManagerClient("kmc-east"), RM_STATUS_OK);
    EXPECT_EQ(CallsOf("ChooseKeyManagerClient").at(0).texts.at(0), "kmc-east");
    char key[1024];
    EXPECT_EQ(CRM_CreateServerKey(512, key), RM_STATUS_OK);
    EXPECT_EQ(CallsOf("CreateKey").at(0).numbers, std::vector<uint32_t>{512u});
    uint32_t count = 1;
    RM_CVNSEC_ELUN_MIGRATION migration;
    EXPECT_EQ(CRM_GetELunMigrationStatus(nullptr, &count, &migration), RM_STATUS_OK);
    EXPECT_FALSE(CallsOf("ListELunMigrationStatus").at(0).texts.at(0).has_value());
  });
}

TEST_F(EncryptionBridge, CryptoCodesMatchInAllBitsBeforeTheLow24) {
  struct Case {
    uint32_t code;
    uint32_t status;
    uint32_t index;
  };
  const Case cases[] = {
      {0x00000000, RM_STATUS_OK, 0},  {0x00010210, RM_STATUS_OK, 1},  {0x01010210, RM_STATUS_OK, 3},
      {0x01010220, RM_STATUS_OK, 4},  {0x02010010, RM_STATUS_OK, 9},  {0x02010140, RM_STATUS_OK, 12},
      {0x03010210, RM_STATUS_OK, 1},  {0x7F010140, RM_STATUS_OK, 8},
      {0x00ABCDEF, RM_STATUS_ERROR_INTERNAL_CALL_FAILED, 99},
  };
  for (const Case& c : cases) {
    TheLibrary().currentCode = c.code;
    Loaded([&] {
      uint32_t index = 99;
      EXPECT_EQ(CRM_GetCryptoParams(&index), c.status) << std::hex << c.code;
      EXPECT_EQ(index, c.index) << std::hex << c.code;
    });
  }
  TheLibrary().cryptoCodes = {0x02010020, 0x00ABCDEF, 0x01010220};
  Loaded([] {
    uint32_t count = 4;
    uint32_t indexes[4] = {99, 99, 99, 99};
    EXPECT_EQ(CRM_ListCryptoParams(&count, indexes), RM_STATUS_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(indexes[0], 10u);
    EXPECT_EQ(indexes[1], 99u) << "an unknown code leaves its slot";
    EXPECT_EQ(indexes[2], 4u);
  });
}

/* ---- Records ---- */

TEST_F(EncryptionBridge, LibraryTextsAreCutToTheCallersFieldsWithATerminator) {
  TheLibrary().adapters = {{std::string(1100, 'a'), 0x5A, std::string(600, 't')}, {"short", 7, "ok"}};
  TheLibrary().keyAttributes = {{std::string(70, 'n'), std::string(500, 'v')}};
  TheLibrary().keys = {std::string(2000, 'k')};
  TheLibrary().clients = {std::string(80, 'c')};
  sim::vault::Migration migration{std::string(200, 'm'), {}};
  for (size_t i = 0; i < 48; ++i) migration.status[i] = static_cast<uint8_t>(i + 1);
  TheLibrary().migrations = {migration};
  TheLibrary().version = std::string(90, 'V');
  TheLibrary().createdKey = std::string(1500, 'K');
  TheLibrary().infoText = std::string(300, 'i');
  TheLibrary().infoWords = {1, 2, 3};
  Loaded([] {
    uint32_t count = 2;
    RM_CVNSEC_EADAPTER adapters[2];
    std::memset(adapters, 0x7E, sizeof adapters);
    ASSERT_EQ(CRM_ListEAdapters(&count, adapters), RM_STATUS_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::string(adapters[0].name), std::string(1023, 'a'));
    EXPECT_EQ(adapters[0].value, 0x5Au);
    EXPECT_EQ(std::string(adapters[0].text), std::string(255, 't'));
    EXPECT_STREQ(adapters[1].name, "short");
    EXPECT_STREQ(adapters[1].text, "ok");

    count = 1;
    RM_CVNSEC_KEY_ATTRIBUTE attribute;
    std::memset(&attribute, 0x7E, sizeof attribute);
    ASSERT_EQ(CRM_ListServerKeyAttributes("key0", &count, &attribute), RM_STATUS_OK);
    EXPECT_EQ(std::string(attribute.name), std::string(63, 'n'));
    EXPECT_EQ(std::string(attribute.value), std::string(447, 'v'));
    EXPECT_EQ(attribute.reserved1, 0x7E7E7E7Eu) << "not written";
    EXPECT_EQ(attribute.reserved2, 0x7E7E7E7Eu) << "not written";

    count = 1;
    RM_CVNSEC_KEY key;
    std::memset(&key, 0x7E, sizeof key);
    ASSERT_EQ(CRM_ListServerKeys(&count, &key), RM_STATUS_OK);
    EXPECT_EQ(std::string(key.key), std::string(1023, 'k'));
    EXPECT_EQ(key.reserved, 0x7E7E7E7Eu);

    count = 1;
    char client[1][80];
    ASSERT_EQ(CRM_ListKeyManagerClients(&count, client), RM_STATUS_OK);
    EXPECT_EQ(std::string(client[0]), std::string(79, 'c'));

    count = 1;
    RM_CVNSEC_ELUN_MIGRATION m;
    ASSERT_EQ(CRM_GetELunMigrationStatus("lun0", &count, &m), RM_STATUS_OK);
    EXPECT_EQ(std::string(m.name), std::string(127, 'm'));
    for (size_t i = 0; i < 48; ++i) EXPECT_EQ(m.status[i], i + 1);

    char text[1024];
    std::memset(text, 0x7E, sizeof text);
    ASSERT_EQ(CRM_GetKeyManagerVersion(text), RM_STATUS_OK);
    EXPECT_EQ(std::string(text), std::string(79, 'V'));
    ASSERT_EQ(CRM_CreateServerKey(128, text), RM_STATUS_OK);
    EXPECT_EQ(std::string(text), std::string(1023, 'K'));
    uint32_t words[3] = {};
    ASSERT_EQ(CRM_GetCvnSecInfo(text, words), RM_STATUS_OK);
    EXPECT_EQ(std::string(text), std::string(255, 'i'));
    EXPECT_EQ(words[2], 3u);
  });
}

TEST_F(EncryptionBridge, LunInformationCopiesTheHeadAndEachEntryAtItsOffsets) {
  auto& info = TheLibrary().lunInfo;
  info.state = 0x11223344;
  info.text = "lun information";
  info.words = {65, 66, 67, 68, 69, 70, 71, 72};
  info.entries = {{{1, 2, 3, 4}, "first"}, {{5, 6, 7, 8}, std::string(130, 'x')}};
  Loaded([] {
    alignas(8) uint8_t buffer[RM_CVNSEC_ELUN_INFO_SIZE(3)];
    std::memset(buffer, 0x7E, sizeof buffer);
    auto* head = reinterpret_cast<RM_CVNSEC_ELUN_INFO*>(buffer);
    head->count = 3;
    ASSERT_EQ(CRM_GetELunInformation("lun0", head), RM_STATUS_OK);
    EXPECT_EQ(head->state, 0x11223344u);
    EXPECT_STREQ(head->text, "lun information");
    EXPECT_EQ(head->words[0], 65u);
    EXPECT_EQ(head->words[7], 72u);
    EXPECT_EQ(head->count, 2u);
    const auto* entries = reinterpret_cast<const RM_CVNSEC_ELUN_ENTRY*>(buffer + 296);
    EXPECT_EQ(entries[0].words[3], 4u);
    EXPECT_STREQ(entries[0].text, "first");
    EXPECT_EQ(entries[1].words[0], 5u);
    EXPECT_EQ(std::string(entries[1].text), std::string(127, 'x'));
    EXPECT_EQ(buffer[296 + 2 * 144], 0x7E) << "nothing past the entries given";
    EXPECT_EQ(CallsOf("GetELunInformation").at(0).numbers, std::vector<uint32_t>{3u});
  });
}

TEST_F(EncryptionBridge, ACountPastTheCapacityCopiesNothing) {
  TheLibrary().luns = {"lun-a", "lun-b"};
  TheLibrary().countAnswer = 1000;
  Loaded([] {
    uint32_t count = 2;
    char names[2][128] = {};
    EXPECT_EQ(CRM_ListELuns(&count, names), RM_STATUS_ERROR_MORE_DATA);
    EXPECT_EQ(count, 1000u);
    EXPECT_EQ(names[0][0], '\0');
  });
}

TEST_F(EncryptionBridge, AListWhoseArrayCannotBeSizedAnswers35) {
  if (sizeof(size_t) > 4) GTEST_SKIP() << "every count's array can be sized with 64-bit sizes";
  Loaded([] {
    uint32_t count = 2774527;  // 2774527 * 1548 wraps to 500 in 32 bits
    RM_CVNSEC_EADAPTER adapter;
    EXPECT_EQ(CRM_ListEAdapters(&count, &adapter), RM_STATUS_ERROR_NO_MEMORY);
    EXPECT_TRUE(CallsOf("ListEAdapters").empty());
    alignas(8) uint8_t buffer[RM_CVNSEC_ELUN_INFO_SIZE(1)] = {};
    auto* head = reinterpret_cast<RM_CVNSEC_ELUN_INFO*>(buffer);
    head->count = 29020050;  // 29020050 * 148 wraps to 104 in 32 bits
    EXPECT_EQ(CRM_GetELunInformation("lun0", head), RM_STATUS_ERROR_NO_MEMORY);
    EXPECT_TRUE(CallsOf("GetELunInformation").empty());
  });
}

/* ---- Trace ---- */

TEST_F(EncryptionBridge, TraceNamesTheCallAndItsStatusAndNoArgument) {
  TheLibrary().createdKey = "secret-key-material";
  Loaded([] {
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    LogFp = log;
    Options.LOG_MODE = kLogEncryptionClient;
    char key[1024];
    EXPECT_EQ(CRM_CreateServerKey(256, key), RM_STATUS_OK);
    EXPECT_EQ(CRM_ProvisionELun("secret-lun"), RM_STATUS_OK);
    EXPECT_EQ(CRM_SelectKeyManagerClient("secret-client"), RM_STATUS_OK);
    std::fflush(log);
    std::rewind(log);
    std::string text;
    for (int c; (c = std::fgetc(log)) != EOF;) text.push_back(static_cast<char>(c));
    EXPECT_NE(text.find("Calling CvnSec_CreateKey: eStatus=0"), std::string::npos) << text;
    EXPECT_NE(text.find("Calling CvnSec_ProvisionELun: eStatus=0"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  });
}

}  // namespace
