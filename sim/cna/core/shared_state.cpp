/*
 * Keeps each adapter's shared state in a file, so that processes simulating the same adapter see
 * one another's changes. A SharedStateTurn brackets a piece of work: it takes the file's lock,
 * loads the state if its generation is new to this process and encodes a baseline, and at its end
 * encodes the adapter again and stores it under a higher generation if the bytes differ. The
 * Fields lists drive both Writer and Reader, which keeps the two directions in step. SharedFiles
 * carries lock descriptors and seen generations from turn to turn.
 */
#include "shared_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <type_traits>
#include <utility>

#include "state_files.h"

namespace sim::cna {
namespace {

/* The state file: magic, format (u32), generation (u64), then the fields
 * below in order (shared_state.h says how each kind is written). */
constexpr std::array<std::uint8_t, 4> kMagic = {'C', 'V', 'S', 'S'};
// The body carries no field names or tags, so adding, dropping or moving a field shifts the
// meaning of all bytes after it. This number is what tells such layouts apart; a file with another
// one counts as having no generation and is not loaded.
constexpr std::uint32_t kFormat = 2;
constexpr std::size_t kFormatAt = 4;
constexpr std::size_t kGenerationAt = 8;
// Four bytes of magic, four of format and eight of generation; the body starts right after them.
constexpr std::size_t kHeaderBytes = 16;
constexpr mode_t kFileMode = 0600;
constexpr const char* kStateExtension = ".state";
constexpr const char* kLockExtension = ".lock";

/* A std::size_t field, written as a u64 whatever the platform's width. */
struct Wide {
  // A reference, so that Reader can assign through a temporary Wide to the field itself.
  std::size_t& value;
};
/* A map of std::size_t values, each written as a u64. */
struct WideValues {
  std::map<std::uint32_t, std::size_t>& entries;
};
/* The iSCSI states of an adapter's functions, written as SharedState's
 * map (writing only). */
struct FunctionStates {
  // Lets Writer take the states straight from the adapter's functions without first copying them
  // into a map. Reader has no branch for it, since loading goes through SharedState.
  Adapter& adapter;
};

/* The highest value of each enumeration the state holds. */
constexpr IscsiChapPolicy::Required LastOf(IscsiChapPolicy::Required) { return IscsiChapPolicy::Required::kMutual; }

/* The fields of each record, in the file's order. Every field of the
 * records of dcb_state.h, port_link_state.h, flow_boot_state.h,
 * profile_lists.h (ProfileState) and of IscsiFunction with the records it
 * holds is here: a field added to one goes into its list. */
template <class F>
void Fields(F& f, DcbxApp& a) {
  // The comma operator runs these calls from left to right, so the order in the text is the order
  // in the file. The other lists rely on the same rule.
  f(a.protocol_id), f(a.selector), f(a.valid), f(a.oui), f(a.priorities);
}
template <class F>
void Fields(F& f, DcbxView& v) {
  f(v.dcbx_state), f(v.params_valid), f(v.app_entries), f(v.pgs_supported), f(v.pg_state), f(v.pfc_state);
  f(v.bcn_state), f(v.qcn_state), f(v.appl_state), f(v.logical_link_state), f(v.bandwidth), f(v.pg_of_priority);
  f(v.pfc), f(v.apps), f(v.qcn_cnpv), f(v.qcn_ready);
}
template <class F>
void Fields(F& f, DcbxMib& m) {
  f(m.operating_version), f(m.max_version), f(m.sequence), f(m.ack), f(m.peer_sequence), f(m.peer_ack);
  f(m.app_sequence), f(m.pg_sequence), f(m.pfc_sequence), f(m.tx), f(m.rx), f(m.errors), f(m.dropped);
  f(m.processed), f(m.local_changes), f(m.remote_changes);
}
template <class F>
void Fields(F& f, LldpParams& p) {
  f(p.admin_status), f(p.port_description_tx), f(p.system_name_tx), f(p.system_description_tx);
  f(p.system_capabilities_tx), f(p.async_notification), f(p.chassis_id), f(p.chassis_type), f(p.port_id);
  f(p.port_type), f(p.ttl), f(p.system_name), f(p.system_description), f(p.port_name), f(p.port_description);
  f(p.capabilities);
}
template <class F>
void Fields(F& f, LldpStatistics& s) {
  f(s.tx), f(s.rx), f(s.errors), f(s.dropped), f(s.unrecognised), f(s.aged_out), f(s.org), f(s.unrecognised_org);
}
template <class F>
void Fields(F& f, DcbPort& p) {
  f(p.views), f(p.mib), f(p.mode), f(p.lldp_local), f(p.lldp_peer), f(p.lldp_stats), f(p.operating);
}
template <class F>
void Fields(F& f, DcbState& d) {
  f(d.ports), f(d.knows_v1), f(d.v1_invalid_request);
}

template <class F>
void Fields(F& f, PortLink& p) {
  f(p.speed_code), f(p.qos_link_speed), f(p.logical_link), f(p.enabled), f(p.throttle), f(p.mac_speed);
  f(p.cable_length), f(p.refuse_speed), f(p.extended_phy_details), f(p.auto_speeds), f(p.fixed_speeds), f(p.name);
}
template <class F>
void Fields(F& f, FunctionLink& l) {
  f(l.knows_vnic), f(l.vnic), f(l.vnic_name), f(l.vlan_id), f(l.qos_min), f(l.qos_max), f(l.max_bits_per_second);
  f(l.max_ios_per_second), f(l.max_bytes_per_second), f(l.driver_logical_link);
}
template <class F>
void Fields(F& f, LinkState& s) {
  f(s.ports), f(s.functions);
}

template <class F>
void Fields(F& f, PausePort& p) {
  f(p.tx), f(p.rx);
}
template <class F>
void Fields(F& f, FunctionBoot& b) {
  f(b.port_fwd_type), f(b.switch_unsupported), f(b.volatile_mac), f(b.vlan_id), f(b.vlan_prio), f(b.vle);
  f(b.boot_config);
}
template <class F>
void Fields(F& f, FlowBootState& s) {
  f(s.ports), f(s.functions), f(s.expansion_rom);
}

template <class F>
void Fields(F& f, ProfileState& p) {
  f(p.saved), f(p.active), f(p.census), f(p.listed), f(p.capacities), f(p.list), f(p.active_id), f(p.next_id);
  f(p.ari_word), f(p.ari_factory_max), f(p.ari_unknown), f(p.refuse_personality), f(p.configured_personality);
  f(p.refuse_set), f(p.link_reconfig), f(p.next_link_config_id);
}

template <class F>
void Fields(F& f, IscsiAddress& a) {
  f(a.type), f(a.bytes);
}
template <class F>
void Fields(F& f, IscsiPortal& p) {
  f(p.address), f(p.port);
}
template <class F>
void Fields(F& f, IscsiPortalGroup& g) {
  f(g.tag), f(g.portals);
}
template <class F>
void Fields(F& f, IscsiTarget& t) {
  f(t.id), f(t.name), f(t.groups);
}
template <class F>
void Fields(F& f, IscsiConnection& c) {
  f(c.handle), f(c.status), f(c.cid), f(c.src_port), f(c.dest_port), f(c.dest_port_redirected), f(c.src);
  f(c.dest), f(c.redirected), f(c.options);
}
template <class F>
void Fields(F& f, IscsiLun& l) {
  f(l.lun), f(l.last_block), f(l.block_length), f(l.device_type), f(l.vendor), f(l.model), f(l.serial);
  f(l.scsi_status), f(l.unready_reports), f(l.writes);
}
template <class F>
void Fields(F& f, IscsiSessionCounters& c) {
  f(c.direction), f(c.cmd_pdus), f(c.rsp_pdus), f(c.tx_octets), f(c.rx_octets), f(c.digest_errors);
  f(c.timeout_errors), f(c.initiator_alias), f(c.target_alias);
}
template <class F>
void Fields(F& f, IscsiSession& s) {
  f(s.handle), f(s.status), f(s.isid), f(s.tsih), f(s.flags), f(s.target_name), f(s.initiator_name), f(s.options);
  f(s.connections), f(s.reported_connections), f(s.extended_timeout), f(s.tmf_method), f(s.luns);
  f(s.reported_lun_list_length), f(s.counters);
}
template <class F>
void Fields(F& f, IscsiChapPolicy& c) {
  f(c.required), f(c.initiator_secret), f(c.target_secret);
}
template <class F>
void Fields(F& f, IscsiReachableTarget& t) {
  f(t.name), f(t.portals), f(t.chap), f(t.header_digest), f(t.data_digest);
}
template <class F>
void Fields(F& f, IscsiSendTargetPortal& p) {
  f(p.portal), f(p.chap), f(p.targets);
}
template <class F>
void Fields(F& f, IscsiAddressEntry& e) {
  f(e.address), f(e.mask);
}
template <class F>
void Fields(F& f, IscsiIpv6Entry& e) {
  f(e.type), f(e.address);
}
template <class F>
void Fields(F& f, IscsiIpv6& v) {
  f(v.entries), f(v.reported_count), f(v.config_states), f(v.state_unsupported), f(v.auto_assign), f(v.gateway);
  f(v.add_record_status), f(v.refused);
}
template <class F>
void Fields(F& f, IscsiInterface& i) {
  f(i.present), f(i.handle), f(i.entry), f(i.dhcp), f(i.dhcp_offer), f(i.dhcp_starts), f(i.vlan_priority);
  f(i.gateway), f(i.add_record_status), f(i.refused), f(i.reachable), f(i.ping_ttl), f(i.ping_time), f(i.ipv6);
}
template <class F>
void Fields(F& f, IscsiRoute& r) {
  f(r.destination), f(r.mask), f(r.gateway), f(r.manual);
}
template <class F>
void Fields(F& f, IscsiArpEntry& e) {
  f(e.address), f(e.mac);
}
template <class F>
void Fields(F& f, IscsiTables& t) {
  // The route limit is a std::size_t and needs Wide: written plainly it would take four or eight
  // bytes depending on the platform.
  f(t.routes), f(t.arp), f(Wide{t.manual_route_limit}), f(t.reported_routes), f(t.reported_arp);
}
template <class F>
void Fields(F& f, IscsiNodeAttributes& n) {
  f(n.node_count), f(n.roles), f(n.portal_count), f(n.name), f(n.portal_status), f(n.portal_role);
  f(n.portal_protocol), f(n.portal_tag);
}
template <class F>
void Fields(F& f, IscsiInstanceStatistics& s) {
  f(s.session_count), f(s.failure_count), f(s.last_failure_type), f(s.last_remote_node), f(s.digest_errors);
  f(s.timeout_errors), f(s.format_errors);
}
template <class F>
void Fields(F& f, IscsiLoginStatistics& s) {
  f(s.failures), f(s.last_failure_time), f(s.last_failure_type), f(s.last_target), f(s.last_target_address);
  f(s.counters);
}
template <class F>
void Fields(F& f, IscsiStatistics& s) {
  f(s.node), f(s.instance), f(s.login), f(s.reported_attribs), f(s.sessions_closed);
}
template <class F>
void Fields(F& f, IscsiFunction& s) {
  f(s.reachable), f(s.login_unopened), f(s.next_session_handle), f(s.new_session_luns), f(s.targets);
  f(s.sessions), f(s.reported_targets), f(s.reported_sessions), f(s.session_config_size), f(s.discovery);
  f(s.discovery_unreachable), f(s.default_extended_timeout), f(s.persistent_answer), f(s.send_target_portals);
  // The values of discovery_sessions are std::size_t as well, hence the wrapper around the whole
  // map.
  f(WideValues{s.discovery_sessions}), f(s.text_keys), f(s.last_send_targets), f(s.interface), f(s.tables);
  f(s.statistics);
}

/* The whole state, and an adapter's shared fields in the same order. */
template <class F>
void Fields(F& f, SharedState& s) {
  f(s.dcb), f(s.link), f(s.flow_boot), f(s.profiles), f(s.reset_needed), f(s.iscsi);
}
template <class F>
void Fields(F& f, Adapter& a) {
  // A turn stores through this list and loads through the SharedState list above. A field put into
  // only one of them, or in a different place, makes stored files unreadable or misread.
  f(a.dcb), f(a.link), f(a.flow_boot), f(a.profiles), f(a.reset_needed), f(FunctionStates{a});
}

// These traits choose the branch in Writer and Reader. They match containers with the default
// allocator, and maps with the default ordering; any other kind falls through to Fields and does
// not compile without an overload there.
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<std::map<K, V>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
// A byte vector also matches IsVector, which would give the same bytes one at a time; testing for
// this first copies them as a block.
template <class T>
constexpr bool kIsBytes = std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::uint8_t>>;

// Arrays of bool are left out so that Reader checks each element for 0 or 1 instead of copying raw
// bytes into bools.
template <class T>
constexpr bool kIsIntegerArray = false;
template <class T, std::size_t N>
constexpr bool kIsIntegerArray<std::array<T, N>> = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Builds the value from bytes, so it works at any alignment and on any byte order: 02 00 00 00
// gives 2. It checks no bounds; the caller must know that sizeof(T) bytes are there.
template <class T>
T GetLE(std::span<const std::uint8_t> in, std::size_t at) {
  std::make_unsigned_t<T> u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(in[at + i]) << (8 * i);
  return static_cast<T>(u);
}

/* Runs on every command (twice): the bytes go straight into a buffer that
 * grows by doubling, integers in their little-endian form. */
class Writer {
 public:
  explicit Writer(std::size_t size_hint) : bytes_(std::max<std::size_t>(size_hint, 64)) {}

