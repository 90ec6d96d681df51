/* The model access core: each model call under gVoriMutex, traced and mapped. */
#include "mal/model_access.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "mavrik/options.h"
#include "vori/core/secret_mask.h"
#include "vori/vori_api.h"
#include "vori/vori_status.h"

pthread_mutex_t gVoriMutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

/* What a log line holds in place of every value and parameter. */
constexpr const char* kMask = VORI_SECRET_MASK;

bool Tracing() { return (Options.LOG_MODE & kLogModelEnumeration) != 0; }

/* A log line of N bytes; every append is cut to fit. Nothing is formatted
 * when the trace was off as the line began: this runs for every model
 * call. */
template <size_t N>
class Line {
 public:
  Line() { text_[0] = '\0'; }
  __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
    if (!tracing_ || used_ >= N - 1) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text_ + used_, N - used_, format, args);
    va_end(args);
    if (n > 0) used_ = std::min(N - 1, used_ + static_cast<size_t>(n));
  }
  void Log() const {
    if (tracing_ && Tracing()) LogMessage(LogFp, text_);
  }

 private:
  bool tracing_ = Tracing();
  char text_[N];
  size_t used_ = 0;
};

/* How a wrapped operation maps a failure of the model. */
enum class Mapping {
  kAllFailures,  // every failure 114
  kBusy,         // 14 gives 64, anything else 114
  kRaw,          // 14 gives 64, anything else as the model gave it
};

uint32_t Map(VORI_status_t status, Mapping mapping) {
  if (status == VORI_STATUS_SUCCESS) return RM_STATUS_OK;
  if (mapping != Mapping::kAllFailures && status == VORI_STATUS_ADAPTER_BUSY) return RM_STATUS_ERROR_ADAPTER_BUSY;
  if (mapping == Mapping::kRaw) return static_cast<uint32_t>(status);
  return RM_STATUS_ERROR_MAL_OR_VORI;
}

/* Runs `call` (one model call) under the mutex. */
template <class Call>
VORI_status_t Locked(Call call) {
  const VoriMutexHold hold;
  return call();
}

/* Runs `call` and reads the model's last status code of it into `code`
 * (-1 when it cannot be read) in the same hold of the mutex. */
template <class Call>
VORI_status_t LockedWithStatus(Call call, int32_t* code) {
  VORI_status_t found = 0;
  char reason[MAL_STATUS_TEXT_SIZE] = {};
  VORI_status_t status = 0;
  {
    const VoriMutexHold hold;
    status = call();
    if (VORI_get_last_status(&found, reason) != VORI_STATUS_SUCCESS) found = -1;
  }
  *code = found;
  return status;
}

/* The common steps of a wrapped operation: `line` holds its lead text;
 * `success` appends its success text; with `code`, the call's own last
 * status comes back with it. */
template <size_t N, class Call, class Success>
uint32_t Wrapped(Line<N>& line, Mapping mapping, Call call, Success success, int32_t* code = nullptr) {
  const VORI_status_t status = code != nullptr ? LockedWithStatus(call, code) : Locked(call);
  if (status == VORI_STATUS_SUCCESS)
    success(line);
  else
    line.Add("ERROR: status=%d\n", static_cast<int>(status));
  line.Log();
  MAL_ProcessVORIStatus(static_cast<uint32_t>(status));
  return Map(status, mapping);
}

template <size_t N>
void Ok(Line<N>& line) {
  line.Add("OK\n");
}

/* One line per given parameter among the first five (first byte not 0). */
template <size_t N>
void AddParams(Line<N>& line, char params[][MAL_VALUE_SIZE]) {
  for (int i = 0; i < 5; ++i)
    if (params[i][0] != '\0') line.Add("  params[%d]: %s\n", i, kMask);
}

node_tag_t Tag(uint32_t tag) { return static_cast<node_tag_t>(tag); }

int32_t Length(uint32_t length) { return static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX)); }

void Copy256(char* out, const char* text) { std::snprintf(out, MAL_VALUE_SIZE, "%s", text); }

}  // namespace

