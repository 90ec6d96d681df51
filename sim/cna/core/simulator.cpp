/* The simulated converged adapters: topology, faults, journal and the
 * dispatch of every mailbox command to its firmware handler. */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "cna_sim.h"
#include "host_view.h"
#include "shared_state.h"
#include "driver_names.h"
#include "firmware_codes.h"

namespace sim::cna {
namespace {

/* Offsets of the mailbox header, request and response (the firmware's
 * layout, written out here on its own). */
constexpr std::size_t kRsvd0 = 2;
// Status byte, and after it the additional status as a little-endian 16-bit value in bytes 5 and
// 6, which is why the next reserved byte is 7.
constexpr std::size_t kStatus = 4;
constexpr std::size_t kAdditionalStatus = 5;
constexpr std::size_t kRsvd1 = 7;
[[maybe_unused]] constexpr std::size_t kRequestLength = 8;  // shares the word with the response length
constexpr std::size_t kResponseLength = 8;
constexpr std::size_t kActualResponseLength = 12;

// Keyed by subsystem, opcode and version. The map is created on the first call, so a
// CommandRegistration built during static initialization can use it whatever order the source
// files initialize in. Restart does not clear it, unlike the handlers set at run time.
std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, CommandHandler>& BuiltinHandlers() {
  static std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, CommandHandler> handlers;
  return handlers;
}

/* The built-in default adapters, built once per process: every reset
 * without a topology file copies them. */
const std::vector<Adapter>& BuiltinAdapters() {
  static const std::vector<Adapter> adapters = DefaultAdapters();
  return adapters;
}

/* Whether the environment names a topology file. */
bool HasTopologyFile() {
  const char* path = std::getenv(kTopologyEnv);
  return path != nullptr && *path != '\0';
}

/* Adapters and drivers of the topology file named by the environment. */
Topology FileTopology() {
  // Call this only when HasTopologyFile is true, because a null path must not reach the stream. An
  // unreadable or malformed file gives an empty topology, not the built-in adapters, with the
  // reason on stderr.
  const char* path = std::getenv(kTopologyEnv);
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "simulated converged adapters: cannot read %s=%s; no adapters\n", kTopologyEnv, path);
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto topology = ParseTopology(text.str(), &error);
  if (!topology) {
    std::fprintf(stderr, "simulated converged adapters: %s: %s; no adapters\n", path, error.c_str());
    return {};
  }
  return *topology;
}

bool IsMailboxFault(Fault::Kind k) { return k == Fault::Kind::kCommandStatus; }
bool IsCallbackFault(Fault::Kind k) {
  return k == Fault::Kind::kInvocationFails || k == Fault::Kind::kDriverStatus;
}
// These kinds change the adapter's function list instead of the answer to a request, so
// ApplyFunctionFaults consumes them and TakeFault passes over them.
bool IsFunctionFault(Fault::Kind k) {
  return k == Fault::Kind::kFunctionAdded || k == Fault::Kind::kFunctionRemoved;
}
bool IsCallbackRoute(Route r) { return r == Route::kNicCallback || r == Route::kIscsiCallback; }

}  // namespace

// The request payload is bounded by both the length the header claims and the bytes really
// present: a claimed length of 32 with 40 bytes after the header gives 32, and a claimed 64 gives
// 40. The buffer must hold at least the header, as the subtraction is unsigned.
std::span<std::uint8_t> Command::Payload() const {
  const std::size_t have = buffer.size() - kMailboxHeaderSize;
  const std::size_t n = std::min<std::size_t>(RequestLength(), have);
  return buffer.subspan(kMailboxHeaderSize, n);
}

// Gives the handler the first `size` payload bytes to write its answer over the request. The space
// is what Payload allows, so with a 32-byte payload Reply(36) fails the command and returns an
// empty span; a handler has to check for that before writing. The actual length is set before the
// check, on both paths.
std::span<std::uint8_t> Command::Reply(std::size_t size) {
  auto reply = Payload();
  SetActualLength(static_cast<std::uint32_t>(size));
  if (reply.size() < size) {
    Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
    return {};
  }
  return reply.first(size);
}

