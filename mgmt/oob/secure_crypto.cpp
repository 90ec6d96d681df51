/* SHA-1 over libcrypto's compression, the anti-replay digest, the block
 * cipher over libcrypto's single DES, and the credential and CHAP
 * encryptions built on it. The layouts are what the peer hosts compute, so
 * they are kept as they are even where a newer design would differ. */
#define OPENSSL_SUPPRESS_DEPRECATED  // SHA1_Transform and DES_ecb_encrypt: the raw steps the layout needs
#include "oob/secure_crypto.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/sha.h>

#include "base/log.h"
#include "base/log_line.h"
#include "mavrik/secure_management.h"
#include "mavrik/status.h"
#include "oob/key_file.h"

// The two count words fill bytes 20 to 27 and the buffer bytes 28 to 91, which makes 92 with no
// padding.
static_assert(sizeof(SHA1_CTX) == 92);
static_assert(offsetof(SHA1_CTX, count) == 20 && offsetof(SHA1_CTX, buffer) == 28);
static_assert(sizeof(RM_ISCSI_AUTH_INFO) == 1544);
static_assert(offsetof(RM_ISCSI_AUTH_INFO, initiatorSecret) == 1028);
static_assert(offsetof(RM_ISCSI_AUTH_INFO, targetSecret) == 1284);
static_assert(offsetof(RM_ISCSI_AUTH_INFO, initiatorSecretValid) == 1542);
static_assert(offsetof(RM_ISCSI_AUTH_INFO, targetSecretValid) == 1543);

namespace {

constexpr size_t kDigestBytes = 20;
constexpr size_t kBlock = 64;
constexpr uint32_t kDigestTextMax = 96;
constexpr uint32_t kDigestRounds = 1000;
constexpr size_t kRequestKeyBytes = 4;
constexpr size_t kUserField = 32, kPasswordField = 64, kChapBytes = 16;

enum KeyIndex : int32_t { kDiskKey = 1, kCredentialsKey = 2, kChapKey = 3 };

// Gives the name ReadKey looks for. Whatever cipher a name mentions, all three keys feed the same
// three-stage DES code. An unknown index gives null, which PrepareCipher rejects before the file
// is read.
const char* KeyName(int32_t index) {
  switch (index) {
    case kDiskKey: return "diskRc4Key";
    case kCredentialsKey: return "Credentials3DESKey";
    case kChapKey: return "chapRc4Key";
    default: return nullptr;
  }
}

/* Wipes what it holds when it goes. */
template <size_t N>
struct Secret {
  // Starts as zeros; generateAntiReplayHash relies on that for the last four bytes of its message.
  uint8_t bytes[N]{};
  ~Secret() { OPENSSL_cleanse(bytes, N); }
};

/* The three stage functions of one call: schedule and direction each. */
struct Stages {
  DES_key_schedule schedule[3];
  int encrypt[3];
  ~Stages() { OPENSSL_cleanse(schedule, sizeof schedule); }

