/* Secure management through its exported functions: SHA-1, the anti-replay
 * digest, the cipher and the credential and CHAP encryptions over a key
 * file of test keys, the mode setting, the request key and the request
 * conversions. */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <openssl/sha.h>

#include "file_text.h"
#include "mavrik/secure_management.h"
#include "mavrik/status.h"
#include "oob/key_file.h"
#include "sandbox.h"
#include "scoped_paths.h"

namespace {

constexpr char kKeys[] = "/etc/cim/corvane/corvaneRMKeys";
constexpr char kMain[] = "/etc/cim/corvane/corvaneRMConfig";

/* Index 1 holds one DES key three times (a FIPS 46-3 example key). */
constexpr char kKeyLines[] =
    "diskRc4Key:133457799BBCDFF1133457799BBCDFF1133457799BBCDFF1\n"
    "Credentials3DESKey:0123456789abcdef23456789abcdef01456789abcdef0123\n"
    "chapRc4Key:fedcba9876543210f0e1d2c3b4a5968778695a4b3c2d1e0f\n"
    "AntiReplayStaticKey:000102030405060708090a0b0c0d0e0f1011121314151617\n";

std::string Hex(const uint8_t* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) out += {digits[bytes[i] >> 4], digits[bytes[i] & 15]};
  return out;
}

void WriteKeys(const std::string& text, mode_t mode = 0600) {
  sim::sandbox::WriteFile(kKeys, text);
  ASSERT_EQ(::chmod(kKeys, mode), 0);
}

class SecureKeys : public testing::Test {
 protected:
  void SetUp() override { WriteKeys(kKeyLines); }
  testing_support::ScopedPaths made_{kKeys, kMain};
};

TEST(Sha1, StandardVectorsSplitAtEveryOffset) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(130, 'x'), nullptr},
  };
  for (const auto& c : cases) {
    uint8_t reference[20];
    SHA1(reinterpret_cast<const uint8_t*>(c.message.data()), c.message.size(), reference);
    if (c.digest != nullptr) {
      ASSERT_EQ(Hex(reference, 20), c.digest);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.message.data());
    for (size_t split = 0; split <= std::min<size_t>(64, c.message.size()); ++split) {
      SHA1_CTX context;
      SHA1Init(&context);
      SHA1Update(&context, bytes, static_cast<uint32_t>(split));
      SHA1Update(&context, bytes + split, static_cast<uint32_t>(c.message.size() - split));
      uint8_t digest[20];
      SHA1Final(digest, &context);
      EXPECT_EQ(Hex(digest, 20), Hex(reference, 20)) << c.message.size() << " split at " << split;
    }
  }
}

TEST(Sha1, MillionAInChunksAndFinalWipesTheContext) {
  const std::string chunk(1000, 'a');
  SHA1_CTX context;
  SHA1Init(&context);
  for (int i = 0; i < 1000; ++i) SHA1Update(&context, reinterpret_cast<const uint8_t*>(chunk.data()), 1000);
  uint8_t digest[20];
  SHA1Final(digest, &context);
  EXPECT_EQ(Hex(digest, 20), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  const SHA1_CTX zero{};
  EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0);
}

TEST_F(SecureKeys, CipherChecksLengthAndIndexAndWritesNothingOnFailure) {
  uint8_t in[64] = {1, 2, 3}, out[64];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(RM_3DES_Crypt(2, 0, 0, in, out), RM_STATUS_OK);
  EXPECT_EQ(RM_3DES_Crypt(2, 0, 12, in, out), RM_STATUS_ERROR_ENCRYPTION);
  EXPECT_EQ(RM_3DES_Crypt(0, 0, 8, in, out), RM_STATUS_ERROR_ENCRYPTION);
  EXPECT_EQ(RM_3DES_Crypt(4, 0, 8, in, out), RM_STATUS_ERROR_ENCRYPTION);
  for (const uint8_t b : out) ASSERT_EQ(b, 0xEE);
}

TEST_F(SecureKeys, EqualKeysGiveSingleDesOnEightBytesButMixTwentyFour) {
  const uint8_t plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  uint8_t out[24];
  ASSERT_EQ(RM_3DES_Crypt(1, 0, 8, plain, out), RM_STATUS_OK);
  EXPECT_EQ(Hex(out, 8), "85e813540f0ab405");
  uint8_t three[24];
  for (int i = 0; i < 3; ++i) std::memcpy(three + 8 * i, plain, 8);
  ASSERT_EQ(RM_3DES_Crypt(1, 0, 24, three, out), RM_STATUS_OK);
  EXPECT_NE(Hex(out, 8), "85e813540f0ab405");
}

