/* The simulated Fibre Channel driver: journal, injected faults and dispatch
 * of each callback to its handler. */
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fc_driver.h"
#include "nv_params.h"

namespace sim::fc {
namespace {

struct BuiltinHandler {
  Handler handler;
  Scope scope;
};

std::map<std::uint64_t, BuiltinHandler>& BuiltinHandlers() {
  static std::map<std::uint64_t, BuiltinHandler> handlers;
  return handlers;
}

std::array<std::uint32_t, 12> HeaderWords(std::span<const std::uint8_t> header) {
  std::array<std::uint32_t, 12> words{};
  for (unsigned i = 0; i < words.size(); ++i) words[i] = GetU32LE(header, 4 * i);
  return words;
}

/* Boards of the topology file named by the environment, else the default. */
std::vector<Board> StartBoards() {
  const char* path = std::getenv(kTopologyEnv);
  if (path == nullptr || *path == '\0') return DefaultBoards();
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "simulated FC driver: cannot read %s=%s; no boards\n", kTopologyEnv, path);
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto boards = ParseTopology(text.str(), &error);
  if (!boards) {
    std::fprintf(stderr, "simulated FC driver: %s: %s; no boards\n", path, error.c_str());
    return {};
  }
  return *boards;
}

}  // namespace

void CheckRange(std::span<const std::uint8_t> buf, std::size_t off, std::size_t len) {
  if (off > buf.size() || len > buf.size() - off) {
    std::fprintf(stderr, "simulated FC driver: access [%zu, +%zu) outside a %zu-byte buffer\n", off,
                 len, buf.size());
    std::abort();
  }
}

Wwn WwnFromU64(std::uint64_t v) {
  Wwn w{};
  for (int i = 0; i < 8; ++i) w[i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
  return w;
}

HandlerRegistration::HandlerRegistration(std::uint64_t callback_id, Handler handler, Scope scope) {
  /* Two areas answering one callback would leave it to link order which one
   * runs. */
  if (!BuiltinHandlers().emplace(callback_id, BuiltinHandler{std::move(handler), scope}).second) {
    std::fprintf(stderr, "simulated FC driver: callback %llu has two handlers\n",
                 static_cast<unsigned long long>(callback_id));
    std::abort();
  }
}

Driver::Driver() { Reset(); }

void Driver::Reset() {
  std::lock_guard lock(mu_);
  handlers_.clear();
  for (const auto& [id, h] : BuiltinHandlers()) handlers_[id] = Registered{h.handler, h.scope};
  faults_.clear();
  journal_.clear();
  journaling_ = true;
  loaded_ = true;
  tagging_channel_ = true;
  SetBoards(StartBoards());
}

void Driver::SetBoards(std::vector<Board> boards) {
  std::lock_guard lock(mu_);
  boards_.clear();
  for (Board& b : boards) {
    if (b.instance >= kMaxInstances || boards_.contains(b.instance)) {
      std::fprintf(stderr, "simulated FC driver: bad or repeated instance %" PRIu32 "\n", b.instance);
      std::abort();
    }
    const std::uint32_t instance = b.instance;
    boards_.emplace(instance, std::move(b));
  }
}

void Driver::Reboot() {
  std::lock_guard lock(mu_);
  for (auto& [instance, b] : boards_) PowerCycleNames(b);
}

std::vector<Board> Driver::Boards() const {
  std::lock_guard lock(mu_);
  std::vector<Board> out;
  for (const auto& [instance, b] : boards_) out.push_back(b);
  return out;
}

std::optional<Board> Driver::BoardCopy(std::uint32_t instance) const {
  std::lock_guard lock(mu_);
  auto it = boards_.find(instance);
  if (it == boards_.end()) return std::nullopt;
  return it->second;
}

Board* Driver::FindBoard(std::uint32_t instance) {
  std::lock_guard lock(mu_);
  auto it = boards_.find(instance);
  return it == boards_.end() ? nullptr : &it->second;
}

void Driver::SetLoaded(bool loaded) {
  std::lock_guard lock(mu_);
  loaded_ = loaded;
}

bool Driver::Loaded() const {
  std::lock_guard lock(mu_);
  return loaded_;
}

void Driver::SetTaggingChannel(bool offered) {
  std::lock_guard lock(mu_);
  tagging_channel_ = offered;
}

std::span<const vmkmgmt::CallbackShape> Driver::ExtraCallbacks() const {
  std::lock_guard lock(mu_);
  return tagging_channel_ ? TaggingCallbackShapes() : std::span<const vmkmgmt::CallbackShape>();
}

void Driver::SetHandler(std::uint64_t callback_id, Handler handler, Scope scope) {
  std::lock_guard lock(mu_);
  handlers_[callback_id] = Registered{std::move(handler), scope};
}

std::optional<std::pair<Handler, Scope>> Driver::HandlerOf(std::uint64_t callback_id) const {
  std::lock_guard lock(mu_);
  const auto it = handlers_.find(callback_id);
  if (it == handlers_.end()) return std::nullopt;
  return std::pair{it->second.handler, it->second.scope};
}

void Driver::InjectFault(std::uint64_t callback_id, Fault fault) {
  std::lock_guard lock(mu_);
  faults_.push_back(ArmedFault{callback_id, fault});
}

void Driver::ClearFaults() {
  std::lock_guard lock(mu_);
  faults_.clear();
}

std::vector<JournalEntry> Driver::Journal() const {
  std::lock_guard lock(mu_);
  return journal_;
}

void Driver::ClearJournal() {
  std::lock_guard lock(mu_);
  journal_.clear();
}

void Driver::SetJournaling(bool on) {
  std::lock_guard lock(mu_);
  journaling_ = on;
}

std::span<const vmkmgmt::CallbackShape> Driver::Callbacks() const { return CallbackShapes(); }

bool Driver::TakeFault(std::uint64_t callback_id, std::uint32_t instance, Fault* out) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->callback_id != callback_id || it->fault.count == 0) continue;
    if (it->fault.instance && *it->fault.instance != instance) continue;
    if (it->fault.skip > 0) {
      --it->fault.skip;
      return false;
    }
    *out = it->fault;
    if (--it->fault.count == 0) faults_.erase(it);
    return true;
  }
  return false;
}