  // Takes a forwarding reference so that both fields and temporaries such as Wide{...} can be
  // passed. The branch order matters: the wrappers and special cases come before the general kinds
  // that would also match them.
  template <class T>
  void operator()(T&& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Wide>) {
      Integer(static_cast<std::uint64_t>(v.value));
    } else if constexpr (std::is_same_v<U, WideValues>) {
      Count(v.entries.size());
      for (const auto& [key, value] : v.entries) Integer(key), Integer(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<U, FunctionStates>) {
      FunctionStatesOf(v.adapter);
    } else if constexpr (std::is_same_v<U, bool>) {
      // bool is an integral type too, so it has to be caught before the integer branch.
      Integer(static_cast<std::uint8_t>(v ? 1 : 0));
    } else if constexpr (std::is_enum_v<U>) {
      // An enumeration without a LastOf overload does not compile here, so none can be stored
      // without the upper bound that Reader checks.
      static_assert(static_cast<std::uint32_t>(LastOf(U{})) <= 0xFF, "an enumeration the state holds fits a byte");
      Integer(static_cast<std::uint8_t>(v));
    } else if constexpr (std::is_integral_v<U>) {
      Integer(v);
    } else if constexpr (kIsBytes<U>) {
      Count(v.size());
      Put(v.data(), v.size());
    } else if constexpr (kIsIntegerArray<U>) {
      // On a little-endian machine the array in memory already has the file's form, so one copy
      // gives the same bytes as the loop.
      if constexpr (std::endian::native == std::endian::little)
        Put(v.data(), sizeof v);
      else
        for (const auto e : v) Integer(e);
    } else if constexpr (IsArray<U>::value) {
      for (auto& e : v) (*this)(e);
    } else if constexpr (IsVector<U>::value) {
      Count(v.size());
      for (auto& e : v) (*this)(e);
    } else if constexpr (IsOptional<U>::value) {
      // One byte says whether a value follows: an empty optional u16 is 00, and one holding 5 is
      // 01 05 00.
      Integer(static_cast<std::uint8_t>(v.has_value() ? 1 : 0));
      if (v.has_value()) (*this)(*v);
    } else if constexpr (IsMap<U>::value) {
      // A map is walked in ascending key order, so equal states give equal bytes, which the change
      // test in ~SharedStateTurn needs. Reader insists on that order too.
      Count(v.size());
      for (auto& [key, value] : v) (*this)(key), (*this)(value);
    } else if constexpr (IsPair<U>::value) {
      (*this)(v.first), (*this)(v.second);
    } else {
      Fields(*this, v);
    }
  }