TEST_F(SecureKeys, EveryMultipleOfEightDecryptsBackInPlace) {
  for (int32_t index = 1; index <= 3; ++index)
    for (uint32_t length = 8; length <= 64; length += 8) {
      uint8_t data[64], original[64];
      for (uint32_t i = 0; i < length; ++i) original[i] = data[i] = static_cast<uint8_t>(i * 7 + length);
      ASSERT_EQ(RM_3DES_Crypt(index, 0, length, data, data), RM_STATUS_OK);
      EXPECT_NE(std::memcmp(data, original, length), 0);
      ASSERT_EQ(RM_3DES_Crypt(index, 1, length, data, data), RM_STATUS_OK);
      EXPECT_EQ(std::memcmp(data, original, length), 0) << index << " " << length;
    }
}

TEST_F(SecureKeys, LongInputsAreCutIntoGroupsOfTwentyFourFromTheFront) {
  uint8_t data[64], whole[64], parts[64];
  for (int i = 0; i < 64; ++i) data[i] = static_cast<uint8_t>(i * 13);
  ASSERT_EQ(RM_3DES_Crypt(2, 0, 32, data, whole), RM_STATUS_OK);
  ASSERT_EQ(RM_3DES_Crypt(2, 0, 24, data, parts), RM_STATUS_OK);
  ASSERT_EQ(RM_3DES_Crypt(2, 0, 8, data + 24, parts + 24), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(whole, parts, 32), 0);
  ASSERT_EQ(RM_3DES_Crypt(2, 0, 64, data, whole), RM_STATUS_OK);
  ASSERT_EQ(RM_3DES_Crypt(2, 0, 24, data, parts), RM_STATUS_OK);
  ASSERT_EQ(RM_3DES_Crypt(2, 0, 24, data + 24, parts + 24), RM_STATUS_OK);
  ASSERT_EQ(RM_3DES_Crypt(2, 0, 16, data + 48, parts + 48), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(whole, parts, 64), 0);
}

TEST_F(SecureKeys, DigestTakesUpToNinetySixCharactersAndIsOneThousandCopies) {
  const uint8_t key[4] = {9, 8, 7, 6};
  uint8_t digest[20];
  EXPECT_EQ(generateAntiReplayHash("", 0, key, digest), RM_STATUS_OK);
  const std::string longest(96, 'c'), tooLong(97, 'c');
  EXPECT_EQ(generateAntiReplayHash(tooLong.c_str(), 97, key, digest), RM_STATUS_ERROR_BAD_CREDENTIALS);
  EXPECT_EQ(generateAntiReplayHash("abc", 4, key, digest), RM_STATUS_ERROR_BAD_CREDENTIALS);
  ASSERT_EQ(generateAntiReplayHash(longest.c_str(), 96, key, digest), RM_STATUS_OK);
  // The text, the request key, static key bytes 4-23, four zero bytes.
  std::string message = longest + std::string("\x09\x08\x07\x06", 4);
  for (int i = 4; i < 24; ++i) message += static_cast<char>(i);
  message += std::string(4, '\0');
  std::string copies;
  for (int i = 0; i < 1000; ++i) copies += message;
  uint8_t reference[20];
  SHA1(reinterpret_cast<const uint8_t*>(copies.data()), copies.size(), reference);
  EXPECT_EQ(Hex(digest, 20), Hex(reference, 20));
  // The static key's first four bytes take no part.
  std::string changed = kKeyLines;
  changed.replace(changed.find("AntiReplayStaticKey:") + 20, 8, "ffffffff");
  WriteKeys(changed);
  uint8_t again[20];
  ASSERT_EQ(generateAntiReplayHash(longest.c_str(), 96, key, again), RM_STATUS_OK);
  EXPECT_EQ(Hex(again, 20), Hex(digest, 20));
}