int Driver::Dispatch(Call& call) {
  Fault fault;
  if (TakeFault(call.callback_id, call.Word(kWordInstance), &fault)) {
    if (fault.kind == Fault::Kind::kInvocationFails) return static_cast<int>(fault.value);
    call.SetStatus(fault.value);
    return 0;
  }
  auto it = handlers_.find(call.callback_id);
  if (it == handlers_.end()) {
    call.SetStatus(kStatusUnsupported);
    return 0;
  }
  if (it->second.scope == Scope::kBoard && call.board == nullptr) {
    call.SetStatus(kStatusNoSuchBoard);
    return 0;
  }
  return it->second.handler(call);
}

int Driver::Invoke(std::uint64_t instance, const vmkmgmt::CallbackShape& callback,
                   std::span<const std::span<std::uint8_t>> params) {
  std::lock_guard lock(mu_);
  if (params.empty() || params[0].size() < kHeaderSize) return VMK_MGMT_ERR_NULL_PARAM;
  Call call{callback.id, nullptr, params[0].first(kHeaderSize), params};
  auto board = boards_.find(call.Word(kWordInstance));
  if (board != boards_.end()) call.board = &board->second;

  JournalEntry entry;
  if (journaling_) {
    entry.callback_id = callback.id;
    entry.instance = instance;
    entry.header = HeaderWords(call.header);
    for (unsigned i = 0; i < params.size(); ++i) {
      entry.sizes.push_back(static_cast<std::uint32_t>(params[i].size()));
      if (i == 0) continue;
      if (callback.dirs[i] == VMK_MGMT_PARAM_OUT)
        entry.sent.emplace_back();
      else
        entry.sent.emplace_back(params[i].begin(), params[i].end());
    }
  }
  const int rc = Dispatch(call);
  if (journaling_) {
    entry.reply_header = HeaderWords(call.header);
    entry.result = rc;
    journal_.push_back(std::move(entry));
  }
  return rc;
}

Driver& TheDriver() {
  static Driver driver;
  return driver;
}

}  // namespace sim::fc
