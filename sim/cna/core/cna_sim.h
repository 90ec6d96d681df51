/*
 * The simulated converged adapters: their firmware, the NIC and iSCSI
 * drivers that carry its mailbox commands, and the drivers' character
 * devices.
 *
 * Routes. A mailbox command (16-byte header and payload, answered in place)
 * reaches an adapter's firmware on one of three routes: the NIC driver's
 * pass-through callback, the iSCSI driver's pass-through callback (both
 * behind the 28-byte callback header: PCI name at 0, opcode at 16, length at
 * 20, driver status at 24), or ioctl 0x4580 on the iSCSI function's device.
 * The NIC driver answers under "brnicMgmtToKernel" or "cvnnetMgmtToKernel"
 * (Drivers::nic_interface), the iSCSI driver under the platform prefix and
 * ".cvniscsi.ima"; each driver offers its callbacks, its device or both.
 *
 * Firmware commands. A dispatcher keyed by (subsystem, opcode, header
 * version) runs one handler per command; a key without a handler answers
 * status 1 with additional status 30. Adding a command: write
 * sim/cna/<family>/<name>.cpp (the folders are listed in
 * sim/cna/CMakeLists.txt), add it to that folder's CMakeLists.txt, and
 * register at file scope:
 *
 *   namespace {
 *   void GetThing(sim::cna::Command& cmd) {
 *     auto reply = cmd.Payload();                  // request bytes, answered in place
 *     sim::fc::PutU32LE(reply, 0, cmd.function->port);
 *     cmd.SetActualLength(4);                      // status stays 0
 *   }
 *   const sim::cna::CommandRegistration kGetThing(MB_SUBSYSTEM_COMMON, 99, 0, GetThing);
 *   }  // namespace
 *
 * Write replies only through sim/fc/wire.h, at the offsets of the record's
 * layout, never through the library's structs. A test replaces or adds a
 * handler, on every adapter or on one, with Simulator::SetCommandHandler
 * until the next Reset.
 *
 * Faults (Simulator::InjectFault): the next N mailbox commands of an adapter,
 * or of one (subsystem, opcode) of it, answer a given status and additional
 * status, fail the callback invocation, carry a driver status, fail the
 * device ioctl with an errno, or find a function added to or removed from the
 * adapter (the command then runs on the changed adapter). A fault with a
 * request instead hits the next N invocations of that callback id or ioctl
 * request on one route, whatever they carry (enumerations included).
 *
 * Answers (Simulator::SetAnswerRewrite): every answer to one callback id or
 * ioctl request on one route passes through a function that may change any
 * byte of it and its result, the enumerations included.
 *
 * Journal: every request that reaches a driver, byte for byte: route, the
 * function it names, callback id or ioctl request, the 28-byte header (
 * callbacks) and parameter 2 or the ioctl argument, as sent and as answered.
 * It keeps the latest requests within a budget of copied bytes (the oldest
 * are dropped past it; kJournalBudgetBytes unless a test sets another), so
 * that a process that makes call after call, as a front end does, does not
 * keep every buffer it ever sent: a report of the whole property model
 * alone sends some 1,500 requests of 120 KiB.
 *
 * Topology: at first use (and at Reset()) the adapters of the file named by
 * CVN_SIM_CNA_TOPOLOGY, else the built-in default (default_topology.h): a
 * generation-3 adapter with two ports, each with a NIC, an iSCSI and an FCoE
 * function (the FCoE functions are also boards of the simulated FC driver,
 * on the same bus and with the same serial number), and a generation-5
 * adapter (instance 4, with IPv6) of one port's NIC and iSCSI functions.
 * The file holds lines of
 * key=value fields; '#' starts a comment:
 *
 *   adapter instance=0 generation=3 bus=6 serial=CNA30001
 *   function adapter=0 kind=nic port=0 function=0 vfs=2
 *   function adapter=0 kind=iscsi port=0 function=2 chardev=no
 *   drivers nic=both iscsi=callbacks nic-name=cvnnetMgmtToKernel nic-v1=no
 *
 * adapter: instance (0-15, required), generation (2-6, default 3), segment,
 * bus, slot, vendor, device (PCI device id; default by generation), serial,
 * link-width (lanes of the PCI Express link, default 8) and link-speed (its
 * speed code: 1 2.5GT/s, 2 5.0GT/s, 3 8.0GT/s, 4 16.0GT/s; default by
 * generation: 1 for 2, 2 for 3, 3 for 4 and 5, 4 for 6).
 * An adapter line makes no functions; "ports=N" makes the default functions
 * of N ports. function: adapter (required, an earlier adapter line), kind
 * (nic, iscsi, fcoe; required), port, function (required), vf (yes/no),
 * vfs (VFs a NIC function exposes), mtu, device, ifname, vmhba, chardev
 * (iSCSI: whether its device exists). drivers: nic and iscsi
 * (callbacks, device, both, none), nic-name, nic-v1 (yes/no: the 800-entry
 * enumeration). Numbers are decimal or 0x-hex.
 *
 * Host view: after PublishHostFiles(true) every change of the adapters
 * rewrites /etc/vmware/esx.conf (one "/device/BBB:DD.F/vmkname" line per NIC
 * function) and the state directory's host view that the host-tool
 * stand-ins of sim/host read. Call it only inside the sandbox.
 *
 * State directory: CVN_SIM_STATE_DIR, else /var/tmp/cvn-sim (shared with the
 * Fibre Channel boards, sim/fc/nv_params.h). Adapter flash
 * lives there, one file per adapter serial number and object, so that a
 * second process sees what the first wrote: the named objects, each flash
 * component written by op_type ("component-<op_type>"; op_type 7 is the
 * whole flash by address) and the configuration signature
 * ("config-signature"). The version-1 object commands (object_commands)
 * write and read the named objects by offset. The adapters' DCB, link,
 * pause and boot, channel and profile settings and their functions' iSCSI
 * state are shared there too (shared_state.h): a change one process's
 * command makes is what the next command of another process finds.
 *
 * Every call of the Simulator is serialised by one lock; handlers run under
 * it and must not call back into the Simulator.
 */
