/* The simulated HBA API vendor library: entry points answering from the
 * simulated Fibre Channel boards. */
#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>
#include <vendorhbaapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <tuple>
#include <type_traits>

#include "adapter_state.h"
#include "ct_passthru.h"
#include "hba_vendor.h"
#include "vendor_internal.h"
#include "port_counters.h"
#include "scsi_queries.h"

namespace sim::hbaapi {
namespace {

/* Functions libvrk's enumeration leaves out; the adapter list does too, so
 * that both number the ports alike. */
constexpr std::uint16_t kSkippedDevices[] = {0x0714, 0x0724, 0x072C};

/* Port speed bits beyond the ones hbaapi.h names (FC-HBA encoding). */
/* Revision of the HBA API these entry points answer to. */
constexpr HBA_UINT32 kHbaApiVersion = 2;

// Each speed is a bit of its own, so values can be combined in a mask of supported speeds.
constexpr HBA_PORTSPEED kSpeed4G = 0x8, kSpeed8G = 0x10, kSpeed16G = 0x20, kSpeed32G = 0x40;

// One injected answer, used up by matching queries. Records are kept in the order they were armed,
// and the first match wins.
struct ArmedFault {
  Query query;
  HBA_STATUS status;
  // Queries still to be answered this way. It must be at least 1 while the record is in the list,
  // since TakeFault decrements before it tests for zero.
  unsigned count;
  // Without a value, the fault applies to whichever board is asked first.
  std::optional<std::uint32_t> instance;
  bool filled; /* the record is filled all the same */
};

/* One adapter of the list as the last count saw it. */
struct ListedAdapter {
  std::uint32_t instance;
  std::string name;
  std::string serial;
};

// Guards the fault list, the refresh counter and the cached adapter list. It isn't recursive, so
// no function may call another one here that locks it while holding it.
std::mutex g_mu;
std::vector<ArmedFault> g_faults;
unsigned g_refreshes = 0;
/* The adapter list, taken afresh by every count (the HBA API library
 * counts before it asks for names). */
std::vector<ListedAdapter> g_listed;

// Queries the driver before taking g_mu, so that the two locks aren't nested. The caller gets its
// own copy, which stays valid when another thread takes a new listing.
std::vector<ListedAdapter> TakeListing() {
  std::vector<ListedAdapter> listed;
  for (const auto& b : ListedBoards()) listed.push_back({b.instance, AdapterName(b), b.serial_number});
  std::lock_guard lock(g_mu);
  g_listed = listed;
  return listed;
}

// Hands out the cached list, so that indexes and names agree with the last count even if boards
// have changed since. An empty cache can't be told from one never filled, so it leads to a new
// listing.
std::vector<ListedAdapter> Listing() {
  {
    // The lock has to be released at the end of this block, because TakeListing locks the same
    // mutex.
    std::lock_guard lock(g_mu);
    if (!g_listed.empty()) return g_listed;
  }
  return TakeListing();
}

bool TakeFault(Query query, std::uint32_t instance, HBA_STATUS* status, bool* filled) {
  std::lock_guard lock(g_mu);
  for (auto it = g_faults.begin(); it != g_faults.end(); ++it) {
    // A record armed for another board is skipped but kept, so a later record may answer first.
    if (it->query != query || (it->instance && *it->instance != instance)) continue;
    *status = it->status;
    *filled = it->filled;
    // Erasing invalidates the iterator, which is harmless only because the function returns right
    // after. With a count of 2, the first two matching queries get the fault and the third is
    // answered normally.
    if (--it->count == 0) g_faults.erase(it);
    return true;
  }
  return false;
}

bool Listed(const sim::fc::Board& b) {
  return std::find(std::begin(kSkippedDevices), std::end(kSkippedDevices), b.device_id) ==
         std::end(kSkippedDevices);
}

/* The board behind a vendor handle (instance + 1). */
std::optional<sim::fc::Board> BoardOfHandle(HBA_HANDLE handle) {
  // Handles are the instance plus one, which leaves 0 free to mean that opening failed.
  if (handle == 0) return std::nullopt;
  auto board = sim::fc::TheDriver().BoardCopy(handle - 1);
  // Checked again on every call, so a handle opened earlier stops working once the driver is
  // unloaded. The result is a copy: changes to it don't reach the driver's board.
  if (!board || !Listed(*board) || !sim::fc::TheDriver().Loaded()) return std::nullopt;
  return board;
}

/* Copies `text` into a fixed char array, always terminated. */
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

HBA_WWN ToWwn(const sim::fc::Wwn& w) {
  HBA_WWN out;
  std::memcpy(out.wwn, w.data(), sizeof out.wwn);
  return out;
}

// Turns a speed in Gbit/s into its API bit. The bits aren't proportional to the speed (10 has one
// of its own), and a speed outside the table gives HBA_PORTSPEED_UNKNOWN.
HBA_PORTSPEED SpeedBits(std::uint32_t gb) {
  switch (gb) {
    case 1: return HBA_PORTSPEED_1GBIT;
    case 2: return HBA_PORTSPEED_2GBIT;
    case 4: return kSpeed4G;
    case 8: return kSpeed8G;
    case 10: return HBA_PORTSPEED_10GBIT;
    case 16: return kSpeed16G;
    case 32: return kSpeed32G;
    default: return HBA_PORTSPEED_UNKNOWN;
  }
}

void FillAdapterAttributes(const sim::fc::Board& b, HBA_ADAPTERATTRIBUTES* a) {
  std::memset(a, 0, sizeof *a);
  CopyText(a->Manufacturer, "Simulated");
  CopyText(a->SerialNumber, b.serial_number);
  CopyText(a->Model, b.model);
  CopyText(a->ModelDescription, b.description);
  a->NodeWWN = ToWwn(b.node_wwn);
  CopyText(a->NodeSymbolicName, b.model + " node " + std::to_string(b.instance));
  CopyText(a->HardwareVersion, "1");
  /* The version the board's driver reports of itself. */
  sim::fc::Board board = b;
  CopyText(a->DriverVersion, board.Area<sim::fc::DriverInfoState>().driver_version);
  CopyText(a->OptionROMVersion, "");
  CopyText(a->FirmwareVersion, "2.0");
  // Device ID in the upper half, vendor ID in the lower: 0x0102 and 0x0304 give 0x01020304. The
  // cast keeps the shift unsigned, so a device ID with its top bit set can't run into the sign bit
  // of an int.
  a->VendorSpecificID = static_cast<HBA_UINT32>(b.device_id) << 16 | b.vendor_id;
  const auto listed = Listing();
  // Each port is listed as an adapter of its own, and entries with the same serial number count as
  // one card: two listed boards sharing a serial number both report 2.
  a->NumberOfPorts = static_cast<HBA_UINT32>(
      std::count_if(listed.begin(), listed.end(), [&](const auto& o) { return o.serial == b.serial_number; }));
  CopyText(a->DriverName, "brfc");
}

void FillPortAttributes(const sim::fc::Board& b, HBA_PORTATTRIBUTES* p) {
  std::memset(p, 0, sizeof *p);
  p->NodeWWN = ToWwn(b.node_wwn);
  p->PortWWN = ToWwn(b.port_wwn);
  p->PortFcId = b.port_fc_id;
  p->PortType = HBA_PORTTYPE_NPORT;
  p->PortState = b.link_up ? HBA_PORTSTATE_ONLINE : HBA_PORTSTATE_LINKDOWN;
  p->PortSupportedClassofService = 1u << 3; /* class 3 */
  CopyText(p->PortSymbolicName, AdapterName(b));
  CopyText(p->OSDeviceName, b.os_device_name.empty() ? "vmhba" + std::to_string(b.instance) : b.os_device_name);
  p->PortSupportedSpeed = SpeedBits(b.link_speed_gb);
  // The current speed is unknown while the link is down, whereas the supported speed above is
  // reported either way.
  p->PortSpeed = b.link_up ? SpeedBits(b.link_speed_gb) : HBA_PORTSPEED_UNKNOWN;
  p->PortMaxFrameSize = 2048;
  // Zero while the link is down, in step with GetDiscoveredPortAttributes, which then rejects
  // every index.
  p->NumberofDiscoveredPorts = static_cast<HBA_UINT32>(b.link_up ? b.remote_ports.size() : 0);
  sim::fc::Board board = b;
  p->FabricName = ToWwn(board.Area<PortCountersState>().fabric_name);
}

void FillPortStatistics(const sim::fc::Board& b, HBA_PORTSTATISTICS* s) {
  sim::fc::Board board = b;
  const auto& c = board.Area<PortCountersState>().statistics;
  // Maps the positions of the statistics array to the record's members, so the order has to match
  // the one documented at PortCountersState.
  HBA_INT64* fields[] = {&s->SecondsSinceLastReset, &s->TxFrames, &s->TxWords, &s->RxFrames, &s->RxWords,
                         &s->LIPCount, &s->NOSCount, &s->ErrorFrames, &s->DumpedFrames, &s->LinkFailureCount,
                         &s->LossOfSyncCount, &s->LossOfSignalCount, &s->PrimitiveSeqProtocolErrCount,
                         &s->InvalidTxWordCount, &s->InvalidCRCCount};
  // Catches a counter added on one side only. It compares just the number of elements, so two
  // swapped entries would still compile.
  static_assert(std::size(fields) == std::tuple_size_v<std::decay_t<decltype(c)>>);
  for (std::size_t i = 0; i < c.size(); ++i) *fields[i] = c[i];
}

/* Entry points. */

HBA_UINT32 GetVersion() { return kHbaApiVersion; }
HBA_STATUS LoadLibrary() { return HBA_STATUS_OK; }
HBA_STATUS FreeLibrary() { return HBA_STATUS_OK; }
// The count is what renews the cached listing; GetAdapterName and OpenAdapter then work from it.
HBA_UINT32 GetNumberOfAdapters() { return static_cast<HBA_UINT32>(TakeListing().size()); }

HBA_STATUS GetAdapterName(HBA_UINT32 index, char* name) {
  const auto listed = Listing();
  if (name == nullptr) return HBA_STATUS_ERROR_ARG;
  // The index refers to the listing of the last count, so a board that appeared later can't be
  // named until the adapters are counted again.
  if (index >= listed.size()) return HBA_STATUS_ERROR_ILLEGAL_INDEX;
  /* The HBA API passes a buffer of 256 bytes. */
  std::snprintf(name, 256, "%s", listed[index].name.c_str());
  return HBA_STATUS_OK;
}

/* Adapters opened and not closed again. */
std::atomic<int> g_open_adapters{0};

// Finds the adapter by its listed name and returns its instance plus one, or 0 for every kind of
// failure, since the call has no status to return.
HBA_HANDLE OpenAdapter(char* name) {
  if (name == nullptr) return 0;
  for (const auto& a : Listing()) {
    // The listing may be older than the driver's state, so a matching name only counts if its
    // board can still be reached.
    if (a.name != name || !BoardOfHandle(a.instance + 1)) continue;
    // The fault is taken only once the adapter is known, so opening an unknown name doesn't use
    // one up. Its status is dropped; the caller just sees 0.
    if (HBA_STATUS refused = HBA_STATUS_OK; TakeArmedFault(Query::kOpenAdapter, a.instance, &refused)) return 0;
    ++g_open_adapters;
    return a.instance + 1;
  }
  return 0;
}

HBA_STATUS OpenAdapterByWWN(HBA_HANDLE* handle, HBA_WWN wwn) {
  if (handle == nullptr) return HBA_STATUS_ERROR_ARG;
  for (const auto& b : ListedBoards()) {
    // Either the port name or the node name will do. When several ports share a node name, the
    // lowest instance is opened, because ListedBoards sorts by instance.
    if (std::memcmp(wwn.wwn, b.port_wwn.data(), 8) == 0 || std::memcmp(wwn.wwn, b.node_wwn.data(), 8) == 0) {
      *handle = b.instance + 1;
      ++g_open_adapters;
      return HBA_STATUS_OK;
    }
  }
  return HBA_STATUS_ERROR_ILLEGAL_WWN;
}

void CloseAdapter(HBA_HANDLE) { --g_open_adapters; }

/* Answers one attributes query of an open adapter: an injected fault, or
 * the record filled from the board. */
template <class Record, class Fill>
HBA_STATUS Answer(HBA_HANDLE handle, Record* out, Query query, Fill fill) {
  const auto board = BoardOfHandle(handle);
  if (!board) return HBA_STATUS_ERROR_INVALID_HANDLE;
  if (out == nullptr) return HBA_STATUS_ERROR_ARG;
  HBA_STATUS injected;
  bool filled = false;
  // Taken after the handle and pointer checks, so a call rejected for its arguments leaves the
  // armed fault for the next one.
  if (TakeFault(query, board->instance, &injected, &filled)) {
    // For stale data the caller gets both a filled record and the error status.
    if (filled) fill(*board, out);
    return injected;
  }
  fill(*board, out);
  return HBA_STATUS_OK;
}

HBA_STATUS GetAdapterAttributes(HBA_HANDLE handle, HBA_ADAPTERATTRIBUTES* attributes) {
  return Answer(handle, attributes, Query::kAdapterAttributes, FillAdapterAttributes);
}

HBA_STATUS GetAdapterPortAttributes(HBA_HANDLE handle, HBA_UINT32 port, HBA_PORTATTRIBUTES* attributes) {
  // A bad handle takes precedence over a bad port index. Each adapter has a single port, number 0.
  if (port != 0) return BoardOfHandle(handle) ? HBA_STATUS_ERROR_ILLEGAL_INDEX : HBA_STATUS_ERROR_INVALID_HANDLE;
  return Answer(handle, attributes, Query::kPortAttributes, FillPortAttributes);
}

HBA_STATUS GetPortAttributesByWWN(HBA_HANDLE handle, HBA_WWN wwn, HBA_PORTATTRIBUTES* attributes) {
  const auto board = BoardOfHandle(handle);
  if (!board) return HBA_STATUS_ERROR_INVALID_HANDLE;
  if (std::memcmp(wwn.wwn, board->port_wwn.data(), 8) != 0) return HBA_STATUS_ERROR_ILLEGAL_WWN;
  // Goes through the ordinary port query, so faults armed for Query::kPortAttributes apply here as
  // well.
  return GetAdapterPortAttributes(handle, 0, attributes);
}

HBA_STATUS GetPortStatistics(HBA_HANDLE handle, HBA_UINT32 port, HBA_PORTSTATISTICS* statistics) {
  if (port != 0) return BoardOfHandle(handle) ? HBA_STATUS_ERROR_ILLEGAL_INDEX : HBA_STATUS_ERROR_INVALID_HANDLE;
  return Answer(handle, statistics, Query::kPortStatistics, FillPortStatistics);
}

// Only counts the call, for RefreshCount. Queries read the driver's boards afresh each time, so
// there is nothing to reload, and the cached adapter list is left as it is.
void RefreshInformation(HBA_HANDLE) {
  std::lock_guard lock(g_mu);
  ++g_refreshes;
}

HBA_STATUS GetDiscoveredPortAttributes(HBA_HANDLE handle, HBA_UINT32 port, HBA_UINT32 index,
                                       HBA_PORTATTRIBUTES* attributes) {
  const auto board = BoardOfHandle(handle);
  if (!board) return HBA_STATUS_ERROR_INVALID_HANDLE;
  if (attributes == nullptr) return HBA_STATUS_ERROR_ARG;
  // With the link down no remote port can be asked for, whatever the index.
  if (port != 0 || !board->link_up || index >= board->remote_ports.size()) return HBA_STATUS_ERROR_ILLEGAL_INDEX;
  const auto& r = board->remote_ports[index];
  // The remote port comes from the board copy held by this function, which outlives the call to
  // Answer. Answer passes in a second copy, of which only the link speed is used, so the index
  // isn't applied to a list that may have changed in between.
  auto fill = [&r](const sim::fc::Board& b, HBA_PORTATTRIBUTES* a) {
    std::memset(a, 0, sizeof *a);
    a->NodeWWN = ToWwn(r.node_wwn);
    a->PortWWN = ToWwn(r.port_wwn);
    a->FabricName = ToWwn(r.fabric_wwn);
    a->PortFcId = r.fc_id;
    a->PortType = HBA_PORTTYPE_NPORT;
    a->PortState = HBA_PORTSTATE_ONLINE;
    a->PortSpeed = SpeedBits(b.link_speed_gb);
    a->PortMaxFrameSize = 2048;
  };
  return Answer(handle, attributes, Query::kDiscoveredPortAttributes, fill);
}

HBA_STATUS SendCTPassThru(HBA_HANDLE handle, void* request, HBA_UINT32 requestSize, void* response,
                          HBA_UINT32 responseSize) {
  auto board = BoardOfHandle(handle);
  if (!board) return HBA_STATUS_ERROR_INVALID_HANDLE;
  return AnswerCtPassThru(*board, request, requestSize, response, responseSize);
}

HBA_UINT32 GetVendorLibraryAttributes(HBA_LIBRARYATTRIBUTES* attributes) {
  // A null pointer isn't an error here: the caller still learns the API version, which is the
  // return value in both cases.
  if (attributes == nullptr) return kHbaApiVersion;
  std::memset(attributes, 0, sizeof *attributes);
  attributes->final = 1;
  CopyText(attributes->VName, "Simulated");
  CopyText(attributes->VVersion, "1.0");
  return kHbaApiVersion;
}

// Sets the entry points that both table versions have. It is a template because the two table
// types are separate structures with the same member names.
template <class Table>
void FillCommon(Table* t) {
  t->GetVersionHandler = GetVersion;
  t->LoadLibraryHandler = LoadLibrary;
  t->FreeLibraryHandler = FreeLibrary;
  t->GetNumberOfAdaptersHandler = GetNumberOfAdapters;
  t->GetAdapterNameHandler = GetAdapterName;
  t->OpenAdapterHandler = OpenAdapter;
  t->CloseAdapterHandler = CloseAdapter;
  t->GetAdapterAttributesHandler = GetAdapterAttributes;
  t->GetAdapterPortAttributesHandler = GetAdapterPortAttributes;
  t->GetDiscoveredPortAttributesHandler = GetDiscoveredPortAttributes;
  t->GetPortAttributesByWWNHandler = GetPortAttributesByWWN;
  t->RefreshInformationHandler = RefreshInformation;
  t->GetPortStatisticsHandler = GetPortStatistics;
  t->SendCTPassThruHandler = SendCTPassThru;
  t->ScsiInquiryHandler = SendScsiInquiry;
  t->ReadCapacityHandler = SendReadCapacity;
  t->GetFcpTargetMappingHandler = GetFcpTargetMapping;
}

}  // namespace

std::optional<sim::fc::Board> BoardOfListedHandle(HBA_HANDLE handle) { return BoardOfHandle(handle); }

bool TakeArmedFault(Query query, std::uint32_t instance, HBA_STATUS* status) {
  bool filled = false;
  // The filled flag is dropped, so a fault armed by StaleNext gives the callers of this function
  // its status but no data.
  return TakeFault(query, instance, status, &filled);
}

// Arms `count` failures behind those already waiting; without an instance they apply to any board.
void FailNext(Query query, std::uint32_t status, unsigned count, std::optional<std::uint32_t> instance) {
  // A record with a count of 0 would wrap around when TakeFault decrements it and would
  // practically never run out.
  if (count == 0) return;
  std::lock_guard lock(g_mu);
  g_faults.push_back({query, status, count, instance, false});
}

void StaleNext(Query query, unsigned count, std::optional<std::uint32_t> instance) {
  if (count == 0) return;
  std::lock_guard lock(g_mu);
  // Differs from FailNext in the last member: Answer fills the record and still returns the stale
  // status.
  g_faults.push_back({query, HBA_STATUS_ERROR_STALE_DATA, count, instance, true});
}

void ClearFaults() {
  std::lock_guard lock(g_mu);
  // Drops the armed faults and the refresh count together; the cached listing and the count of
  // open adapters stay.
  g_faults.clear();
  g_refreshes = 0;
}

int OpenAdapterCount() { return g_open_adapters.load(); }

unsigned RefreshCount() {
  std::lock_guard lock(g_mu);
  return g_refreshes;
}

std::vector<sim::fc::Board> ListedBoards() {
  auto& driver = sim::fc::TheDriver();
  // An unloaded driver shows no adapters at all, even if boards exist.
  if (!driver.Loaded()) return {};
  std::vector<sim::fc::Board> boards = driver.Boards();
  std::erase_if(boards, [](const auto& b) { return !Listed(b); });
  // A fixed order by instance keeps the adapter indexes stable from one listing to the next.
  std::sort(boards.begin(), boards.end(), [](const auto& a, const auto& b) { return a.instance < b.instance; });
  return boards;
}

// Adds one board to the remote ports of another, in one direction only; for both to see each other
// it has to be called twice with the instances swapped. Calling it again with the same pair adds a
// second entry. Returns false if either board doesn't exist.
bool SeeAsRemotePort(std::uint32_t seer, std::uint32_t seen, const sim::fc::Wwn& fabric) {
  auto& driver = sim::fc::TheDriver();
  // Copied before WithBoard, whose callback runs under the driver's lock and so should not ask the
  // driver for another board.
  const auto seenBoard = driver.BoardCopy(seen);
  if (!seenBoard) return false;
  return driver.WithBoard(seer, [&](sim::fc::Board* seerBoard) {
    if (seerBoard == nullptr) return false;
    sim::fc::RemotePort r;
    r.port_wwn = seenBoard->port_wwn;
    r.node_wwn = seenBoard->node_wwn;
    r.fc_id = seenBoard->port_fc_id;
    r.type = 0; /* an initiator */
    r.fabric_wwn = fabric;
    seerBoard->remote_ports.push_back(r);
    return true;
  });
}

// The single source of the name that is listed, matched by OpenAdapter and reported as the port's
// symbolic name, so a change here keeps all three in step.
std::string AdapterName(const sim::fc::Board& board) { return "brfc-" + std::to_string(board.instance); }

}  // namespace sim::hbaapi

