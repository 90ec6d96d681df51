#include "shared_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <type_traits>

#include "state_files.h"

namespace sim::cna {
namespace {

/* The state file: magic, format (u32), generation (u64), then the fields
 * below in order, little-endian; a string or byte list is a u32 length and
 * its bytes. */
constexpr std::array<std::uint8_t, 4> kMagic = {'C', 'V', 'S', 'S'};
constexpr std::uint32_t kFormat = 1;
constexpr std::size_t kFormatAt = 4;
constexpr std::size_t kGenerationAt = 8;
constexpr std::size_t kHeaderBytes = 16;
/* No string or byte list of the state is longer. */
constexpr std::uint32_t kMaxLength = 1 << 16;

/* The fields of each record, in the file's order; every field of the
 * records in dcb_state.h is here. */
template <class F>
void Fields(F& f, DcbxApp& a) {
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

template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
constexpr bool kIsBytes = std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::uint8_t>>;

template <class T>
void PutLE(std::vector<std::uint8_t>* out, T v) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

template <class T>
T GetLE(std::span<const std::uint8_t> in, std::size_t at) {
  std::make_unsigned_t<T> u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(in[at + i]) << (8 * i);
  return static_cast<T>(u);
}

class Writer {
 public:
  template <class T>
  void operator()(T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      out.push_back(v ? 1 : 0);
    } else if constexpr (std::is_integral_v<T>) {
      PutLE(&out, v);
    } else if constexpr (IsArray<T>::value) {
      for (auto& e : v) (*this)(e);
    } else if constexpr (kIsBytes<T>) {
      PutLE(&out, static_cast<std::uint32_t>(v.size()));
      out.insert(out.end(), v.begin(), v.end());
    } else {
      Fields(*this, v);
    }
  }
  std::vector<std::uint8_t> out;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  template <class T>
  void operator()(T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      std::uint8_t b = 0;
      (*this)(b);
      v = b != 0;
    } else if constexpr (std::is_integral_v<T>) {
      if (!Have(sizeof(T))) return;
      v = GetLE<T>(in_, at_);
      at_ += sizeof(T);
    } else if constexpr (IsArray<T>::value) {
      for (auto& e : v) (*this)(e);
    } else if constexpr (kIsBytes<T>) {
      std::uint32_t n = 0;
      (*this)(n);
      if (n > kMaxLength || !Have(n)) return;
      const auto from = in_.subspan(at_, n);
      v.assign(from.begin(), from.end());
      at_ += n;
    } else {
      Fields(*this, v);
    }
  }
  /* Every byte read, and no more than there were. */
  bool Whole() const { return ok_ && at_ == in_.size(); }

 private:
  bool Have(std::size_t n) {
    if (ok_ && in_.size() - at_ < n) ok_ = false;
    return ok_;
  }
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

/* The adapter's files (without their extension), by serial number, or by
 * instance for an adapter without one; every byte outside [A-Za-z0-9_-]
 * (and a dot that leads) written as %XX. */
std::string StatePath(const Adapter& adapter) {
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

}  // namespace

std::vector<std::uint8_t> EncodeSharedState(Adapter& adapter) {
  Writer w;
  w(adapter.dcb);
  return std::move(w.out);
}

std::optional<DcbState> DecodeSharedState(std::span<const std::uint8_t> bytes) {
  DcbState dcb;
  Reader r(bytes);
  r(dcb);
  if (!r.Whole()) return std::nullopt;
  return dcb;
}

SharedStateTurn::SharedStateTurn(Adapter& adapter, SeenGenerations* seen)
    : adapter_(adapter), seen_(seen), path_(StatePath(adapter)) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  lock_fd_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd_ >= 0 && ::flock(lock_fd_, LOCK_EX) != 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
  }
  if (lock_fd_ < 0) return;
  const auto file = sim::state::ReadWhole(path_ + ".state");
  if (file && file->size() >= kHeaderBytes && std::equal(kMagic.begin(), kMagic.end(), file->begin()) &&
      GetLE<std::uint32_t>(*file, kFormatAt) == kFormat) {
    generation_ = GetLE<std::uint64_t>(*file, kGenerationAt);
    /* A generation this process has not seen was stored by another. */
    if (auto known = seen_->find(path_); known == seen_->end() || known->second != generation_) {
      if (auto dcb = DecodeSharedState(std::span(*file).subspan(kHeaderBytes))) adapter_.dcb = std::move(*dcb);
      (*seen_)[path_] = generation_;
    }
  }
  before_ = EncodeSharedState(adapter_);
}

SharedStateTurn::~SharedStateTurn() {
  if (lock_fd_ < 0) return;
  const std::vector<std::uint8_t> after = EncodeSharedState(adapter_);
  if (after != before_) {
    const std::uint64_t next = generation_ + 1;
    std::vector<std::uint8_t> file(kMagic.begin(), kMagic.end());
    PutLE(&file, kFormat);
    PutLE(&file, next);
    file.insert(file.end(), after.begin(), after.end());
    if (sim::state::WriteWhole(path_ + ".state", file)) (*seen_)[path_] = next;
  }
  ::flock(lock_fd_, LOCK_UN);
  ::close(lock_fd_);
}

}  // namespace sim::cna