#ifndef SIM_CNA_CNA_SIM_H
#define SIM_CNA_CNA_SIM_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "dcb_state.h"
#include "firmware_log_state.h"
#include "flow_boot_state.h"
#include "port_link_state.h"
#include "profile_lists.h"
#include "vmk_mgmt_driver.h"
#include "wire.h"

struct vori_device_ops;

namespace sim::cna {

inline constexpr std::uint32_t kMaxAdapters = 16;
inline constexpr std::size_t kCallbackHeaderSize = 28;
inline constexpr std::size_t kMailboxHeaderSize = 16;
inline constexpr std::size_t kConfigSpaceSize = 256;
inline constexpr const char* kTopologyEnv = "CVN_SIM_CNA_TOPOLOGY";
inline constexpr const char* kEsxConfPath = "/etc/vmware/esx.conf";

/* Driver statuses of the simulator's own (callback header offset 24). */
inline constexpr std::uint32_t kStatusNoSuchFunction = 0xBAD1001;
inline constexpr std::uint32_t kStatusUnsupported = 0xBAD1002;
inline constexpr std::uint32_t kStatusBadLength = 0xBAD1003;

enum class Kind { kNic, kIscsi, kFcoe };

struct IscsiFunction; /* iscsi_state.h */
struct SharedFiles;   /* shared_state.h */

/* One PCI function of an adapter. */
struct Function {
  Kind kind = Kind::kNic;
  std::uint16_t segment = 0;
  std::uint8_t bus = 0;
  std::uint8_t device = 0;
  std::uint8_t function = 0;
  std::uint8_t port = 0;      /* physical port, 0-3 */
  bool vf = false;            /* the function is itself a virtual function */
  /* A VF's refusal of adapter-wide reads: status 5 with this additional
   * status, 0 (not from a VF) or 96 (insufficient privilege). */
  std::uint16_t vf_refusal = 0;
  std::uint8_t vf_count = 0;  /* NIC: virtual functions it exposes */
  std::uint16_t device_id = 0;
  std::uint16_t mtu = 1500;
  bool has_device = true;     /* iSCSI: its character device exists */
  std::string ifname;         /* NIC: vmnic name; empty: numbered in driver order */
  std::string vmhba;          /* iSCSI: vmhba name; empty: numbered in driver order */
  std::array<std::uint8_t, 6> mac{};
  /* The factory address its SEEPROM record holds (the MAC query's stored
   * records, the MAC list's factory address); unset: `mac`. All zero: a
   * function that was never given one. */
  std::optional<std::array<std::uint8_t, 6>> factory_mac;
  std::array<std::uint8_t, kConfigSpaceSize> config{};
  /* iSCSI: targets, sessions and discovery (iscsi_state.h); shared by the
   * copies of the function. */
  std::shared_ptr<IscsiFunction> iscsi;

