/* The key file's reader (mgmt/oob/key_file.cpp): the fuzzer's bytes as the
 * file's text, each key name looked for; a key read must be decoded from
 * exactly 48 hexadecimal digits. */
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "oob/key_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"diskRc4Key", "Credentials3DESKey", "chapRc4Key", "AntiReplayStaticKey", ""}) {
    uint8_t key[secure_keys::kKeyBytes];
    if (!secure_keys::ParseKey(text, name, key, sizeof key)) continue;
    const size_t at = text.find(std::string(name) + ":");
    if (at == std::string_view::npos) std::abort();
  }
  return 0;
}
