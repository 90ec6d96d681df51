/* Comma lists of the property model (mgmt/vori/core/comma_list.cpp): a list
 * of up to 255 characters in a buffer of 256 bytes, then a sequence of
 * searches, additions and removals of items from the input, with or without
 * regard to case (or with a flag that matches nothing). The list must stay
 * terminated within its buffer, and an item added under a flag that matches
 * is found again (unless it holds a comma, which makes it two items). */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "vori/core/hm.h"

namespace {

constexpr std::size_t kMaxItem = 64;
enum class Op { kSearch, kAdd, kDelete, kMaxValue = kDelete };

[[noreturn]] void Fail(const char* what, const char* list, const std::string& item) {
  fuzz_support::Fail("list \"%s\", item \"%s\": %s", list, item.c_str(), what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto list = std::make_unique<char[]>(VORI_VALUE_SIZE);
  std::snprintf(list.get(), VORI_VALUE_SIZE, "%s", input.ConsumeRandomLengthString(VORI_VALUE_SIZE).c_str());
  while (input.remaining_bytes() > 0) {
    const Op op = input.ConsumeEnum<Op>();
    const int flag = input.ConsumeIntegralInRange<int>(0, 2);  // 2 is no flag at all
    const std::string item = input.ConsumeRandomLengthString(kMaxItem).c_str();
    const bool findable = flag != 2 && item.find(',') == std::string::npos;
    switch (op) {
      case Op::kSearch:
        vori_internal_list_search(list.get(), item.c_str(), flag);
        break;
      case Op::kAdd:
        if (vori_internal_list_add(list.get(), item.c_str(), flag) == VORI_STATUS_SUCCESS && findable &&
            vori_internal_list_search(list.get(), item.c_str(), flag) == nullptr)
          Fail("added but not found", list.get(), item);
        break;
      case Op::kDelete:
        vori_internal_list_del(list.get(), item.c_str(), flag);
        break;
    }
    if (strnlen(list.get(), VORI_VALUE_SIZE) == VORI_VALUE_SIZE) Fail("not terminated", "", item);
  }
  return 0;
}
