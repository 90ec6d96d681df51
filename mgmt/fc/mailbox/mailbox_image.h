/*
 * Field access on a mailbox image held in a byte buffer (the layouts are in
 * mailbox_layout.h). The builders keep their images in buffers larger than
 * what is sent (256 bytes for SLI-2/3, 384 for SLI-4).
 */
#ifndef MGMT_FC_MAILBOX_IMAGE_H
#define MGMT_FC_MAILBOX_IMAGE_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "fc/mailbox/mailbox_layout.h"
#include "vrk/mailbox.h"

namespace fc {

/* The unsigned type of a field of N bytes (1, 2 or 4). */
template <std::size_t N>
using UintOf = std::conditional_t<
    N == 1, std::uint8_t,
    std::conditional_t<N == 2, std::uint16_t, std::conditional_t<N == 4, std::uint32_t, void>>>;

inline constexpr std::size_t kSli3MailboxBytes = 256;
inline constexpr std::size_t kSli4MailboxBytes = 384;

/* Reads and writes of a mailbox image in the caller's buffer. Fields are
 * named by their record in mailbox_layout.h and read and written at their
 * own width, so that no access can reach past a field or fall short of it
 * (Get and Set of a field other than 1, 2 or 4 bytes do not compile). */
class MailboxView {
 public:
  explicit MailboxView(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  VRK_MAILBOX* Record() { return reinterpret_cast<VRK_MAILBOX*>(bytes_.data()); }
  std::span<std::uint8_t> Bytes() const { return bytes_; }

  void Clear() { std::memset(bytes_.data(), 0, bytes_.size()); }

  std::uint8_t Command() const { return Get<mailbox::kCommand>(); }
  void SetCommand(std::uint8_t command) { Set<mailbox::kCommand>(command); }
  std::uint16_t Status() const { return Get<mailbox::kStatus>(); }
  void SetStatus(std::uint16_t status) { Set<mailbox::kStatus>(status); }

  /* The value of a one-, two- or four-byte field, in host order. */
  template <Field F>
  UintOf<F.bytes> Get() const {
    UintOf<F.bytes> v;
    std::memcpy(&v, bytes_.data() + F.offset, sizeof v);
    return v;
  }
  template <Field F>
  void Set(UintOf<F.bytes> v) {
    std::memcpy(bytes_.data() + F.offset, &v, sizeof v);
  }
  /* Sets the bits of `mask` << `shift` in a one-byte field. */
  template <Field F>
  void SetBits(unsigned shift, std::uint8_t mask) {
    Set<F>(static_cast<std::uint8_t>(Get<F>() | (mask << shift)));
  }

  /* Word n: bytes 4n to 4n+3. */
  std::uint32_t Word(std::size_t n) const {
    std::uint32_t v;
    std::memcpy(&v, bytes_.data() + 4 * n, sizeof v);
    return v;
  }
  void SetWord(std::size_t n, std::uint32_t v) { std::memcpy(bytes_.data() + 4 * n, &v, sizeof v); }

  /* Copies the first `count` bytes of field F (at most the field) to
   * `out`; bounded by the image. */
  template <Field F>
  void CopyOut(void* out, std::size_t count = F.bytes) const {
    CopyOutAt(F.offset, out, std::min(count, F.bytes));
  }
  /* Copies `count` bytes (at most the field) from `in` to field F. */
  template <Field F>
  void CopyIn(const void* in, std::size_t count) {
    CopyInAt(F.offset, in, std::min(count, F.bytes));
  }

 private:
  void CopyOutAt(std::size_t offset, void* out, std::size_t count) const {
    if (offset >= bytes_.size()) return;
    std::memcpy(out, bytes_.data() + offset, std::min(count, bytes_.size() - offset));
  }
  void CopyInAt(std::size_t offset, const void* in, std::size_t count) {
    if (offset >= bytes_.size()) return;
    std::memcpy(bytes_.data() + offset, in, std::min(count, bytes_.size() - offset));
  }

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
