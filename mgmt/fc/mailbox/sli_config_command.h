/*
 * One SLI_CONFIG command with one try through libvrk: embedded in the
 * mailbox, or not embedded (the payload after the image); and the log
 * switch of the SLI_CONFIG commands (LOG_MODE bit 0x8000). Commands are of
 * the common subsystem unless built with another. Shared by the
 * inventory's queries, the boot configuration, the attribute readers and
 * the adapter data and FCoE diagnostic commands.
 */
#ifndef MGMT_FC_SLI_CONFIG_COMMAND_H
#define MGMT_FC_SLI_CONFIG_COMMAND_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "base/log.h"
#include "fc/mailbox/diag_trace.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/sli_config.h"
#include "fc/mailbox/sli_config_layout.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "vrk/mailbox.h"

namespace fc {

inline constexpr uint32_t kTransportOk = 0;
inline constexpr uint32_t kSliConfigTries = 1;
inline constexpr uint32_t kSliConfigWaitMs = 100;

namespace layout = sli_config_layout;

/* One embedded command and what came back. `payloadBytes` is the payload
 * length the mailbox declares (232 unless the command says otherwise). */
class EmbeddedCommand {
 public:
  EmbeddedCommand(uint8_t opcode, uint8_t version, uint32_t requestBytes,
                  uint8_t subsystem = layout::kCommonSubsystem,
                  uint32_t payloadBytes = layout::kEmbeddedPayloadBytes) {
    mb_.SetCommand(layout::kCommand);
    mb_.Set<layout::kEmbeddedFlags>(layout::kEmbedded);
    mb_.Set<layout::kPayloadLength>(payloadBytes);
    mb_.Set<layout::kOpcode>(opcode);
    mb_.Set<layout::kSubsystem>(subsystem);
    mb_.Set<layout::kRequestLength>(requestBytes);
    mb_.Set<layout::kVersion>(version);
  }

  template <fc::Field F>
  void SetParameter(fc::UintOf<F.bytes> value) {
    mb_.Set<F>(value);
  }
  /* Parameter bytes from a data offset. */
  void SetParameterBytes(std::size_t dataOffset, const void* in, std::size_t count) {
    const fc::Field at = layout::Data(dataOffset, count);
    if (at.End() <= layout::kMailboxBytes) std::memcpy(mb_.Bytes().data() + at.offset, in, count);
  }

  void Issue(uint32_t board) {
    transport_ = static_cast<uint32_t>(
        VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb_.Record(), layout::kMailboxWords, kSliConfigTries, kSliConfigWaitMs));
  }

  uint32_t Transport() const { return transport_; }
  /* The whole image as it came back. */
  std::span<const uint8_t> Image() const { return mb_.Bytes(); }
  uint32_t MailboxStatus() const { return mb_.Status(); }
  uint32_t ResponseStatus() const { return mb_.Get<layout::kResponseStatus>(); }
  int32_t AdditionalStatus() const { return mb_.Get<layout::kAdditionalStatus>(); }
  /* Transport, mailbox and response all answered success. */
  bool AllSucceeded() const { return Transport() == kTransportOk && MailboxStatus() == 0 && ResponseStatus() == 0; }
  uint32_t Mapped() const {
    return SC_ProcessSliConfigResponseStatus(Transport(), MailboxStatus(), ResponseStatus(), AdditionalStatus());
  }
  /* A field of the response data. */
  template <fc::Field F>
  fc::UintOf<F.bytes> Data() const {
    return mb_.Get<F>();
  }
  /* The bytes of a response data field. */
  template <fc::Field F>
  void CopyData(void* out) const {
    mb_.CopyOut<F>(out);
  }
  uint32_t ResponseLength() const { return mb_.Get<layout::kResponseLength>(); }
  uint32_t ActualResponseLength() const { return mb_.Get<layout::kActualResponseLength>(); }
  /* `count` bytes of response data from a data offset, at most what the
   * 256-byte mailbox holds. */
  std::span<const uint8_t> DataFrom(std::size_t dataOffset, std::size_t count) const {
    const std::size_t at = layout::Data(dataOffset, 0).offset;
    if (at >= layout::kMailboxBytes) return {};
    return mb_.Bytes().subspan(at, std::min(count, layout::kMailboxBytes - at));
  }

 private:
  fc::Sli4Mailbox mb_;
  uint32_t transport_ = kTransportOk;
};

/* One non-embedded command of the common subsystem: the image, then the
 * payload (request header, parameters, and the response over them). */
class NonEmbeddedCommand {
 public:
  NonEmbeddedCommand(uint8_t opcode, uint32_t payloadBytes, uint32_t requestBytes)
      : buffer_(layout::kMailboxBytes + payloadBytes), mb_(buffer_) {
    namespace ne = layout::non_embedded;
    mb_.SetCommand(layout::kCommand);
    mb_.Set<layout::kEmbeddedFlags>(ne::kOneEntry);
    mb_.Set<layout::kPayloadLength>(payloadBytes);
    mb_.Set<ne::kEntryLength>(payloadBytes & ne::kEntryLengthMask);
    mb_.Set<ne::kOpcode>(opcode);
    mb_.Set<ne::kSubsystem>(layout::kCommonSubsystem);
    mb_.Set<ne::kRequestLength>(requestBytes);
  }

  template <fc::Field F>
  void SetHeader(fc::UintOf<F.bytes> value) {
    mb_.Set<F>(value);
  }

  void Issue(uint32_t board) {
    const auto words = static_cast<uint32_t>(buffer_.size() / 4);
    transport_ = static_cast<uint32_t>(VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb_.Record(), words, kSliConfigTries, kSliConfigWaitMs));
  }

  uint32_t Transport() const { return transport_; }
  uint32_t Mapped() const {
    namespace ne = layout::non_embedded;
    return SC_ProcessSliConfigResponseStatus(transport_, mb_.Status(), mb_.Get<ne::kResponseStatus>(),
                                             mb_.Get<ne::kAdditionalStatus>());
  }
  template <fc::Field F>
  fc::UintOf<F.bytes> Get() const {
    return mb_.Get<F>();
  }
  uint32_t MailboxStatus() const { return mb_.Status(); }
  /* The response data from a data offset, at most what the payload holds. */
  std::span<const uint8_t> DataFrom(std::size_t dataOffset) const {
    const std::size_t at = layout::non_embedded::kData + dataOffset;
    return at >= buffer_.size() ? std::span<const uint8_t>() : std::span<const uint8_t>(buffer_).subspan(at);
  }

 private:
  std::vector<uint8_t> buffer_;
  fc::MailboxView mb_;
  uint32_t transport_ = kTransportOk;
};

/* A non-embedded command, or null when its buffer cannot be had. */
inline std::unique_ptr<NonEmbeddedCommand> MakeNonEmbeddedCommand(uint8_t opcode, uint32_t payloadBytes,
                                                                  uint32_t requestBytes) {
  try {
    return std::make_unique<NonEmbeddedCommand>(opcode, payloadBytes, requestBytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace fc

#endif
