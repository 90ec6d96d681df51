/*
 * One SLI_CONFIG command of the common subsystem, embedded in the mailbox,
 * with one try through libvrk, and the log switch of the SLI_CONFIG
 * commands (LOG_MODE bit 0x8000). Shared by the inventory's queries and the
 * attribute readers.
 */
#ifndef MGMT_FC_SLI_CONFIG_COMMAND_H
#define MGMT_FC_SLI_CONFIG_COMMAND_H

#include <cstdint>

#include "base/log.h"
#include "fc/sli_config.h"
#include "fc/sli_config_layout.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "vrk/mailbox.h"

namespace fc {

inline constexpr uint32_t kTransportOk = 0;
inline constexpr uint32_t kSliConfigTries = 1;
inline constexpr uint32_t kSliConfigWaitMs = 100;

inline bool SliConfigLogOn() { return (Options.LOG_MODE & kLogFirmwareWwnDiag) != 0; }

namespace layout = sli_config_layout;

/* One embedded command of the common subsystem and what came back. */
class EmbeddedCommand {
 public:
  EmbeddedCommand(uint8_t opcode, uint8_t version, uint32_t requestBytes) {
    mb_.SetCommand(layout::kCommand);
    mb_.Set<layout::kEmbeddedFlags>(layout::kEmbedded);
    mb_.Set<layout::kPayloadLength>(layout::kEmbeddedPayloadBytes);
    mb_.Set<layout::kOpcode>(opcode);
    mb_.Set<layout::kSubsystem>(layout::kCommonSubsystem);
    mb_.Set<layout::kRequestLength>(requestBytes);
    mb_.Set<layout::kVersion>(version);
  }

  template <fc::Field F>
  void SetParameter(fc::UintOf<F.bytes> value) {
    mb_.Set<F>(value);
  }

  void Issue(uint32_t board) {
    transport_ = static_cast<uint32_t>(
        VRK_IssueMboxWithRetryV2(static_cast<int>(board), mb_.Record(), layout::kMailboxWords, kSliConfigTries, kSliConfigWaitMs));
  }

  uint32_t Transport() const { return transport_; }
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

 private:
  fc::Sli4Mailbox mb_;
  uint32_t transport_ = kTransportOk;
};

}  // namespace fc

#define LOG_SLI_CONFIG(...)                                   \
  do {                                                        \
    if (fc::SliConfigLogOn()) rm_fprintf(LogFp, __VA_ARGS__); \
  } while (0)

#endif
