/* Firmware commands of the common subsystem that identify a function: the
 * controller attributes (opcode 32) and the header-only start of the
 * management service (opcode 88). */
#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

/* The 540-byte controller attributes record, written out on its own. */
constexpr std::uint32_t kAttributesSize = 540;
// Byte offsets into the record, counted from the start of the payload, after the 16-byte mailbox
// header. Gaps between them are bytes this handler leaves zero, such as 442 to 445.
constexpr std::size_t kFlashromVersion = 0;
constexpr std::size_t kManufacturer = 32;
constexpr std::size_t kSupportedModes = 64;
constexpr std::size_t kNcsiVersion = 80;
constexpr std::size_t kDefaultExtendedTimeout = 92;
constexpr std::size_t kModelNumber = 96;
constexpr std::size_t kDescription = 128;
constexpr std::size_t kSerialNumber = 192;
constexpr std::size_t kFirmwareVersion = 256;
constexpr std::size_t kBiosVersion = 288;
constexpr std::size_t kRedbootVersion = 320;
constexpr std::size_t kDriverVersion = 352;
constexpr std::size_t kFlashFirmwareVersion = 384;
constexpr std::size_t kFunctionalities = 416;
constexpr std::size_t kMaxCdbLength = 420;
constexpr std::size_t kPortCount = 439;
constexpr std::size_t kLinkDownTimeout = 440;
constexpr std::size_t kMaxDomains = 446;
constexpr std::size_t kPhyPort = 447;
constexpr std::size_t kAsicGeneration = 485;
constexpr std::size_t kVendorId = 500;
constexpr std::size_t kDeviceId = 502;
constexpr std::size_t kSubVendorId = 504;
constexpr std::size_t kSubSystemId = 506;
constexpr std::size_t kBusNumber = 508;
constexpr std::size_t kDeviceNumber = 509;
constexpr std::size_t kFunctionNumber = 510;
constexpr std::size_t kInterfaceType = 511;
constexpr std::size_t kUniqueIdentifier = 512;
// Width of a text field. The version strings from 256 to 384 sit exactly this far apart, so a
// wider write would run into the next one.
constexpr std::size_t kText = 32;

// The core-dump command line's "version" answer in cna_sim.h spells out the same text, so change
// both together.
constexpr const char* kVersion = "11.2.156.0";

// Takes the highest port number plus one, not the number of distinct ports: functions on ports 0
// and 2 give 3, and an adapter without functions gives 0.
unsigned PortCount(const Adapter& a) {
  unsigned ports = 0;
  for (const Function& f : a.functions) ports = std::max(ports, f.port + 1u);
  return ports;
}

void ControllerAttributes(Command& cmd) {
  auto reply = cmd.Reply(kAttributesSize);
  // An empty span means Reply has already failed the command with status 4, so there is nothing
  // left to set.
  if (reply.empty()) return;
  const Adapter& a = *cmd.adapter;
  const Function& f = *cmd.function;
  // The reply lies over the request's bytes, so without this the gaps and the tails of short texts
  // could echo the request.
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutText(reply, kFlashromVersion, kText, kVersion);
  fc::PutText(reply, kManufacturer, kText, "Corvane");
  fc::PutU32LE(reply, kSupportedModes, 0x7);
  // The 12 raw bytes end at 92, right where the extended timeout starts.
  fc::PutBytes(reply, kNcsiVersion, a.ncsi_version);
  fc::PutU32LE(reply, kDefaultExtendedTimeout, DefaultExtendedTimeout(f));
  // An adapter of generation 3 with two ports reads "VG3-2P".
  fc::PutText(reply, kModelNumber, kText, "VG" + std::to_string(a.generation) + "-" + std::to_string(PortCount(a)) + "P");
  fc::PutText(reply, kDescription, 64, "Simulated converged adapter");
  fc::PutText(reply, kSerialNumber, kText, a.serial);
  for (std::size_t at : {kFirmwareVersion, kBiosVersion, kRedbootVersion, kDriverVersion, kFlashFirmwareVersion})
    fc::PutText(reply, at, kText, kVersion);
  fc::PutU16LE(reply, kMaxCdbLength, 16);
  fc::PutU8(reply, kPortCount, static_cast<std::uint8_t>(PortCount(a)));
  fc::PutU16LE(reply, kLinkDownTimeout, 30);
  fc::PutU8(reply, kMaxDomains, f.kind == Kind::kIscsi ? 1 : 0);
  fc::PutU8(reply, kPhyPort, f.port);
  fc::PutU32LE(reply, kFunctionalities, a.functionalities);
  fc::PutU8(reply, kAsicGeneration, static_cast<std::uint8_t>(a.generation));
  fc::PutU16LE(reply, kVendorId, a.vendor_id);
  fc::PutU16LE(reply, kDeviceId, f.device_id);
  fc::PutU16LE(reply, kSubVendorId, a.vendor_id);
  fc::PutU16LE(reply, kSubSystemId, f.device_id);
  fc::PutU8(reply, kBusNumber, f.bus);
  fc::PutU8(reply, kDeviceNumber, f.device);
  fc::PutU8(reply, kFunctionNumber, f.function);
  fc::PutU8(reply, kInterfaceType, static_cast<std::uint8_t>(f.kind == Kind::kIscsi ? 1 : 0));
  // Instance above the low byte, function in it, so functions of different adapters stay distinct:
  // instance 4, function 1 gives 0x401.
  fc::PutU64LE(reply, kUniqueIdentifier, std::uint64_t{a.instance} << 8 | f.function);
}

// Doing nothing is the answer: status and actual length stay 0. Without a handler the key would
// answer status 1 with additional status 30.
void StartManagementService(Command&) {}

// Constructing the object at load time is what registers the handler; nothing refers to the name
// afterwards. The 0 is the header version.
const CommandRegistration kControllerAttributes(MB_SUBSYSTEM_COMMON, MB_OPCODE_CONTROLLER_ATTRIBUTES, 0,
                                                ControllerAttributes);
const CommandRegistration kStartManagementService(MB_SUBSYSTEM_COMMON, MB_OPCODE_START_MANAGEMENT_SERVICE, 0,
                                                  StartManagementService);

}  // namespace
}  // namespace sim::cna
