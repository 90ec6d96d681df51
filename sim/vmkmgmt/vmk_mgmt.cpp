/* The simulated management interface: registration and invocation checks,
 * staged parameter copies and dispatch to the channel's driver. */
#include "port/vmk_mgmt.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <map>
#include <span>
#include <string_view>
#include <deque>
#include <vector>

#include "vmk_mgmt_driver.h"

// A client registers a signature, gets a handle, invokes callbacks through it by id and finally
// destroys it. Registration binds the handle to one of the driver's tables, and later invocations
// look ids up in that table alone, so the staging code relies on the ranges checked at
// registration. The handle is this record's address; a map of live records, guarded by one mutex,
// decides whether it is valid before it is dereferenced.
struct vmk_MgmtChannel {
  sim::vmkmgmt::ChannelDriver* driver;
  std::span<const sim::vmkmgmt::CallbackShape> callbacks; /* the table registered */
};

namespace sim::vmkmgmt {
namespace {

std::mutex& HandlesMutex() {
  static std::mutex mu;
  return mu;
}

/* Live registrations, owned here and keyed by the handle handed out. */
std::map<vmk_MgmtHandle, std::unique_ptr<vmk_MgmtChannel>>& Handles() {
  static std::map<vmk_MgmtHandle, std::unique_ptr<vmk_MgmtChannel>> handles;
  return handles;
}

// The field may fill all its bytes with no terminator, so the scan is bounded. The view points
// into the caller's signature and lasts no longer than that.
std::string_view FixedText(const char (&text)[VMK_MGMT_NAME_LEN]) {
  return {text, strnlen(text, VMK_MGMT_NAME_LEN)};
}

bool SameDescriptor(const vmk_MgmtCallbackDesc& d, const CallbackShape& s) {
  if (d.location != 1 || d.callback != 0 || d.synchronous != 1) return false;
  if (d.callbackId != s.id || d.numParams != s.param_count) return false;
  // numParams equals param_count here, so this bounds the driver's table too: at least the header,
  // and no more than the fixed arrays in RunStaged hold.
  if (d.numParams < 1 || d.numParams > VMK_MGMT_MAX_PARAMS) return false;
  // Unused slots must be zero: with numParams 2, a leftover size in slot 2 refuses the descriptor.
  for (unsigned i = 0; i < VMK_MGMT_MAX_PARAMS; ++i) {
    const bool used = i < d.numParams;
    const std::uint32_t size = used ? s.sizes[i] : 0;
    const std::uint32_t dir = used ? s.dirs[i] : 0;
    if (d.paramSizes[i] != size || d.paramDirs[i] != dir) return false;
    if (used && size == 0) return false;
  }
  return true;
}

bool SameSignature(const vmk_MgmtSignature& sig, const ChannelDriver& driver,
                   std::span<const CallbackShape> shapes) {
  if (sig.version != driver.Version() || FixedText(sig.vendor) != driver.Vendor()) return false;
  // Without this, an empty table would match a signature of zero callbacks, as the loop below
  // would compare nothing.
  if (shapes.empty()) return false;
  if (sig.numCallbacks != shapes.size() || sig.callbacks == nullptr) return false;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (!SameDescriptor(sig.callbacks[i], shapes[i])) return false;
  return true;
}

const CallbackShape* FindCallback(std::span<const CallbackShape> shapes, std::uint64_t id) {
  for (const CallbackShape& s : shapes)
    if (s.id == id) return &s;
  return nullptr;
}

/* Copies the client's parameters in, runs the callback, copies them back.
 * The staging buffers are this thread's, one set per nesting depth (a
 * driver may invoke another callback from its own), kept between
 * invocations: a large parameter costs a copy (or, out only, a clearing)
 * each time, not a fresh allocation. A deque keeps each set in place while
 * deeper ones are added. */
int RunStaged(ChannelDriver& driver, std::uint64_t instance, const CallbackShape& shape,
              void* const (&client)[VMK_MGMT_MAX_PARAMS]) {
  thread_local std::deque<std::vector<std::vector<std::uint8_t>>> pool;
  thread_local std::size_t depth = 0;
  if (pool.size() <= depth) pool.emplace_back();
  std::vector<std::vector<std::uint8_t>>& staged = pool[depth];
  if (staged.size() < shape.param_count) staged.resize(shape.param_count);
  // Raised before the driver runs, so that a callback invoked from within an outermost call takes
  // pool[1] while the outer views still point into pool[0].
  ++depth;
  std::span<std::uint8_t> views[VMK_MGMT_MAX_PARAMS];
  for (unsigned i = 0; i < shape.param_count; ++i) {
    std::vector<std::uint8_t>& buffer = staged[i];
    if (shape.dirs[i] == VMK_MGMT_PARAM_OUT) {
      // Cleared because the buffer may keep bytes of an earlier call, which would reach the client
      // wherever the driver writes nothing.
      buffer.assign(shape.sizes[i], 0);
    } else {
      buffer.resize(shape.sizes[i]);
      std::memcpy(buffer.data(), client[i], shape.sizes[i]);
    }
    views[i] = buffer;
  }
  const int rc = driver.Invoke(instance, shape, std::span(views, shape.param_count));
  // Copied back whatever rc is, so after a failure code too.
  for (unsigned i = 0; i < shape.param_count; ++i)
    if (shape.dirs[i] != VMK_MGMT_PARAM_IN) std::memcpy(client[i], staged[i].data(), shape.sizes[i]);
  --depth;
  return rc;
}

}  // namespace
}  // namespace sim::vmkmgmt

