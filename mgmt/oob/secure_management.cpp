/* Secure management: the mode setting, user groups, the request
 * conversions between the GS3 and GS4 forms, the one-time request key and
 * its digest check, and the command classes. */
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include <openssl/crypto.h>

#include "base/config_repository.h"
#include "base/key_value.h"
#include "base/log.h"
#include "base/log_line.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "mavrik/secure_management.h"
#include "mavrik/status.h"
#include "oob/secure_crypto.h"

namespace {

constexpr mode_t kConfigFileMode = 0660;
// The GS4 preamble is 136 bytes longer, so a 120-byte GS3 request becomes 256 bytes in GS4 form.
constexpr uint32_t kGs3Preamble = 104, kGs4Preamble = 240, kGs4Growth = kGs4Preamble - kGs3Preamble;
// The digest fills bytes 40 to 59 of the request, inside the preamble.
constexpr size_t kDigestAt = 40, kDigestBytes = 20;

/* Preamble bytes of the two forms. */
enum : size_t { kRevision = 3, kOptions = 5, kSubtype = 6, kType = 7, kMaxSize = 8, kCommand = 10 };
// The two option values differ in kVendorPreambleBit: 0x24 has it, 0x20 does not. convertGs3ToGs4
// therefore refuses a request that already carries the GS4 options.
constexpr uint8_t kRevisionGs3 = 2, kRevisionGs4 = 3, kOptionsGs3 = 0x20, kOptionsGs4 = 0x24;
constexpr uint8_t kVendorPreambleBit = 0x04, kGsSubtype = 0x10, kGsType = 0x0A;
constexpr uint16_t kMaxSizeValue = 0x4000;

constexpr const char* kGroupNames[] = {"vtmlocaluser", "vtmuser", "vtmlocaladmin", "vtmadmin"};

/* The current request key; `live` while it has been handed out and not
 * yet spent by a match. */
struct RequestKey {
  // Guards both flags and also the bytes of gCurrentRequestKey, which lie outside this struct.
  std::mutex lock;
  bool seeded = false;
  bool live = false;
};
RequestKey& Key() {
  static RequestKey key;
  return key;
}

/* Command codes active in every mode, and those active in every mode but 1. */
constexpr uint16_t kAlwaysActive[] = {0x12D, 0x31A, 0x451, 0x456, 0x457, 0x458, 0x602, 0x604, 0x704, 0x705};
// isActiveGsCommand searches both lists. Adding or removing a code means changing the counts
// asserted below as well.
constexpr uint16_t kActiveButMode1[] = {
    0x111, 0x112, 0x113, 0x114, 0x117, 0x118, 0x119, 0x11A, 0x11B, 0x11C, 0x11E, 0x122, 0x123, 0x125,
    0x126, 0x12C, 0x12E, 0x133, 0x136, 0x138, 0x149, 0x151, 0x163, 0x164, 0x165, 0x166, 0x167, 0x172,
    0x173, 0x174, 0x177, 0x187, 0x1E2, 0x1E6, 0x1EA, 0x1F1, 0x1F2, 0x1F3, 0x1F5, 0x1F7, 0x1F9, 0x1FA,
    0x1FF, 0x315, 0x316, 0x317, 0x318, 0x319, 0x31F, 0x320, 0x324, 0x325, 0x329, 0x32A, 0x32B, 0x32E,
    0x330, 0x331, 0x332, 0x333, 0x334, 0x336, 0x337, 0x339, 0x33A, 0x402, 0x404, 0x406, 0x408, 0x40A,
    0x40E, 0x410, 0x414, 0x416, 0x431, 0x45A, 0x45B, 0x45C, 0x707};
static_assert(std::size(kAlwaysActive) == 10 && std::size(kActiveButMode1) == 79);

template <size_t N>
bool Holds(const uint16_t (&codes)[N], uint16_t code) {
  for (const uint16_t c : codes)
    if (c == code) return true;
  return false;
}

void SecurityLog(const char* text) { LogLineIf(kLogAuthentication, "%s", text); }

}  // namespace

