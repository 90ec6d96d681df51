/*
 * The driver side of the simulated management interface.
 *
 * A simulated driver owns one channel name. The interface compares a
 * client's signature with the driver's own callback table before it hands
 * out a handle, and checks every invocation (callback id, parameter count,
 * missing parameters) before the driver sees it. Parameters reach the driver
 * as staged copies of exactly the registered sizes, the way a kernel copies
 * user buffers in and out: in and in/out parameters are copied in, out and
 * in/out parameters copied back after the callback returned, so a driver
 * can never write past what the client declared.
 */
#ifndef SIM_VMKMGMT_VMK_MGMT_DRIVER_H
#define SIM_VMKMGMT_VMK_MGMT_DRIVER_H

#include <cstdint>
#include <span>
#include <string_view>

#include "port/vmk_mgmt.h"

namespace sim::vmkmgmt {

/* One callback as the driver declares it. */
struct CallbackShape {
  std::uint64_t id;
  std::uint8_t param_count;  /* header included */
  std::uint32_t sizes[VMK_MGMT_MAX_PARAMS];
  std::uint8_t dirs[VMK_MGMT_MAX_PARAMS];
};

class ChannelDriver {
 public:
  virtual ~ChannelDriver() = default;
  virtual std::uint32_t Version() const = 0;
  virtual std::string_view Vendor() const = 0;
  /* Every callback of the channel, in the order the signature lists them. */
  virtual std::span<const CallbackShape> Callbacks() const = 0;
  /* A further table the channel accepts a signature of on its own (empty:
   * none); a handle registered with it invokes only those callbacks. */
  virtual std::span<const CallbackShape> ExtraCallbacks() const { return {}; }
  /* Runs one callback; params[0] is the command header. Returns 0 when the
   * callback ran, else the invocation's failure code. */
  virtual int Invoke(std::uint64_t instance, const CallbackShape& callback,
                     std::span<const std::span<std::uint8_t>> params) = 0;
};

/* The driver owning `channel`, or nullptr. */
ChannelDriver* FindChannelDriver(std::string_view channel);
/* Whether `channel` is one of the converged adapters' drivers' names, which
 * the platform reports as not registered (VMK_MGMT_ERR_NOT_REGISTERED) while
 * no driver holds it. */
bool IsConvergedChannel(std::string_view channel);

}  // namespace sim::vmkmgmt

#endif