  /* "SSSS:BB:DD.F", lower-case hexadecimal. */
  std::string PciName() const;
  std::array<std::uint8_t, 6> FactoryMac() const { return factory_mac.value_or(mac); }
  /* The MAC address of its virtual function `v`. */
  std::array<std::uint8_t, 6> VfMac(unsigned v) const {
    std::array<std::uint8_t, 6> m = mac;
    m[5] = static_cast<std::uint8_t>(0x80 + v);
    return m;
  }
};

/* What an adapter's core-dump commands answer (coredump_commands.cpp). */
struct CoreDumpState {
  bool dead = false; /* the chip's firmware has stopped: chip_state 1 */
  std::uint8_t low_version = 1;
  std::uint8_t high_version = 0;
  std::uint32_t components = 5; /* max_components: 1 to 4 are read */
  /* The segments of components 2 and up, by component and segment id. */
  struct Segment {
    std::uint32_t max_instance = 0;
    std::uint32_t length = 0x100;
    std::uint32_t status = 0; /* segment_status */
  };
  std::map<std::uint32_t, std::vector<Segment>> segments{
      {2, {{0, 0x100, 0}}}, {3, {{1, 0x80, 0}}}, {4, {{0, 0x200, 0}, {0, 0x40, 1}}}};
  std::map<std::uint32_t, std::uint32_t> component_status; /* unset: 0 */
  /* Firmware command lines and their output; any other text answers
   * segment_status 0x30004. */
  std::map<std::string, std::string> cli{{"help", "commands: help, version\n"}, {"version", "11.2.156.0\n"}};
};

/* Byte `position` of instance `inst` of segment `seg` of component `comp`
 * as the simulated firmware's segment read answers it. */
std::uint8_t CoreDumpMemoryByte(std::uint32_t comp, std::uint32_t seg, std::uint32_t inst, std::uint32_t position);
/* The answers of the 10GBASE-T PHY, the configuration erases, the factory
 * profile, the event log and the iSCSI NIC parameters
 * (phy_event_commands.cpp). */
struct PhyState {
  /* The statistics reply, version 1 layout (112 bytes: phy_addr answered
   * over by status at 0; version 0 takes the first 84). A version 1 read
   * with CTR set zeroes the counters from 48 on, after the reply. */
  std::array<std::uint8_t, 112> stats{};
  bool stats_v1 = true;          /* false: version 1 answers "not supported" (66) */
  std::array<std::uint32_t, 6> tdr{}; /* PairStatus, PairA..DLen, NVPUsed */
  std::uint32_t selftest_result = 0;
  std::uint32_t nvp_value = 72;
  /* Erase answers: open iSCSI sessions refuse op_type 6 (status 1,
   * additional 16); reboot-needed answers status 44 to op_types 14 and 15. */
  bool sessions_open = false;
  bool erase_needs_reboot = false;
  /* What the factory profile command (169) answers: 30 reboot needed. */
  std::uint8_t factory_status = 30;
  /* The firmware event log, 64-byte records. */
  std::vector<std::array<std::uint8_t, 64>> event_log;
  /* The iSCSI function's NIC parameters (opcode 7 of the iSCSI network
   * subsystem): the first port's max_speed code and max_frame_size. */
  std::uint32_t nic_max_speed = 4;
  std::uint32_t nic_max_frame_size = 8342;
};

/* What the host-to-DDR DMA (17) and loopback test (18) commands answer, and
 * what they ran (diagnostic_commands.cpp). */
struct DiagnosticState {
  /* The next N DMA commands answer with send_error set, or with received
   * data that differs from what was sent. */
  unsigned dma_send_errors = 0;
  unsigned dma_miscompares = 0;
  /* Packets of every loopback test lost on the way out and back. */
  std::uint32_t loopback_unsent = 0;
  std::uint32_t loopback_unreceived = 0;
  /* The next N loopback tests answer this reply status (1 transmit, 2
   * receive failure, 3 data mismatch, 4 time-out, 5 link down). */
  unsigned loopback_failures = 0;
  std::uint32_t loopback_status = 1;
  /* Commands run: DMA transfers, loopback tests and their packets. */
  std::uint64_t dma_commands = 0;
  std::uint64_t loopback_tests = 0;
  std::uint64_t loopback_packets = 0;
};

/* A 64-byte event log record: code, severity, sequence number, time stamp
 * and up to five parameters. */
std::array<std::uint8_t, 64> EventRecord(std::uint16_t code, std::uint16_t severity, std::uint32_t seq,
                                         std::uint32_t time, std::initializer_list<std::uint32_t> params = {});

/* One converged adapter. */
struct Adapter {
  std::uint32_t instance = 0;
  int generation = 3;
  std::uint16_t vendor_id = 0x19A2;
  std::uint16_t device_id = 0x0710; /* of its NIC functions; the others follow */
  /* Where its functions sit: segment, bus and device (slot). */
  std::uint16_t segment = 0;
  std::uint8_t bus = 6;
  std::uint8_t slot = 0;
  std::string serial;
  /* The PCI Express link its functions' capability reports: lanes, and
   * the speed code (0: by generation, see the topology file above). */
  std::uint8_t link_width = 8;
  std::uint8_t link_speed = 0;
  std::vector<Function> functions;
  /* Adapter data of the property commands (adapter_data_commands.cpp). */
  std::uint32_t oem_personality_word = 0;   /* OEM attributes, at 36 */
  std::string personalities = "NIC/iSCSI";  /* available personalities */
  /* The additional attributes' fcoe_default_wwpn of a port (bytes 348 to
   * 355) where set; else 10:00 and the MAC of the port's FCoE function, all
   * zero without one. */
  std::map<std::uint8_t, std::array<std::uint8_t, 8>> fcoe_wwpn;
  /* Loopback mode of a port not set since (diagnostic_commands.cpp): 255
   * none, 254 loopback not supported. */
  std::uint8_t loopback_mode = 255;
  std::map<std::uint8_t, std::uint8_t> port_loopback; /* modes set, by port */
  std::array<std::uint8_t, 4> beacon{};               /* beacon on, by port */
  DiagnosticState diagnostics;                        /* DMA and loopback test answers */
  /* The controller attributes' functionalities_supported (0x100: PHY
   * loopback). */
  std::uint32_t functionalities = 0x100;
  bool oneview = false;                     /* features 20: under OneView management */
  std::string qfv_name = "QFV0";            /* flex-function name */
  std::uint8_t ncsi_state = 1;              /* 1: NC-SI enabled */
  /* The controller attributes' NC-SI version field (12 bytes at 80). */
  std::array<std::uint8_t, 12> ncsi_version{'1', '.', '1', '.', '0'};
  std::uint8_t ncsi_handshake = 0;          /* 0 success, 1 error */
  std::array<std::uint8_t, 32> ncsi_static{};  /* factory configuration block */
  std::array<std::uint8_t, 32> ncsi_dynamic{}; /* user configuration block (set by opcode 87) */
  /* Chunks of a flash write not yet committed, by op_type (flash_commands). */
  std::map<std::uint32_t, std::vector<std::uint8_t>> flash_pending;
  /* Flash writes the firmware refuses, by op_type: the status and
   * additional status every chunk of that op_type answers (flash_commands). */
  std::map<std::uint32_t, std::pair<std::uint8_t, std::uint16_t>> flash_refusals;
  /* The firmware configuration's asic_revision (its low byte is the ASIC
   * revision), and the PHY details' phy_type and interface_type. */
  std::uint32_t asic_revision = 0;
  std::uint16_t phy_type = 0;
  std::uint16_t interface_type = 0;
  /* The firmware configuration's function_caps (0x40: no multi-channel
   * management), the capabilities command's multi-channel bits and what
   * the reset-needed query answers in change_status (identity_commands). */
  std::uint32_t function_caps = 0;
  /* The firmware configuration's ulp[0] and ulp[1] sq_count (at 32 and 84). */
  std::array<std::uint32_t, 2> sq_counts{128, 128};
  std::uint32_t mc_capabilities = 0;
  std::uint8_t reset_needed = 0;
  /* What a write of a flash object answers in change_status (object_commands). */
  std::uint8_t object_change_status = 0;
  /* Profiles and their descriptor lists (profile_commands.cpp). */
  ProfileState profiles;
  CoreDumpState core_dump;
  /* The 10GBASE-T PHY, the erases and the event log (phy_event_commands). */
  PhyState phy;
  FirmwareLogState firmware_log; /* extended trace and FAT data */
  /* Port link, speed, state and vNIC answers (port_link_commands). */
  LinkState link;
  /* DCBX and LLDP per port (dcb_commands). */
  DcbState dcb;
  /* Pause switches, switch forwarding and network boot (flow_boot_commands). */
  FlowBootState flow_boot;

