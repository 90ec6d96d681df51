#include "fc/params/driver_param_records.h"

#include <cstring>

namespace {

template <class T>
T Reversed(T value) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4);
  if constexpr (sizeof(T) == 2)
    return static_cast<T>(__builtin_bswap16(value));
  else
    return static_cast<T>(__builtin_bswap32(value));
}

/* One record's fields, the numbers passed through `number`. */
template <class Source, class Number>
void CopyFields(DriverParam* to, const Source& from, Number number) {
  CopyParamText(to->name, from.name);
  to->low = number(from.low);
  to->high = number(from.high);
  to->def = number(from.def);
  to->cur = number(from.cur);
  to->exp = number(from.exp);
  to->dyn = number(from.dyn);
  CopyParamText(to->desc, from.desc);
}

constexpr auto kAsItIs = [](auto value) { return value; };
constexpr auto kReversed = [](auto value) { return Reversed(value); };

}  // namespace

void CopyDriverParams(DriverParam* destination, const DriverParam* source, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) CopyFields(&destination[i], source[i], kAsItIs);
}

void ConvertDriverParamsToGeneralFormat(DriverParam* destination, const DriverParamShort* source, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) CopyFields(&destination[i], source[i], kAsItIs);
}

extern "C" uint32_t SwapDriverParams(DriverParam* destination, const DriverParam* source, uint32_t count) {
  if (destination == nullptr || source == nullptr) return 0;
  for (uint32_t i = 0; i < count; ++i) CopyFields(&destination[i], source[i], kReversed);
  return count;
}
