/*
 * The security mailbox command (0xF9) of the simulated signed-firmware
 * boards: the board's download key-encryption key (KEK) and the chain of
 * keys its firmware knows. Subcommand 12 reads the board's key id, 13 sets
 * a key (only one whose parent the board holds), 5 wipes the board's key;
 * any other subcommand completes with kMbxSecurityNotSupported, as does
 * every 0xF9 command a test arms with that status (ArmMailboxStatus).
 * Reached as board.Area<SecurityState>().
 */
#ifndef SIM_FC_SECURITY_STATE_H
#define SIM_FC_SECURITY_STATE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim::fc {

inline constexpr std::uint8_t kMbxSecurity = 0xF9;
/* The firmware does not know the command. */
inline constexpr std::uint16_t kMbxSecurityNotSupported = 0xF06;
/* A set command for a key the board cannot take now. */
inline constexpr std::uint16_t kMbxSecurityRefused = 0x01;

/* The image's fields (byte offsets). */
namespace security_wire {
inline constexpr std::size_t kSubcommand = 7;
inline constexpr std::uint8_t kZeroize = 5, kGetKek = 12, kSetKek = 13;
inline constexpr std::size_t kGetLength = 8, kGetText = 12, kGetTextBytes = 64;
inline constexpr std::size_t kSetLength = 14, kSetWords = 16, kSetBlob = 24, kSetBlobBytes = 40;
inline constexpr std::size_t kSetText = 64, kSetTextBytes = 64;
}  // namespace security_wire

struct SecurityKey {
  std::string id;
  std::string parent;  // empty: a root key
};

struct SecurityState {
  std::string kek_id;              // the board's download KEK
  std::vector<SecurityKey> keys;   // the keys its firmware can set
  /* Every set command the firmware took: the key id, the two key words
   * (bytes 16-23, as sent) and the wrapped key. */
  struct SetCommand {
    std::string id;
    std::vector<std::uint8_t> key;
  };
  std::vector<SetCommand> sets;
  unsigned gets = 0;
  unsigned zeroizes = 0;
};

}  // namespace sim::fc

#endif