  template <class T>
  void Integer(T v) {
    static_assert(std::is_integral_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
      Put(&v, sizeof v);
    } else {
      std::uint8_t le[sizeof(T)];
      const auto u = static_cast<std::make_unsigned_t<T>>(v);
      for (std::size_t i = 0; i < sizeof(T); ++i) le[i] = static_cast<std::uint8_t>(u >> (8 * i));
      Put(le, sizeof le);
    }
  }
  void Raw(std::span<const std::uint8_t> bytes) { Put(bytes.data(), bytes.size()); }
  // A view into the buffer: a later write may reallocate it, so ask for the view only when writing
  // is done.
  std::span<const std::uint8_t> Bytes() const { return std::span(bytes_).first(used_); }
  /* The bytes written, the buffer given up. */
  std::vector<std::uint8_t> Take() {
    // Cuts off the spare room first. The writer is spent afterwards, because used_ keeps its value
    // while the buffer has moved away.
    bytes_.resize(used_);
    return std::move(bytes_);
  }

 private:
  void Put(const void* from, std::size_t n) {
    if (n == 0) return; /* an empty list may have no data at all */
    // Grows to twice the size, or to what is needed if that is more: with 60 of 64 bytes used, 10
    // more bytes make it 128 and 200 more make it 260.
    if (bytes_.size() - used_ < n) bytes_.resize(std::max(2 * bytes_.size(), used_ + n));
    std::memcpy(bytes_.data() + used_, from, n);
    used_ += n;
  }
  void Count(std::size_t n) { Integer(static_cast<std::uint32_t>(n)); }