  void Run(int stage, uint8_t* block) {
    DES_cblock out;
    DES_cblock in;
    std::memcpy(in, block, 8);
    DES_ecb_encrypt(&in, &out, &schedule[stage], encrypt[stage]);
    std::memcpy(block, out, 8);
    OPENSSL_cleanse(in, sizeof in);
    OPENSSL_cleanse(out, sizeof out);
  }
};

/* Direction 0: E(K1), D(K2), E(K3); otherwise D(K3), E(K2), D(K1). */
void SetUpStages(Stages& s, const uint8_t key[secure_keys::kKeyBytes], uint16_t direction) {
  for (int i = 0; i < 3; ++i) {
    // The reverse direction takes the key parts as 2, 1, 0, so the last stage of encryption is
    // undone first.
    const int part = direction == 0 ? i : 2 - i;
    DES_cblock part_key;
    std::memcpy(part_key, key + 8 * part, sizeof part_key);
    DES_set_key_unchecked(&part_key, &s.schedule[i]);
    OPENSSL_cleanse(part_key, sizeof part_key);
    // The middle stage runs opposite to the outer two. For i = 1, direction 0 compares true ==
    // true and decrypts; direction 1 compares true == false and encrypts.
    s.encrypt[i] = (i == 1) == (direction == 0) ? DES_DECRYPT : DES_ENCRYPT;
  }
}

/* The right half of one block exchanged with the left half of the next. */
void ExchangeHalves(uint8_t* group, size_t blocks) {
  // Three blocks swap bytes 4-7 with 8-11 and 12-15 with 16-19. These ranges do not overlap, so a
  // second call restores the group and decryption can use the same function. A single block stays
  // as it is.
  for (size_t b = 0; b + 1 < blocks; ++b) {
    uint8_t* right = group + 8 * b + 4;
    uint8_t* left = group + 8 * (b + 1);
    for (int i = 0; i < 4; ++i) std::swap(right[i], left[i]);
  }
}

/* The 8-, 16- or 24-byte transform of one group of 1 to 3 blocks. */
void TransformGroup(Stages& s, uint8_t* group, size_t blocks) {
  for (int stage = 0; stage < 3; ++stage) {
    // The exchange comes only between stages, twice per group, and makes the blocks of a group
    // depend on each other. An 8-byte group gets plain triple DES.
    if (stage > 0) ExchangeHalves(group, blocks);
    for (size_t b = 0; b < blocks; ++b) s.Run(stage, group + 8 * b);
  }
}

/* Checks length and index and loads the key; 0 or 176. */
uint32_t PrepareCipher(int32_t index, uint16_t direction, uint32_t length, Stages& stages) {
  if (length % 8 != 0) {
    LogLineIf(kLogErrorDetail, "error: encryption/decryption must be on 8 byte boundary; length = %d.\n",
              static_cast<int>(length));
    return RM_STATUS_ERROR_ENCRYPTION;
  }
  const char* name = KeyName(index);
  if (name == nullptr) {
    LogLineIf(kLogErrorDetail, "RM_Encrypt: Error: bad key index passed into routine.\n");
    return RM_STATUS_ERROR_ENCRYPTION;
  }
  Secret<secure_keys::kKeyBytes> key;
  // The file is read again for each call, so a replaced key takes effect at the next one.
  if (!secure_keys::ReadKey(name, key.bytes)) return RM_STATUS_ERROR_ENCRYPTION;
  SetUpStages(stages, key.bytes, direction);
  return RM_STATUS_OK;
}

/* Groups of 24 bytes from the front, then one of 16 or 8. */
void TransformAll(Stages& stages, uint32_t length, const uint8_t* input, uint8_t* output) {
  uint8_t group[24];
  for (uint32_t at = 0; at < length;) {
    // 40 bytes go as 24 + 16, and 32 as 24 + 8. The group size changes the result, so data must be
    // decrypted with the split it was encrypted with; separate calls match one call only when cut
    // at multiples of 24.
    const uint32_t size = length - at >= 24 ? 24 : length - at;
    // Working on a copy lets input and output be the same buffer, as the credential and CHAP
    // callers need.
    std::memcpy(group, input + at, size);
    TransformGroup(stages, group, size / 8);
    std::memcpy(output + at, group, size);
    at += size;
  }
  OPENSSL_cleanse(group, sizeof group);
}

/* One text in a field of random bytes, its terminator included. */
bool FillField(uint8_t* field, size_t size, const char* text, size_t length) {
  // The random fill must come first, since the text overwrites its start. `length` must be below
  // `size` to leave room for the terminator, which marks the text's end after decryption.
  if (!FillRandom(field, size)) return false;
  std::memcpy(field, text, length + 1);
  return true;
}

}  // namespace