// Two built-in handlers for one command abort the process at registration, because otherwise the
// order of registration would silently decide which one answers.
CommandRegistration::CommandRegistration(std::uint8_t subsystem, std::uint8_t opcode, std::uint8_t version,
                                         CommandHandler handler) {
  if (!BuiltinHandlers().emplace(std::make_tuple(subsystem, opcode, version), std::move(handler)).second) {
    std::fprintf(stderr, "simulated converged adapters: command (%u, %u, %u) has two handlers\n", subsystem, opcode,
                 version);
    std::abort();
  }
}

Fault Fault::CommandStatus(std::uint32_t adapter, std::uint8_t status, std::uint16_t additional, unsigned count) {
  Fault f;
  f.kind = Kind::kCommandStatus;
  f.adapter = adapter;
  f.status = status;
  f.additional_status = additional;
  f.count = count;
  return f;
}

Fault Fault::OnCommands(std::uint32_t adapter, Kind kind, std::uint32_t value, unsigned count) {
  Fault f;
  f.kind = kind;
  f.adapter = adapter;
  f.value = value;
  f.count = count;
  return f;
}

Fault Fault::OnRequest(Route route, std::uint64_t request, Kind kind, std::uint32_t value, unsigned count) {
  Fault f;
  f.kind = kind;
  f.route = route;
  f.request = request;
  f.value = value;
  f.count = count;
  return f;
}

// Narrows a fault on an adapter's commands to one subsystem and opcode. It has no effect on a
// fault made by OnRequest, since Matches decides those by route and request alone. Returning the
// fault itself lets the call be chained to a factory.
Fault& Fault::Of(std::uint8_t s, std::uint8_t op) {
  subsystem = s;
  opcode = op;
  return *this;
}

// Only the passthrough requests of the two callbacks and the mailbox ioctl of the iSCSI device
// carry a mailbox header; other requests, and data too short for one, give an empty span. The span
// points into `sent`, so it is valid only while this entry lives.
std::span<const std::uint8_t> JournalEntry::MailboxHeader() const {
  const bool mailbox = (route == Route::kNicCallback && request == CVNNET_CB_PASSTHROUGH) ||
                       (route == Route::kIscsiCallback && request == CVNISCSI_CB_PASSTHROUGH) ||
                       (route == Route::kIscsiDevice && request == VG_IOCTL_MAILBOX);
  if (!mailbox || sent.size() < kMailboxHeaderSize) return {};
  return std::span<const std::uint8_t>(sent).first(kMailboxHeaderSize);
}

// Generations already stored are not adopted here, unlike in Reset, so a new process picks up what
// other processes stored when it runs its first command.
Simulator::Simulator() : shared_files_(std::make_shared<SharedFiles>()) { Restart(); }

void Simulator::Reset() {
  std::lock_guard lock(mu_);
  Restart();
  /* A fresh start: what other processes stored before is not loaded. */
  AdoptStoredGenerations(*shared_files_);
}

// Takes no lock, so that Reset can call it while holding mu_. Switches return to their defaults
// here too: journaling and state sharing are on again even if a test had turned them off.
void Simulator::Restart() {
  handlers_.clear();
  adapter_handlers_.clear();
  faults_.clear();
  rewrites_.clear();
  ClearJournalLocked();
  journal_budget_ = kJournalBudgetBytes;
  journaling_ = true;
  sharing_ = true;
  if (HasTopologyFile()) {
    Topology t = FileTopology();
    drivers_ = t.drivers;
    adapters_ = std::move(t.adapters);
  } else {
    drivers_ = Drivers{};
    /* Assigned over the adapters there are, so that their buffers are
     * reused rather than allocated again. */
    adapters_ = BuiltinAdapters();
  }
  TopologyChanged();
}

void Simulator::SetAdapters(std::vector<Adapter> adapters) {
  std::lock_guard lock(mu_);
  std::set<std::uint32_t> seen;
  for (const Adapter& a : adapters) {
    // Instances must be unique and below kMaxAdapters. AnswerMailbox relies on the bound when it
    // uses kMaxAdapters as the key for a function without an adapter. The check runs over the
    // whole list before anything is replaced.
    if (a.instance >= kMaxAdapters || !seen.insert(a.instance).second) {
      std::fprintf(stderr, "simulated converged adapters: bad or repeated instance %" PRIu32 "\n", a.instance);
      std::abort();
    }
  }
  adapters_ = std::move(adapters);
  AdoptStoredGenerations(*shared_files_);
  TopologyChanged();
}

