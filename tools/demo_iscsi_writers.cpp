/*
 * Finds an iSCSI initiator by walking the model access layer's tags from controller to function to
 * initiator, then runs the writing calls against it. The tag that MAL_AddTarget fills in carries
 * the rest: LogInAndOut and SetOneWayChap work on it, and MAL_DelTarget ends its use. Statuses are
 * printed as they come; only a missing initiator or a failed target add stops the sequence early.
 */
#include "demo_iscsi_writers.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "demo_library.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/model_access.h"

namespace {

// These two kinds go to MAL_EnumerateHbas, while kSessionKind goes to MAL_EnumerateTargetSubGroup,
// so a number has meaning only together with its enumerator.
constexpr uint32_t kIscsiKind = 2;
constexpr uint32_t kLogicalKind = 3;
constexpr uint32_t kSessionKind = 1;
/* The target the simulated network lets a login reach. */
constexpr const char* kTargetName = "iqn.2001-04.com.example:demo";
constexpr uint8_t kPortal[4] = {192, 168, 10, 40};
constexpr uint32_t kPort = 3260;

/* The first tag an enumerator of one kind under `parent` lists, 0 for none. */
uint32_t First(uint32_t (*list)(uint32_t, uint32_t, uint32_t*, uint32_t*), uint32_t parent, uint32_t kind) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  // Goes in as the room in the vector and is read afterwards as the number of tags listed. A
  // failing call also ends in 0, so callers need only one test.
  uint32_t count = MAL_TAG_LIST_SIZE;
  return list(parent, kind, &count, tags.data()) == 0 && count > 0 ? tags[0] : 0;
}

// The first controller with an iSCSI function decides the result. That function's tag then serves
// as the parent in a second call of the same enumerator, which lists its initiators.
uint32_t FirstInitiator() {
  std::vector<uint32_t> controllers(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (DEMO_ENTRY(MAL_EnumerateVortigens)(&count, controllers.data()) != 0) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t function = First(DEMO_ENTRY(MAL_EnumerateHbas), controllers[i], kIscsiKind);
    if (function != 0) return First(DEMO_ENTRY(MAL_EnumerateHbas), function, kLogicalKind);
  }
  return 0;
}

/* A CHAP secret of 14 letters and digits made up for this run. */
void MakeSecret(char (&secret)[20]) {
  // Leaves out I, O, l, 0 and 1, which are easily mistaken for one another; 57 characters remain.
  static constexpr char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::random_device random;
  // Both bounds are inclusive and sizeof counts the terminator: 58 - 2 = 56, the index of the last
  // character, 9.
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  // Clearing all 20 bytes first leaves six zeros after the 14 characters, so the secret is a
  // terminated string.
  std::memset(secret, 0, sizeof secret);
  for (int i = 0; i < 14; ++i) secret[i] = kChars[pick(random)];
}

void LogInAndOut(uint32_t target) {
  MAL_TARGET_LOGIN_REQUEST login;
  std::memset(&login, 0, sizeof login);
  std::memcpy(login.address.ipv4, kPortal, 4);
  login.port_number = kPort;
  // Has to come after the memset, which would otherwise overwrite it with zero.
  login.isid_qualifier = MAL_UNCHANGED;
  std::printf("    MAL_TargetLogin: %u\n", static_cast<unsigned>(DEMO_ENTRY(MAL_TargetLogin)(target, &login)));
  // The login returns a status, so the session's tag is looked up afterwards, as the first one
  // listed under the target. A printed tag of 0 means none was listed.
  const uint32_t session = First(DEMO_ENTRY(MAL_EnumerateTargetSubGroup), target, kSessionKind);
  std::printf("    session tag %u: MAL_TargetLogout %u\n", static_cast<unsigned>(session),
              static_cast<unsigned>(DEMO_ENTRY(MAL_TargetLogout)(target, session)));
}

void SetOneWayChap(uint32_t target) {
  MAL_AUTH_OPTIONS auth{};
  std::snprintf(auth.method, sizeof auth.method, "One-Way CHAP");
  std::snprintf(auth.target_chap_name, sizeof auth.target_chap_name, "demo-initiator");
  MakeSecret(auth.target_secret);
  const uint32_t st = DEMO_ENTRY(MAL_SetTargetAuthOptions)(target, &auth);
  std::memset(auth.target_secret, 0, sizeof auth.target_secret);
  std::printf("    MAL_SetTargetAuthOptions (One-Way CHAP, name demo-initiator, a secret of 14 characters): %u\n",
              static_cast<unsigned>(st));
  /* Read back without its secret fields, which hold only the model's mask. */
  auto t = std::make_unique<MAL_TARGET_PROPERTIES>();
  // The record starts zeroed, so the two strings printed below are defined even if the read fails.
  const uint32_t read = DEMO_ENTRY(MAL_GetTargetProperties)(target, t.get());
  std::printf("    MAL_GetTargetProperties: %u; CHAP %s, target name %s\n", static_cast<unsigned>(read), t->auth.method,
              t->auth.target_chap_name);
}

}  // namespace

void ShowIscsiWriters() {
  const uint32_t initiator = FirstInitiator();
  std::printf("  iSCSI writers on initiator tag %u\n", static_cast<unsigned>(initiator));
  // Tag 0 means no initiator; nothing has been added yet, so returning here is enough.
  if (initiator == 0) return;
  MAL_SEND_TARGET_PORTAL_ADDRESS portal{};
  std::memcpy(portal.address.ipv4, kPortal, 4);
  portal.port_number = kPort;
  // The address in this text is a literal and does not follow kPortal and kPort; change them
  // together.
  std::printf("    MAL_AddSendTargetPortal 192.168.10.40:3260: %u\n",
              static_cast<unsigned>(DEMO_ENTRY(MAL_AddSendTargetPortal)(initiator, &portal)));
  MAL_ADD_TARGET_REQUEST add{};
  std::snprintf(add.target_name, sizeof add.target_name, "%s", kTargetName);
  std::memcpy(add.address.ipv4, kPortal, 4);
  add.port_number = kPort;
  // The record is both request and reply: the call puts the new target's tag into target_tag.
  const uint32_t added = DEMO_ENTRY(MAL_AddTarget)(initiator, &add);
  std::printf("    MAL_AddTarget %s: %u, target tag %u\n", kTargetName, static_cast<unsigned>(added),
              static_cast<unsigned>(add.target_tag));
  if (added != 0 || add.target_tag == 0) return;
  LogInAndOut(add.target_tag);
  // Set after the login and logout, so that login ran before these settings were in place.
  SetOneWayChap(add.target_tag);
  // Comes last because both steps above still need the tag.
  std::printf("    MAL_DelTarget: %u\n",
              static_cast<unsigned>(DEMO_ENTRY(MAL_DelTarget)(initiator, add.target_tag)));
}