extern "C" HBA_STATUS HBA_RegisterLibrary(HBA_ENTRYPOINTS* table) {
  if (table == nullptr) return HBA_STATUS_ERROR_ARG;
  // Clearing comes first, so that entry points this library doesn't provide are null rather than
  // leftovers of the caller's memory.
  std::memset(table, 0, sizeof *table);
  sim::hbaapi::FillCommon(table);
  sim::hbaapi::FillTargetEntryPoints(table);
  return HBA_STATUS_OK;
}

extern "C" HBA_STATUS HBA_RegisterLibraryV2(HBA_ENTRYPOINTSV2* table) {
  if (table == nullptr) return HBA_STATUS_ERROR_ARG;
  std::memset(table, 0, sizeof *table);
  // The V2 table gets the same common handlers as the first version, then the calls only it has:
  // opening by WWN, the library attributes and the persistent bindings.
  sim::hbaapi::FillCommon(table);
  table->OpenAdapterByWWNHandler = sim::hbaapi::OpenAdapterByWWN;
  table->GetVendorLibraryAttributesHandler = sim::hbaapi::GetVendorLibraryAttributes;
  sim::hbaapi::FillTargetEntryPoints(table);
  sim::hbaapi::FillBindingEntryPoints(table);
  return HBA_STATUS_OK;
}