  Function* FindFunction(std::string_view pci_name);
};

/* The adapter generation of a PCI device id: 2 to 6, 0 for none. */
int GenerationOf(std::uint16_t device_id);
/* The PCI device id of a function of `kind` on a generation-`generation`
 * adapter (a VF's own id where the generation has one). */
std::uint16_t DeviceIdOf(int generation, Kind kind, bool vf = false);
/* A function of `adapter` (at its PCI location) with its identity and
 * configuration header filled. */
Function MakeFunction(const Adapter& adapter, Kind kind, std::uint8_t port, std::uint8_t pci_function);
/* An adapter of `generation` on bus 6 + instance with, per port p of
 * `ports`, a NIC function p, an iSCSI function ports + p and an FCoE
 * function 2 * ports + p. */
Adapter MakeAdapter(std::uint32_t instance, int generation = 3, unsigned ports = 2);
/* The built-in default topology. */
std::vector<Adapter> DefaultAdapters();

/* What the drivers of the host offer. */
struct Drivers {
  bool nic_loaded = true;
  bool nic_callbacks = true;
  bool nic_device = true;
  bool nic_v1_enumeration = true;
  std::string nic_interface = "brnicMgmtToKernel";
  bool iscsi_loaded = true;
  bool iscsi_callbacks = true;
  bool iscsi_device = true;
};

struct Topology {
  std::vector<Adapter> adapters;
  Drivers drivers;
};
/* Parses a topology file's text; nullopt and *error set on a bad line. */
std::optional<Topology> ParseTopology(std::string_view text, std::string* error);

enum class Route { kNicCallback, kIscsiCallback, kNicDevice, kIscsiDevice };

/* One mailbox command as a firmware handler sees it. */
struct Command {
  Route route;
  Adapter* adapter;
  Function* function;
  std::span<std::uint8_t> buffer; /* header and payload, answered in place */

