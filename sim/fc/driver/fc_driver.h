/*
 * The simulated Fibre Channel driver and its boards.
 *
 * The driver owns the management channel "brfc-mgmt". Each invocation that
 * passes the management interface's checks reaches Driver::Invoke with the
 * 48-byte command header (word 0 the board's instance, word 11 the status the
 * driver returns) and the staged parameters. The driver records it in the
 * journal, applies an injected fault if one is armed, and otherwise runs the
 * handler registered for the callback id.
 *
 * Adding a callback handler: write <area>.cpp in the folder of sim/fc for
 * what it simulates (sim/fc/CMakeLists.txt lists them), add it to that
 * folder's CMakeLists.txt, and register each handler at file scope:
 *
 *   namespace {
 *   int ReadThing(sim::fc::Call& call) {
 *     auto reply = call.Param(1);                 // staged, registered size
 *     sim::fc::PutU32LE(reply, thing::kInstance, call.board->instance);
 *     call.SetWord(sim::fc::kWordLengthBack, 4);  // header words by name
 *     return 0;                                   // nonzero: the invocation fails
 *   }
 *   const sim::fc::HandlerRegistration kReadThing(sim::fc::cb::BRFC_MGMT_THING, ReadThing);
 *   }  // namespace
 *
 * A handler registered with Scope::kBoard only runs when header word 0 names
 * an existing board (call.board is then set); otherwise the driver answers
 * kStatusNoSuchBoard itself. Scope::kDriver handlers (driver-wide commands)
 * get call.board for word 0 when such a board exists, else nullptr. A
 * callback without a handler answers kStatusUnsupported (driver_status.h
 * lists the statuses). Write replies only through the helpers of wire.h, at
 * the offsets of the reply's wire layout, named in the area's *_wire.h
 * (board_wire.h, hba_wire.h, ...) with a static check of the record's size.
 *
 * Per-board state of an area: a default-constructible, copyable struct of the
 * area's own, reached as board.Area<ThingState>(); it is created with its
 * default member values on first use and copied with the board. A test sets
 * it up through Driver::FindBoard(instance)->Area<ThingState>() after
 * SetBoards() or Reset().
 *
 * Topology: at first use (and at Reset()) the driver takes its boards from the
 * file named by the environment variable CVN_SIM_FC_TOPOLOGY when it is set,
 * else from the built-in default (two adapters of two ports each: an SLI-3
 * adapter 0x10DF:0xF100 on instances 0 and 1, whose driver can hold the
 * links down (feature bit 0x400), an SLI-4 adapter 0x10DF:0xE200
 * on instances 2 and 3; the two FCoE functions of the default converged
 * adapter, sim/cna/core/default_topology.h, on instances 4 and 5, which the
 * driver-interface library does not enumerate; and an FCoE adapter of
 * device 0xFE05 with one port on instance 12 (kDefaultFcoeInstance) and the
 * FCoE records of region 23). The file holds one board per line, "board" followed
 * by key=value fields; '#' starts a comment:
 *
 *   board instance=0 vendor=0x10df device=0xf100 bus=3 slot=0 function=0 sli=3
 *         wwpn=10:00:00:11:22:33:00:00 wwnn=20:00:00:11:22:33:00:00 link=up
 *
 * Keys: instance (0-31, required), vendor, device, subvendor, subsystem,
 * revision, segment, bus, slot, function, sli, flags, status, wwpn, wwnn,
 * link (up or down), speed (Gb/s), model, serial, features (the driver's
 * feature list, DriverInfoState), qos (an FCoE board's QoS link speed in
 * units of 10 Mbit/s, 1 to 6553, "none" for no limit, "fail" for a
 * failing read; FcoeState), fcoe (1: the board leaves the factory with the
 * FCoE records of region 23, as the default FCoE functions do; FcoeState).
 * Numbers are decimal or
 * 0x-hex; omitted keys keep the defaults of Board below, names default to
 * ones derived from the instance.
 *
 * State lives in this process only, but for what is flash on a real board
 * (the configuration regions and the non-volatile parameters), which also
 * lives in the state directory (config_regions.h, nv_params.h). Every call
 * of the Driver is serialised by one lock; handlers run under it and must
 * not call back into the Driver.
 */
#ifndef SIM_FC_FC_DRIVER_H
#define SIM_FC_FC_DRIVER_H

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "callback_ids.h"
#include "driver_status.h"
#include "vmk_mgmt_driver.h"
#include "wire.h"