  /* As SharedState::iscsi: by PCI name, the first function of a name. */
  void FunctionStatesOf(Adapter& a) {
    // Must give exactly the bytes that the map in SharedState gives. Pointers are collected so
    // that sorting does not move whole function states.
    std::vector<std::pair<std::string, IscsiFunction*>> states;
    for (Function& f : a.functions)
      if (f.iscsi != nullptr) states.emplace_back(f.PciName(), f.iscsi.get());
    // The stable sort keeps functions of one name in their adapter order, so unique leaves the
    // first, as emplace does in CaptureSharedState. Names b, a, b become a and the first b, with a
    // count of 2.
    std::stable_sort(states.begin(), states.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    states.erase(std::unique(states.begin(), states.end(),
                             [](const auto& x, const auto& y) { return x.first == y.first; }),
                 states.end());
    Count(states.size());
    for (auto& [name, state] : states) (*this)(name), (*this)(*state);
  }

  // The vector's size is the room available; only its first used_ bytes are output.
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
};

class Reader {
 public:
  // Keeps a view only, so the bytes must outlive the reader.
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

  template <class T>
  void operator()(T&& v) {
    using U = std::remove_cvref_t<T>;
    // After the first failure further calls do nothing, so the Fields lists need no checks and the
    // caller asks Whole() once at the end. What was read up to then is incomplete and must be
    // dropped.
    if (!ok_) return;
    if constexpr (std::is_same_v<U, Wide>) {
      std::uint64_t n = 0;
      (*this)(n);
      // Can fail only where std::size_t is narrower than 64 bits; there a larger stored value
      // refuses the file instead of being cut short.
      if (n > SIZE_MAX) ok_ = false;
      v.value = static_cast<std::size_t>(n);
    } else if constexpr (std::is_same_v<U, WideValues>) {
      Entries(v.entries, [this](std::size_t& value) { (*this)(Wide{value}); });
    } else if constexpr (std::is_same_v<U, bool>) {
      v = Flag();
    } else if constexpr (std::is_enum_v<U>) {
      std::uint8_t b = 0;
      (*this)(b);
      // The value is still assigned below, but the cleared flag makes the decoder discard the
      // whole state.
      if (b > static_cast<std::uint8_t>(LastOf(U{}))) ok_ = false;
      v = static_cast<U>(b);
    } else if constexpr (std::is_integral_v<U>) {
      if (!Have(sizeof(U))) return;
      v = GetLE<U>(in_, at_);
      at_ += sizeof(U);
    } else if constexpr (kIsBytes<U>) {
      // A failed count comes back as 0, and Have still answers false because it looks at ok_
      // first.
      const std::uint32_t n = Count();
      if (!Have(n)) return;
      const auto from = in_.subspan(at_, n);
      v.assign(from.begin(), from.end());
      at_ += n;
    } else if constexpr (kIsIntegerArray<U>) {
      if constexpr (std::endian::native == std::endian::little) {
        if (!Have(sizeof v)) return;
        std::memcpy(v.data(), in_.data() + at_, sizeof v);
        at_ += sizeof v;
      } else {
        for (auto& e : v) (*this)(e);
      }
    } else if constexpr (IsArray<U>::value) {
      for (auto& e : v) (*this)(e);
    } else if constexpr (IsVector<U>::value) {
      /* Every element takes a byte at least: a count the bytes left cannot
       * hold is refused before anything is made. */
      const std::uint32_t n = Count();
      if (!Have(n)) return;
      v.clear();
      // Each element is made empty in place and then read into; the loop ends early once a read
      // fails.
      for (std::uint32_t i = 0; i < n && ok_; ++i) (*this)(v.emplace_back());
    } else if constexpr (IsOptional<U>::value) {
      v.reset();
      // Flag is false for a missing or invalid byte as well, so no value is made in those cases.
      if (Flag()) (*this)(v.emplace());
    } else if constexpr (IsMap<U>::value) {
      Entries(v, [this](auto& value) { (*this)(value); });
    } else if constexpr (IsPair<U>::value) {
      (*this)(v.first), (*this)(v.second);
    } else {
      Fields(*this, v);
    }
  }
  /* Every byte read, and no more than there were. */
  bool Whole() const { return ok_ && at_ == in_.size(); }

