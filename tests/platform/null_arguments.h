/* Calls of an exported function with every pointer argument null and every
 * integer argument 0 or all ones, for the table export_calls.cmake writes
 * from the public headers. */
#ifndef TESTS_PLATFORM_NULL_ARGUMENTS_H
#define TESTS_PLATFORM_NULL_ARGUMENTS_H

#include <cstddef>
#include <type_traits>

namespace null_arguments {

enum class Integers { kZero, kAllOnes };

template <typename T>
T HostileArgument(Integers integers) {
  if constexpr (std::is_pointer_v<T>) {
    return nullptr;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    using Raw = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>;
    return integers == Integers::kZero ? T{} : static_cast<T>(~typename Raw::type{});
  } else {
    return T{};
  }
}

/* Calls the function once; false (and no call) for a variadic function,
 * whose arguments the declaration does not give. */
template <typename R, typename... A>
bool Invoke(R (*function)(A...), [[maybe_unused]] Integers integers) {
  function(HostileArgument<A>(integers)...);
  return true;
}
template <typename R, typename... A>
bool Invoke(R (*)(A..., ...), Integers) {
  return false;
}

template <auto Function>
bool CallWithNullArguments(Integers integers) {
  return Invoke(Function, integers);
}

struct ExportCall {
  const char* header;
  const char* name;
  bool (*call)(Integers);
};

extern const ExportCall kExportCalls[];
extern const std::size_t kExportCallCount;

}  // namespace null_arguments

#endif