namespace sim::fc {

inline constexpr std::string_view kChannelName = "brfc-mgmt";
inline constexpr std::string_view kVendor = "CRV";
inline constexpr std::uint32_t kVersion = 0x02000101;
inline constexpr std::size_t kHeaderSize = 48;
/* Command header words every callback uses alike; the others are named with
 * each command's layout (*_wire.h). */
inline constexpr unsigned kWordInstance = 0, kWordLengthSent = 2, kWordLengthBack = 3, kWordStatus = 11;
inline constexpr std::uint32_t kMaxInstances = 32;
inline constexpr const char* kTopologyEnv = "CVN_SIM_FC_TOPOLOGY";

using Wwn = std::array<std::uint8_t, 8>;

/* Wwn from its 64-bit value, most significant byte first. */
Wwn WwnFromU64(std::uint64_t v);

/* A remote port the board's port sees on its link. */
struct RemotePort {
  Wwn port_wwn{};
  Wwn node_wwn{};
  std::uint32_t fc_id = 0;
  std::uint16_t type = 1; /* 1: SCSI target */
  std::uint16_t flags = 0;
  std::uint32_t target_id = 0;
  Wwn fabric_wwn{}; /* the fabric name the HBA API reports with it; zero: none */
};

/* Driver link states (byte 21 of the link information). */
inline constexpr std::uint8_t kLinkStateDown = 1;
inline constexpr std::uint8_t kLinkStateUp = 2;

/* One port of an adapter, as one driver instance. */
struct Board {
  std::uint32_t instance = 0;
  std::uint16_t vendor_id = 0x10DF;
  std::uint16_t device_id = 0xF100;
  std::uint16_t subsystem_vendor_id = 0x10DF;
  std::uint16_t subsystem_id = 0xF100;
  std::uint8_t revision = 1;
  std::uint32_t pci_segment = 0;
  std::uint32_t pci_bus = 0;
  std::uint32_t pci_device = 0;
  std::uint32_t pci_function = 0;
  std::uint32_t board_flags = 0x200; /* little-endian host */
  std::int32_t board_status = 0;
  std::uint32_t sli_mode = 3;
  Wwn port_wwn{};
  Wwn node_wwn{};
  std::uint32_t port_fc_id = 0;
  bool link_up = true;
  std::uint32_t link_speed_gb = 16;
  std::string model = "FC-2P16";
  std::string description = "Simulated Fibre Channel adapter";
  std::string serial_number;
  /* The port's OS device name the HBA API reports; empty: "vmhba<instance>". */
  std::string os_device_name;
  std::string program_type = "FC firmware";
  std::vector<RemotePort> remote_ports;
  /* Counters of the I/O information reply. */
  std::array<std::uint32_t, 24> io_counters{};
  /* Bytes 24-79 of the board description the driver hands out at set-up;
   * the library passes them through unchanged. */
  std::array<std::uint8_t, 56> board_extra{};

  /* The state of one area of the driver (see the top of this header). */
  template <class T>
  T& Area() {
    std::any& slot = areas_[std::type_index(typeid(T))];
    if (!slot.has_value()) slot = T{};
    return *std::any_cast<T>(&slot);
  }

 private:
  std::map<std::type_index, std::any> areas_;
};

/* A board for `instance` with the defaults above and names, PCI location and
 * pass-through bytes derived from the instance. */
Board MakeBoard(std::uint32_t instance);

/* The built-in default topology. */
std::vector<Board> DefaultBoards();
/* The default FCoE adapter's instance (above those tests add to the
 * default boards). */
inline constexpr std::uint32_t kDefaultFcoeInstance = 12;

/* Parses a topology file's text; nullopt and *error set on a bad line. */
std::optional<std::vector<Board>> ParseTopology(std::string_view text, std::string* error);

class Driver;

/* One invocation as a handler sees it. */
struct Call {
  std::uint64_t callback_id;
  Board* board; /* the board header word 0 names, or nullptr */
  std::span<std::uint8_t> header;
  std::span<const std::span<std::uint8_t>> params; /* params[0] is the header */

  std::uint32_t Word(unsigned n) const { return GetU32LE(header, 4 * n); }
  void SetWord(unsigned n, std::uint32_t v) { PutU32LE(header, 4 * n, v); }
  void SetStatus(std::uint32_t status) { SetWord(kWordStatus, status); }
  /* Parameter i (1..3) after the header; empty when the callback has fewer. */
  std::span<std::uint8_t> Param(unsigned i) const {
    return i < params.size() ? params[i] : std::span<std::uint8_t>();
  }
};

/* Returns 0 when the callback ran, else the invocation's failure code. */
using Handler = std::function<int(Call&)>;

enum class Scope { kBoard, kDriver };

/* Registers a built-in handler at load time (see the top of this header). */
struct HandlerRegistration {
  HandlerRegistration(std::uint64_t callback_id, Handler handler, Scope scope = Scope::kBoard);
};

/* An injected fault: the next `count` invocations of a callback (on one
 * instance, or on any) skip the handler and either fail the invocation
 * itself with `value`, or return `value` as the driver status. After(n)
 * lets the first n invocations run first, so that the fault hits the
 * (n+1)-th. */
struct Fault {
  enum class Kind { kInvocationFails, kDriverStatus };
  Kind kind = Kind::kDriverStatus;
  std::uint32_t value = 0;
  unsigned count = 1;
  std::optional<std::uint32_t> instance;
  unsigned skip = 0;

