/* The driver's SCSI, FCP, ELS, CT and management replies read by libvrk
 * (vrk/passthru.cpp): data, sense and response lengths in the header words
 * and the request record, answered from the input
 * (fuzz/support/driver_answers.h), into caller buffers exactly as large as
 * their declared lengths (or none). A command that succeeds must not
 * report more than the caller's room. */
#include <cstdint>
#include <vector>

#include "callback_ids.h"
#include "driver_answers.h"
#include "driver_target.h"
#include "fuzz_support.h"
#include "vrk/passthru.h"

namespace {

namespace cb = sim::fc::cb;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kMaxData = 4096;
constexpr std::uint32_t kMaxArea = 300;    // past the 128-byte sense and 160-byte response
constexpr std::uint32_t kMaxFrame = 1100;  // past the 1024-byte ELS frame

/* A caller's optional buffer: its length from the input, sometimes no
 * buffer at all. */
struct Optional {
  Bytes bytes;
  std::uint32_t length = 0;
  bool present = true;
  Optional(FuzzedDataProvider& in, std::uint32_t max)
      : bytes(in.ConsumeIntegralInRange<std::uint32_t>(0, max)),
        length(static_cast<std::uint32_t>(bytes.size())),
        present(!in.ConsumeBool()) {}
  void* data() { return present && !bytes.empty() ? bytes.data() : nullptr; }
  std::uint32_t* length_field() { return present ? &length : nullptr; }
  /* What the caller may read: nothing without a buffer. */
  std::uint32_t capacity() const { return present ? static_cast<std::uint32_t>(bytes.size()) : 0; }
  void Check(int result, const char* what) const {
    fuzz_support::CheckWithin(result == 0 && present, length, capacity(), what);
  }
};

/* `b` made exactly `size` bytes long (zeros added). */
Bytes Sized(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

Bytes Request(FuzzedDataProvider& in, std::uint32_t max) {
  return in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::uint32_t>(0, max));
}

/* The buffer, or none for an empty one. */
template <class B>
auto* DataOf(B& b) {
  return b.empty() ? nullptr : b.data();
}

/* What a SCSI or FCP command takes from the input: the target, the FCP
 * command block, the data buffer and the sense or response buffer. */
struct ScsiCommand {
  HBA_NAME target;
  Bytes cmnd, data;
  std::uint32_t length;
  Optional area;
  explicit ScsiCommand(FuzzedDataProvider& in)
      : target(fuzz_support::InputName<HBA_NAME>(in)),
        cmnd(Sized(in.ConsumeBytes<std::uint8_t>(VRK_FCP_CMND_BYTES), VRK_FCP_CMND_BYTES)),
        data(in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxData)),
        length(static_cast<std::uint32_t>(data.size())),
        area(in, kMaxArea) {}
  void Check(int result, const char* what) const {
    fuzz_support::CheckWithin(result == 0, length, data.size(), what);
    area.Check(result, what);
  }
};

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      ScsiCommand c(in);
      c.Check(SendScsiCmd(b, &c.target, c.cmnd.data(), VRK_FCP_CMND_BYTES, DataOf(c.data), &c.length, c.area.data(),
                          c.area.length_field()),
              "SendScsiCmd");
    },
    [](FuzzedDataProvider& in, int b) {
      ScsiCommand c(in);
      const auto flags = in.ConsumeIntegral<std::uint32_t>();
      c.Check(SendFcpCmdEx(b, &c.target, c.cmnd.data(), VRK_FCP_CMND_BYTES, DataOf(c.data), &c.length,
                           c.area.data(), c.area.length_field(), flags),
              "SendFcpCmdEx");
    },
    [](FuzzedDataProvider& in, int b) {
      ScsiCommand c(in);
      const auto lun = in.ConsumeIntegral<std::uint32_t>();
      const auto lba = in.ConsumeIntegral<std::uint32_t>();
      c.Check(SendScsiRead(b, &c.target, lun, 0, lba, DataOf(c.data), &c.length, c.area.data(), c.area.length_field()),
              "SendScsiRead");
    },
    [](FuzzedDataProvider& in, int b) {
      Bytes destination = Sized(in.ConsumeBytes<std::uint8_t>(16), 16);
      const Bytes request = Request(in, kMaxFrame);
      Optional reply(in, kMaxFrame);
      const int r = VRK_SendELSCmd(b, destination.data(), DataOf(request), static_cast<std::uint32_t>(request.size()),
                                   reply.data(), reply.length_field());
      reply.Check(r, "VRK_SendELSCmd");
    },
    [](FuzzedDataProvider& in, int b) {
      const auto destination = in.ConsumeBool() ? 0xFFFFFCu : in.ConsumeIntegral<std::uint32_t>();
      const Bytes request = Request(in, kMaxData);
      Bytes reply(in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxData));
      GetCTInfo(b, destination, DataOf(request), static_cast<std::uint32_t>(request.size()),
                DataOf(reply), static_cast<std::uint32_t>(reply.size()));
    },
    [](FuzzedDataProvider& in, int b) {
      Bytes address = Sized(in.ConsumeBytes<std::uint8_t>(8), 8);
      const Bytes request = Request(in, kMaxData);
      Optional reply(in, kMaxData);
      const int r = SendMgmtCommand(b, address.data(), DataOf(request), static_cast<std::uint32_t>(request.size()),
                                    reply.data(), reply.length_field(), in.ConsumeIntegral<std::uint32_t>());
      reply.Check(r, "SendMgmtCommand");
    },
    [](FuzzedDataProvider& in, int b) {
      const Bytes data = Request(in, kMaxData);
      SendMgmtResponse(b, DataOf(data), static_cast<std::uint32_t>(data.size()), in.ConsumeIntegral<std::uint32_t>());
    },
};

/* The callbacks that answer from the input. */
const std::uint64_t kCallbacks[] = {
    cb::BRFC_MGMT_HBA_SEND_SCSI, cb::BRFC_MGMT_HBA_SEND_FCP, cb::BRFC_MGMT_SEND_ELS, cb::BRFC_MGMT_SEND_CT,
    cb::BRFC_MGMT_HBA_SEND_MGMT_CMD, cb::BRFC_MGMT_HBA_SEND_MGMT_RSP
};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
