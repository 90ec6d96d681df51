/* The iSCSI initiator firmware's route and ARP table commands
 * (iscsi_tables.h). */
#include <algorithm>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

constexpr std::uint8_t kOpcodeFetchArp = 8;
constexpr std::uint8_t kOpcodeEditArp = 9;
constexpr std::uint8_t kOpcodeFetchRoutes = 10;
constexpr std::uint8_t kOpcodeEditRoutes = 11;

// Values of the type word at 0 of an edit; another value falls through to the failure branch of
// both edit handlers.
constexpr std::uint32_t kAdd = 1;
constexpr std::uint32_t kDelete = 2;

/* Both tables: count at 0, entries from 8. */
constexpr std::size_t kEntriesAt = 8;
/* Route entry, 64 bytes: destination +4, mask +20, next hop +44. */
constexpr std::size_t kRouteEntry = 64;
// Offsets within an entry, so an edit adds the 8-byte header: destination 8 + 4 = 12, mask 28,
// next hop 52. The edit size of 72 is that header and one 64-byte entry.
constexpr std::size_t kRouteDestination = 4;
constexpr std::size_t kRouteMask = 20;
constexpr std::size_t kRouteNextHop = 44;
constexpr std::size_t kRouteEditSize = 72;
/* ARP entry, 40 bytes: address +4, MAC +26. */
constexpr std::size_t kArpEntry = 40;
constexpr std::size_t kArpAddress = 4;
constexpr std::size_t kArpMac = 26;
constexpr std::size_t kArpEditSize = 48;

IscsiTables& Tables(Command& cmd) { return IscsiOf(*cmd.function).tables; }

// Takes the four bytes in payload order with no swap. It checks no bound; the edit handlers
// compare the payload size before they call it.
Ipv4 V4At(std::span<const std::uint8_t> p, std::size_t at) { return {p[at], p[at + 1], p[at + 2], p[at + 3]}; }

/* Count and entries into the whole payload; `put` writes entry i at `at`. */
template <typename Entry, typename Put>
void AnswerTable(Command& cmd, const std::vector<Entry>& entries, std::optional<std::uint32_t> reported,
                 std::size_t entry_size, Put put) {
  // Shared by both fetches, which differ in the entry size and in the `put` that lays out one
  // entry.
  auto p = cmd.Payload();
  if (p.size() < kEntriesAt) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  // The count is the full table size, or the override, even when fewer entries fit below.
  fc::PutU32LE(p, 0, reported.value_or(static_cast<std::uint32_t>(entries.size())));
  // The size check above keeps this from wrapping around. A 2,568-byte buffer holds 2560 / 40 = 64
  // ARP entries; 64,000 bytes hold 999 routes, the remainder staying 0.
  const std::size_t fit = (p.size() - kEntriesAt) / entry_size;
  for (std::size_t i = 0; i < entries.size() && i < fit; ++i) put(p, kEntriesAt + i * entry_size, entries[i]);
  // The length is the whole payload, not just the part filled with entries.
  cmd.SetActualLength(static_cast<std::uint32_t>(p.size()));
}

void FetchRoutes(Command& cmd) {
  const IscsiTables& t = Tables(cmd);
  AnswerTable(cmd, t.routes, t.reported_routes, kRouteEntry,
              [](std::span<std::uint8_t> p, std::size_t at, const IscsiRoute& r) {
                fc::PutBytes(p, at + kRouteDestination, r.destination);
                fc::PutBytes(p, at + kRouteMask, r.mask);
                fc::PutBytes(p, at + kRouteNextHop, r.gateway);
              });
}

void EditRoutes(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < kRouteEditSize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  IscsiTables& t = Tables(cmd);
  // The route is marked manual so that an add counts against the limit.
  const IscsiRoute r{V4At(p, kEntriesAt + kRouteDestination), V4At(p, kEntriesAt + kRouteMask),
                     V4At(p, kEntriesAt + kRouteNextHop), true};
  const std::uint32_t type = fc::GetU32LE(p, 0);
  // Route equality leaves `manual` out, so a delete also finds a route that was not added by
  // command, such as the default one.
  const auto found = std::find(t.routes.begin(), t.routes.end(), r);
  if (type == kAdd) {
    // Only manual routes count: with the default table and a limit of 8, the table can grow to 9
    // routes.
    const auto manual = std::count_if(t.routes.begin(), t.routes.end(), [](const IscsiRoute& x) { return x.manual; });
    if (static_cast<std::size_t>(manual) >= t.manual_route_limit)
      return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_ROUTE_TABLE_FULL);
    t.routes.push_back(r);
  } else if (type == kDelete && found != t.routes.end()) {
    // Taking out a manual route makes room under the limit for another add.
    t.routes.erase(found);
  } else {
    return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_NONE);
  }
  // The request bytes stay in the buffer as the reply; only the length is set.
  cmd.SetActualLength(kRouteEditSize);
}

void FetchArp(Command& cmd) {
  const IscsiTables& t = Tables(cmd);
  AnswerTable(cmd, t.arp, t.reported_arp, kArpEntry,
              [](std::span<std::uint8_t> p, std::size_t at, const IscsiArpEntry& e) {
                fc::PutBytes(p, at + kArpAddress, e.address);
                fc::PutBytes(p, at + kArpMac, e.mac);
              });
}

void EditArp(Command& cmd) {
  auto p = cmd.Payload();
  if (p.size() < kArpEditSize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  IscsiTables& t = Tables(cmd);
  IscsiArpEntry e{V4At(p, kEntriesAt + kArpAddress), {}};
  // The MAC is six bytes from 8 + 26 = 34, within the 48 bytes checked above.
  std::copy_n(p.begin() + kEntriesAt + kArpMac, e.mac.size(), e.mac.begin());
  const std::uint32_t type = fc::GetU32LE(p, 0);
  // Searches by address alone, because an add must find the entry to replace even when its MAC
  // differs.
  const auto same_address =
      std::find_if(t.arp.begin(), t.arp.end(), [&](const IscsiArpEntry& x) { return x.address == e.address; });
  if (type == kAdd) {
    // Replacing in place keeps a second entry for the same address from being added here.
    if (same_address != t.arp.end())
      *same_address = e;
    else
      t.arp.push_back(e);
  } else if (type == kDelete && same_address != t.arp.end() && *same_address == e) {
    t.arp.erase(same_address);
  } else {
    return cmd.Fail(MB_STATUS_FAILED, MB_ADDL_NONE);
  }
  cmd.SetActualLength(kArpEditSize);
}

// The order of these objects does not matter; each stands for one subsystem and opcode pair.
const CommandRegistration kFetchArp(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeFetchArp, 0, FetchArp);
const CommandRegistration kEditArp(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeEditArp, 0, EditArp);
const CommandRegistration kFetchRoutes(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeFetchRoutes, 0, FetchRoutes);
const CommandRegistration kEditRoutes(MB_SUBSYSTEM_ISCSI_NETWORK, kOpcodeEditRoutes, 0, EditRoutes);

}  // namespace
}  // namespace sim::cna