  Fault After(unsigned calls) const {
    Fault f = *this;
    f.skip = calls;
    return f;
  }

  static Fault InvocationFails(std::uint32_t result, unsigned count = 1,
                               std::optional<std::uint32_t> instance = std::nullopt) {
    return Fault{Kind::kInvocationFails, result, count, instance};
  }
  static Fault DriverStatus(std::uint32_t status, unsigned count = 1,
                            std::optional<std::uint32_t> instance = std::nullopt) {
    return Fault{Kind::kDriverStatus, status, count, instance};
  }
};

/* One invocation that reached the driver. */
struct JournalEntry {
  std::uint64_t callback_id = 0;
  std::uint64_t instance = 0;                 /* the interface's instance argument */
  std::array<std::uint32_t, 12> header{};     /* as sent */
  std::array<std::uint32_t, 12> reply_header{}; /* as returned */
  std::vector<std::uint32_t> sizes;           /* every parameter, header included */
  std::vector<std::vector<std::uint8_t>> sent; /* per parameter after the header: what
                                                  was sent (empty for out parameters) */
  int result = 0;                              /* the invocation's result */
};

class Driver final : public vmkmgmt::ChannelDriver {
 public:
  Driver();

  /* Topology, handlers, faults and journal back to the start: the boards of
   * CVN_SIM_FC_TOPOLOGY or the built-in default. */
  void Reset();
  /* Exactly these boards (instances must be unique and below 32). */
  void SetBoards(std::vector<Board> boards);
  std::vector<Board> Boards() const;
  /* A copy of the board of `instance`, taken under the driver's lock. */
  std::optional<Board> BoardCopy(std::uint32_t instance) const;
  /* The board of `instance`, or nullptr; valid until the next SetBoards or
   * Reset. */
  Board* FindBoard(std::uint32_t instance);
  /* Runs use(board) with the board of `instance` (nullptr when none) under
   * the driver's lock, as the driver's own handlers run; its result. */
  template <class Use>
  auto WithBoard(std::uint32_t instance, Use use) {
    std::lock_guard lock(mu_);
    auto it = boards_.find(instance);
    return use(it == boards_.end() ? nullptr : &it->second);
  }

  /* An unloaded driver owns no channel: registrations fail as on a host
   * without the driver. Reset loads it again. */
  void SetLoaded(bool loaded);
  bool Loaded() const;

  /* Whether the driver accepts the registration of its priority-tagging
   * callbacks apart from the main signature (TaggingCallbackShapes); on
   * at the start and at Reset. Off: an older driver, which refuses it. */
  void SetTaggingChannel(bool offered);

  /* Replaces the handler of one callback until the next Reset. */
  void SetHandler(std::uint64_t callback_id, Handler handler, Scope scope = Scope::kBoard);
  /* The handler of one callback as it stands, with its scope, so that a test
   * can wrap it (answer from it, then change the reply); nullopt when the
   * callback has none. */
  std::optional<std::pair<Handler, Scope>> HandlerOf(std::uint64_t callback_id) const;

  void InjectFault(std::uint64_t callback_id, Fault fault);
  void ClearFaults();

  std::vector<JournalEntry> Journal() const;
  void ClearJournal();
  /* Journaling costs a copy of every sent buffer; benchmarks turn it off. */
  void SetJournaling(bool on);

  std::uint32_t Version() const override { return kVersion; }
  std::string_view Vendor() const override { return kVendor; }
  std::span<const vmkmgmt::CallbackShape> Callbacks() const override;
  std::span<const vmkmgmt::CallbackShape> ExtraCallbacks() const override;
  int Invoke(std::uint64_t instance, const vmkmgmt::CallbackShape& callback,
             std::span<const std::span<std::uint8_t>> params) override;

 private:
  struct Registered {
    Handler handler;
    Scope scope;
  };
  struct ArmedFault {
    std::uint64_t callback_id;
    Fault fault;
  };

  bool TakeFault(std::uint64_t callback_id, std::uint32_t instance, Fault* out);
  int Dispatch(Call& call);

  mutable std::recursive_mutex mu_;
  std::map<std::uint32_t, Board> boards_;
  std::map<std::uint64_t, Registered> handlers_;
  std::vector<ArmedFault> faults_;
  std::vector<JournalEntry> journal_;
  bool journaling_ = true;
  bool loaded_ = true;
  bool tagging_channel_ = true;
};

/* The driver of the process (created with its topology on first use). */
Driver& TheDriver();

/* The driver's callback table, in channel order. */
std::span<const vmkmgmt::CallbackShape> CallbackShapes();
/* The priority-tagging callbacks, registered on their own
 * (priority_tagging.cpp). */
std::span<const vmkmgmt::CallbackShape> TaggingCallbackShapes();

}  // namespace sim::fc

#endif