std::vector<Adapter> Simulator::Adapters() const {
  std::lock_guard lock(mu_);
  return adapters_;
}

// The pointer leads into adapters_ and is used after the lock is released, so it must not be kept
// across a call that replaces the adapters.
Adapter* Simulator::FindAdapter(std::uint32_t instance) {
  std::lock_guard lock(mu_);
  for (Adapter& a : adapters_)
    if (a.instance == instance) return &a;
  return nullptr;
}

void Simulator::SetDrivers(const Drivers& drivers) {
  std::lock_guard lock(mu_);
  drivers_ = drivers;
}

Drivers Simulator::GetDrivers() const {
  std::lock_guard lock(mu_);
  return drivers_;
}

void Simulator::SetCommandHandler(std::uint8_t subsystem, std::uint8_t opcode, std::uint8_t version,
                                  CommandHandler handler, std::optional<std::uint32_t> adapter) {
  std::lock_guard lock(mu_);
  const Key key = std::make_tuple(subsystem, opcode, version);
  if (adapter)
    adapter_handlers_[{*adapter, key}] = std::move(handler);
  else
    handlers_[key] = std::move(handler);
}

void Simulator::InjectFault(Fault fault) {
  std::lock_guard lock(mu_);
  // A count of zero is dropped here because the count is decremented before it is compared with
  // zero, and an unsigned zero would wrap to a huge number of uses.
  if (fault.count > 0) faults_.push_back(std::move(fault));
}

void Simulator::ClearFaults() {
  std::lock_guard lock(mu_);
  faults_.clear();
}

// An empty rewrite removes the one set for this route and request.
void Simulator::SetAnswerRewrite(Route route, std::uint64_t request, AnswerRewrite rewrite) {
  std::lock_guard lock(mu_);
  if (rewrite)
    rewrites_[{route, request}] = std::move(rewrite);
  else
    rewrites_.erase({route, request});
}

// Reads rewrites_ without locking, so the caller must hold mu_. Without a rewrite the result
// passes through unchanged.
int Simulator::Rewritten(Route route, std::uint64_t request, std::span<std::uint8_t> header,
                         std::span<std::uint8_t> param, int result) {
  const auto it = rewrites_.find({route, request});
  return it == rewrites_.end() ? result : it->second(header, param, result);
}

std::vector<JournalEntry> Simulator::Journal() const {
  std::lock_guard lock(mu_);
  return journal_;
}

void Simulator::ClearJournal() {
  std::lock_guard lock(mu_);
  ClearJournalLocked();
}

void Simulator::ClearJournalLocked() {
  journal_.clear();
  journal_bytes_ = 0;
}

void Simulator::SetJournaling(bool on) {
  std::lock_guard lock(mu_);
  journaling_ = on;
}

void Simulator::SetJournalBudget(std::size_t bytes) {
  std::lock_guard lock(mu_);
  // A smaller budget trims nothing by itself; the next recorded entry does.
  journal_budget_ = bytes;
}

void Simulator::SetStateSharing(bool on) {
  std::lock_guard lock(mu_);
  sharing_ = on;
}

// Counts only the variable-length contents, not the entry object. Record adds and subtracts this
// same sum, so a stored entry must not change size or journal_bytes_ would drift.
std::size_t JournalEntry::Bytes() const {
  return function.size() + header.size() + reply_header.size() + sent.size() + answered.size();
}

/* Past the budget the oldest entries go, down to half the budget in one
 * erase, so that dropping costs little per request. */
void Simulator::Record(JournalEntry entry) {
  if (!journaling_) return;
  journal_bytes_ += entry.Bytes();
  journal_.push_back(std::move(entry));
  if (journal_bytes_ <= journal_budget_) return;
  auto keep = journal_.begin();
  // The newest entry is always kept, even when it alone exceeds the budget. With a budget of 100
  // and entries of 40, 40 and 30 bytes, the total of 110 triggers trimming; dropping the first
  // leaves 70, still above 50, and dropping the second leaves 30.
  while (keep + 1 < journal_.end() && journal_bytes_ > journal_budget_ / 2) {
    journal_bytes_ -= keep->Bytes();
    ++keep;
  }
  journal_.erase(journal_.begin(), keep);
}