  std::uint8_t Opcode() const { return buffer[0]; }
  std::uint8_t Subsystem() const { return buffer[1]; }
  std::uint8_t PortNumber() const { return buffer[2]; }
  std::uint8_t Domain() const { return buffer[3]; }
  std::uint32_t Timeout() const { return fc::GetU32LE(buffer, 4); }
  std::uint32_t RequestLength() const { return fc::GetU32LE(buffer, 8); }
  std::uint8_t Version() const { return buffer[12]; }
  std::uint16_t PfNumber() const { return static_cast<std::uint16_t>(fc::GetU16LE(buffer, 14) & 0x3FF); }
  /* The request's payload: request_length bytes after the header (cut at
   * the buffer). */
  std::span<std::uint8_t> Payload() const;

  /* The answer the handler gives; written into the response header after
   * it returns. */
  std::uint8_t status = 0;
  std::uint16_t additional_status = 0;
  std::uint32_t actual_length = 0;
  /* The response_length of the answer (header byte 8); unset: the request's. */
  std::optional<std::uint32_t> response_length;
  void Fail(std::uint8_t s, std::uint16_t additional) {
    status = s;
    additional_status = additional;
  }
  void SetActualLength(std::uint32_t n) { actual_length = n; }
  /* The first `size` bytes of the payload as the reply, with actual_length
   * set to `size`; none, and the command failed with an insufficient
   * buffer (status 4), when the payload is shorter. */
  std::span<std::uint8_t> Reply(std::size_t size);
};

using CommandHandler = std::function<void(Command&)>;

/* Rewrites the answer to one driver request after the simulator gave it:
 * `header` is the 28-byte callback header (empty for a device ioctl),
 * `param` parameter 2 or the ioctl argument, `result` the invocation's or
 * ioctl's result; it returns the result the caller sees (a device ioctl's
 * -1 with errno set). */
using AnswerRewrite =
    std::function<int(std::span<std::uint8_t> header, std::span<std::uint8_t> param, int result)>;

/* Registers a built-in firmware handler at load time. */
struct CommandRegistration {
  CommandRegistration(std::uint8_t subsystem, std::uint8_t opcode, std::uint8_t version, CommandHandler handler);
};

struct Fault {
  enum class Kind {
    kCommandStatus,   /* the firmware answers status / additional_status */
    kInvocationFails, /* the callback invocation returns `value` */
    kDriverStatus,    /* the driver answers `value` in the callback header */
    kIoctlErrno,      /* the device ioctl fails with errno `value` */
    kFunctionAdded,   /* `function` joins the adapter first */
    kFunctionRemoved  /* the adapter's function named `function` goes first */
  };
  Kind kind = Kind::kCommandStatus;
  /* Commands of this adapter, of one (subsystem, opcode) when set. */
  std::optional<std::uint32_t> adapter;
  std::optional<std::uint8_t> subsystem;
  std::optional<std::uint8_t> opcode;
  /* Or: invocations of this callback id / ioctl request on `route`. */
  std::optional<Route> route;
  std::optional<std::uint64_t> request;
  std::uint8_t status = 0;
  std::uint16_t additional_status = 0;
  std::uint32_t value = 0;
  sim::cna::Function function{};
  unsigned count = 1;
  /* The first `after` matching commands pass untouched (a mailbox fault
   * then hits the (after+1)-th). */
  unsigned after = 0;

