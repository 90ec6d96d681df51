/*
 * The key file of secure management: "name:hex" lines naming the cipher
 * keys and the anti-replay digest's static key. The file must be a regular
 * file owned by root with no access for group or others, opened without
 * following a link; a key is read only when its line holds exactly the
 * expected number of hexadecimal digits.
 */
#ifndef MGMT_OOB_KEY_FILE_H
#define MGMT_OOB_KEY_FILE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace secure_keys {

/* Length in bytes of every key of the file. */
inline constexpr size_t kKeyBytes = 24;

/* Finds the line of `name` in `text` and decodes its value into `key`
 * (`size` bytes, 2 × size hexadecimal digits, either case, an optional
 * trailing carriage return). True when found and well formed. */
bool ParseKey(std::string_view text, std::string_view name, uint8_t* key, size_t size);

/* Reads the key `name` (kKeyBytes) from the key file. False, with `key`
 * wiped, when the file is missing, not root's, open to group or others, a
 * link, too long, or the key is absent or malformed. */
bool ReadKey(const char* name, uint8_t key[kKeyBytes]);

}  // namespace secure_keys

#endif
