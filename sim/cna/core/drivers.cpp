/* The simulated NIC and iSCSI drivers' management callbacks: their tables,
 * the interface names they answer under and the requests they serve. */
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "cna_sim.h"
#include "driver_names.h"

namespace sim::cna {
namespace {

using vmkmgmt::CallbackShape;

/* The 28-byte callback header, written out on its own. */
constexpr std::size_t kHeaderPciName = 0;
// A name that fills all 16 bytes has no terminating NUL, so readers have to stop at this size as
// well as at a zero byte.
constexpr std::size_t kPciNameSize = 16;
// The status takes bytes 24 to 27, the last four of the header.
constexpr std::size_t kHeaderStatus = 24;

/* Enumeration replies: 48-byte entries {PCI name[16], interface or vmhba
 * name[32]} and, after the last entry, the number of functions the driver
 * has (which may be more than the reply holds). */
constexpr std::size_t kSbdfEntrySize = 48;
constexpr std::size_t kSbdfNameOffset = 16;
constexpr std::size_t kSbdfNameSize = 32;
// The entry counts fix the reply sizes in the tables below, with four bytes for the total: 32 * 48
// + 4 = 1540, 800 * 48 + 4 = 38404 and 128 * 48 + 4 = 6148. Change a count and its shape together.
constexpr std::uint32_t kNicEntries = 32;
constexpr std::uint32_t kNicEntriesV1 = 800;
constexpr std::uint32_t kIscsiEntries = 128;

/* Driver info (785 bytes, packed): VF count, 64 VF entries of 12 bytes
 * {mac[6], vlan u16, qos/link speed u16, link status u8, pad}, then the
 * link-down reason, logical link status and MTU. */
constexpr std::size_t kDrvInfoVfs = 1;
constexpr std::size_t kDrvInfoVfSize = 12;
constexpr std::size_t kDrvInfoMaxVfs = 64;
// Follows the full VF table whether or not all 64 entries are used: 1 + 64 * 12 = 769.
constexpr std::size_t kDrvInfoLinkDownReason = 769;
constexpr std::size_t kDrvInfoLogicalLink = 770;
constexpr std::size_t kDrvInfoMtu = 771;

/* PCI configuration read (264 bytes): offset, data length, 256 data bytes. */
constexpr std::size_t kCfgOffset = 0;
constexpr std::size_t kCfgLength = 4;
constexpr std::size_t kCfgData = 8;
// With the 8 bytes before the data this makes the 264 bytes of callback 33.
constexpr std::uint32_t kCfgMax = 256;

// Both drivers' callbacks take two parameters: the 28-byte header, which goes in and comes back
// with the status, and one payload whose size and direction vary.
constexpr CallbackShape Shape(std::uint64_t id, std::uint32_t size, std::uint8_t dir) {
  return CallbackShape{id, 2, {28, size, 0, 0}, {VMK_MGMT_PARAM_INOUT, dir, 0, 0}};
}
constexpr std::uint8_t O = VMK_MGMT_PARAM_OUT;
constexpr std::uint8_t IO = VMK_MGMT_PARAM_INOUT;

// Listing an id here only makes it callable. CallbackRequest serves 17, 18, 19, 32 and 33; the
// other ids are answered with kStatusUnsupported.
constexpr CallbackShape kNicShapes[] = {
    Shape(16, 12288, O), Shape(17, 1540, O),  Shape(18, 65536, IO), Shape(19, 785, O),
    Shape(20, 4, O),     Shape(21, 167, O),   Shape(22, 192, O),    Shape(23, 24, O),
    Shape(24, 16, O),    Shape(25, 6, O),     Shape(26, 4, O),      Shape(27, 50404, O),
    Shape(28, 9604, O),  Shape(29, 4, O),     Shape(30, 64008, IO), Shape(31, 4, IO),
    Shape(32, 38404, O), Shape(33, 264, IO),  Shape(34, 32768, O),
};

// Enumeration is in-out here but out-only on the NIC side, so the journal keeps the caller's
// payload for this one.
constexpr CallbackShape kIscsiShapes[] = {Shape(16, 65536, IO), Shape(17, 6148, IO)};

// Holds nothing but a route: the route picks the callback table and goes along with each call, and
// the simulator does the work. One class therefore serves both drivers.
class ConvergedChannel final : public vmkmgmt::ChannelDriver {
 public:
  explicit ConvergedChannel(Route route) : route_(route) {}
  std::uint32_t Version() const override { return VORI_MGMT_SIGNATURE_VERSION; }
  std::string_view Vendor() const override { return VORI_MGMT_VENDOR; }
  std::span<const CallbackShape> Callbacks() const override {
    return route_ == Route::kNicCallback ? NicCallbackShapes() : IscsiCallbackShapes();
  }
  // The instance is ignored, because the function a request is meant for is named in the callback
  // header.
  int Invoke(std::uint64_t /*instance*/, const CallbackShape& shape,
             std::span<const std::span<std::uint8_t>> params) override {
    return TheSimulator().InvokeCallback(route_, shape, params);
  }

