/* Mailbox commands of the Fibre Channel diagnostics: the locate beacon and
 * the PCI loopback (diag_tests_state.h). */
#include <algorithm>

#include "adapter_state.h"
#include "diag_tests_state.h"
#include "mailbox.h"
#include "mailbox_wire.h"

namespace sim::fc {
namespace {

using namespace diag_wire;

DiagTestsState& State(MailboxCall& m) { return m.board.Area<DiagTestsState>(); }

/* 0x2A: word 1 = 1 sets the state from byte 8; the state comes back at
 * byte 8. */
std::uint16_t Beacon(MailboxCall& m) {
  DiagTestsState& s = State(m);
  if ((m.Word(1) & 0x3FFFFFFF) == 1) s.beacon = m.image[kBeaconState];
  PutU8(m.image, kBeaconState, s.beacon);
  return kMbxSuccess;
}

std::uint16_t Sli4Beacon(MailboxCall& m, bool set) {
  DiagTestsState& s = State(m);
  s.beacon_ports.push_back(m.image[kBeaconPortByte]);
  if (set) s.beacon = m.image[kBeaconOnByte];
  SliConfigRespondIn(m, m.image.subspan(sli_config_common::kPayload), kBeaconResponseBytes);
  // The state stands beside a failed status too.
  if (!set) PutU8(m.image, kBeaconResponseState, s.beacon);
  return kMbxSuccess;
}
std::uint16_t GetBeacon4(MailboxCall& m) { return Sli4Beacon(m, false); }
std::uint16_t SetBeacon4(MailboxCall& m) { return Sli4Beacon(m, true); }

/* 0x84: the sent bytes come back in the work buffer. */
std::uint16_t PciLoopback(MailboxCall& m) {
  DiagTestsState& s = State(m);
  const std::uint32_t sent = m.Word(kPciSendLengthWord) & kLengthMask;
  s.pci_sent.push_back(sent);
  if (s.changed_byte && *s.changed_byte < m.data.size()) m.data[*s.changed_byte] ^= 0xFF;
  return kMbxSuccess;
}

const MailboxRegistration kBeacon(kBeaconCommand, Beacon, SliClass::kSli3);
const MailboxRegistration kPciLoopback(kPciLoopbackCommand, PciLoopback);
const SliConfigRegistration kGetBeacon(sli_config_common::kCommonSubsystem, kGetBeaconOpcode, GetBeacon4);
const SliConfigRegistration kSetBeacon(sli_config_common::kCommonSubsystem, kSetBeaconOpcode, SetBeacon4);

}  // namespace
}  // namespace sim::fc