 private:
  // Only tests and never advances. at_ never passes the end, so the subtraction cannot wrap.
  bool Have(std::size_t n) {
    if (ok_ && in_.size() - at_ < n) ok_ = false;
    return ok_;
  }
  std::uint32_t Count() {
    std::uint32_t n = 0;
    (*this)(n);
    return n;
  }
  /* A byte that is 0 or 1. */
  bool Flag() {
    std::uint8_t b = 0;
    (*this)(b);
    if (b > 1) ok_ = false;
    return b == 1;
  }
  /* A map's entries, each key above the one before. */
  template <class M, class ReadValue>
  void Entries(M& m, ReadValue read_value) {
    const std::uint32_t n = Count();
    if (!Have(n)) return;
    m.clear();
    for (std::uint32_t i = 0; i < n && ok_; ++i) {
      typename M::key_type key{};
      (*this)(key);
      // Strictly rising keys rule out duplicates and make the end the right hint for the
      // insertion. Keys 1, 3, 3 are refused at the second 3.
      if (!ok_ || (!m.empty() && !(std::prev(m.end())->first < key))) {
        ok_ = false;
        return;
      }
      // The entry is inserted with an empty value and filled in place, so the value is not built
      // elsewhere and moved in.
      read_value(m.emplace_hint(m.end(), std::move(key), typename M::mapped_type{})->second);
    }
  }

  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

/* The adapter's files (without their extension), by serial number, or by
 * instance for an adapter without one; every byte outside [A-Za-z0-9_-]
 * (and a dot that leads) written as %XX. */
std::string StatePath(const Adapter& adapter) {
  // A slash cannot reach the path and a name cannot be "..": "AB/1" becomes "AB%2F1" and ".."
  // becomes "%2E.". The percent sign is escaped too, so an escape cannot be confused with literal
  // text.
  const std::string key = adapter.serial.empty() ? "instance-" + std::to_string(adapter.instance) : adapter.serial;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (const char c : key) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || (c == '.' && !name.empty());
    if (plain) {
      name += c;
    } else {
      const auto b = static_cast<unsigned char>(c);
      name += '%';
      name += kHex[b >> 4];
      name += kHex[b & 0xF];
    }
  }
  return StateDir() + "/converged/" + name;
}

/* The generation a state file's header gives, nullopt for a header that
 * is not of this format. */
std::optional<std::uint64_t> HeaderGeneration(std::span<const std::uint8_t> bytes) {
  // The size is tested first, since the comparisons after it read the header without bounds
  // checks.
  if (bytes.size() < kHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) ||
      GetLE<std::uint32_t>(bytes, kFormatAt) != kFormat)
    return std::nullopt;
  return GetLE<std::uint64_t>(bytes, kGenerationAt);
}

/* The generation of the state file `file`, read from its header alone. */
std::optional<std::uint64_t> StoredGeneration(const std::string& file) {
  // Lets a turn find out whether anything changed by reading 16 bytes. A missing file, a link in
  // its place, a short file and a foreign header all give nullopt.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::array<std::uint8_t, kHeaderBytes> header{};
  const ssize_t n = ::pread(fd, header.data(), header.size(), 0);
  ::close(fd);
  if (n != static_cast<ssize_t>(header.size())) return std::nullopt;
  return HeaderGeneration(header);
}

/* Writes `bytes` to a work file of this process beside `file` (owner-only,
 * never through a link) and renames it over `file`. */
bool StoreFile(const std::string& file, std::span<const std::uint8_t> bytes) {
  // The rename swaps the file in one step, so a reader opening it finds the old state or the new
  // one, never half of each. The process id keeps two processes from writing the same work file.
  const std::string work = file + ".tmp." + std::to_string(::getpid());
  const int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode);
  if (fd < 0) return false;
  bool ok = true;
  // write may take only part of the bytes, so the loop goes on from where it stopped; an
  // interrupted call is tried again.
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR)
      ok = false;
  }
  // close comes first in the condition so that the descriptor is released even after a failed
  // write, and an error it reports also counts as failure.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(work.c_str(), file.c_str()) == 0) return true;
  ::unlink(work.c_str());
  return false;
}