namespace {

bool Matches(const Fault& f, Route route, std::uint64_t request, std::optional<std::uint32_t> adapter,
             std::optional<std::uint8_t> subsystem, std::optional<std::uint8_t> opcode) {
  // A fault bound to a request ignores the adapter and the command. Otherwise the arrival must be
  // a mailbox command of the fault's adapter, and an unset subsystem or opcode matches any.
  if (f.request) return f.route == route && *f.request == request;
  if (!f.adapter || adapter != f.adapter || !subsystem) return false;
  if (f.subsystem && f.subsystem != subsystem) return false;
  return !f.opcode || f.opcode == opcode;
}

}  // namespace

// Adding or erasing can move the elements of the function list, so Function pointers taken before
// this call must be looked up again. Each matching arrival applies the change once and uses up one
// count, even if no adapter has the target instance.
void Simulator::ApplyFunctionFaults(const Arrival& a) {
  bool changed = false;
  for (auto it = faults_.begin(); it != faults_.end();) {
    if (!IsFunctionFault(it->kind) || !Matches(*it, a.route, a.request, a.adapter, a.subsystem, a.opcode)) {
      ++it;
      continue;
    }
    const std::uint32_t target = it->adapter.value_or(a.adapter.value_or(0));
    for (Adapter& ad : adapters_) {
      if (ad.instance != target) continue;
      if (it->kind == Fault::Kind::kFunctionAdded) {
        ad.functions.push_back(it->function);
      } else {
        const std::string name = it->function.PciName();
        std::erase_if(ad.functions, [&](const Function& f) { return f.PciName() == name; });
      }
      changed = true;
    }
    if (--it->count == 0)
      it = faults_.erase(it);
    else
      ++it;
  }
  if (changed) TopologyChanged();
}

// Returns a copy of the first fault in injection order that fits the arrival, and uses up one
// count of it. At most one fault is taken per request.
std::optional<Fault> Simulator::TakeFault(const Arrival& a) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    const Fault::Kind k = it->kind;
    if (IsFunctionFault(k)) continue;
    if (IsMailboxFault(k) && !a.subsystem) continue;
    /* Callback faults hit callbacks, errno faults devices; a mailbox
     * status hits the command on any route. */
    if (IsCallbackFault(k) && !IsCallbackRoute(a.route)) continue;
    if (k == Fault::Kind::kIoctlErrno && IsCallbackRoute(a.route)) continue;
    if (!Matches(*it, a.route, a.request, a.adapter, a.subsystem, a.opcode)) continue;
    // Each matching arrival that gets this far lowers `after` and the search goes on, so a later
    // fault may still hit. With `after` 2 and count 1, the third such arrival gets the fault.
    if (it->after > 0) {
      --it->after;
      continue;
    }
    Fault taken = *it;
    if (--it->count == 0) faults_.erase(it);
    return taken;
  }
  return std::nullopt;
}

// Functions of one kind across all adapters, by adapter instance and then by position in the
// adapter. The order sets the default device numbers, so it must not depend on how adapters_
// happens to be arranged.
std::vector<Function*> Simulator::DriverOrder(Kind kind) {
  std::vector<Function*> order;
  std::vector<Adapter*> sorted;
  sorted.reserve(adapters_.size());
  for (Adapter& a : adapters_) sorted.push_back(&a);
  std::sort(sorted.begin(), sorted.end(), [](const Adapter* x, const Adapter* y) { return x->instance < y->instance; });
  for (Adapter* a : sorted)
    for (Function& f : a->functions)
      if (f.kind == kind) order.push_back(&f);
  return order;
}

std::string Simulator::NameOf(const Function& f, Kind kind) {
  const std::vector<Function*> order = DriverOrder(kind);
  // Compares addresses, so `f` must be an element of adapters_; a copy would be numbered as one
  // past the last.
  const auto at = std::find(order.begin(), order.end(), &f);
  return NameAt(f, kind, static_cast<std::size_t>(at - order.begin()));
}