extern "C" {

uint8_t gCurrentRequestKey[4] = {};
char g_userName[32] = {};
uint32_t g_groupType = 0;

// Answers 1 only when the stored value is exactly "enabled"; other text counts as off. The mode is
// set to 0 first, so later failures leave it 0. The hold lasts until the return and so covers
// reading the value and storing the default.
uint32_t getSecurityMode_Lin(uint32_t* mode) {
  if (mode == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *mode = 0;
  const MainConfigHold hold;
  safe_file::CreateIfMissing(paths::kMainConfigFile, kConfigFileMode);
  char value[256];
  if (getKeyValue(paths::kMainConfigFile, "SecureManagement", value, sizeof value) != RM_STATUS_OK) {
    rm_printf("getServerSecurityMode: call to getKeyValue failed\n");
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  if (value[0] == '\0') {
    /* Without the lock the default is answered but not stored. */
    if (hold.MayWrite() && setKeyValue(paths::kMainConfigFile, "SecureManagement", "disabled") != RM_STATUS_OK) {
      rm_printf("getServerSecurityMode: call to setKeyValue failed\n");
      return RM_STATUS_ERROR_OPENING_RESOURCE;
    }
    return RM_STATUS_OK;
  }
  if (std::strcmp(value, "enabled") == 0) *mode = 1;
  return RM_STATUS_OK;
}

// Leaves secure management off as well as answering not supported, so SM_GetSecureRequestKey
// reports it off for as long as gSecureEnabled stays 0.
uint32_t SM_Init(void) {
  seedRng();
  gSecureEnabled = 0;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t authenticateUser(void) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

// Null or empty texts are bad credentials; other input gets the not-supported answer of
// authenticateUser. The last argument is never written.
uint32_t SM_AuthenticateUser(const char* user, const char* password, uint32_t*) {
  constexpr size_t kUserChars = 32, kPasswordChars = 64;
  if (user == nullptr || password == nullptr || strnlen(user, kUserChars) == 0 ||
      strnlen(password, kPasswordChars) == 0)
    return RM_STATUS_ERROR_BAD_CREDENTIALS;
  return authenticateUser();
}

uint32_t getUserGroup(void) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

// Groups count from 1: number 1 gives "vtmlocaluser", while 0 or 5 gives RM_STATUS_ERROR. `name`
// needs 14 bytes for the longest, "vtmlocaladmin" with its terminator.
uint32_t getNextGroupName(uint8_t number, char* name) {
  if (number < 1 || number > std::size(kGroupNames)) return RM_STATUS_ERROR;
  if (name == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const char* text = kGroupNames[number - 1];
  std::memcpy(name, text, std::strlen(text) + 1);
  return RM_STATUS_OK;
}

// Builds the GS4 form in a new buffer and points `*request` at it. The old buffer is not freed, so
// the caller must keep its own pointer to it; the new one is released with free(). Error returns
// leave both arguments unchanged.
uint32_t convertGs3ToGs4(uint8_t** request, uint32_t* length) {
  if (request == nullptr || *request == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint8_t* gs3 = *request;
  if (*length < kGs3Preamble) {
    LogLineIf(kLogAuthentication, "\nSM_FormatSecurityClient: ERROR: command size less than required.size=%08lx",
              static_cast<unsigned long>(*length));
    return RM_STATUS_ERROR_CT_CONVERSION;
  }
  if ((gs3[kOptions] & kVendorPreambleBit) != 0) {
    SecurityLog("\nSM_FormatSecurityClient: ERROR: vendor specific preamble present on gs3.");
    return RM_STATUS_ERROR_CT_CONVERSION;
  }
  // The new length must fit in 32 bits, or the copy would run past the buffer.
  if (*length > UINT32_MAX - kGs4Growth) return RM_STATUS_ERROR_CT_CONVERSION;
  // Zeroed memory matters: preamble bytes not set below, the digest field among them, stay 0.
  auto* gs4 = static_cast<uint8_t*>(std::calloc(*length + kGs4Growth, 1));
  if (gs4 == nullptr) {
    SecurityLog("\nSM_FormatSecurityClient: ERROR: malloc failed.");
    return RM_STATUS_ERROR;
  }
  gs4[kRevision] = kRevisionGs4;
  gs4[kOptions] = kOptionsGs4;
  gs4[kSubtype] = kGsSubtype;
  gs4[kType] = kGsType;
  // Stored low byte first: 0x4000 becomes 0x00, 0x40.
  gs4[kMaxSize] = static_cast<uint8_t>(kMaxSizeValue & 0xFF);
  gs4[kMaxSize + 1] = static_cast<uint8_t>(kMaxSizeValue >> 8);
  std::memcpy(gs4 + kCommand, gs3 + kCommand, 2);
  std::memcpy(gs4 + kGs4Preamble, gs3 + kGs3Preamble, *length - kGs3Preamble);
  *request = gs4;
  *length += kGs4Growth;
  return RM_STATUS_OK;
}

uint32_t convertGs4ToGs3(uint8_t* request, uint32_t* length) {
  if (request == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (*length < kGs4Preamble) return RM_STATUS_ERROR_CT_FORMAT;
  // The payload moves 136 bytes down in the same buffer, so source and target overlap once it is
  // longer than that; memcpy would not do.
  std::memmove(request + kGs3Preamble, request + kGs4Preamble, *length - kGs4Preamble);
  *length -= kGs4Growth;
  request[kRevision] = kRevisionGs3;
  request[kOptions] = kOptionsGs3;
  return RM_STATUS_OK;
}

// The request must hold at least 60 bytes, as no length is passed. Comparing and spending happen
// under one lock, so of two threads bringing the same digest only one matches. A mismatch leaves
// the key live.
uint32_t verifyAntiReplayHash(const uint8_t* request, const uint8_t* expected) {
  if (request == nullptr || expected == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  RequestKey& key = Key();
  const std::lock_guard<std::mutex> hold(key.lock);
  // A spent or never handed-out key proves nothing: its zero value is known.
  if (key.live && CRYPTO_memcmp(request + kDigestAt, expected, kDigestBytes) == 0) {
    SecurityLog("\nSM_EnforceSecurityServer: anti replay digest match.\n");
    std::memset(gCurrentRequestKey, 0, sizeof gCurrentRequestKey);
    key.live = false;
    return RM_STATUS_OK;
  }
  SecurityLog("\nSM_EnforceSecurityServer: ERROR: anti replay digest mismatch.\n");
  return RM_STATUS_ERROR_ANTI_REPLAY_DIGEST;
}

// Mode 1 repeats the current key without renewing it; any other mode makes a new key, which
// replaces an earlier one even if that was not spent. The off state is reported before the pointer
// is checked.
uint32_t SM_GetSecureRequestKey(int32_t mode, uint8_t key[4]) {
  if (gSecureEnabled == 0) return SM_STATUS_SECURE_MGMT_OFF;
  if (key == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  RequestKey& current = Key();
  const std::lock_guard<std::mutex> hold(current.lock);
  if (!current.seeded) {
    seedRng();
    current.seeded = true;
  }
  if (mode == 1) {
    std::memcpy(key, gCurrentRequestKey, sizeof gCurrentRequestKey);
    return RM_STATUS_OK;
  }
  // The key comes from the kernel's random source: a generator seeded with
  // the time would let anyone who knows the time guess it.
  uint8_t fresh[4];
  // Drawn into a local first, so a failure leaves the current key and its flag as they were.
  if (!FillRandom(fresh, sizeof fresh)) return RM_STATUS_ERROR;
  std::memcpy(gCurrentRequestKey, fresh, sizeof fresh);
  std::memcpy(key, fresh, sizeof fresh);
  OPENSSL_cleanse(fresh, sizeof fresh);
  current.live = true;
  return RM_STATUS_OK;
}

// Mode 1 narrows the set to the first list: 0x111 gives 1 in mode 0 but 0 in mode 1, while 0x12D
// gives 1 in both. An unlisted code gives 0.
uint32_t isActiveGsCommand(uint16_t code, uint16_t mode) {
  if (Holds(kAlwaysActive, code)) return 1;
  return mode != 1 && Holds(kActiveButMode1, code) ? 1 : 0;
}

uint32_t SM_FormatSecurityClient(void) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t SM_EnforceSecurityServer(void) { return RM_STATUS_OK; }

}  // extern "C"