extern "C" {

uint32_t MAL_EnterCriticalSection(void) { return static_cast<uint32_t>(pthread_mutex_lock(&gVoriMutex)); }

uint32_t MAL_LeaveCriticalSection(void) { return static_cast<uint32_t>(pthread_mutex_unlock(&gVoriMutex)); }

uint32_t MAL_get_last_status(int32_t* code, char* text) {
  Line<728> line;
  line.Add("get_last_status: ");
  VORI_status_t found = 0;
  char reason[MAL_STATUS_TEXT_SIZE] = {};
  const VORI_status_t status = Locked([&] { return VORI_get_last_status(&found, reason); });
  if (status == VORI_STATUS_SUCCESS)
    line.Add("string=%s\n", reason);
  else
    line.Add("ERROR: status=%d\n", static_cast<int>(status));
  line.Log();
  if (code != nullptr) *code = found;
  if (text != nullptr) std::memcpy(text, reason, sizeof reason);
  return static_cast<uint32_t>(status);
}

uint32_t MAL_ProcessVORIStatus(uint32_t status) {
  if (status != 0) {
    int32_t code = 0;
    char text[MAL_STATUS_TEXT_SIZE];
    MAL_get_last_status(&code, text);
  }
  return status;
}

uint32_t MAL_get_node_tag(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind) {
  return MalGetNodeTagWithStatus(parentTag, name, tag, kind, nullptr);
}

uint32_t MAL_get_property_val(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size) {
  return MalGetPropertyWithStatus(parentTag, propertyTag, value, size, nullptr);
}

uint32_t MAL_set_property_val(uint32_t parentTag, uint32_t propertyTag, const char* value, uint32_t length) {
  return MalSetPropertyWithStatus(parentTag, propertyTag, value, length, nullptr);
}

uint32_t MAL_get_valid_instances(uint32_t parentTag, const char* name, uint32_t* instances, uint32_t* count) {
  Line<256> line;
  line.Add("get_valid_inst:   parent=%d, name=%s:  ", Tag(parentTag), name == nullptr ? "(null)" : name);
  int32_t found = 0;
  const uint32_t st = Wrapped(
      line, Mapping::kAllFailures,
      [&] {
        if (name == nullptr || instances == nullptr || count == nullptr)
          return static_cast<VORI_status_t>(VORI_STATUS_FAILURE);
        return VORI_get_valid_instances(Tag(parentTag), name, reinterpret_cast<int32_t*>(instances), &found);
      },
      [&](auto& l) { l.Add("count=%d\n", found); });
  if (st == RM_STATUS_OK) *count = static_cast<uint32_t>(found);
  return st;
}

uint32_t MAL_refresh_group(uint32_t groupTag) {
  Line<256> line;
  line.Add("refresh_group:    group=%d: ", Tag(groupTag));
  return Wrapped(line, Mapping::kBusy, [&] { return VORI_refresh_group(Tag(groupTag)); }, Ok<256>);
}

uint32_t MAL_do_action(uint32_t contextTag, uint32_t actionTag, char params[][MAL_VALUE_SIZE], uint32_t* newTags,
                       uint32_t rawStatus) {
  Line<512> line;
  line.Add("do_action:        parent=%d, action=%d:  \n", Tag(contextTag), Tag(actionTag));
  if (params != nullptr) AddParams(line, params);
  return Wrapped(
      line, rawStatus != 0 ? Mapping::kRaw : Mapping::kBusy,
      [&] {
        if (params == nullptr || newTags == nullptr) return static_cast<VORI_status_t>(VORI_STATUS_FAILURE);
        return VORI_do_action(Tag(contextTag), Tag(actionTag), params, reinterpret_cast<node_tag_t*>(newTags));
      },
      Ok<512>);
}

uint32_t MAL_do_action_with_status(uint32_t contextTag, uint32_t actionTag, char params[][MAL_VALUE_SIZE],
                                   uint32_t* newTags, int32_t* code, char* text) {
  Line<512> line;
  line.Add("do_action_with_status:        parent=%d, action=%d:  \n", Tag(contextTag), Tag(actionTag));
  if (params != nullptr) AddParams(line, params);
  VORI_status_t found = 0;
  char reason[MAL_STATUS_TEXT_SIZE] = {};
  VORI_status_t lastStatus = VORI_STATUS_SUCCESS;
  VORI_status_t status = VORI_STATUS_FAILURE;
  {
    const VoriMutexHold hold;
    if (params != nullptr && newTags != nullptr)
      status = VORI_do_action(Tag(contextTag), Tag(actionTag), params, reinterpret_cast<node_tag_t*>(newTags));
    lastStatus = VORI_get_last_status(&found, reason);
  }
  if (status == VORI_STATUS_SUCCESS)
    line.Add("  VORI_do_action: OK\n");
  else
    line.Add("  VORI_do_action: ERROR: status=%d\n", static_cast<int>(status));
  line.Log();
  Line<728> second;
  if (lastStatus == VORI_STATUS_SUCCESS) {
    second.Add("  VORI_get_last_status: OK\n");
  } else {
    second.Add("  VORI_get_last_status: ERROR: status=%d\n", static_cast<int>(lastStatus));
    found = -1;
  }
  second.Add("  status_code = %d\n", static_cast<int>(found));
  second.Add("  status_string = %s\n", reason);
  second.Log();
  if (code != nullptr) *code = found;
  if (text != nullptr) std::memcpy(text, reason, sizeof reason);
  return Map(status, Mapping::kRaw);
}

/* gVoriMutex is made by its static initialiser and lives as long as the
 * process: a forced rebuild of the converged model stops and starts the
 * property model while other threads are inside model calls, so the start
 * never re-creates it and the stop never destroys it. */
uint32_t MAL_VORI_Init(char* serviceVersion, char* hierarchyVersion) {
  const VORI_status_t status = Locked([] { return VORI_init(); });
  Line<256> line;
  line.Add("MAL_VORI_init:\n");
  if (status == VORI_STATUS_SUCCESS)
    line.Add("OK\n");
  else
    line.Add("ERROR: VORI_init: status=%d\n", static_cast<int>(status));
  line.Log();
  if (status != VORI_STATUS_SUCCESS) return Map(status, Mapping::kBusy);
  char versions[2][MAL_VALUE_SIZE] = {};
  const char* const names[2] = {"VORIServiceVersion", "VORIHierarchyVersion"};
  for (int i = 0; i < 2; ++i) {
    uint32_t tag = 0;
    if (const uint32_t st = MAL_get_node_tag(0, names[i], &tag, MAL_NODE_PROPERTY); st != RM_STATUS_OK) return st;
    if (const uint32_t st = MAL_get_property_val(0, tag, versions[i], MAL_VALUE_SIZE); st != RM_STATUS_OK)
      return st;
  }
  if (serviceVersion != nullptr) Copy256(serviceVersion, versions[0]);
  if (hierarchyVersion != nullptr) Copy256(hierarchyVersion, versions[1]);
  return RM_STATUS_OK;
}

uint32_t MAL_VORI_Exit(void) {
  Line<256> lead;
  lead.Add("MAL_VORI_exit:\n");
  lead.Log();
  const VORI_status_t status = Locked([] { return VORI_exit(); });
  Line<256> result;
  if (status == VORI_STATUS_SUCCESS)
    result.Add("OK\n");
  else
    result.Add("ERROR: VORI_exit: status=%d\n", static_cast<int>(status));
  result.Log();
  return status == VORI_STATUS_SUCCESS ? RM_STATUS_OK : RM_STATUS_ERROR_MAL_OR_VORI;
}

}  // extern "C"