// A function with its own name still uses up its index: NICs named "", "vmnic7" and "" become
// vmnic0, vmnic7 and vmnic2. Default adapter names start at vmhba32.
std::string Simulator::NameAt(const Function& f, Kind kind, std::size_t index) {
  if (kind == Kind::kNic) return f.ifname.empty() ? "vmnic" + std::to_string(index) : f.ifname;
  return f.vmhba.empty() ? "vmhba" + std::to_string(32 + index) : f.vmhba;
}

// `adapter` may be null, and is left untouched when nothing is found.
Function* Simulator::FindByPciName(Kind kind, std::string_view pci_name, Adapter** adapter) {
  for (Adapter& a : adapters_)
    for (Function& f : a.functions)
      if (f.kind == kind && f.PciName() == pci_name) {
        if (adapter != nullptr) *adapter = &a;
        return &f;
      }
  return nullptr;
}

int Simulator::AnswerMailbox(Route route, Function& function, std::span<std::uint8_t> buffer,
                             const Fault* fault) {
  Adapter* adapter = nullptr;
  // The owner is found by address, so the function must be the element in adapters_. For a copy
  // the adapter stays null, and the command then runs without shared state.
  for (Adapter& a : adapters_)
    for (Function& f : a.functions)
      if (&f == &function) adapter = &a;
  Command cmd{route, adapter, &function, buffer, 0, 0, 0, std::nullopt};
  std::optional<SharedStateTurn> shared;
  // The turn starts before the handler is chosen and lasts until this function returns, so the
  // handler sees state loaded from other processes and its changes are stored afterwards.
  if (adapter != nullptr && sharing_) shared.emplace(*adapter, *shared_files_);
  if (fault != nullptr && fault->kind == Fault::Kind::kCommandStatus) {
    cmd.Fail(fault->status, fault->additional_status);
  } else {
    const Key key = std::make_tuple(cmd.Subsystem(), cmd.Opcode(), cmd.Version());
    const CommandHandler* handler = nullptr;
    // The most specific handler wins: one set for this adapter, then one set for all adapters,
    // then the built-in one.
    if (auto own = adapter_handlers_.find({adapter != nullptr ? adapter->instance : kMaxAdapters, key});
        own != adapter_handlers_.end())
      handler = &own->second;
    else if (auto set = handlers_.find(key); set != handlers_.end())
      handler = &set->second;
    else if (auto builtin = BuiltinHandlers().find(key); builtin != BuiltinHandlers().end())
      handler = &builtin->second;
    if (handler == nullptr)
      cmd.Fail(MB_STATUS_FAILED, MB_ADDL_INVALID_OPCODE);
    else
      (*handler)(cmd);
  }
  // Read before the header is rewritten, because the response length goes into the same word; it
  // is the default when the handler set no response length.
  const std::uint32_t request_length = cmd.RequestLength();
  fc::PutU8(buffer, kRsvd0, 0);
  fc::PutU8(buffer, kStatus, cmd.status);
  fc::PutU16LE(buffer, kAdditionalStatus, cmd.additional_status);
  fc::PutU8(buffer, kRsvd1, 0);
  fc::PutU32LE(buffer, kResponseLength, cmd.response_length.value_or(request_length));
  fc::PutU32LE(buffer, kActualResponseLength, cmd.actual_length);
  // A failed command also returns 0, as its failure is reported in the header's status fields.
  return 0;
}

// Has to run after every change to adapters_ or their functions so that the host files follow.
// While publishing is off it returns at once and leaves the files as they are.
void Simulator::TopologyChanged() {
  if (!publish_) return;
  std::vector<HostFunction> view;
  for (const Adapter& a : adapters_)
    for (const Function& f : a.functions)
      view.push_back(HostFunction{&f, f.kind == Kind::kNic ? NameOf(f, Kind::kNic) : std::string()});
  WriteHostFiles(view);
}

void Simulator::PublishHostFiles(bool on) {
  std::lock_guard lock(mu_);
  publish_ = on;
  TopologyChanged();
}

Simulator& TheSimulator() {
  static Simulator simulator;
  return simulator;
}

}  // namespace sim::cna
