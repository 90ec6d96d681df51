/* Set-up and identity callbacks: the board description of each instance,
 * the board's PCI location, and messages written into the driver's log. */
#include "board_wire.h"
#include "fc_driver.h"

namespace sim::fc {
namespace {

/* BRFC_MGMT_INITBRDS: the 81-byte board description. */
int DescribeBoard(Call& call) {
  using namespace board_description;
  const Board& b = *call.board;
  auto reply = call.Param(1);
  PutU32LE(reply, kPciIds, static_cast<std::uint32_t>(b.device_id) << 16 | b.vendor_id);
  PutU32LE(reply, kPciBus, b.pci_bus);
  PutU32LE(reply, kPciSlot, (b.pci_device & 0x1F) | (b.pci_function & 7) << 5);
  PutU16LE(reply, kInstance, static_cast<std::uint16_t>(b.instance));
  PutU32LE(reply, kFlags, b.board_flags);
  PutU32LE(reply, kStatus, static_cast<std::uint32_t>(b.board_status));
  PutBytes(reply, kExtra, b.board_extra);
  PutU8(reply, kFunction, static_cast<std::uint8_t>(b.pci_function));
  return 0;
}

/* BRFC_MGMT_GET_PCI_SBDF: segment, bus, device and function as four u32,
 * the rest of the 48 bytes zero. */
int ReportPciLocation(Call& call) {
  using namespace pci_location;
  const Board& b = *call.board;
  auto reply = call.Param(1);
  PutU32LE(reply, kSegment, b.pci_segment);
  PutU32LE(reply, kBus, b.pci_bus);
  PutU32LE(reply, kDevice, b.pci_device);
  PutU32LE(reply, kFunction, b.pci_function);
  return 0;
}

/* BRFC_MGMT_LOG_MSG: the driver takes the text into its own log; the journal
 * keeps what was sent. */
int TakeLogMessage(Call&) { return 0; }

const HandlerRegistration kDescribeBoard(cb::BRFC_MGMT_INITBRDS, DescribeBoard);
const HandlerRegistration kPciLocation(cb::BRFC_MGMT_GET_PCI_SBDF, ReportPciLocation);
const HandlerRegistration kLogMessage(cb::BRFC_MGMT_LOG_MSG, TakeLogMessage, Scope::kDriver);

}  // namespace
}  // namespace sim::fc
