/*
 * The typed property readers: one walk over a reader's entries, with the
 * conversion, the missing value and what is reported taken from the
 * reader's row of one table.
 */
#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "mal/model_access.h"
#include "mal/value_texts.h"

namespace {

constexpr uint32_t kBoolUnread = 2;
constexpr uint32_t kNotApplicableEto = 0x0FFFFFFF;
constexpr const char* kNotAvailable = "Not Available";

/* True when `name` is `special` over the name's own length. */
bool Names(const char* name, const char* special) { return std::strncmp(special, name, std::strlen(name)) == 0; }

template <class T>
T& Field(const MAL_PROP_ENTRY& e) {
  return *static_cast<T*>(e.field);
}

void CopyCut(const MAL_PROP_ENTRY& e, const char* text) {
  if (e.width == 0) return;
  char* out = static_cast<char*>(e.field);
  const size_t n = strnlen(text, e.width - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

bool IsEto(const char* name) { return std::strcmp(name, "ETO") == 0 || std::strcmp(name, "DefaultETO") == 0; }

/* "N/A" and the like: true with the value the entry then gets. */
bool NotApplicable(const MAL_PROP_ENTRY& e, const char* text, int64_t& value) {
  if (text[0] != 'N' || text[1] != '/') return false;
  value = IsEto(e.name) ? kNotApplicableEto : 0;
  return true;
}

/* The conversions of a value text: 0, or the status that stops the reader. */
uint32_t ToBool(const MAL_PROP_ENTRY& e, char* text) {
  for (const char* yes : {"yes", "enabled", "true", "CEE"})
    if (strcasecmp(text, yes) == 0) Field<uint32_t>(e) = 1;
  for (const char* no : {"no", "disabled", "false", "CIN"})
    if (strcasecmp(text, no) == 0) Field<uint32_t>(e) = 0;
  return RM_STATUS_OK;
}

uint32_t ToInt(const MAL_PROP_ENTRY& e, char* text) {
  int64_t value = 0;
  if (!NotApplicable(e, text, value))  // a value beyond 32 bits is held at the nearest end, on every build
    value = std::clamp<long long>(std::strtoll(text, nullptr, 10), INT32_MIN, INT32_MAX);
  Field<int32_t>(e) = static_cast<int32_t>(value);
  return RM_STATUS_OK;
}

uint32_t ToInt64(const MAL_PROP_ENTRY& e, char* text) {
  int64_t value = 0;
  if (!NotApplicable(e, text, value)) value = std::strtoll(text, nullptr, 10);
  Field<int64_t>(e) = value;
  return RM_STATUS_OK;
}

/* A text that does not begin with a hex number leaves the field as it was. */
bool ReadHex(const char* text, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 16);
  return end != text;
}

uint32_t ToHex(const MAL_PROP_ENTRY& e, char* text) {
  if (unsigned long long v = 0; ReadHex(text, v)) Field<uint32_t>(e) = static_cast<uint32_t>(v);
  return RM_STATUS_OK;
}

uint32_t ToHex64(const MAL_PROP_ENTRY& e, char* text) {
  if (unsigned long long v = 0; ReadHex(text, v)) Field<uint64_t>(e) = static_cast<uint64_t>(v);
  return RM_STATUS_OK;
}

uint32_t ToIpv4(const MAL_PROP_ENTRY& e, char* text) {
  MalIpv4FromText(text, Field<uint8_t[4]>(e));
  return RM_STATUS_OK;
}

uint32_t ToIpv6(const MAL_PROP_ENTRY& e, char* text) {
  MAL_IPV6_FIELD& f = Field<MAL_IPV6_FIELD>(e);
  std::snprintf(f.text, sizeof f.text, "%s", text);
  MAL_IPv6_StrToBin(text, f.address);
  if (isIpv6AddressAllZeros(f.address)) std::snprintf(f.text, sizeof f.text, "%s", kNotAvailable);
  return RM_STATUS_OK;
}

uint32_t ToMac(const MAL_PROP_ENTRY& e, char* text) {
  return MalMacFromText(text, Field<uint8_t[6]>(e)) ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t ToString(const MAL_PROP_ENTRY& e, char* text) {
  CopyCut(e, text);
  return RM_STATUS_OK;
}

/* The missing values: true when the failure is reported. */
bool MissingBool(const MAL_PROP_ENTRY& e) {
  Field<uint32_t>(e) = kBoolUnread;
  return false;
}
template <class T>
bool MissingZero(const MAL_PROP_ENTRY& e) {
  Field<T>(e) = 0;
  return true;
}
bool MissingIpv4(const MAL_PROP_ENTRY& e) {
  std::memset(e.field, 0, 4);
  return true;
}
bool MissingIpv6(const MAL_PROP_ENTRY& e) {
  MAL_IPV6_FIELD& f = Field<MAL_IPV6_FIELD>(e);
  std::snprintf(f.text, sizeof f.text, "%s", kNotAvailable);
  return true;
}
bool MissingMac(const MAL_PROP_ENTRY& e) {
  std::memset(e.field, 0, 6);
  return !Names(e.name, "MACAddress");
}
bool MissingString(const MAL_PROP_ENTRY& e) {
  if (Names(e.name, "LogicalLinkStatus")) {
    CopyCut(e, "n/a");
    return false;
  }
  for (const char* special : {"LUNSize", "BlockSize", "PortSpeed", "PortMaxSpeed"})
    if (Names(e.name, special)) {
      CopyCut(e, kNotAvailable);
      return false;
    }
  CopyCut(e, "");
  return true;
}

struct Reader {
  uint32_t (*convert)(const MAL_PROP_ENTRY&, char* text);
  bool (*missing)(const MAL_PROP_ENTRY&);  // writes the missing value; true when reported
  bool busyStops;                          // a busy adapter stops the reader
  bool presetUnread;                       // the field is set to "unread" first
};

constexpr Reader kBool = {ToBool, MissingBool, true, true};
constexpr Reader kInt = {ToInt, MissingZero<int32_t>, true, false};
constexpr Reader kInt64 = {ToInt64, MissingZero<int64_t>, true, false};
constexpr Reader kHex = {ToHex, MissingZero<uint32_t>, true, false};
constexpr Reader kHex64 = {ToHex64, MissingZero<uint64_t>, true, false};
constexpr Reader kIpv4 = {ToIpv4, MissingIpv4, true, false};
constexpr Reader kIpv6 = {ToIpv6, MissingIpv6, true, false};
constexpr Reader kMac = {ToMac, MissingMac, false, false};
constexpr Reader kString = {ToString, MissingString, true, false};

bool Usable(uint32_t count, const MAL_PROP_ENTRY* entries) {
  if (count != 0 && entries == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (entries[i].name == nullptr || entries[i].field == nullptr) return false;
  return true;
}

/* The one walk of every reader; with `code`, the model's last status of
 * each failed look-up or read is kept there (MalGetStringPropertiesWithStatus). */
uint32_t Walk(const Reader& reader, uint32_t groupTag, uint32_t count, MAL_PROP_ENTRY* entries,
              int32_t* code = nullptr) {
  if (!Usable(count, entries)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t result = RM_STATUS_OK;
  for (uint32_t i = 0; i < count; ++i) {
    const MAL_PROP_ENTRY& e = entries[i];
    if (reader.presetUnread) Field<uint32_t>(e) = kBoolUnread;
    char value[MAL_VALUE_SIZE] = {};
    uint32_t tag = 0;
    int32_t found = 0;
    int32_t* last = code != nullptr ? &found : nullptr;
    uint32_t st = MalGetNodeTagWithStatus(groupTag, e.name, &tag, MAL_NODE_PROPERTY, last);
    if (st == RM_STATUS_OK) st = MalGetPropertyWithStatus(groupTag, tag, value, sizeof value, last);
    if (st != RM_STATUS_OK && code != nullptr) *code = found;
    if (st == RM_STATUS_ERROR_ADAPTER_BUSY && reader.busyStops) return st;
    if (st != RM_STATUS_OK) {
      if (reader.missing(e)) result = st;
      continue;
    }
    if (const uint32_t stop = reader.convert(e, value); stop != RM_STATUS_OK) return stop;
  }
  return result;
}

}  // namespace

extern "C" {

uint32_t MAL_GetBoolProperties(uint32_t g, uint32_t n, MAL_PROP_ENTRY* e) { return Walk(kBool, g, n, e); }
uint32_t MAL_GetIntProperties(uint32_t g, uint32_t n, MAL_PROP_ENTRY* e) { return Walk(kInt, g, n, e); }
uint32_t MAL_GetInt64Properties(uint32_t g, uint32_t n, MAL_PROP_ENTRY* e) { return Walk(kInt64, g, n, e); }
uint32_t MAL_GetHexProperties(uint32_t g, uint32_t n, MAL_PROP_ENTRY* e) { return Walk(kHex, g, n, e); }
uint32_t MAL_GetHex64Properties(uint32_t g, uint32_t n, MAL_PROP_ENTRY* e) { return Walk(kHex64, g, n, e); }
uint32_t MAL_GetIpAddrProperties(uint32_t g, uint32_t n, MAL_PROP_ENTRY* e) { return Walk(kIpv4, g, n, e); }
uint32_t MAL_GetIpV6AddrProperties(uint32_t g, uint32_t n, MAL_PROP_ENTRY* e) { return Walk(kIpv6, g, n, e); }
uint32_t MAL_GetMacAddrProperties(uint32_t g, uint32_t n, MAL_PROP_ENTRY* e) { return Walk(kMac, g, n, e); }
uint32_t MAL_GetStringProperties(uint32_t g, uint32_t n, MAL_PROP_ENTRY* e) { return Walk(kString, g, n, e); }

}  // extern "C"

uint32_t MalGetStringPropertiesWithStatus(uint32_t group, uint32_t count, MAL_PROP_ENTRY* entries, int32_t* code) {
  return Walk(kString, group, count, entries, code);
}

static_assert(sizeof(MAL_IPV6_FIELD) == 80 && offsetof(MAL_IPV6_FIELD, text) == 16);
