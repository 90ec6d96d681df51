/* A driver's parameter table as libmavrik lists it and a parameter text as
 * it reads one (mgmt/config): the simulated driver answers the table read
 * from the input, so names and descriptions may hold no NUL and the scope
 * and class words any value; the text is the input's too. Every list
 * stays within the shared table, every text stored ends within its field,
 * and the copies out of the table read only its records. */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "callback_ids.h"
#include "config/driver_param_lists.h"
#include "config/driver_param_text.h"
#include "driver_target.h"
#include "fc/params/driver_param_records.h"
#include "fc/params/driver_params_table.h"
#include "fuzz_support.h"

namespace {

namespace cb = sim::fc::cb;

void CheckTexts(const DriverParam* records, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    fuzz_support::CheckWithin(true, strnlen(records[i].name, sizeof records[i].name), sizeof records[i].name - 1,
                              "stored name");
    fuzz_support::CheckWithin(true, strnlen(records[i].desc, sizeof records[i].desc), sizeof records[i].desc - 1,
                              "stored description");
  }
}

/* The stored records copied out, each form into a buffer of exactly their
 * number. */
void CopyOut(uint32_t count) {
  auto out = std::make_unique<DriverParam[]>(count);
  CopyDriverParams(out.get(), gDriverParamsBuf1, count);
  CheckTexts(out.get(), count);
  SwapDriverParams(out.get(), gDriverParamsBuf1, count);
  const uint32_t shortCount = count * sizeof(DriverParam) / sizeof(DriverParamShort);
  ConvertDriverParamsToGeneralFormat(out.get(), reinterpret_cast<const DriverParamShort*>(gDriverParamsBuf1),
                                     std::min(shortCount, count));
  CheckTexts(out.get(), std::min(shortCount, count));
}

const fuzz_support::EntryPoint kCalls[] = {
    [](FuzzedDataProvider& in, int b) {
      const std::string text = in.ConsumeRandomLengthString(300);
      const bool global = in.ConsumeBool();
      std::vector<DriverParam> table(fc::kMaxDriverParams);
      uint32_t count = 0;
      const bool read = GetCfgParamUnix(b, HBA_NAME{}, table.data(), &count) == 0;
      fuzz_support::CheckWithin(read, count, fc::kMaxDriverParams, "GetCfgParamUnix");
      const int at = config::FindParam(table.data(), count, config::ParamName(text.c_str()));
      fuzz_support::CheckWithin(at >= 0, static_cast<std::uint64_t>(at) + 1, count, "FindParam");
      volatile uint32_t value = config::ParamValue(text.c_str()).value_or(0);
      static_cast<void>(value);
      const auto lock = LockDriverParamTable();
      const uint32_t stored =
          config::StoreParamList(global ? config::ParamList::kGlobal : config::ParamList::kAdapter, table.data(), count);
      fuzz_support::CheckWithin(true, stored, count, "StoreParamList");
      CheckTexts(gDriverParamsBuf1, stored);
      CopyOut(stored);
    },
};

const std::uint64_t kCallbacks[] = {cb::BRFC_MGMT_GETCFG};

}  // namespace

const std::span<const std::uint64_t> driver_target::kAnswered = kCallbacks;
const std::span<const fuzz_support::EntryPoint> driver_target::kEntryPoints = kCalls;
