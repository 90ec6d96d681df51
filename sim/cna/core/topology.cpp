/* The simulated converged adapters: generations, the built-in default and
 * the topology file. */
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "cna_sim.h"
#include "iscsi_state.h"
#include "default_topology.h"
#include "stored_profiles.h"
#include "topology_fields.h"

namespace sim::cna {
namespace {

using sim::topology::ParseNumber;
using sim::topology::SetNumber;

// Builds the model of simulated adapters, either the built-in pair or one read from a topology
// text. ParseTopology hands each entry to ParseAdapter, ParseFunction or ParseDrivers, which fill
// one shared Topology; the first error abandons all of it. Both ways meet in MakeAdapter and
// MakeFunction, which take ids from the generation tables and write each function's PCI
// configuration space. A function copies its adapter's address, ids and link when it is made, so
// adapter fields must be final before functions are added.
struct GenerationIds {
  int generation;
  // Ids may coincide within a row: generations 4 and 6 use one id for all three kinds, and in
  // generations 2, 3 and 6 the vf id equals the nic id. The kind or vf flag therefore can't be
  // told from the device id alone.
  std::uint16_t nic, iscsi, fcoe, vf;
  std::uint16_t vendor;
};

/* PCI device ids per generation; the first of each kind is the one
 * MakeFunction gives. */
constexpr GenerationIds kGenerations[] = {
    {2, 0x0700, 0x0702, 0x0701, 0x0700, 0x19A2},
    {3, 0x0710, 0x0712, 0x0714, 0x0710, 0x19A2},
    {4, 0xE220, 0xE220, 0xE220, 0xE228, 0x10DF},
    {5, 0x0720, 0x0722, 0x0723, 0x0728, 0x19A2},
    {6, 0x0730, 0x0730, 0x0730, 0x0730, 0x10DF},
};

/* Every device id of each generation, for GenerationOf. */
struct IdRange {
  // Both ends are inclusive, and the ranges of the table don't overlap, so the order of the rows
  // doesn't matter to GenerationOf.
  std::uint16_t first, last;
  int generation;
};
constexpr IdRange kIdRanges[] = {
    {0x0210, 0x0217, 2}, {0x0700, 0x0703, 2}, {0x0220, 0x0227, 3}, {0x0710, 0x0710, 3},
    {0x0712, 0x0712, 3}, {0x0714, 0x0714, 3}, {0xE220, 0xE220, 4}, {0xE228, 0xE228, 4},
    {0x0720, 0x0720, 5}, {0x0722, 0x0723, 5}, {0x0728, 0x0728, 5}, {0x0730, 0x0730, 6},
};

// Null for a generation without a row; callers must test the result before using it.
const GenerationIds* IdsOf(int generation) {
  for (const GenerationIds& g : kGenerations)
    if (g.generation == generation) return &g;
  return nullptr;
}

// Stores v low byte first, as configuration space is little-endian: 0x19A2 at offset 0 gives A2,
// 19. The indexing is unchecked, so off + 1 must lie inside the array.
void PutConfigU16(std::array<std::uint8_t, kConfigSpaceSize>& c, std::size_t off, std::uint16_t v) {
  c[off] = static_cast<std::uint8_t>(v);
  c[off + 1] = static_cast<std::uint8_t>(v >> 8);
}

/* Where the functions' PCI Express capability lies: at 0x94 on generation 4,
 * else at 0xC0 (the drivers read its link status there). */
std::size_t PcieCapabilityAt(int generation) { return generation == 4 ? 0x94 : 0xC0; }

/* The link speed code of a generation's functions (1 2.5GT/s, 2 5.0GT/s,
 * 3 8.0GT/s, 4 16.0GT/s). */
std::uint8_t LinkSpeedOf(int generation) {
  if (generation <= 2) return 1;
  if (generation == 3) return 2;
  return generation <= 5 ? 3 : 4;
}

/* A PCI Express endpoint capability (the last of the list) at `at`, its
 * link trained at its full width and speed. */
void PutPcieCapability(std::array<std::uint8_t, kConfigSpaceSize>& c, std::size_t at, std::uint8_t width,
                       std::uint8_t speed) {
  // FillConfig has already filled this area with its counting pattern; registers not set below
  // would show that pattern instead of zero. The block ends at 0xD0 for generation 4 and at 0xFC
  // for the others, and the array must reach that far.
  std::fill(c.begin() + static_cast<std::ptrdiff_t>(at), c.begin() + static_cast<std::ptrdiff_t>(at + 0x3C), 0);
  c[at] = 0x10;                             /* capability id: PCI Express */
  c[at + 1] = 0x00;                         /* the last capability */
  PutConfigU16(c, at + 0x02, 0x0002);       /* version 2, endpoint */
  PutConfigU16(c, at + 0x04, 0x8FC2);       /* device capabilities: 512-byte payloads */
  PutConfigU16(c, at + 0x08, 0x2810);       /* device control: 256-byte payload, 512-byte reads */
  // Width goes in bits 4 to 9 and speed in bits 0 to 3: width 8 at speed 3 gives 0x83. The status
  // word below reuses it and becomes 0x1083, so maximum and current link agree.
  const std::uint16_t link = static_cast<std::uint16_t>((width & 0x3F) << 4 | (speed & 0xF));
  PutConfigU16(c, at + 0x0C, link);         /* link capabilities: maximum width and speed */
  PutConfigU16(c, at + 0x10, 0x0040);       /* link control: common clock */
  PutConfigU16(c, at + 0x12, static_cast<std::uint16_t>(link | 0x1000)); /* link status, slot clock */
}

/* A type-0 configuration header: ids, class, a multi-function header type,
 * the capability pointer to the PCI Express capability with the adapter's
 * link; the other bytes past the header count up so that a read shows its
 * offset. */
void FillConfig(Function& f, const Adapter& adapter) {
  // Reads f.kind and f.device_id, so both must be set before the call. A device id changed
  // afterwards has to be written to offset 0x02 again, as ParseFunction does.
  auto& c = f.config;
  const std::uint16_t vendor = adapter.vendor_id;
  // Must come before PutPcieCapability, which overwrites part of this range; the other way round
  // the pattern would destroy the capability.
  for (std::size_t i = 0x40; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(i);
  PutConfigU16(c, 0x00, vendor);
  PutConfigU16(c, 0x02, f.device_id);
  PutConfigU16(c, 0x04, 0x0406);
  // Status bit 4 announces a capability list; without it a reader has no reason to follow the
  // pointer at 0x34.
  PutConfigU16(c, 0x06, 0x0010);
  c[0x08] = 0x01;
  c[0x0B] = f.kind == Kind::kNic ? 0x02 : f.kind == Kind::kIscsi ? 0x01 : 0x0C;
  c[0x0E] = 0x80;
  PutConfigU16(c, 0x2C, vendor);
  PutConfigU16(c, 0x2E, f.device_id);
  const std::size_t at = PcieCapabilityAt(adapter.generation);
  c[0x34] = static_cast<std::uint8_t>(at);
  PutPcieCapability(c, at, adapter.link_width,
                    adapter.link_speed != 0 ? adapter.link_speed : LinkSpeedOf(adapter.generation));
}

/* Per port p: NIC function p, iSCSI function ports + p, FCoE function
 * 2 * ports + p. */
void AddPortFunctions(Adapter& a, unsigned ports) {
  // The order of the kinds fixes the function numbers. With 2 ports, iSCSI port 1 is function 1 *
  // 2 + 1 = 3 and FCoE port 1 is function 2 * 2 + 1 = 5.
  const Kind kinds[] = {Kind::kNic, Kind::kIscsi, Kind::kFcoe};
  for (unsigned k = 0; k < 3; ++k)
    for (unsigned p = 0; p < ports; ++p)
      a.functions.push_back(
          MakeFunction(a, kinds[k], static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(k * ports + p)));
}

// Accepts exactly these two lower-case words; with anything else the field keeps its value.
bool SetYesNo(std::string_view value, bool* field) {
  if (value != "yes" && value != "no") return false;
  *field = value == "yes";
  return true;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

bool SplitFields(std::istringstream& in, Fields* out, std::string* error) {
  std::string field;
  while (in >> field) {
    // Splits at the first equals sign, so a value may contain more of them: a=b=c gives key a and
    // value b=c. An empty value passes here and is left to the entry's parser, while an empty key
    // is refused. Values can't hold blanks, since the stream splits on them.
    const auto eq = field.find('=');
    if (eq == std::string::npos || eq == 0) {
      *error = "field without key=value: " + field;
      return false;
    }
    out->emplace_back(field.substr(0, eq), field.substr(eq + 1));
  }
  return true;
}

// Returns the first match for a repeated key, or null. The pointer refers into fields and is valid
// only while that vector is unchanged.
const std::string* Take(const Fields& fields, std::string_view key) {
  for (const auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

bool ParseAdapter(const Fields& fields, Topology* t, std::string* error) {
  std::uint32_t instance = 0;
  const std::string* inst = Take(fields, "instance");
  if (inst == nullptr || !SetNumber(*inst, kMaxAdapters - 1, &instance)) {
    *error = "adapter without a valid instance";
    return false;
  }
  for (const Adapter& a : t->adapters)
    if (a.instance == instance) {
      *error = "repeated adapter " + std::to_string(instance);
      return false;
    }
  // Generation and ports are taken ahead of the field loop because MakeAdapter needs the
  // generation for its default ids, whatever order the fields were written in.
  int generation = 3;
  if (const std::string* g = Take(fields, "generation"); g != nullptr) {
    std::uint32_t v = 0;
    // The upper bound goes to SetNumber and the lower one is tested here; 2 to 6 are exactly the
    // generations with a row in kGenerations.
    if (!SetNumber(*g, 6, &v) || v < 2) {
      *error = "bad generation " + *g;
      return false;
    }
    generation = static_cast<int>(v);
  }
  // Without a ports field the adapter starts with no functions, and later function entries supply
  // them. With ports=1, numbers 0, 1 and 2 are already taken.
  unsigned ports = 0;
  if (const std::string* p = Take(fields, "ports"); p != nullptr && !SetNumber(*p, 4, &ports)) {
    *error = "bad ports " + *p;
    return false;
  }
  // Made with 0 ports on purpose: the loop below may still change bus, slot, segment, ids and
  // link, which the functions copy when AddPortFunctions makes them.
  Adapter a = MakeAdapter(instance, generation, 0);
  for (const auto& [key, value] : fields) {
    bool ok = true;
    if (key == "instance" || key == "generation" || key == "ports") continue;
    // Fields overwrite the defaults from MakeAdapter. A refused value may already be stored in a,
    // which does no harm because a reaches the topology only after the whole loop has passed. Link
    // speed 0 is refused since FillConfig reads it as unset and uses the generation's own speed.
    if (key == "bus") ok = SetNumber(value, 0xFF, &a.bus);
    else if (key == "slot") ok = SetNumber(value, 0x1F, &a.slot);
    else if (key == "segment") ok = SetNumber(value, 0xFFFF, &a.segment);
    else if (key == "vendor") ok = SetNumber(value, 0xFFFF, &a.vendor_id);
    else if (key == "device") ok = SetNumber(value, 0xFFFF, &a.device_id);
    else if (key == "serial") ok = !(a.serial = value).empty();
    else if (key == "link-width") ok = SetNumber(value, 32, &a.link_width) && a.link_width != 0;
    else if (key == "link-speed") ok = SetNumber(value, 4, &a.link_speed) && a.link_speed != 0;
    else ok = false;
    if (!ok) {
      *error = "bad field " + key + "=" + value;
      return false;
    }
  }
  AddPortFunctions(a, ports);
  t->adapters.push_back(std::move(a));
  return true;
}

bool ParseKind(std::string_view v, Kind* kind) {
  if (v == "nic") *kind = Kind::kNic;
  else if (v == "iscsi") *kind = Kind::kIscsi;
  else if (v == "fcoe") *kind = Kind::kFcoe;
  else return false;
  return true;
}

bool ParseFunction(const Fields& fields, Topology* t, std::string* error) {
  std::uint32_t instance = 0;
  const std::string* inst = Take(fields, "adapter");
  Adapter* adapter = nullptr;
  // ParseAdapter refuses repeated instances, so at most one adapter matches. The pointer into
  // t->adapters stays valid because nothing is added to that vector here.
  if (inst != nullptr && SetNumber(*inst, kMaxAdapters - 1, &instance))
    for (Adapter& a : t->adapters)
      if (a.instance == instance) adapter = &a;
  if (adapter == nullptr) {
    *error = "function without an earlier adapter";
    return false;
  }
  Kind kind{};
  std::uint8_t pci_function = 0, port = 0;
  const std::string* k = Take(fields, "kind");
  const std::string* fn = Take(fields, "function");
  if (k == nullptr || !ParseKind(*k, &kind) || fn == nullptr || !SetNumber(*fn, 7, &pci_function)) {
    *error = "function without a valid kind and function number";
    return false;
  }
  if (const std::string* p = Take(fields, "port"); p != nullptr && !SetNumber(*p, 3, &port)) {
    *error = "bad port " + *p;
    return false;
  }
  Function f = MakeFunction(*adapter, kind, port, pci_function);
  // Function numbers must be unique within the adapter, including those its ports field created,
  // or two functions would share one PCI name.
  for (const Function& other : adapter->functions)
    if (other.function == f.function) {
      *error = "repeated function " + std::to_string(f.function);
      return false;
    }
  for (const auto& [key, value] : fields) {
    bool ok = true;
    if (key == "adapter" || key == "kind" || key == "function" || key == "port") continue;
    // These override what MakeFunction chose. An ifname must have 1 to 15 characters and a vmhba 1
    // to 31.
    if (key == "vf") ok = SetYesNo(value, &f.vf);
    else if (key == "vfs") ok = SetNumber(value, 64, &f.vf_count);
    else if (key == "mtu") ok = SetNumber(value, 0xFFFF, &f.mtu);
    else if (key == "device") ok = SetNumber(value, 0xFFFF, &f.device_id);
    else if (key == "ifname") ok = !(f.ifname = value).empty() && value.size() < 16;
    else if (key == "vmhba") ok = !(f.vmhba = value).empty() && value.size() < 32;
    else if (key == "chardev") ok = SetYesNo(value, &f.has_device);
    else ok = false;
    if (!ok) {
      *error = "bad field " + key + "=" + value;
      return false;
    }
  }
  // Done after the loop so that the order of vf and device doesn't matter: with vf=yes the
  // generation's vf id replaces any device given.
  if (f.vf) f.device_id = DeviceIdOf(adapter->generation, kind, true);
  // MakeFunction wrote the configuration space before the fields were read, so the final device id
  // is stored again.
  PutConfigU16(f.config, 0x02, f.device_id);
  adapter->functions.push_back(std::move(f));
  return true;
}

// Sets both flags for a known word, so an earlier setting never lingers; an unknown word leaves
// both as they were.
bool ParseOffer(std::string_view v, bool* callbacks, bool* device) {
  if (v == "callbacks") *callbacks = true, *device = false;
  else if (v == "device") *callbacks = false, *device = true;
  else if (v == "both") *callbacks = true, *device = true;
  else if (v == "none") *callbacks = false, *device = false;
  else return false;
  return true;
}

bool ParseDrivers(const Fields& fields, Topology* t, std::string* error) {
  // Writes straight into the topology, so several drivers entries add up and the later value of a
  // key wins. A failure can leave part of an entry applied, but ParseTopology then drops the whole
  // topology.
  Drivers& d = t->drivers;
  for (const auto& [key, value] : fields) {
    bool ok = true;
    if (key == "nic") ok = ParseOffer(value, &d.nic_callbacks, &d.nic_device);
    else if (key == "iscsi") ok = ParseOffer(value, &d.iscsi_callbacks, &d.iscsi_device);
    else if (key == "nic-v1") ok = SetYesNo(value, &d.nic_v1_enumeration);
    else if (key == "nic-name") ok = (d.nic_interface = value).size() < 32;
    else ok = false;
    if (!ok) {
      *error = "bad field " + key + "=" + value;
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Function::PciName() const {
  char text[24];
  // Lower-case hexadecimal with padded fields: segment 0, bus 6, device 0, function 11 gives
  // 0000:06:00.b.
  std::snprintf(text, sizeof text, "%04x:%02x:%02x.%x", static_cast<unsigned>(segment), static_cast<unsigned>(bus),
                static_cast<unsigned>(device), static_cast<unsigned>(function));
  return text;
}

// Compares the full text of PciName, so upper-case digits or a missing segment don't match. The
// returned pointer is invalidated when functions grows.
Function* Adapter::FindFunction(std::string_view pci_name) {
  for (Function& f : functions)
    if (f.PciName() == pci_name) return &f;
  return nullptr;
}

// Returns 0 for an id outside every range, which matches no generation in kGenerations.
int GenerationOf(std::uint16_t device_id) {
  for (const IdRange& r : kIdRanges)
    if (device_id >= r.first && device_id <= r.last) return r.generation;
  return 0;
}

std::uint16_t DeviceIdOf(int generation, Kind kind, bool vf) {
  const GenerationIds* ids = IdsOf(generation);
  if (ids == nullptr) return 0;
  // The vf id takes precedence over the kind, as a generation has one vf id for all kinds.
  if (vf) return ids->vf;
  return kind == Kind::kNic ? ids->nic : kind == Kind::kIscsi ? ids->iscsi : ids->fcoe;
}

Function MakeFunction(const Adapter& adapter, Kind kind, std::uint8_t port, std::uint8_t pci_function) {
  Function f;
  f.kind = kind;
  f.segment = adapter.segment;
  f.bus = adapter.bus;
  f.device = adapter.slot;
  f.function = pci_function;
  f.port = port;
  f.device_id = DeviceIdOf(adapter.generation, kind);
  // An adapter's own device id applies to its NIC functions only, and only if it belongs to the
  // same generation. On generation 2, 0x0212 is kept; on generation 3, 0x0720 belongs to
  // generation 5, so the table's 0x0710 stays.
  if (kind == Kind::kNic && adapter.device_id != 0 && GenerationOf(adapter.device_id) == adapter.generation)
    f.device_id = adapter.device_id;
  // The instance and function number keep the addresses apart: instance 1, function 2 gives
  // 02:00:00:01:02:00.
  f.mac = {0x02, 0x00, 0x00, static_cast<std::uint8_t>(adapter.instance), pci_function, 0x00};
  FillConfig(f, adapter);
  return f;
}

Adapter MakeAdapter(std::uint32_t instance, int generation, unsigned ports) {
  Adapter a;
  a.instance = instance;
  a.generation = generation;
  if (const GenerationIds* ids = IdsOf(generation)) {
    a.vendor_id = ids->vendor;
    a.device_id = ids->nic;
  }
  // Defaults that differ by instance: instance 0 gets bus 6 and serial CNA1000, instance 1 gets
  // bus 7 and CNA1001.
  a.bus = static_cast<std::uint8_t>(6 + instance);
  a.serial = "CNA" + std::to_string(1000 + instance);
  AddPortFunctions(a, ports);
  return a;
}

namespace {

/* The default host's second adapter: a generation-5 one (its iSCSI
 * initiator speaks IPv6) of one port with a NIC and an iSCSI function. */
Adapter IscsiAdapterWithIpv6() {
  namespace d = default_adapter;
  // One port yields functions 0 (NIC), 1 (iSCSI) and 2 (FCoE); dropping the last kind leaves 0 and
  // 1 without a gap.
  Adapter a = MakeAdapter(d::kIpv6Instance, d::kIpv6Generation, 1);
  std::erase_if(a.functions, [](const Function& f) { return f.kind == Kind::kFcoe; });
  return a;
}

}  // namespace

std::vector<Adapter> DefaultAdapters() {
  namespace d = default_adapter;
  // Starts with 0 ports so that the bus set next reaches the functions, which AddPortFunctions
  // then makes.
  Adapter a = MakeAdapter(0, d::kGeneration, 0);
  a.bus = d::kBus;
  a.serial = d::kSerial;
  AddPortFunctions(a, d::kPorts);
  AddStoredProfiles(a);
  for (Function& f : a.functions)
    if (f.kind == Kind::kIscsi && f.port == 0) AddDefaultIscsiTargets(f);
  /* A PHY at 45 degrees, and a firmware log of its start. */
  fc::PutU32LE(a.phy.stats, 4, 45);
  a.phy.event_log = {EventRecord(0, 0, 1, 2), EventRecord(41, 0, 2, 5, {0})};
  return {a, IscsiAdapterWithIpv6()};
}

std::optional<Topology> ParseTopology(std::string_view text, std::string* error) {
  Topology t;
  std::istringstream lines{std::string(text)};
  std::string line;
  // Blank and comment-only lines are counted too, so the number in an error matches the text as
  // written.
  for (int number = 1; std::getline(lines, line); ++number) {
    // Cuts at the first hash wherever it stands, so a value can't contain one.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    Fields fields;
    std::string why;
    if (SplitFields(in, &fields, &why)) {
      // The parsers' results are ignored because each failure also fills why, which is tested
      // below; a new failure path must set it or the error passes unnoticed. Function entries find
      // only adapters parsed before them.
      if (word == "adapter") ParseAdapter(fields, &t, &why);
      else if (word == "function") ParseFunction(fields, &t, &why);
      else if (word == "drivers") ParseDrivers(fields, &t, &why);
      else why = "unknown entry " + word;
    }
    if (!why.empty()) {
      *error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
  }
  // Empty text, or text with comments alone, is not an error and gives a Topology without adapters
  // added.
  return t;
}

}  // namespace sim::cna