TEST_F(SecureKeys, CredentialsAreMeasuredPaddedAtRandomAndDecryptBack) {
  const struct {
    size_t user, password;
    uint32_t status;
  } cases[] = {{31, 63, RM_STATUS_OK}, {32, 10, RM_STATUS_ERROR_BAD_CREDENTIALS}, {10, 64, RM_STATUS_ERROR_BAD_CREDENTIALS}};
  for (const auto& c : cases) {
    char user[33] = {}, password[65] = {};
    std::memset(user, 'u', c.user);
    std::memset(password, 'p', c.password);
    EXPECT_EQ(encryptCredentials(0, user, password), c.status) << c.user << " " << c.password;
  }
  char u1[32] = "admin", p1[64] = "secret", u2[32] = "admin", p2[64] = "secret";
  ASSERT_EQ(encryptCredentials(0, u1, p1), RM_STATUS_OK);
  ASSERT_EQ(encryptCredentials(0, u2, p2), RM_STATUS_OK);
  EXPECT_NE(std::memcmp(u1, u2, 32), 0);
  EXPECT_NE(std::memcmp(p1, p2, 64), 0);
  for (auto [u, p] : {std::pair{u1, p1}, std::pair{u2, p2}}) {
    ASSERT_EQ(encryptCredentials(1, u, p), RM_STATUS_OK);
    EXPECT_STREQ(u, "admin");
    EXPECT_STREQ(p, "secret");
  }
  EXPECT_EQ(encryptCredentials(0, nullptr, p1), RM_STATUS_ERROR_BAD_CREDENTIALS);
}

TEST_F(SecureKeys, ChapSecretsMarkedValidAreTransformedOthersLeftAlone) {
  auto info = std::make_unique<RM_ISCSI_AUTH_INFO>();
  std::strcpy(info->targetSecret, "targetsecret0123");
  std::strcpy(info->initiatorSecret, "initsecret456789");
  const RM_ISCSI_AUTH_INFO before = *info;
  ASSERT_EQ(encryptChapData(0, info.get()), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(info.get(), &before, sizeof before), 0);
  info->targetSecretValid = 1;
  ASSERT_EQ(encryptChapData(0, info.get()), RM_STATUS_OK);
  EXPECT_NE(std::memcmp(info->targetSecret, before.targetSecret, 16), 0);
  EXPECT_EQ(std::memcmp(info->initiatorSecret, before.initiatorSecret, 256), 0);
  ASSERT_EQ(encryptChapData(1, info.get()), RM_STATUS_OK);
  EXPECT_STREQ(info->targetSecret, "targetsecret0123");
}

TEST_F(SecureKeys, KeyFileMissingOpenOrMalformedGivesTheCipherAndDigestErrors) {
  const struct {
    const char* what;
    std::string text;
    mode_t mode;
  } cases[] = {
      {"missing", "", 0},
      {"mode 0644", kKeyLines, 0644},
      {"short key", "Credentials3DESKey:0123\nAntiReplayStaticKey:00\n", 0600},
      {"not hexadecimal", std::string("Credentials3DESKey:") + std::string(48, 'g') + "\n", 0600},
  };
  for (const auto& c : cases) {
    if (c.mode == 0) ::unlink(kKeys);
    else WriteKeys(c.text, c.mode);
    uint8_t block[8] = {}, digest[20];
    const uint8_t key[4] = {};
    EXPECT_EQ(RM_3DES_Crypt(2, 0, 8, block, block), RM_STATUS_ERROR_ENCRYPTION) << c.what;
    EXPECT_EQ(generateAntiReplayHash("x", 1, key, digest), RM_STATUS_ERROR_BAD_CREDENTIALS) << c.what;
    char user[32] = "u", password[64] = "p";
    EXPECT_EQ(encryptCredentials(0, user, password), RM_STATUS_ERROR_ENCRYPTION) << c.what;
    EXPECT_STREQ(user, "u");
  }
  ::unlink(kKeys);
  ASSERT_EQ(::symlink("/etc/cim/corvane/elsewhere", kKeys), 0);
  sim::sandbox::WriteFile("/etc/cim/corvane/elsewhere", kKeyLines);
  ::chmod("/etc/cim/corvane/elsewhere", 0600);
  uint8_t block[8] = {};
  EXPECT_EQ(RM_3DES_Crypt(2, 0, 8, block, block), RM_STATUS_ERROR_ENCRYPTION);
  ::unlink("/etc/cim/corvane/elsewhere");
}

TEST(KeyText, ParsesTheFirstWellFormedLineOfTheName) {
  uint8_t key[2];
  EXPECT_TRUE(secure_keys::ParseKey("a:00\nname:aBcD\r\nname:0000\n", "name", key, 2));
  EXPECT_EQ(Hex(key, 2), "abcd");
  EXPECT_FALSE(secure_keys::ParseKey("name:abc", "name", key, 2));
  EXPECT_FALSE(secure_keys::ParseKey("names:abcd", "name", key, 2));
  EXPECT_FALSE(secure_keys::ParseKey("", "name", key, 2));
}

