/* The simulated boards: the built-in default and the topology file. */
#include <charconv>
#include <set>
#include <sstream>

#include "adapter_state.h"
#include "default_topology.h"
#include "fc_driver.h"
#include "fcoe_state.h"
#include "topology_fields.h"

namespace sim::fc {
namespace {

using sim::topology::ParseNumber;
using sim::topology::SetNumber;

// Builds lists of boards, either from built-in rules or from topology text. Both ways start from
// MakeBoard, which derives a complete board from the instance number, and then overwrite what
// differs. For text, ParseTopology cuts the lines, ParseBoardLine collects the fields of one line
// and ApplyField sets them one at a time. A bad field travels back up as a false or nullopt
// result, and ParseTopology puts the line number before the message. The boards are plain values
// handed to the caller, and no state is kept between calls.
constexpr std::uint64_t kPortNameBase = 0x1000001122330000ull;
constexpr std::uint64_t kNodeNameBase = 0x2000001122330000ull;
/* The driver's feature bit of the persistent link-down setting. */
constexpr std::uint32_t kPersistLinkDownFeature = 0x400;

// Accepts exactly eight two-character groups parted by colons, 23 characters in all, first byte
// first. *out is written only once the whole text has passed, so a bad name leaves the old one in
// place.
bool ParseWwn(std::string_view text, Wwn* out) {
  Wwn w{};
  for (unsigned i = 0; i < w.size(); ++i) {
    if (text.size() < 2) return false;
    std::uint64_t byte = 0;
    // The topology format takes bare digits as decimal, so the prefix is what makes "10" mean byte
    // 0x10 and not 10.
    if (!ParseNumber("0x" + std::string(text.substr(0, 2)), &byte)) return false;
    w[i] = static_cast<std::uint8_t>(byte);
    text.remove_prefix(2);
    if (i + 1 < w.size()) {
      if (text.empty() || text[0] != ':') return false;
      text.remove_prefix(1);
    }
  }
  if (!text.empty()) return false;
  *out = w;
  return true;
}

/* The QoS link speed of an FCoE board: "none" (no limit, the driver's 0),
 * "fail" (the driver fails the read) or a speed in units of 10 Mbit/s
 * (the driver's 16-bit word holds Mbit/s, so at most 6553 units). */
bool ParseQosSpeed(std::string_view value, FcoeState* s) {
  constexpr std::uint32_t kMbitsPerUnit = 10;
  constexpr std::uint32_t kMostUnits = 0xFFFF / kMbitsPerUnit;
  if (value == "none") return s->logical_speed_word = 0, true;
  if (value == "fail") return s->logical_speed_fails = true, true;
  std::uint32_t units = 0;
  // Zero is refused as a number because the word 0 already stands for no limit, which is spelled
  // "none". A value of 400 units is stored as 4000, and the largest, 6553, as 65530.
  if (!SetNumber(value, kMostUnits, &units) || units == 0) return false;
  s->logical_speed_word = units * kMbitsPerUnit;
  return true;
}

/* Applies one key=value field to `b`; false when the key or value is bad. */
bool ApplyField(std::string_view key, std::string_view value, Board* b) {
  if (key == "vendor") return SetNumber(value, 0xFFFF, &b->vendor_id);
  if (key == "device") return SetNumber(value, 0xFFFF, &b->device_id);
  if (key == "subvendor") return SetNumber(value, 0xFFFF, &b->subsystem_vendor_id);
  if (key == "subsystem") return SetNumber(value, 0xFFFF, &b->subsystem_id);
  if (key == "revision") return SetNumber(value, 0xFF, &b->revision);
  if (key == "segment") return SetNumber(value, 0xFFFF, &b->pci_segment);
  if (key == "bus") return SetNumber(value, 0xFF, &b->pci_bus);
  if (key == "slot") return SetNumber(value, 0x1F, &b->pci_device);
  if (key == "function") return SetNumber(value, 7, &b->pci_function);
  if (key == "sli") return SetNumber(value, 0xFFFFFFFF, &b->sli_mode);
  if (key == "flags") return SetNumber(value, 0xFFFFFFFF, &b->board_flags);
  if (key == "speed") return SetNumber(value, 0xFFFFFFFF, &b->link_speed_gb);
  // This replaces the whole feature list; it does not add bits to it.
  if (key == "features") return SetNumber(value, 0xFFFFFFFF, &b->Area<DriverInfoState>().feature_list);
  if (key == "status") {
    // The status is read as unsigned and then converted, so a negative one is written in hex:
    // 0xFFFFFFFF gives -1.
    std::uint32_t raw = 0;
    if (!SetNumber(value, 0xFFFFFFFF, &raw)) return false;
    b->board_status = static_cast<std::int32_t>(raw);
    return true;
  }
  if (key == "wwpn") return ParseWwn(value, &b->port_wwn);
  if (key == "wwnn") return ParseWwn(value, &b->node_wwn);
  if (key == "link") {
    if (value != "up" && value != "down") return false;
    b->link_up = value == "up";
    return true;
  }
  if (key == "qos") return ParseQosSpeed(value, &b->Area<FcoeState>());
  if (key == "fcoe") {
    if (value != "0" && value != "1") return false;
    auto& records = b->Area<FcoeState>().factory_region23;
    if (value == "1")
      records.emplace();
    else
      records.reset();
    return true;
  }
  if (key == "model") return b->model = value, true;
  if (key == "serial") return b->serial_number = value, true;
  return false;
}

/* One "board key=value ..." line. */
std::optional<Board> ParseBoardLine(std::istringstream& fields, std::string* error) {
  std::vector<std::pair<std::string, std::string>> kv;
  std::string field;
  std::optional<std::uint32_t> instance;
  // Fields are split at white space, so a value such as a model name cannot contain a blank.
  while (fields >> field) {
    // Only the first '=' divides the field; later ones stay in the value.
    const auto eq = field.find('=');
    if (eq == std::string::npos) {
      *error = "field without '=': " + field;
      return std::nullopt;
    }
    std::string key = field.substr(0, eq), value = field.substr(eq + 1);
    // The instance is kept apart from the other fields because MakeBoard needs it before they can
    // be applied. It may therefore stand anywhere on the line.
    if (key == "instance") {
      std::uint32_t n = 0;
      if (!SetNumber(value, kMaxInstances - 1, &n)) {
        *error = "bad instance: " + value;
        return std::nullopt;
      }
      instance = n;
    } else {
      kv.emplace_back(std::move(key), std::move(value));
    }
  }
  if (!instance) {
    *error = "board without instance";
    return std::nullopt;
  }
  // Derived defaults come first and the fields overwrite them in the order written, so of two
  // equal keys the later one wins.
  Board b = MakeBoard(*instance);
  for (const auto& [key, value] : kv) {
    if (!ApplyField(key, value, &b)) {
      *error = "bad field " + key + "=" + value;
      return std::nullopt;
    }
  }
  return b;
}

}  // namespace

Board MakeBoard(std::uint32_t instance) {
  Board b;
  b.instance = instance;
  // Two neighbouring instances form one adapter: 4 and 5 both get bus 5 and serial SIM1002, with
  // functions 0 and 1.
  b.pci_bus = 3 + instance / 2;
  b.pci_function = instance % 2;
  // The low 16 bits of both bases are zero, so the OR places the instance there unchanged;
  // instance 12 ends in 00:0c.
  b.port_wwn = WwnFromU64(kPortNameBase | instance);
  b.node_wwn = WwnFromU64(kNodeNameBase | instance);
  b.port_fc_id = 0x010100 + instance;
  b.serial_number = "SIM" + std::to_string(1000 + instance / 2);
  for (std::uint32_t t = 0; t < 2; ++t) {
    RemotePort r;
    // The instance goes in the second lowest byte and the target in the lowest, which keeps remote
    // ports of different boards distinct. Target 1 of instance 3 ends in 03:01 and has the address
    // 0x020301.
    r.port_wwn = WwnFromU64(0x2100002233440000ull | instance << 8 | t);
    r.node_wwn = WwnFromU64(0x2000002233440000ull | instance << 8 | t);
    r.fc_id = 0x020000 | instance << 8 | t;
    r.target_id = t;
    b.remote_ports.push_back(r);
  }
  for (std::size_t i = 0; i < b.io_counters.size(); ++i)
    b.io_counters[i] = static_cast<std::uint32_t>(1000 * instance + i);
  // With instances up to 31 the largest byte is 0xA0 + 31 + 55 = 246, so the cast drops nothing.
  for (std::size_t i = 0; i < b.board_extra.size(); ++i)
    b.board_extra[i] = static_cast<std::uint8_t>(0xA0 + instance + i);
  return b;
}

namespace {

/* An FCoE adapter of one port that the driver-interface library
 * enumerates (the converged adapter's FCoE functions it does not), so that
 * its FIP parameters, connect list and FCFs can be reached; on a bus of
 * its own. */
Board DefaultFcoeBoard() {
  Board b = MakeBoard(kDefaultFcoeInstance);
  b.device_id = 0xFE05;
  b.subsystem_id = 0xFE05;
  // This overrides the derived bus, which would be 3 + 12 / 2 = 9.
  b.pci_bus = 0x10;
  b.pci_function = 0;
  b.sli_mode = 4;
  b.link_speed_gb = 10;
  b.model = "FC-CEE1P";
  b.description = "Simulated FCoE adapter";
  b.Area<FcoeState>().factory_region23.emplace();
  return b;
}

}  // namespace

std::vector<Board> DefaultBoards() {
  std::vector<Board> boards;
  for (std::uint32_t n = 0; n < 4; ++n) {
    Board b = MakeBoard(n);
    // Instances 0 and 1 keep the SLI mode, device and speed that Board itself defaults to.
    if (n >= 2) {
      b.device_id = 0xE200;
      b.subsystem_id = 0xE200;
      b.sli_mode = 4;
      b.link_speed_gb = 32;
      b.model = "FC-2P32";
    }
    /* The two ports of one adapter share its node name. */
    b.node_wwn = WwnFromU64(kNodeNameBase | (n & ~1u));
    b.link_up = n != 3;
    /* The SLI-3 adapter's driver can hold its ports' links down. */
    if (n < 2) b.Area<DriverInfoState>().feature_list |= kPersistLinkDownFeature;
    // Instance 3 is the one default board with its link down, so the remote ports MakeBoard gave
    // it are removed.
    if (!b.link_up) b.remote_ports.clear();
    boards.push_back(std::move(b));
  }
  /* The FCoE functions of the default converged adapter, one per port. */
  namespace cna = sim::cna::default_adapter;
  for (unsigned port = 0; port < cna::kPorts; ++port) {
    // Instances continue after the four above. They must stay below kDefaultFcoeInstance, since
    // the driver needs unique instances.
    Board b = MakeBoard(4 + port);
    b.vendor_id = cna::kVendorId;
    b.device_id = cna::kFcoeDeviceId;
    b.subsystem_vendor_id = cna::kVendorId;
    b.subsystem_id = cna::kFcoeDeviceId;
    b.pci_bus = cna::kBus;
    b.pci_function = cna::FcoeFunction(port);
    b.serial_number = cna::kSerial;
    b.sli_mode = 4;
    b.link_speed_gb = 10;
    b.model = "VG3-FCoE";
    b.description = "Simulated converged adapter, FCoE function";
    // Both functions take the node name of instance 4, whatever their own instance.
    b.node_wwn = WwnFromU64(kNodeNameBase | 4);
    b.Area<FcoeState>().factory_region23.emplace();
    boards.push_back(std::move(b));
  }
  boards.push_back(DefaultFcoeBoard());
  return boards;
}

// Boards come back in file order. Text without any board line gives an empty list, not nullopt,
// and one bad line discards the boards read before it.
std::optional<std::vector<Board>> ParseTopology(std::string_view text, std::string* error) {
  std::vector<Board> boards;
  std::set<std::uint32_t> seen;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // The cut is made before the fields are split, so a '#' inside a value also ends the line
    // there.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string word;
    // Blank and comment-only lines are skipped but still counted, so the number in a message
    // matches the file.
    if (!(fields >> word)) continue;
    std::string why;
    std::optional<Board> b;
    if (word != "board")
      why = "unknown entry " + word;
    else if (!(b = ParseBoardLine(fields, &why)))
      ;
    else if (!seen.insert(b->instance).second)
      why = "repeated instance " + std::to_string(b->instance);
    // An empty `why` is the only sign of success, so ParseBoardLine must set a message whenever it
    // returns nullopt; otherwise the dereference below would reach an empty optional.
    if (!why.empty()) {
      *error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
    boards.push_back(std::move(*b));
  }
  return boards;
}

}  // namespace sim::fc