 private:
  Route route_;
};

// ChannelDriverFor hands out the addresses of these two objects, so they have static lifetime and
// callers do not own them.
ConvergedChannel nic_channel(Route::kNicCallback);
ConvergedChannel iscsi_channel(Route::kIscsiCallback);

// The header must hold at least 16 bytes, or subspan is out of range; InvokeCallback checks the
// header size before anything gets here.
std::string HeaderName(std::span<const std::uint8_t> header) {
  const auto name = header.subspan(kHeaderPciName, kPciNameSize);
  const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
  return std::string(name.begin(), end);
}

// The id alone does not decide it: 16 is the passthrough on the iSCSI route but a different
// callback on the NIC route, where the passthrough is 18.
bool IsPassthrough(Route route, std::uint64_t id) {
  return (route == Route::kNicCallback && id == CVNNET_CB_PASSTHROUGH) ||
         (route == Route::kIscsiCallback && id == CVNISCSI_CB_PASSTHROUGH);
}

}  // namespace

std::span<const CallbackShape> NicCallbackShapes() { return kNicShapes; }
std::span<const CallbackShape> IscsiCallbackShapes() { return kIscsiShapes; }

// Tells only whether a name belongs to these drivers, loaded or not. A name accepted here can
// still get nullptr from ChannelDriverFor.
bool Simulator::IsConvergedName(std::string_view name) {
  return name == VORI_NIC_MGMT_NAME || name == VORI_NIC_DEFAULT_MGMT_NAME || name == VORI_ISCSI_MGMT_NAME;
}

// The NIC driver answers under one name at a time, the one in drivers_.nic_interface, and each
// driver must be both loaded and have its callbacks enabled.
vmkmgmt::ChannelDriver* Simulator::ChannelDriverFor(std::string_view name) {
  std::lock_guard lock(mu_);
  if (drivers_.nic_loaded && drivers_.nic_callbacks && name == drivers_.nic_interface) return &nic_channel;
  if (drivers_.iscsi_loaded && drivers_.iscsi_callbacks && name == VORI_ISCSI_MGMT_NAME) return &iscsi_channel;
  return nullptr;
}

// Holds the lock for the whole call, so the request, its faults and its journal entry are one step
// to other threads. A call with too few parameters or a short header is refused before it is
// journaled.
int Simulator::InvokeCallback(Route route, const CallbackShape& shape,
                              std::span<const std::span<std::uint8_t>> params) {
  std::lock_guard lock(mu_);
  if (params.size() < 2 || params[0].size() < kCallbackHeaderSize) return VMK_MGMT_ERR_NULL_PARAM;
  JournalEntry entry;
  // The request is copied now because the reply is written into the same two buffers. An out-only
  // payload carries nothing from the caller, so it is not recorded as sent.
  if (journaling_) {
    entry.route = route;
    entry.function = HeaderName(params[0]);
    entry.request = shape.id;
    entry.header.assign(params[0].begin(), params[0].end());
    if (shape.dirs[1] != VMK_MGMT_PARAM_OUT) entry.sent.assign(params[1].begin(), params[1].end());
  }
  // CallbackRequest runs first, being an argument, and Rewritten then gets its result and the
  // filled buffers. The journal below therefore records what the caller finally sees.
  const int rc =
      Rewritten(route, shape.id, params[0], params[1], CallbackRequest(route, shape.id, params[0], params[1]));
  if (journaling_) {
    entry.reply_header.assign(params[0].begin(), params[0].end());
    entry.answered.assign(params[1].begin(), params[1].end());
    entry.result = rc;
    Record(std::move(entry));
  }
  return rc;
}

// The reply must have room for `entries` entries and the four-byte total after them. Clearing it
// first leaves unused entries with empty names.
void Simulator::FillEnumeration(std::span<std::uint8_t> reply, Kind kind, std::uint32_t entries) {
  const std::vector<Function*> order = DriverOrder(kind);
  const std::size_t n = std::min<std::size_t>(order.size(), entries);
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  for (std::size_t i = 0; i < n; ++i) {
    fc::PutText(reply, i * kSbdfEntrySize, kPciNameSize, order[i]->PciName());
    fc::PutText(reply, i * kSbdfEntrySize + kSbdfNameOffset, kSbdfNameSize, NameAt(*order[i], kind, i));
  }
  // The total sits at a fixed place and is not cut to the table: with 40 functions and 32 entries,
  // the first 32 are listed and 40 is written at byte 1536.
  fc::PutU32LE(reply, entries * kSbdfEntrySize, static_cast<std::uint32_t>(order.size()));
}

// Failures travel two ways: a nonzero return comes only from an injected invocation failure, while
// all other outcomes return 0 and put their status in the header.
int Simulator::CallbackRequest(Route route, std::uint64_t id, std::span<std::uint8_t> header,
                               std::span<std::uint8_t> param) {
  const Kind kind = route == Route::kNicCallback ? Kind::kNic : Kind::kIscsi;
  const std::string name = HeaderName(header);
  Arrival arrival{route, id, std::nullopt, std::nullopt, std::nullopt};
  Adapter* adapter = nullptr;
  const bool passthrough = IsPassthrough(route, id);
  // The adapter, opcode and subsystem stay unset unless the named function exists and the payload
  // holds a whole mailbox header.
  if (passthrough && FindByPciName(kind, name, &adapter) != nullptr && param.size() >= kMailboxHeaderSize) {
    arrival.adapter = adapter->instance;
    arrival.opcode = param[0];
    arrival.subsystem = param[1];
  }
  ApplyFunctionFaults(arrival);
  const std::optional<Fault> fault = TakeFault(arrival);
  if (fault && fault->kind == Fault::Kind::kInvocationFails) return static_cast<int>(fault->value);
  // An injected driver status replaces the answer: the request is not served and the payload stays
  // as it was sent.
  if (fault && fault->kind == Fault::Kind::kDriverStatus) {
    fc::PutU32LE(header, kHeaderStatus, fault->value);
    return 0;
  }

  std::uint32_t status = 0;
  Adapter* owner = nullptr;
  // Looked up only now, after ApplyFunctionFaults, instead of reusing the result of the search
  // above.
  Function* function = passthrough || id == CVNNET_CB_DRV_INFO || id == CVNNET_CB_TESSALY_READ_PCI_CFG
                           ? FindByPciName(kind, name, &owner)
                           : nullptr;
  if (route == Route::kIscsiCallback && id == CVNISCSI_CB_ENUMERATE_SBDF) {
    FillEnumeration(param, Kind::kIscsi, kIscsiEntries);
  } else if (route == Route::kNicCallback &&
             (id == CVNNET_CB_ENUMERATE_SBDF || id == CVNNET_CB_ENUMERATE_SBDF_V1)) {
    if (id == CVNNET_CB_ENUMERATE_SBDF_V1 && !drivers_.nic_v1_enumeration)
      status = kStatusUnsupported;
    else
      FillEnumeration(param, Kind::kNic, id == CVNNET_CB_ENUMERATE_SBDF ? kNicEntries : kNicEntriesV1);
  } else if (passthrough) {
    // The buffer size is tested before the length word at byte 8, since the subtraction would wrap
    // for a buffer shorter than the mailbox header.
    if (function == nullptr)
      status = kStatusNoSuchFunction;
    else if (param.size() < kMailboxHeaderSize ||
             fc::GetU32LE(param, 8) > param.size() - kMailboxHeaderSize)
      status = kStatusBadLength;
    else
      AnswerMailbox(route, *function, param, fault ? &*fault : nullptr);
  } else if (route == Route::kNicCallback && id == CVNNET_CB_DRV_INFO) {
    if (function == nullptr) {
      status = kStatusNoSuchFunction;
    } else {
      std::fill(param.begin(), param.end(), std::uint8_t{0});
      // Capping at 64 keeps the count inside both the table and the byte that holds it.
      const std::uint8_t vfs = static_cast<std::uint8_t>(std::min<std::size_t>(function->vf_count, kDrvInfoMaxVfs));
      fc::PutU8(param, 0, vfs);
      for (std::uint8_t v = 0; v < vfs; ++v) {
        // VF 2, for example, starts at 1 + 2 * 12 = 25, with its MAC at 25, VLAN at 31, speed at
        // 33 and link status at 35.
        const std::size_t at = kDrvInfoVfs + v * kDrvInfoVfSize;
        fc::PutBytes(param, at, function->VfMac(v));
        fc::PutU16LE(param, at + 6, 0);
        fc::PutU16LE(param, at + 8, 10000);
        fc::PutU8(param, at + 10, 1);
      }
      fc::PutU8(param, kDrvInfoLinkDownReason, 0);
      fc::PutU8(param, kDrvInfoLogicalLink, owner->link.functions[function->function].driver_logical_link);
      fc::PutU16LE(param, kDrvInfoMtu, function->mtu);
    }
  } else if (route == Route::kNicCallback && id == CVNNET_CB_TESSALY_READ_PCI_CFG) {
    const std::uint32_t offset = fc::GetU32LE(param, kCfgOffset);
    // Length and offset are bounded separately before the offset is subtracted, so the sum never
    // has to be formed and the difference cannot wrap. A zero-length read at the very end passes.
    const std::uint32_t length = fc::GetU32LE(param, kCfgLength);
    if (function == nullptr) {
      status = kStatusNoSuchFunction;
    } else if (length > kCfgMax || offset > kConfigSpaceSize || length > kConfigSpaceSize - offset) {
      status = kStatusBadLength;
    } else {
      // Offset and length stay in the reply, and data bytes past the length keep what the caller
      // sent.
      fc::PutBytes(param, kCfgData, std::span<const std::uint8_t>(function->config).subspan(offset, length));
    }
  } else {
    status = kStatusUnsupported;
  }
  fc::PutU32LE(header, kHeaderStatus, status);
  return 0;
}

}  // namespace sim::cna