  static Fault CommandStatus(std::uint32_t adapter, std::uint8_t status, std::uint16_t additional,
                             unsigned count = 1);
  static Fault OnCommands(std::uint32_t adapter, Kind kind, std::uint32_t value, unsigned count = 1);
  static Fault OnRequest(Route route, std::uint64_t request, Kind kind, std::uint32_t value, unsigned count = 1);
  /* Narrows a command fault to one (subsystem, opcode). */
  Fault& Of(std::uint8_t subsystem, std::uint8_t opcode);
};

/* The bytes the journal keeps at most after a Reset (see the top). */
inline constexpr std::size_t kJournalBudgetBytes = std::size_t{1} << 30;

/* One request that reached a driver. */
struct JournalEntry {
  Route route = Route::kNicCallback;
  std::string function;               /* PCI name the request names, or empty */
  std::uint64_t request = 0;          /* callback id or ioctl request */
  std::vector<std::uint8_t> header;   /* callbacks: the 28-byte header as sent */
  std::vector<std::uint8_t> reply_header;
  std::vector<std::uint8_t> sent;     /* parameter 2 or the ioctl argument as sent */
  std::vector<std::uint8_t> answered; /* ... and as answered */
  int result = 0;                     /* the invocation's or ioctl's result */
  int error = 0;                      /* errno of a failed ioctl */

  /* The mailbox command's 16-byte header as sent (pass-through and
   * mailbox ioctl), empty otherwise. */
  std::span<const std::uint8_t> MailboxHeader() const;
  /* The bytes the entry copied. */
  std::size_t Bytes() const;
};

class Simulator {
 public:
  Simulator();

  /* Topology, drivers, handlers, faults and journal back to the start.
   * Both start the adapters afresh: a state another process stored before
   * is not loaded (shared_state.h). */
  void Reset();
  void SetAdapters(std::vector<Adapter> adapters);
  std::vector<Adapter> Adapters() const;
  /* The adapter of `instance`, or nullptr; valid until the next SetAdapters
   * or Reset. */
  Adapter* FindAdapter(std::uint32_t instance);
  void SetDrivers(const Drivers& drivers);
  Drivers GetDrivers() const;

  /* A handler for one key, on every adapter or on one adapter only (which
   * then comes first). */
  void SetCommandHandler(std::uint8_t subsystem, std::uint8_t opcode, std::uint8_t version, CommandHandler handler,
                         std::optional<std::uint32_t> adapter = std::nullopt);
  void InjectFault(Fault fault);
  void ClearFaults();
  /* Every answer to callback id or ioctl request `request` on `route` goes
   * through `rewrite` until the next Reset (an empty one takes it back), so
   * that a test or fuzz target can hand back any reply bytes. */
  void SetAnswerRewrite(Route route, std::uint64_t request, AnswerRewrite rewrite);

  std::vector<JournalEntry> Journal() const;
  void ClearJournal();
  /* Journaling copies every buffer twice; benchmarks turn it off. */
  void SetJournaling(bool on);
  /* The bytes the journal keeps at most, until the next Reset. */
  void SetJournalBudget(std::size_t bytes);
  /* Whether each mailbox command takes its turn on the adapter's state
   * file, so that the processes of one sandbox share the state (on by
   * default and after Reset). A process that shares its adapters with no
   * other, such as a fuzz target, turns it off: the state stays its own and
   * a command costs no file access nor encoding of the state. */
  void SetStateSharing(bool on);

