/*
 * Looks up one named key in the key file and hands back its raw bytes. ReadKey opens the file,
 * gathers its text in a stack buffer and passes that to ParseKey, which finds the line and lets
 * DecodeHex turn the digits into bytes. ReadKey wipes the text in every case and the key on
 * failure, so a half-decoded key never reaches its caller.
 */
#include "oob/key_file.h"

#include <unistd.h>

#include <openssl/crypto.h>

#include "base/paths.h"
#include "base/safe_file.h"

namespace secure_keys {
namespace {

/* Longest key file read: a handful of lines. */
constexpr size_t kFileMax = 4096;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodeHex(std::string_view value, uint8_t* key, size_t size) {
  // ParseKey cuts lines at '\n' only, so a CRLF file leaves the '\r' here.
  if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
  if (value.size() != 2 * size) return false;
  for (size_t i = 0; i < size; ++i) {
    const int high = HexDigit(value[2 * i]), low = HexDigit(value[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // The digits '3' and 'F' give 3 << 4 | 15 = 0x3F.
    key[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

}  // namespace

bool ParseKey(std::string_view text, std::string_view name, uint8_t* key, size_t size) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const size_t colon = line.find(':');
    // The name must equal everything before the colon; spaces are not trimmed.
    if (colon == std::string_view::npos || line.substr(0, colon) != name) continue;
    // The first line of the name is the one read, as with the other files.
    return DecodeHex(line.substr(colon + 1), key, size);
  }
  return false;
}

bool ReadKey(const char* name, uint8_t key[kKeyBytes]) {
  char text[kFileMax];
  size_t used = 0;
  bool ok = false;
  const int fd = safe_file::OpenPrivate(paths::kSecureKeysFile, kFileMax);
  if (fd >= 0) {
    ssize_t n;
    while (used < sizeof text && (n = read(fd, text + used, sizeof text - used)) > 0) used += static_cast<size_t>(n);
    close(fd);
    ok = ParseKey(std::string_view(text, used), name, key, kKeyBytes);
  }
  OPENSSL_cleanse(text, sizeof text);
  if (!ok) OPENSSL_cleanse(key, kKeyBytes);
  return ok;
}

}  // namespace secure_keys