/* The descriptor of the lock file of `path` for this process: the one it
 * opened before, else a new one (a forked child must not lock through its
 * parent's open file, which the parent's lock already holds). */
int LockDescriptor(SharedFile& file, const std::string& path) {
  const pid_t self = ::getpid();
  if (file.lock_fd >= 0 && file.opened_by == self) return file.lock_fd;
  // In a forked child this closes only the child's copy; the parent's lock stays, since the parent
  // still has the file open.
  if (file.lock_fd >= 0) ::close(file.lock_fd);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // The lock has a file of its own because StoreFile replaces the state file, and a lock on the
  // replaced one would no longer exclude those who open the new one. A failed open leaves -1, so
  // the next turn tries again.
  file.lock_fd = ::open((path + kLockExtension).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
  file.opened_by = self;
  return file.lock_fd;
}

}  // namespace

// Copies the states by value, so later changes to the adapter do not show in the result. If two
// functions share a PCI name, emplace keeps the first.
SharedState CaptureSharedState(Adapter& adapter) {
  SharedState s{adapter.dcb, adapter.link, adapter.flow_boot, adapter.profiles, adapter.reset_needed, {}};
  for (const Function& f : adapter.functions)
    if (f.iscsi != nullptr) s.iscsi.emplace(f.PciName(), *f.iscsi);
  return s;
}