  /* Keeps esx.conf and the host view current (see the top). */
  void PublishHostFiles(bool on);

  /* Adapter flash objects, by name, in the state directory. */
  std::vector<std::uint8_t> ReadFlash(std::uint32_t adapter, std::string_view object) const;
  bool WriteFlash(std::uint32_t adapter, std::string_view object, std::span<const std::uint8_t> bytes);

  /* The driver holding a management interface name, or nullptr; and whether
   * the name is one of the converged drivers' (held or not). */
  vmkmgmt::ChannelDriver* ChannelDriverFor(std::string_view name);
  static bool IsConvergedName(std::string_view name);

  /* The character devices, for the back end's device seam. */
  static const vori_device_ops& DeviceOps();

  /* Entry points of the drivers and devices. */
  int InvokeCallback(Route route, const vmkmgmt::CallbackShape& shape,
                     std::span<const std::span<std::uint8_t>> params);
  int DeviceOpen(const char* path, int flags);
  int DeviceIoctl(int fd, unsigned long request, void* argument, std::size_t length);
  int DeviceClose(int fd);

 private:
  using Key = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>;
  struct OpenDevice {
    Route route;
    std::string function; /* iSCSI: the function's PCI name */
  };
  struct Arrival {
    Route route;
    std::uint64_t request;
    std::optional<std::uint32_t> adapter;
    std::optional<std::uint8_t> subsystem;
    std::optional<std::uint8_t> opcode;
  };

  void Restart();
  std::optional<Fault> TakeFault(const Arrival& arrival);
  void ApplyFunctionFaults(const Arrival& arrival);
  int AnswerMailbox(Route route, Function& function, std::span<std::uint8_t> buffer, const Fault* fault);
  int CallbackRequest(Route route, std::uint64_t id, std::span<std::uint8_t> header,
                      std::span<std::uint8_t> param);
  int DeviceRequest(const OpenDevice& device, unsigned long request, std::span<std::uint8_t> arg);
  int Rewritten(Route route, std::uint64_t request, std::span<std::uint8_t> header, std::span<std::uint8_t> param,
                int result);
  int NicDeviceRequest(unsigned long request, std::span<std::uint8_t> arg);
  std::vector<Function*> DriverOrder(Kind kind);
  void FillEnumeration(std::span<std::uint8_t> reply, Kind kind, std::uint32_t entries);
  std::string NameOf(const Function& f, Kind kind);
  /* The driver's name of f, the index-th function of its kind in driver order. */
  static std::string NameAt(const Function& f, Kind kind, std::size_t index);
  Function* FindByPciName(Kind kind, std::string_view pci_name, Adapter** adapter);
  void TopologyChanged();
  void Record(JournalEntry entry);
  /* Callers hold mu_. */
  void ClearJournalLocked();

  mutable std::recursive_mutex mu_;
  std::vector<Adapter> adapters_;
  Drivers drivers_;
  /* The handlers set since the last Reset; they come before the built-in
   * ones, which are not copied. */
  std::map<Key, CommandHandler> handlers_;
  std::map<std::pair<std::uint32_t, Key>, CommandHandler> adapter_handlers_;
  std::vector<Fault> faults_;
  std::map<std::pair<Route, std::uint64_t>, AnswerRewrite> rewrites_;
  std::vector<JournalEntry> journal_;
  std::size_t journal_bytes_ = 0; /* the entries' Bytes(), summed */
  std::size_t journal_budget_ = kJournalBudgetBytes;
  std::map<int, OpenDevice> open_devices_;
  int next_fd_ = 0x4000;
  bool journaling_ = true;
  bool sharing_ = true;
  bool publish_ = false;
  /* What the process knows of the adapters' shared state files
   * (shared_state.h); kept across Reset. */
  std::shared_ptr<SharedFiles> shared_files_;
};

/* The simulator of the process (created with its topology on first use). */
Simulator& TheSimulator();

/* The drivers' callback tables, in signature order. */
std::span<const vmkmgmt::CallbackShape> NicCallbackShapes();
std::span<const vmkmgmt::CallbackShape> IscsiCallbackShapes();

/* The directory of the simulator's state. */
std::string StateDir();
/* The host view the sim/host stand-ins read: one line per function,
 * "<pci name> <ifname or -> <64 bytes of configuration header in hex>". */
std::string HostViewPath();

}  // namespace sim::cna

#endif