uint32_t MalSetPropertyWithStatus(uint32_t parentTag, uint32_t propertyTag, const char* value, uint32_t length,
                                  int32_t* code) {
  Line<512> line;
  line.Add("set_property_val: parent=%d, tag=%d, val=%s, len=%d:  ", Tag(parentTag), Tag(propertyTag), kMask,
           Length(length));
  return Wrapped(
      line, Mapping::kBusy,
      [&] {
        if (value == nullptr) return static_cast<VORI_status_t>(VORI_STATUS_FAILURE);
        return VORI_set_property_val(Tag(parentTag), Tag(propertyTag), value, Length(length));
      },
      Ok<512>, code);
}

uint32_t MalGetNodeTagWithStatus(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind, int32_t* code) {
  Line<256> line;
  line.Add("get_node_tag:     parent=%d, name=%s, type=%d: ", Tag(parentTag), name == nullptr ? "(null)" : name,
           static_cast<int>(kind));
  node_tag_t found = 0;
  const uint32_t st = Wrapped(
      line, Mapping::kAllFailures,
      [&] {
        if (name == nullptr || tag == nullptr) return static_cast<VORI_status_t>(VORI_STATUS_FAILURE);
        return VORI_get_node_tag(Tag(parentTag), name, &found, static_cast<int32_t>(kind));
      },
      [&](auto& l) { l.Add("tag=%d\n", found); }, code);
  if (st == RM_STATUS_OK) *tag = static_cast<uint32_t>(found);
  return st;
}

uint32_t MalGetPropertyWithStatus(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size,
                                  int32_t* code) {
  Line<512> line;
  line.Add("get_property_val: parent=%d, tag=%d:  ", Tag(parentTag), Tag(propertyTag));
  return Wrapped(
      line, Mapping::kBusy,
      [&] {
        if (value == nullptr) return static_cast<VORI_status_t>(VORI_STATUS_FAILURE);
        return VORI_get_property_val(Tag(parentTag), Tag(propertyTag), value, Length(size));
      },
      [](auto& l) { l.Add("val=%s\n", kMask); }, code);
}