void ApplySharedState(SharedState state, Adapter& adapter) {
  adapter.dcb = std::move(state.dcb);
  adapter.link = std::move(state.link);
  adapter.flow_boot = std::move(state.flow_boot);
  adapter.profiles = std::move(state.profiles);
  adapter.reset_needed = state.reset_needed;
  // Functions are matched by PCI name: one without a stored state loses its own, and stored names
  // that match no function are ignored. An existing state is overwritten in place, so other
  // holders of the shared pointer see the loaded values.
  for (Function& f : adapter.functions) {
    const auto stored = state.iscsi.find(f.PciName());
    if (stored == state.iscsi.end())
      f.iscsi = nullptr;
    else if (f.iscsi == nullptr)
      f.iscsi = std::make_shared<IscsiFunction>(stored->second);
    else
      *f.iscsi = stored->second;
  }
}

// Gives the body alone, without the 16-byte file header.
std::vector<std::uint8_t> EncodeSharedState(const SharedState& state) {
  Writer w(0);
  w(const_cast<SharedState&>(state)); /* the writer only reads */
  return w.Take();
}

// Gives the same bytes as encoding CaptureSharedState(adapter), but without copying the state.
std::vector<std::uint8_t> EncodeSharedState(Adapter& adapter) {
  Writer w(0);
  w(adapter);
  return w.Take();
}

// Expects the body without the file header and is all or nothing: a bad value, a short input or
// bytes left over give nullopt.
std::optional<SharedState> DecodeSharedState(std::span<const std::uint8_t> bytes) {
  SharedState state;
  Reader r(bytes);
  r(state);
  if (!r.Whole()) return std::nullopt;
  return state;
}

