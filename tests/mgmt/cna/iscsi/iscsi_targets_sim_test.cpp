/* The iSCSI send-target portal, target, session and LUN operations end to
 * end: the library started over the simulated adapters, the converged back
 * end with its iSCSI part, and the default adapter's port-0 iSCSI function
 * reached through the exported entry points as a front end reaches them. */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cna/iscsi/iscsi_services.h"
#include "cna/model/cna_mgmt.h"
#include "cna_sim.h"
#include "fake_clock.h"
#include "fc/features/feature_list.h"
#include "iscsi_lists.h"
#include "iscsi_sim_function.h"
#include "iscsi_state.h"
#include "mavrik/iscsi.h"
#include "mavrik/status.h"
#include "scoped_paths.h"
#include "started_converged.h"
#include "backend/iscsi/saved/saved_files.h"

namespace {

using iscsi_lists::Ipv4;

constexpr const char* kStorage = "iqn.2001-04.com.example:storage1";
constexpr const char* kArchive = "iqn.2001-04.com.example:archive";

/* A list record of `capacity` entries of `Entry`. */
template <class List, class Entry>
struct Sized {
  explicit Sized(uint32_t capacity) : bytes(iscsi_lists::ListOf<List, Entry>(capacity, &list)) {}
  List* get() { return list; }
  List* operator->() { return list; }
  List* list = nullptr;
  std::unique_ptr<uint8_t[]> bytes;
};

using SimulatedIscsi = SimulatedIscsiFunction;

/* `count` sessions to the storage target, the k-th with TSIH tsih(k). */
std::function<void(sim::cna::IscsiFunction&)> Sessions(unsigned count, const std::function<uint16_t(unsigned)>& tsih) {
  return [count, tsih](sim::cna::IscsiFunction& fw) {
    const sim::cna::IscsiSession first = fw.sessions.at(0);
    fw.sessions.clear();
    for (unsigned k = 0; k < count; ++k) {
      sim::cna::IscsiSession s = first;
      s.handle = 0x101 + k;
      s.tsih = tsih(k);
      s.isid[5] = static_cast<uint8_t>(k + 1);
      s.connections.at(0).handle = 0x201 + k;
      fw.sessions.push_back(s);
    }
  };
}

TEST_F(SimulatedIscsi, TargetsOfTheDefaultFunction) {
  Build();
  Sized<RM_ISCSI_TARGET_LIST, RM_ISCSI_TARGET> list(1);
  EXPECT_EQ(CRM_iSCSI_GetTargets(Port(), 0, list.get(), -1, -1), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(list->Count, 2u);
  Sized<RM_ISCSI_TARGET_LIST, RM_ISCSI_TARGET> full(4);
  ASSERT_EQ(CRM_iSCSI_GetTargets(Port(), 0, full.get(), -1, -1), RM_STATUS_OK);
  ASSERT_EQ(full->Count, 2u);
  EXPECT_STREQ(full->Entries[0].Name, kStorage);
  EXPECT_EQ(full->Entries[0].ConnectionFlags & RM_ISCSI_TARGET_OPEN_SESSION, RM_ISCSI_TARGET_OPEN_SESSION);
  EXPECT_STREQ(full->Entries[1].Name, kArchive);
  EXPECT_EQ(full->Entries[1].ConnectionFlags, 0);

  RM_ISCSI_TARGET_PROPERTIES props{};
  ASSERT_EQ(CRM_iSCSI_GetTargetProperties(Port(), kStorage, &props), RM_STATUS_OK);
  EXPECT_EQ(props.PortalCount, 2);
  EXPECT_EQ(CRM_iSCSI_GetTargetProperties(Port(), "IQN.2001-04.COM.EXAMPLE:STORAGE1", &props),
            RM_STATUS_ERROR_NO_ENTITY);
  Sized<RM_ISCSI_TARGET_PORTAL_LIST, RM_ISCSI_TARGET_PORTAL> portals(4);
  ASSERT_EQ(CRM_iSCSI_GetTargetPortals(Port(), kStorage, portals.get()), RM_STATUS_OK);
  ASSERT_EQ(portals->Count, 2u);
  EXPECT_EQ(portals->Entries[1].Portal.address[2], 11);
  EXPECT_EQ(portals->Entries[1].Portal.port, 3260);
}


/* The whole text of a saved file ("" when there is none). */
std::string SavedText(const char* path) {
  std::string text;
  if (FILE* f = std::fopen(path, "r")) {
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    std::fclose(f);
  }
  return text;
}

/* A target's CHAP settings read back (its secrets as the mask) and written
 * unchanged keep the stored secrets and change nothing saved. */
TEST_F(SimulatedIscsi, ChapSettingsReadAndWrittenBackUnchanged) {
  Build();
  struct Case {
    const char* what;
    uint32_t method;
    const char* initiatorName;
    const char* initiatorSecret;
  };
  const Case cases[] = {{"one-way", RM_ISCSI_AUTH_ONE_WAY_CHAP, "", ""},
                        {"mutual", RM_ISCSI_AUTH_MUTUAL_CHAP, "host-chap", "hostsecret4567"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto chap = std::make_unique<RM_ISCSI_AUTH_INFO>();
    chap->method = c.method;
    std::strcpy(chap->targetChapName, "array-chap");
    std::strcpy(chap->targetSecret, "arraysecret123");
    std::strcpy(chap->initiatorChapName, c.initiatorName);
    std::strcpy(chap->initiatorSecret, c.initiatorSecret);
    chap->targetNameValid = chap->targetSecretValid = chap->initiatorNameValid = chap->initiatorSecretValid = 1;
    ASSERT_EQ(CRM_iSCSI_SetTargetLoginAuthProperties(Port(), kArchive, chap.get(), nullptr), RM_STATUS_OK);
    const std::string saved = SavedText(VORI_SAVED_TARGETS);
    ASSERT_NE(saved.find("arraysecret123"), std::string::npos) << "the secret is saved";

    auto read = std::make_unique<RM_ISCSI_AUTH_INFO>();
    RM_ISCSI_LOGIN_OPTIONS login{};
    ASSERT_EQ(CRM_iSCSI_GetTargetLoginAuthProperties(Port(), kArchive, read.get(), &login), RM_STATUS_OK);
    EXPECT_EQ(std::string(read->targetSecret).find("arraysecret"), std::string::npos) << "shown masked";
    EXPECT_EQ(CRM_iSCSI_SetTargetLoginAuthProperties(Port(), kArchive, read.get(), &login), RM_STATUS_OK);
    EXPECT_EQ(SavedText(VORI_SAVED_TARGETS), saved) << "the stored configuration is as it was";
  }
}

/* One-way CHAP settings with the target CHAP name "array-chap". */
std::unique_ptr<RM_ISCSI_AUTH_INFO> OneWayChap() {
  auto chap = std::make_unique<RM_ISCSI_AUTH_INFO>();
  chap->method = RM_ISCSI_AUTH_ONE_WAY_CHAP;
  std::strcpy(chap->targetChapName, "array-chap");
  std::strcpy(chap->targetSecret, "arraysecret123");
  chap->targetNameValid = chap->targetSecretValid = 1;
  return chap;
}

/* A target's CHAP settings read back (the secret masked) and written with
 * another CHAP name: the name changes and the stored secret stays. */
TEST_F(SimulatedIscsi, ChapNameChangedWithTheSecretShownMasked) {
  Build();
  const auto chap = OneWayChap();
  ASSERT_EQ(CRM_iSCSI_SetTargetLoginAuthProperties(Port(), kArchive, chap.get(), nullptr), RM_STATUS_OK);
  auto read = std::make_unique<RM_ISCSI_AUTH_INFO>();
  RM_ISCSI_LOGIN_OPTIONS login{};
  ASSERT_EQ(CRM_iSCSI_GetTargetLoginAuthProperties(Port(), kArchive, read.get(), &login), RM_STATUS_OK);
  std::strcpy(read->targetChapName, "renamed-chap");
  EXPECT_EQ(CRM_iSCSI_SetTargetLoginAuthProperties(Port(), kArchive, read.get(), &login), RM_STATUS_OK);
  const std::string saved = SavedText(VORI_SAVED_TARGETS);
  EXPECT_NE(saved.find(",One-Way CHAP,,,renamed-chap,arraysecret123,"), std::string::npos) << saved;
}

/* A target added with CHAP and no login: the persistent login the adapter
 * logs in with at its next start carries the CHAP settings. */
TEST_F(SimulatedIscsi, TargetAddedWithChapKeepsChapInItsPersistentLogin) {
  Build();
  const auto chap = OneWayChap();
  const _RM_IP_INFO portal = Ipv4(10, 0, 0, 40, 3260);
  ASSERT_EQ(CRM_iSCSI_AddTarget(Port(), 0, 0, "iqn.2001-04.com.example:chap", &portal, nullptr, chap.get()),
            RM_STATUS_OK);
  const auto logins = sim::cna::PersistentLogins(Function());
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].options[40], 1) << "CHAP";
  EXPECT_STREQ(reinterpret_cast<const char*>(logins[0].options.data() + 320), "array-chap");
  /* The persistent login's saved line: an ISID qualifier after the port. */
  const std::string saved = SavedText(VORI_SAVED_TARGETS);
  const size_t login_line = saved.find(",10.0.0.40,3260," + std::to_string(logins[0].isid_qualifier) + ",");
  ASSERT_NE(login_line, std::string::npos) << saved;
  EXPECT_NE(saved.substr(login_line, saved.find('\n', login_line) - login_line)
                .find(",One-Way CHAP,,,array-chap,arraysecret123,"),
            std::string::npos)
      << saved;
}

/* Identifiers of the storage target's sessions: by TSIH while the TSIHs are
 * distinct and not 0; a session whose TSIH is 0 or shared is named by its
 * ISID qualifier and the connection's destination. */
TEST_F(SimulatedIscsi, SessionIdentifiersFollowTheTsihs) {
  struct Case {
    std::vector<uint16_t> tsihs;
    std::vector<uint8_t> kinds;
  } cases[] = {
      {{7, 9}, {RM_ISCSI_SESSION_BY_TSIH, RM_ISCSI_SESSION_BY_TSIH}},
      {{7, 7}, {RM_ISCSI_SESSION_BY_QUALIFIER, RM_ISCSI_SESSION_BY_QUALIFIER}},
      {{0, 9}, {RM_ISCSI_SESSION_BY_QUALIFIER, RM_ISCSI_SESSION_BY_TSIH}},
  };
  for (const Case& c : cases) {
    Build(Sessions(static_cast<unsigned>(c.tsihs.size()), [&c](unsigned k) { return c.tsihs[k]; }));
    Sized<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID> list(4);
    ASSERT_EQ(CRM_iSCSI_GetSessions(Port(), kStorage, list.get()), RM_STATUS_OK);
    ASSERT_EQ(list->Count, c.tsihs.size());
    for (size_t k = 0; k < c.tsihs.size(); ++k) {
      const RM_ISCSI_SESSION_ID& id = list->Entries[k];
      EXPECT_EQ(id.Kind, c.kinds[k]) << c.tsihs[0] << "," << c.tsihs[1] << ": session " << k;
      if (id.Kind == RM_ISCSI_SESSION_BY_TSIH) {
        EXPECT_EQ(id.Value, c.tsihs[k]);
      } else {
        EXPECT_EQ(id.Value, k + 1) << "the ISID qualifier";
        EXPECT_EQ(id.TargetAddress.address[3], 20);
        EXPECT_EQ(id.TargetAddress.port, 3260);
      }
      RM_ISCSI_SESSION_INFO info{};
      ASSERT_EQ(CRM_iSCSI_GetSessionInfo(Port(), kStorage, &id, &info), RM_STATUS_OK) << k;
      EXPECT_EQ(info.TSIH, c.tsihs[k]);
    }
  }
}

/* The session list reads each session's record once: its adapter
 * commands grow by one record's commands (39 here) per session, not two. */
TEST_F(SimulatedIscsi, TheSessionListReadsEachRecordOnce) {
  constexpr size_t kCommandsPerRecord = 39;
  std::vector<size_t> commands;
  for (const unsigned count : {1u, 2u, 4u}) {
    Build(Sessions(count, [](unsigned k) { return static_cast<uint16_t>(101 + k); }));
    Sized<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID> list(8);
    sim::cna::TheSimulator().ClearJournal();
    ASSERT_EQ(CRM_iSCSI_GetSessions(Port(), kStorage, list.get()), RM_STATUS_OK);
    ASSERT_EQ(list->Count, count);
    commands.push_back(sim::cna::TheSimulator().Journal().size());
  }
  EXPECT_EQ(commands[1] - commands[0], kCommandsPerRecord);
  EXPECT_EQ(commands[2] - commands[1], 2 * kCommandsPerRecord);
}

/* The ISID qualifier reads each session once, for its qualifier only: its
 * adapter commands grow by one per session. */
TEST_F(SimulatedIscsi, TheQualifierReadsEachSessionOnce) {
  std::vector<size_t> commands;
  for (const unsigned count : {1u, 2u, 4u}) {
    Build(Sessions(count, [](unsigned k) { return static_cast<uint16_t>(101 + k); }));
    sim::cna::TheSimulator().ClearJournal();
    uint32_t qualifier = 7;
    ASSERT_EQ(iSCSI_generateISIDQualifier(kStorage, &qualifier), RM_STATUS_OK);
    EXPECT_EQ(qualifier, 0u);
    commands.push_back(sim::cna::TheSimulator().Journal().size());
  }
  EXPECT_EQ(commands[1] - commands[0], 1u);
  EXPECT_EQ(commands[2] - commands[1], 2u);
}

/* 70 sessions with TSIHs 101 to 170: the list holds the first 64. */
TEST_F(SimulatedIscsi, SeventySessionsListTheFirst64) {
  Build(Sessions(70, [](unsigned k) { return static_cast<uint16_t>(101 + k); }));
  Sized<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID> small(10);
  EXPECT_EQ(CRM_iSCSI_GetSessions(Port(), kStorage, small.get()), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(small->Count, 64u);
  EXPECT_EQ(small->MaxEntries, 64u);
  Sized<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID> list(80);
  ASSERT_EQ(CRM_iSCSI_GetSessions(Port(), kStorage, list.get()), RM_STATUS_OK);
  ASSERT_EQ(list->Count, 64u);
  for (unsigned k = 0; k < 64; ++k) {
    EXPECT_EQ(list->Entries[k].Kind, RM_ISCSI_SESSION_BY_TSIH) << k;
    EXPECT_EQ(list->Entries[k].Value, 101 + k) << k;
  }
}

/* The boot session reads as one, and its logout is refused; another
 * session logs out, and one whose logout the firmware fails gives 98. */
TEST_F(SimulatedIscsi, TheActiveBootSessionStaysLoggedIn) {
  Build(Sessions(3, [](unsigned k) { return static_cast<uint16_t>(7 + k); }));
  Firmware().sessions.at(0).flags |= 0x100;
  RM_ISCSI_SESSION_ID boot{};
  boot.Kind = RM_ISCSI_SESSION_BY_TSIH;
  boot.Value = 7;
  RM_ISCSI_SESSION_INFO info{};
  ASSERT_EQ(CRM_iSCSI_GetSessionInfo(Port(), kStorage, &boot, &info), RM_STATUS_OK);
  EXPECT_EQ(info.BootSession, 1);
  EXPECT_EQ(CRM_iSCSI_TargetLogout(Port(), kStorage, &boot), RM_STATUS_ERROR_ACTIVE_BOOT_SESSION);
  EXPECT_EQ(Firmware().sessions.size(), 3u);

  RM_ISCSI_SESSION_ID other = boot;
  other.Value = 8;
  ASSERT_EQ(CRM_iSCSI_GetSessionInfo(Port(), kStorage, &other, &info), RM_STATUS_OK);
  EXPECT_EQ(info.BootSession, 0);
  constexpr uint8_t kIscsiInitiator = 6, kLogoutTarget = 24;
  constexpr unsigned kLogoutTries = 3;
  sim::cna::TheSimulator().InjectFault(
      sim::cna::Fault::CommandStatus(0, 1, 0, kLogoutTries).Of(kIscsiInitiator, kLogoutTarget));
  EXPECT_EQ(CRM_iSCSI_TargetLogout(Port(), kStorage, &other), RM_STATUS_ERROR_TARGET_LOGIN_FAILED);
  sim::cna::TheSimulator().ClearFaults();
  EXPECT_EQ(CRM_iSCSI_TargetLogout(Port(), kStorage, &other), RM_STATUS_OK);
  other.Value = 9;
  EXPECT_EQ(CRM_iSCSI_TargetLogout(Port(), "IQN.2001-04.COM.EXAMPLE:STORAGE1", &other), RM_STATUS_OK);
}

/* Two LUNs behind the storage target's session. */
void TwoLuns(sim::cna::IscsiFunction& fw) {
  sim::cna::IscsiLun disk, tape;
  disk.lun = {0, 1};
  tape.lun = {0, 2};
  tape.device_type = 1;
  tape.serial = "SIM00002";
  fw.sessions.at(0).luns = {disk, tape};
}

TEST_F(SimulatedIscsi, LunsAndTheirProperties) {
  Build(TwoLuns);
  Sized<RM_ISCSI_LUN_LIST, RM_ISCSI_LUN> list(4);
  ASSERT_EQ(CRM_iSCSI_GetLuns(Port(), kStorage, list.get()), RM_STATUS_OK);
  ASSERT_EQ(list->Count, 2u);
  EXPECT_EQ(list->Entries[0].LunType, 0u);
  EXPECT_EQ(list->Entries[1].LunType, 1u);
  /* The model's LUN text holds the LUN bytes in order ("0001000000000000"). */
  EXPECT_EQ(list->Entries[0].LunNumber, 1u);
  EXPECT_EQ(list->Entries[1].LunNumber, 2u);
  RM_ISCSI_LUN_PROPERTIES props{};
  ASSERT_EQ(CRM_iSCSI_GetLunProperties(Port(), kStorage, 2, &props), RM_STATUS_OK);
  EXPECT_STREQ(props.LUNSerialNumber, "SIM00002");
  ASSERT_EQ(CRM_iSCSI_GetLunProperties(Port(), kStorage, 1, &props), RM_STATUS_OK);
  EXPECT_STREQ(props.LUNSerialNumber, "SIM00001");
  EXPECT_STREQ(props.DeviceVendorName, "CORVANE ") << "as the inquiry pads it";
  std::memset(&props, 0x5A, sizeof props);
  EXPECT_EQ(CRM_iSCSI_GetLunProperties(Port(), kStorage, 3, &props), RM_STATUS_ERROR_NO_ENTITY);
  EXPECT_EQ(props.LunNumber, 0x5A5A5A5Au) << "the record is untouched";
}

/* A LUN read failing twice is tried again after a rescan and 1.5 s each
 * time; five failures give the status and leave the count as it was. */
TEST_F(SimulatedIscsi, FailingLunReadsAreRetried) {
  struct Case {
    unsigned failures;
    bool listed;
    std::chrono::microseconds slept;
  } cases[] = {
      {2, true, std::chrono::microseconds(3000000)},
      {5, false, std::chrono::microseconds(6000000)}, /* no pause after the fifth */
  };
  for (const Case& c : cases) {
    Build(TwoLuns);
    testing_support::ScopedFakeClock clock;
    /* The first LUN comes ready at the rescan after its last failed read
     * (the list's own rescan comes first). */
    Firmware().sessions.at(0).luns.at(0).unready_reports = c.failures + 1;
    Sized<RM_ISCSI_LUN_LIST, RM_ISCSI_LUN> list(4);
    list->Count = 4;
    const uint32_t status = CRM_iSCSI_GetLuns(Port(), kStorage, list.get());
    if (c.listed) {
      EXPECT_EQ(status, RM_STATUS_OK) << c.failures;
      EXPECT_EQ(list->Count, 2u);
    } else {
      EXPECT_NE(status, RM_STATUS_OK) << c.failures;
      EXPECT_EQ(list->Count, 4u) << "the count is not updated";
    }
    EXPECT_EQ(clock->Slept(), c.slept) << c.failures;
  }
}

/* The demonstration's steps: a send-target portal added (its targets
 * discovered), the targets listed, the first logged in to, its sessions
 * and LUNs listed; then a duplicate add, a discovery that fails, and the
 * removal of an absent portal. */
TEST_F(SimulatedIscsi, SendTargetPortalDiscoveryAndLogin) {
  constexpr const char* kDiscovered = "iqn.2001-04.com.example:discovered";
  Build([](sim::cna::IscsiFunction& fw) {
    const sim::cna::IscsiPortal at{sim::cna::IscsiAddress::V4(192, 168, 10, 60), 3260};
    fw.send_target_portals.push_back(
        {{sim::cna::IscsiAddress::V4(192, 168, 10, 50), 3260}, {}, {{7, kDiscovered, {{1, {at}}}}}});
    fw.reachable.push_back({kDiscovered, {at}, {}, true, true});
    sim::cna::IscsiLun disk;
    disk.lun = {0, 3};
    fw.new_session_luns = {disk};
  });
  const _RM_IP_INFO portal = Ipv4(192, 168, 10, 50, 3260);
  ASSERT_EQ(CRM_iSCSI_AddSendTargetPortal(Port(), &portal, 0, nullptr, nullptr), RM_STATUS_OK);
  Sized<RM_ISCSI_SEND_TARGET_PORTAL_LIST, _RM_IP_INFO> portals(4);
  ASSERT_EQ(CRM_iSCSI_GetSendTargetPortals(Port(), portals.get()), RM_STATUS_OK);
  ASSERT_EQ(portals->Count, 1u);
  EXPECT_EQ(portals->Entries[0].address[3], 50);
  RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES props{};
  const _RM_IP_INFO otherPort = Ipv4(192, 168, 10, 50, 3261);
  EXPECT_EQ(CRM_iSCSI_GetSendTargetPortalProperties(Port(), &otherPort, &props), RM_STATUS_ERROR_NO_ENTITY);
  ASSERT_EQ(CRM_iSCSI_GetSendTargetPortalProperties(Port(), &portal, &props), RM_STATUS_OK);
  EXPECT_EQ(CRM_iSCSI_SetSendTargetPortalProperties(Port(), &otherPort, &props), RM_STATUS_OK);

  Sized<RM_ISCSI_TARGET_LIST, RM_ISCSI_TARGET> targets(8);
  ASSERT_EQ(CRM_iSCSI_GetTargets(Port(), 1, targets.get(), -1, -1), RM_STATUS_OK);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < targets->Count; ++i) names.push_back(targets->Entries[i].Name);
  ASSERT_NE(std::find(names.begin(), names.end(), kDiscovered), names.end());

  const _RM_IP_INFO at = Ipv4(192, 168, 10, 60, 3260);
  ASSERT_EQ(CRM_iSCSI_TargetLogin(Port(), kDiscovered, 0, &at, nullptr, nullptr), RM_STATUS_OK);
  Sized<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID> sessions(4);
  ASSERT_EQ(CRM_iSCSI_GetSessions(Port(), kDiscovered, sessions.get()), RM_STATUS_OK);
  EXPECT_EQ(sessions->Count, 1u);
  Sized<RM_ISCSI_LUN_LIST, RM_ISCSI_LUN> luns(4);
  EXPECT_EQ(CRM_iSCSI_GetLuns(Port(), kDiscovered, luns.get()), RM_STATUS_OK);
  EXPECT_EQ(luns->Count, 1u) << "the unit behind the new session";
  EXPECT_EQ(CRM_iSCSI_RemoveTarget(Port(), kDiscovered), RM_STATUS_ERROR_TARGET_HAS_SESSIONS);

  EXPECT_EQ(CRM_iSCSI_AddSendTargetPortal(Port(), &portal, 0, nullptr, nullptr), RM_STATUS_ERROR_DUPLICATE);
  const _RM_IP_INFO silent = Ipv4(192, 168, 10, 51, 3260);
  EXPECT_EQ(CRM_iSCSI_AddSendTargetPortal(Port(), &silent, 0, nullptr, nullptr), RM_STATUS_ERROR_TARGET_DISCOVERY);
  portals->Count = 4;
  ASSERT_EQ(CRM_iSCSI_GetSendTargetPortals(Port(), portals.get()), RM_STATUS_OK);
  EXPECT_EQ(portals->Count, 2u) << "the portal stays added";
  const _RM_IP_INFO absent = Ipv4(192, 168, 10, 52, 3260);
  EXPECT_EQ(CRM_iSCSI_RemoveSendTargetPortal(Port(), &absent), RM_STATUS_ERROR);
  EXPECT_EQ(CRM_iSCSI_RemoveSendTargetPortal(Port(), &silent), RM_STATUS_OK);
}

}  // namespace