class SecureMode : public testing::Test {
 protected:
  void SetUp() override { sim::sandbox::WriteFile("/etc/cim/corvane/.keep", ""); }
  testing_support::ScopedPaths made_{kMain};
};

TEST_F(SecureMode, ReadsTheSecureManagementLine) {
  const struct {
    const char* file;
    uint32_t status, mode;
    const char* after;
  } cases[] = {
      {"LogFilePath:/tmp/rm.log\n", RM_STATUS_ERROR_OPENING_RESOURCE, 0, nullptr},
      {"SecureManagement:\n", RM_STATUS_OK, 0, "SecureManagement:\nSecureManagement:disabled\n"},
      {"SecureManagement:Enabled\n", RM_STATUS_OK, 0, nullptr},
      {"SecureManagement:enabled\n", RM_STATUS_OK, 1, nullptr},
  };
  for (const auto& c : cases) {
    sim::sandbox::WriteFile(kMain, c.file);
    uint32_t mode = 7;
    EXPECT_EQ(getSecurityMode_Lin(&mode), c.status) << c.file;
    EXPECT_EQ(mode, c.mode) << c.file;
    if (c.after != nullptr) {
      EXPECT_EQ(api_test::Contents(kMain), c.after);
    }
  }
}

TEST(SecureManagement, InitAuthenticationAndGroups) {
  gSecureEnabled = 1;
  EXPECT_EQ(SM_Init(), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(gSecureEnabled, 0u);
  EXPECT_EQ(getSecureEnabled(), 0u);
  EXPECT_EQ(authenticateUser(), RM_STATUS_ERROR_NOT_SUPPORTED);
  uint32_t group = 7;
  EXPECT_EQ(SM_AuthenticateUser(std::string(40, 'u').c_str(), "pw", &group), RM_STATUS_ERROR_NOT_SUPPORTED)
      << "a name past 32 characters is not empty";
  EXPECT_EQ(SM_AuthenticateUser("root", nullptr, &group), RM_STATUS_ERROR_BAD_CREDENTIALS);
  EXPECT_EQ(group, 7u);
  EXPECT_EQ(getUserGroup(), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(SM_FormatSecurityClient(), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(SM_EnforceSecurityServer(), RM_STATUS_OK);
  EXPECT_EQ(g_userName[0], '\0');
  char name[14] = "untouched";
  EXPECT_EQ(getNextGroupName(0, name), RM_STATUS_ERROR);
  EXPECT_EQ(getNextGroupName(5, name), RM_STATUS_ERROR);
  EXPECT_STREQ(name, "untouched");
  EXPECT_EQ(getNextGroupName(3, name), RM_STATUS_OK);
  EXPECT_STREQ(name, "vtmlocaladmin");
}

std::vector<uint8_t> Gs3(uint32_t length, uint16_t code) {
  std::vector<uint8_t> r(length);
  r[3] = 2, r[5] = 0x20, r[6] = 0x10, r[7] = 0x0A, r[8] = 0, r[9] = 0x40;
  r[10] = static_cast<uint8_t>(code), r[11] = static_cast<uint8_t>(code >> 8);
  for (uint32_t i = 12; i < length; ++i) r[i] = static_cast<uint8_t>(i);
  return r;
}

TEST(SecureManagement, ConversionsBetweenGs3AndGs4) {
  std::vector<uint8_t> small = Gs3(103, 0x111);
  uint8_t* request = small.data();
  uint32_t length = 103;
  EXPECT_EQ(convertGs3ToGs4(&request, &length), RM_STATUS_ERROR_CT_CONVERSION);
  EXPECT_EQ(request, small.data());
  std::vector<uint8_t> vendor = Gs3(200, 0x111);
  vendor[5] |= 0x04;
  request = vendor.data(), length = 200;
  EXPECT_EQ(convertGs3ToGs4(&request, &length), RM_STATUS_ERROR_CT_CONVERSION);
  // A length that cannot grow by 136 in 32 bits is refused before any copy.
  request = vendor.data(), length = 0xFFFFFF78u;
  vendor[5] = 0x20;
  EXPECT_EQ(convertGs3ToGs4(&request, &length), RM_STATUS_ERROR_CT_CONVERSION);
  EXPECT_EQ(length, 0xFFFFFF78u);

  for (const uint32_t gs3Length : {104u, 150u}) {
    std::vector<uint8_t> gs3 = Gs3(gs3Length, 0x707);
    request = gs3.data(), length = gs3Length;
    ASSERT_EQ(convertGs3ToGs4(&request, &length), RM_STATUS_OK);
    ASSERT_NE(request, gs3.data());
    EXPECT_EQ(length, gs3Length + 136);
    EXPECT_EQ(request[3], 3);
    EXPECT_EQ(request[5], 0x24);
    EXPECT_EQ(std::memcmp(request + 240, gs3.data() + 104, gs3Length - 104), 0);
    ASSERT_EQ(convertGs4ToGs3(request, &length), RM_STATUS_OK);
    EXPECT_EQ(length, gs3Length);
    EXPECT_EQ(request[3], 2);
    EXPECT_EQ(request[5], 0x20);
    EXPECT_EQ(request[10] | request[11] << 8, 0x707);
    EXPECT_EQ(std::memcmp(request + 104, gs3.data() + 104, gs3Length - 104), 0);
    for (int i = 12; i < 104; ++i) ASSERT_EQ(request[i], 0) << i;
    std::free(request);
  }
  std::vector<uint8_t> gs4(239);
  length = 239;
  EXPECT_EQ(convertGs4ToGs3(gs4.data(), &length), RM_STATUS_ERROR_CT_FORMAT);
  EXPECT_EQ(length, 239u);
}

TEST(SecureManagement, CommandClasses) {
  const struct {
    uint16_t code, mode;
    uint32_t active;
  } cases[] = {{0x707, 0, 1}, {0x707, 2, 1}, {0x707, 1, 0}, {0x704, 0, 1}, {0x704, 1, 1},
               {0x704, 2, 1}, {0x110, 0, 0}, {0x110, 1, 0}, {0x12D, 1, 1}, {0x45C, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(isActiveGsCommand(c.code, c.mode), c.active) << c.code << " " << c.mode;
}

/* Secure management switched on for a test, off again after it. */
class RequestKeys : public testing::Test {
 protected:
  void SetUp() override { gSecureEnabled = 1; }
  void TearDown() override { gSecureEnabled = 0; }
  static std::vector<uint8_t> Request(const uint8_t digest[20]) {
    std::vector<uint8_t> r(104);
    std::memcpy(r.data() + 40, digest, 20);
    return r;
  }
};

TEST_F(RequestKeys, AKeyProvesOneRequestOnly) {
  uint8_t key[4] = {1, 1, 1, 1};
  gSecureEnabled = 0;
  EXPECT_EQ(SM_GetSecureRequestKey(0, key), SM_STATUS_SECURE_MGMT_OFF);
  EXPECT_EQ(key[0], 1);
  gSecureEnabled = 1;
  const uint8_t digest[20] = {1, 2, 3};
  const std::vector<uint8_t> request = Request(digest);
  ASSERT_EQ(SM_GetSecureRequestKey(0, key), RM_STATUS_OK);
  uint8_t current[4];
  ASSERT_EQ(SM_GetSecureRequestKey(1, current), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(current, key, 4), 0);
  const uint8_t other[20] = {9};
  EXPECT_EQ(verifyAntiReplayHash(request.data(), other), RM_STATUS_ERROR_ANTI_REPLAY_DIGEST);
  EXPECT_EQ(verifyAntiReplayHash(request.data(), digest), RM_STATUS_OK);
  ASSERT_EQ(SM_GetSecureRequestKey(1, current), RM_STATUS_OK);
  EXPECT_EQ(Hex(current, 4), "00000000");
  // A spent key proves nothing, though its zero value is known to all.
  EXPECT_EQ(verifyAntiReplayHash(request.data(), digest), RM_STATUS_ERROR_ANTI_REPLAY_DIGEST);
  ASSERT_EQ(SM_GetSecureRequestKey(2, key), RM_STATUS_OK);
  EXPECT_EQ(verifyAntiReplayHash(request.data(), digest), RM_STATUS_OK);
}

TEST_F(RequestKeys, TwoThreadsHandOutAndVerify) {
  const uint8_t digest[20] = {7};
  const std::vector<uint8_t> request = Request(digest);
  std::atomic<bool> wrong{false};
  std::thread giver([&] {
    for (int i = 0; i < 2000; ++i) {
      uint8_t key[4];
      if (SM_GetSecureRequestKey(0, key) != RM_STATUS_OK) wrong = true;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    uint8_t key[4];
    if (SM_GetSecureRequestKey(1, key) != RM_STATUS_OK) wrong = true;
    const uint32_t st = verifyAntiReplayHash(request.data(), digest);
    if (st != RM_STATUS_OK && st != RM_STATUS_ERROR_ANTI_REPLAY_DIGEST) wrong = true;
  }
  giver.join();
  EXPECT_FALSE(wrong);
}

}  // namespace