// Descriptors inherited through a fork are left alone; only those this process opened are closed.
SharedFiles::~SharedFiles() {
  const pid_t self = ::getpid();
  for (auto& [path, file] : by_path)
    if (file.lock_fd >= 0 && file.opened_by == self) ::close(file.lock_fd);
}

// Marks the files now on disk as seen, without loading them. A later turn then loads a file only
// if its generation has changed since, and until then the adapter keeps the state it has in
// memory.
void AdoptStoredGenerations(SharedFiles& files) {
  const std::string dir = StateDir() + "/converged";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const std::string_view extension = kStateExtension;
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    // Passes over lock files, work files (which end in a process id) and a file named just
    // ".state".
    if (name.size() <= extension.size() || !name.ends_with(extension)) continue;
    // The key must be spelled as StatePath spells it, without the extension, or the turn would not
    // find the generation noted here.
    const std::string path = dir + "/" + std::string(name.substr(0, name.size() - extension.size()));
    if (const auto generation = StoredGeneration(path + kStateExtension)) files.by_path[path].seen = generation;
  }
  ::closedir(d);
}

SharedStateTurn::SharedStateTurn(Adapter& adapter, SharedFiles& files)
    : adapter_(adapter), files_(files), path_(StatePath(adapter)) {
  SharedFile& file = files_.by_path[path_];
  /* A turn inside a turn on the same file leaves the lock, the load and
   * the store to the outer one. */
  if (file.depth > 0) return;
  const int fd = LockDescriptor(file, path_);
  // Waits until no other process holds the lock. If it cannot be had, file_ is not set, and the
  // destructor then neither stores nor unlocks.
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return;
  file_ = &file;
  ++file.depth;
  const std::string state_file = path_ + kStateExtension;
  const auto generation = StoredGeneration(state_file);
  // Zero stands for no usable file, so the first store gets at least generation 1.
  found_ = generation.value_or(0);
  /* A generation this process has not seen was stored by another. */
  if (generation && file.seen != generation) {
    const auto bytes = sim::state::ReadWhole(state_file);
    // The adapter is changed only if the full file still has the generation just read and its body
    // decodes completely; otherwise it keeps its own state.
    if (bytes && HeaderGeneration(*bytes) == generation) {
      if (auto state = DecodeSharedState(std::span(*bytes).subspan(kHeaderBytes)))
        ApplySharedState(std::move(*state), adapter_);
    }
    // Noted even when the body could not be used, so the same file is not read again on each turn.
    file.seen = generation;
  }
  // The baseline is encoded after the load, so taking over another process's state does not itself
  // count as a change. The size of the last encoding is a hint that spares the buffer from growing
  // step by step.
  Writer w(files_.last_size);
  w(adapter_);
  before_ = w.Take();
  files_.last_size = before_.size();
}

SharedStateTurn::~SharedStateTurn() {
  if (file_ == nullptr) return;
  Writer w(before_.size() + kHeaderBytes);
  // These three writes must match the header offsets; the types of kFormat and next supply the
  // four and eight bytes.
  w.Raw(kMagic);
  w.Integer(kFormat);
  // Goes above both the generation on disk and the one last seen. If the file has vanished (0) and
  // 7 was seen, the next is 8, so processes that also saw 7 notice the new file.
  const std::uint64_t next = std::max(found_, file_->seen.value_or(0)) + 1;
  w.Integer(next);
  w(adapter_);
  const auto body = w.Bytes().subspan(kHeaderBytes);
  // The header is left out of the comparison, since its generation is always new. Comparing sizes
  // first keeps memcmp within both buffers.
  const bool changed = body.size() != before_.size() || std::memcmp(body.data(), before_.data(), body.size()) != 0;
  // The generation just stored counts as seen, so this process does not load its own bytes back on
  // the next turn.
  if (changed && StoreFile(path_ + kStateExtension, w.Bytes())) file_->seen = next;
  // Depth and lock are given up last, after the store, so no other process can load or store in
  // between.
  --file_->depth;
  ::flock(file_->lock_fd, LOCK_UN);
}

}  // namespace sim::cna
