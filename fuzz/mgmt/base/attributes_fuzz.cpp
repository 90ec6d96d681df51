/* Attribute lists (mgmt/base/attributes.cpp): the input is a sequence of
 * appends (kind, id, value) into a buffer of a size it chooses. The list
 * reader takes lists the appenders built, so the target builds one; every
 * append must stay inside the buffer (a read or write past it stops the
 * run), and reading the list back must give each id's first record with
 * its value as appended. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/attributes.h"
#include "fuzz_support.h"

namespace {

constexpr std::uint16_t kMinLimit = 4;
constexpr std::uint16_t kMaxLimit = 4096;
constexpr std::size_t kMaxText = 300;
constexpr std::size_t kMaxBinary = 600;

enum class Kind { kBinary, kInt16, kInt32, kInt64, kString, kMaxValue = kString };

struct Builder {
  std::vector<std::uint8_t> buffer;  // exactly `limit` bytes
  std::uint8_t* position;
  std::uint32_t count = 0;
  std::uint16_t used = 4;
  explicit Builder(std::uint16_t limit) : buffer(limit, 0xEE), position(buffer.data() + 4) {}
};

/* The bytes of `v` in host order. */
template <class T>
std::vector<std::uint8_t> HostBytes(T v) {
  std::vector<std::uint8_t> bytes(sizeof v);
  std::memcpy(bytes.data(), &v, sizeof v);
  return bytes;
}

/* Appends a record of `kind` with the input's id and value; the value
 * bytes the record must hold. */
std::vector<std::uint8_t> Append(FuzzedDataProvider& input, Builder& b, Kind kind, std::uint16_t id,
                                 bool* appended) {
  const auto limit = static_cast<std::uint16_t>(b.buffer.size());
  std::vector<std::uint8_t> expected;
  std::uint8_t* next = nullptr;
  switch (kind) {
    case Kind::kBinary: {
      expected = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, kMaxBinary));
      next = appendBinaryCharAttribute(&b.count, b.position, id, expected.data(),
                                       static_cast<std::uint16_t>(expected.size()), &b.used, limit);
      break;
    }
    case Kind::kInt16: {
      const auto v = input.ConsumeIntegral<std::uint16_t>();
      expected = HostBytes(v);
      next = appendInt16Attribute(&b.count, b.position, id, v, &b.used, limit);
      break;
    }
    case Kind::kInt32: {
      const auto v = input.ConsumeIntegral<std::uint32_t>();
      expected = HostBytes(v);
      next = appendInt32Attribute(&b.count, b.position, id, v, &b.used, limit);
      break;
    }
    case Kind::kInt64: {
      /* Low word first, each word in host order. */
      const auto v = input.ConsumeIntegral<std::uint64_t>();
      expected = HostBytes(static_cast<std::uint32_t>(v));
      const std::vector<std::uint8_t> high = HostBytes(static_cast<std::uint32_t>(v >> 32));
      expected.insert(expected.end(), high.begin(), high.end());
      next = appendInt64Attribute(&b.count, b.position, id, v, &b.used, limit);
      break;
    }
    case Kind::kString: {
      const std::string s = input.ConsumeRandomLengthString(kMaxText).c_str();
      expected.assign(s.begin(), s.end());
      expected.resize((s.size() + 1 + 3) & ~std::size_t{3}, 0);  // terminator and padding
      next = appendStringAttribute(&b.count, b.position, id, s.c_str(), &b.used, limit);
      break;
    }
  }
  *appended = next != nullptr;
  if (next != nullptr) b.position = next;
  return expected;
}

[[noreturn]] void Fail(const char* what, std::uint16_t id) { fuzz_support::Fail("attribute %u: %s", id, what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Builder b(input.ConsumeIntegralInRange<std::uint16_t>(kMinLimit, kMaxLimit));
  std::map<std::uint16_t, std::vector<std::uint8_t>> first;  // each id's first value
  std::uint32_t appended_count = 0;
  while (input.remaining_bytes() > 0) {
    const auto kind = input.ConsumeEnum<Kind>();
    const auto id = input.ConsumeIntegral<std::uint16_t>();
    const std::uint16_t used_before = b.used;
    bool appended = false;
    std::vector<std::uint8_t> value = Append(input, b, kind, id, &appended);
    if (!appended) {
      if (b.used != used_before || b.count != appended_count) Fail("a refused append changed the list", id);
      continue;
    }
    ++appended_count;
    if (b.count != appended_count) Fail("the count is not the number of records", id);
    if (b.used != b.position - b.buffer.data()) Fail("the used length is not where the next record goes", id);
    first.emplace(id, std::move(value));
  }
  std::memcpy(b.buffer.data(), &b.count, sizeof b.count);

  for (const auto& [id, value] : first) {
    std::uint16_t length = 0;
    std::uint32_t status = 1;
    const auto* found = static_cast<const std::uint8_t*>(RM_GetAttributeValue(b.buffer.data(), id, &length, &status));
    if (found == nullptr || status != 0) Fail("not found", id);
    if (length != value.size() || (length != 0 && std::memcmp(found, value.data(), length) != 0)) Fail("another value", id);
  }
  return 0;
}