using namespace sim::vmkmgmt;

extern "C" int vmk_MgmtUserInit(const vmk_MgmtSignature* signature, std::uint64_t /*cookie*/,
                                vmk_MgmtHandle* handle) {
  if (signature == nullptr || handle == nullptr) return VMK_MGMT_ERR_BAD_ARGUMENT;
  ChannelDriver* driver = FindChannelDriver(FixedText(signature->name));
  if (driver == nullptr)
    return IsConvergedChannel(FixedText(signature->name)) ? VMK_MGMT_ERR_NOT_REGISTERED : VMK_MGMT_ERR_NO_CHANNEL;
  std::span<const CallbackShape> shapes = driver->Callbacks();
  // If the main table matched, the next check passes again; otherwise it decides on the extra
  // table.
  if (!SameSignature(*signature, *driver, shapes)) shapes = driver->ExtraCallbacks();
  if (!SameSignature(*signature, *driver, shapes)) return VMK_MGMT_ERR_BAD_SIGNATURE;
  auto channel = std::make_unique<vmk_MgmtChannel>(vmk_MgmtChannel{driver, shapes});
  std::lock_guard lock(HandlesMutex());
  *handle = channel.get();
  // std::move is only a cast, so get() still yields the key; ownership passes when the map builds
  // the entry.
  Handles().emplace(channel.get(), std::move(channel));
  return VMK_MGMT_OK;
}

extern "C" int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtHandle handle, std::uint64_t instance,
                                             std::uint64_t callbackId, std::uint32_t paramCount,
                                             void* header, void* p1, void* p2, void* p3) {
  ChannelDriver* driver = nullptr;
  std::span<const CallbackShape> shapes;
  {
    // Driver and table are copied out so that the callback runs unlocked: the mutex is not
    // recursive, and a driver may invoke another callback from its own.
    std::lock_guard lock(HandlesMutex());
    if (!Handles().contains(handle)) return VMK_MGMT_ERR_BAD_HANDLE;
    driver = handle->driver;
    shapes = handle->callbacks;
  }
  const CallbackShape* shape = FindCallback(shapes, callbackId);
  if (shape == nullptr) return VMK_MGMT_ERR_BAD_CALLBACK;
  if (paramCount != shape->param_count) return VMK_MGMT_ERR_BAD_PARAM_COUNT;
  void* const params[VMK_MGMT_MAX_PARAMS] = {header, p1, p2, p3};
  // With paramCount 2, only header and p1 are checked; p2 and p3 may be null.
  for (unsigned i = 0; i < paramCount; ++i)
    if (params[i] == nullptr) return VMK_MGMT_ERR_NULL_PARAM;
  return RunStaged(*driver, instance, *shape, params);
}

extern "C" int vmk_MgmtUserDestroy(vmk_MgmtHandle handle) {
  std::lock_guard lock(HandlesMutex());
  // Erasing the entry also frees the record it owns.
  return Handles().erase(handle) == 0 ? VMK_MGMT_ERR_BAD_HANDLE : VMK_MGMT_OK;
}
