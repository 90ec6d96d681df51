/*
 * Field access on a mailbox image held in a byte buffer: byte 0 the flag
 * bits, byte 1 the command code, bytes 2-3 the completion status, and word n
 * at bytes 4n to 4n+3 in host order. The builders keep their images in
 * buffers larger than what is sent (256 bytes for SLI-2/3, 384 for SLI-4).
 */
#ifndef MGMT_FC_MAILBOX_IMAGE_H
#define MGMT_FC_MAILBOX_IMAGE_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "vrk/mailbox.h"

namespace fc {

inline constexpr std::size_t kSli3MailboxBytes = 256;
inline constexpr std::size_t kSli4MailboxBytes = 384;

/* Reads and writes of a mailbox image in the caller's buffer. */
class MailboxView {
 public:
  explicit MailboxView(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  VRK_MAILBOX* Record() { return reinterpret_cast<VRK_MAILBOX*>(bytes_.data()); }
  std::span<std::uint8_t> Bytes() const { return bytes_; }

  void Clear() { std::memset(bytes_.data(), 0, bytes_.size()); }

  std::uint8_t Command() const { return bytes_[1]; }
  void SetCommand(std::uint8_t command) { bytes_[1] = command; }
  std::uint16_t Status() const { return U16(2); }
  void SetStatus(std::uint16_t status) { SetU16(2, status); }

  std::uint8_t Byte(std::size_t offset) const { return bytes_[offset]; }
  void SetByte(std::size_t offset, std::uint8_t v) { bytes_[offset] = v; }
  void OrByte(std::size_t offset, std::uint8_t bits) { bytes_[offset] |= bits; }

  std::uint16_t U16(std::size_t offset) const {
    std::uint16_t v;
    std::memcpy(&v, bytes_.data() + offset, sizeof v);
    return v;
  }
  void SetU16(std::size_t offset, std::uint16_t v) { std::memcpy(bytes_.data() + offset, &v, sizeof v); }

  std::uint32_t Word(std::size_t n) const {
    std::uint32_t v;
    std::memcpy(&v, bytes_.data() + 4 * n, sizeof v);
    return v;
  }
  void SetWord(std::size_t n, std::uint32_t v) { std::memcpy(bytes_.data() + 4 * n, &v, sizeof v); }

  /* Copies `count` bytes from `offset` of the image to `out`; bounded by the
   * image. */
  void CopyOut(std::size_t offset, void* out, std::size_t count) const {
    if (offset >= bytes_.size()) return;
    std::memcpy(out, bytes_.data() + offset, std::min(count, bytes_.size() - offset));
  }
  void CopyIn(std::size_t offset, const void* in, std::size_t count) {
    if (offset >= bytes_.size()) return;
    std::memcpy(bytes_.data() + offset, in, std::min(count, bytes_.size() - offset));
  }

 private:
  std::span<std::uint8_t> bytes_;
};

/* A mailbox image of its own, cleared on construction. */
template <std::size_t N>
class Mailbox : public MailboxView {
 public:
  Mailbox() : MailboxView(std::span<std::uint8_t>(storage_)) {}
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

 private:
  alignas(4) std::array<std::uint8_t, N> storage_{};
};

using Sli3Mailbox = Mailbox<kSli3MailboxBytes>;
using Sli4Mailbox = Mailbox<kSli4MailboxBytes>;

}  // namespace fc

#endif