bool FillRandom(uint8_t* bytes, size_t size) {
  while (size > 0) {
    // getrandom may return fewer bytes than asked, so the loop goes on with the remainder. On
    // false, part of the buffer may already be filled.
    const ssize_t n = getrandom(bytes, size, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

extern "C" {

void SHA1Init(SHA1_CTX* context) {
  if (context == nullptr) return;
  static constexpr uint32_t kInitial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::memcpy(context->state, kInitial, sizeof kInitial);
  context->count[0] = context->count[1] = 0;
}

void SHA1Transform(uint32_t state[5], const uint8_t block[64]) {
  if (state == nullptr || block == nullptr) return;
  SHA_CTX c{};
  c.h0 = state[0], c.h1 = state[1], c.h2 = state[2], c.h3 = state[3], c.h4 = state[4];
  SHA1_Transform(&c, block);
  state[0] = c.h0, state[1] = c.h1, state[2] = c.h2, state[3] = c.h3, state[4] = c.h4;
  OPENSSL_cleanse(&c, sizeof c);
}

void SHA1Update(SHA1_CTX* context, const uint8_t* data, uint32_t length) {
  if (context == nullptr || data == nullptr) return;
  size_t pending = (context->count[0] >> 3) & (kBlock - 1);
  // The shift drops the top three bits of the length, and `length >> 29` adds them to the high
  // word: 0x20000000 gives 0 here and 1 there. A sum smaller than its addend shows that the low
  // word wrapped.
  const uint32_t bits = length << 3;
  context->count[0] += bits;
  if (context->count[0] < bits) ++context->count[1];
  context->count[1] += length >> 29;
  size_t at = 0;
  // With 60 bytes pending and 10 new ones, 4 complete the buffer, one block is compressed and the
  // other 6 start the next. Further whole blocks are read straight from `data`.
  if (pending + length >= kBlock) {
    at = kBlock - pending;
    std::memcpy(context->buffer + pending, data, at);
    SHA1Transform(context->state, context->buffer);
    for (; at + kBlock <= length; at += kBlock) SHA1Transform(context->state, data + at);
    pending = 0;
  }
  std::memcpy(context->buffer + pending, data + at, length - at);
}

void SHA1Final(uint8_t digest[20], SHA1_CTX* context) {
  if (digest == nullptr || context == nullptr) return;
  uint8_t count[8];
  // Taken before the padding, because SHA1Update counts padding bytes too. The high word goes
  // first, most significant byte first.
  for (int i = 0; i < 8; ++i) count[i] = static_cast<uint8_t>(context->count[i < 4 ? 1 : 0] >> ((3 - (i & 3)) * 8));
  static constexpr uint8_t kPad[kBlock] = {0x80};
  const uint32_t pending = (context->count[0] >> 3) & (kBlock - 1);
  // Pads to 56 bytes modulo 64 so that the 8 count bytes end a block: 10 pending take 46, while 60
  // pending take 60 and run into a second block.
  SHA1Update(context, kPad, pending < 56 ? 56 - pending : 120 - pending);
  SHA1Update(context, count, 8);
  for (size_t i = 0; i < kDigestBytes; ++i)
    digest[i] = static_cast<uint8_t>(context->state[i / 4] >> ((3 - (i & 3)) * 8));
  OPENSSL_cleanse(context, sizeof *context);
}

uint32_t generateAntiReplayHash(const char* text, uint32_t length, const uint8_t key[4], uint8_t digest[20]) {
  if (text == nullptr || key == nullptr || digest == nullptr) return RM_STATUS_ERROR_BAD_CREDENTIALS;
  // Looking one byte past the limit tells a text of 96 from a longer one without reading on. A
  // zero byte within the first `length` bytes also fails the comparison.
  const size_t measured = strnlen(text, kDigestTextMax + 1);
  if (measured != length || measured > kDigestTextMax) {
    LogLineIf(kLogAuthentication, "error: bad length for credentials passed in  = %d.\n", static_cast<int>(measured));
    return RM_STATUS_ERROR_BAD_CREDENTIALS;
  }
  Secret<secure_keys::kKeyBytes> staticKey;
  if (!secure_keys::ReadKey("AntiReplayStaticKey", staticKey.bytes)) return RM_STATUS_ERROR_BAD_CREDENTIALS;
  // The text, the request key in place of the static key's first four
  // bytes, the static key's other 20 and four zero bytes.
  Secret<kDigestTextMax + 28> message;
  std::memcpy(message.bytes, text, length);
  std::memcpy(message.bytes + length, key, kRequestKeyBytes);
  std::memcpy(message.bytes + length + kRequestKeyBytes, staticKey.bytes + kRequestKeyBytes, 20);
  SHA1_CTX context;
  SHA1Init(&context);
  // This is one running SHA-1 over 1000 copies of the message, not a digest of digests.
  for (uint32_t i = 0; i < kDigestRounds; ++i) SHA1Update(&context, message.bytes, length + 28);
  SHA1Final(digest, &context);
  return RM_STATUS_OK;
}

// A length of 0 succeeds without touching the buffers, which may then be null, but the index and
// the key file are still checked.
uint32_t RM_3DES_Crypt(int32_t keyIndex, uint16_t direction, uint32_t length, const uint8_t* input, uint8_t* output) {
  Stages stages;
  const uint32_t st = PrepareCipher(keyIndex, direction, length, stages);
  if (st != RM_STATUS_OK) return st;
  if (length == 0) return RM_STATUS_OK;
  if (input == nullptr || output == nullptr) return RM_STATUS_ERROR_ENCRYPTION;
  TransformAll(stages, length, input, output);
  return RM_STATUS_OK;
}

// The caller's buffers must be 32 and 64 bytes in either direction, as the results fill them
// whole. The work is done in copies, so an error leaves the caller's fields as they were.
uint32_t encryptCredentials(int32_t direction, char* userName, char* password) {
  if (userName == nullptr || password == nullptr) return RM_STATUS_ERROR_BAD_CREDENTIALS;
  Secret<kUserField> user;
  Secret<kPasswordField> pass;
  // Plain texts may have at most 31 and 63 characters. Encrypted fields can contain zero bytes
  // anywhere, so the other direction copies the full width without measuring.
  if (direction == 0) {
    const size_t userLength = strnlen(userName, kUserField), passLength = strnlen(password, kPasswordField);
    if (userLength >= kUserField || passLength >= kPasswordField) return RM_STATUS_ERROR_BAD_CREDENTIALS;
    if (!FillField(user.bytes, kUserField, userName, userLength) ||
        !FillField(pass.bytes, kPasswordField, password, passLength))
      return RM_STATUS_ERROR_ENCRYPTION;
  } else {
    std::memcpy(user.bytes, userName, kUserField);
    std::memcpy(pass.bytes, password, kPasswordField);
  }
  const auto way = static_cast<uint16_t>(direction == 0 ? 0 : 1);
  Stages stages;
  const uint32_t st = PrepareCipher(kCredentialsKey, way, kUserField, stages);
  if (st != RM_STATUS_OK) return st;
  TransformAll(stages, kUserField, user.bytes, user.bytes);
  TransformAll(stages, kPasswordField, pass.bytes, pass.bytes);
  std::memcpy(userName, user.bytes, kUserField);
  std::memcpy(password, pass.bytes, kPasswordField);
  return RM_STATUS_OK;
}

// Transforms the first 16 bytes of each secret whose valid flag is set, as one two-block group.
// The flags are not changed, so a second call in the same direction transforms the secrets again.
uint32_t encryptChapData(int32_t direction, RM_ISCSI_AUTH_INFO* info) {
  if (info == nullptr) return RM_STATUS_ERROR_ENCRYPTION;
  if (info->targetSecretValid == 0 && info->initiatorSecretValid == 0) return RM_STATUS_OK;
  Stages stages;
  const uint32_t st = PrepareCipher(kChapKey, static_cast<uint16_t>(direction == 0 ? 0 : 1), kChapBytes, stages);
  if (st != RM_STATUS_OK) return st;
  uint8_t* secrets[] = {reinterpret_cast<uint8_t*>(info->targetSecret),
                        reinterpret_cast<uint8_t*>(info->initiatorSecret)};
  const bool marked[] = {info->targetSecretValid != 0, info->initiatorSecretValid != 0};
  for (int i = 0; i < 2; ++i)
    if (marked[i]) TransformAll(stages, kChapBytes, secrets[i], secrets[i]);
  return RM_STATUS_OK;
}

// Restarts the process-wide rand sequence; FillRandom takes nothing from it.
void seedRng(void) { std::srand(static_cast<unsigned>(std::time(nullptr) / 2)); }

}  // extern "C"
