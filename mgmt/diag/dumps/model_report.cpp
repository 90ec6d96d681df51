#include "diag/dumps/model_report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <new>
#include <vector>

#include "mal/model_access.h"
#include "vori/core/child_tags.h"

namespace {

constexpr uint32_t kRootTag = 0;
constexpr char kRootPath[] = "/";

/* One call into the model under the layer's lock. A call that runs out of
 * memory fails like any other, since the report never fails: a lock left
 * held would make every later model call of every thread wait for ever. */
template <class Call>
VORI_status_t Locked(Call call) {
  ModelReportCounters& c = TheModelReportCounters();
  ++c.lockTakes;
  ++c.modelCalls;
  const VoriMutexHold hold;
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return VORI_STATUS_FAILURE;
  }
}

/* The node's children of one kind, at most kReportChildTags of them;
 * none when the list cannot be read. */
std::vector<node_tag_t> ChildTags(uint32_t tag, int32_t kind) {
  std::vector<node_tag_t> tags(kReportChildTags);
  uint32_t count = 0;
  const VORI_status_t st = Locked([&] {
    return vori_get_child_tags_bounded(static_cast<node_tag_t>(tag), tags.data(), kReportChildTags, &count, kind);
  });
  tags.resize(st == VORI_STATUS_SUCCESS ? std::min(count, kReportChildTags) : 0);
  return tags;
}

bool NodeName(node_tag_t tag, int32_t kind, char (&name)[VORI_NAME_SIZE]) {
  return Locked([&] { return VORI_get_node_name(tag, name, kind); }) == VORI_STATUS_SUCCESS;
}

std::string PropertyValue(uint32_t group, node_tag_t property) {
  char value[VORI_VALUE_SIZE] = {};
  const VORI_status_t st =
      Locked([&] { return VORI_get_property_val(static_cast<node_tag_t>(group), property, value, VORI_VALUE_SIZE); });
  if (st == VORI_STATUS_SUCCESS) return std::string(value, strnlen(value, sizeof value));
  VORI_status_t code = 0;
  char message[VORI_LAST_STATUS_SIZE] = {};
  Locked([&] { return VORI_get_last_status(&code, message); });
  message[sizeof message - 1] = '\0';
  return ReportValueError(st, code, message);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[VORI_LAST_STATUS_SIZE + 128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

}  // namespace

ModelReportCounters& TheModelReportCounters() {
  static ModelReportCounters counters;
  return counters;
}

std::string ReportValueError(VORI_status_t status, int32_t code, const char* message) {
  if (message != nullptr && message[0] != '\0')
    return Format("ERROR: VORI_get_property_val - get_last_status code=%d, Error msg='%s'", static_cast<int>(code),
                  message);
  if (code != 0)
    return Format("ERROR: VORI_get_property_val - get_last_status code=%d, no error msg.", static_cast<int>(code));
  const auto texts = std::size(vori_error_strings);
  if (status >= 1 && static_cast<size_t>(status) < texts)
    return Format("ERROR: VORI_get_property_val - vori_status=%d (%s)", static_cast<int>(status),
                  vori_error_strings[status]);
  return Format("ERROR: VORI_get_property_val - vori_status=%d", static_cast<int>(status));
}

std::string ReportPropertyLine(std::string_view name, std::string_view value) {
  std::string line = "  ";
  line.append(name).append("=");
  const size_t indent = name.size() + 3;
  /* A name that leaves no column for the value is not wrapped. */
  if (indent < kReportColumns) {
    const size_t width = kReportColumns - indent;
    while (value.size() > width) {
      line.append(value.substr(0, width)).append("\n").append(indent, ' ');
      value.remove_prefix(width);
    }
  }
  line.append(value).append("\n");
  return line;
}

uint32_t _LocalDmp_ReportVoriProperties(uint32_t tag, FILE* stream) {
  uint32_t written = 0;
  for (const node_tag_t property : ChildTags(tag, VORI_NODE_PROPERTY)) {
    char name[VORI_NAME_SIZE] = {};
    if (!NodeName(property, VORI_NODE_PROPERTY, name)) continue;
    const std::string line =
        ReportPropertyLine(std::string_view(name, strnlen(name, sizeof name)), PropertyValue(tag, property));
    std::fputs(line.c_str(), stream);
    ++written;
  }
  return written;
}

uint32_t _LocalDmp_ReportVoriGroups(uint32_t tag, const char* path, uint32_t depth, uint32_t depthLimit, FILE* stream) {
  uint32_t count = 0;
  const std::string_view parent = std::strcmp(path, kRootPath) == 0 ? std::string_view() : std::string_view(path);
  for (const node_tag_t child : ChildTags(tag, VORI_NODE_GROUP)) {
    char name[VORI_NAME_SIZE] = {};
    if (!NodeName(child, VORI_NODE_GROUP, name)) continue;
    const std::string childPath = std::string(parent) + "/" + std::string(name, strnlen(name, sizeof name));
    count += _LocalDmp_ReportVoriNode(child, childPath.c_str(), depth + 1, depthLimit, stream);
  }
  return count;
}

uint32_t _LocalDmp_ReportVoriNode(uint32_t tag, const char* path, uint32_t depth, uint32_t depthLimit, FILE* stream) {
  std::fprintf(stream, "\n%s :\n", path);
  if (depthLimit != 0 && depth >= depthLimit) return 1;
  uint32_t count = 1 + _LocalDmp_ReportVoriProperties(tag, stream);
  count += _LocalDmp_ReportVoriGroups(tag, path, depth, depthLimit, stream);
  return count;
}

uint32_t Dmp_VoriReport(uint32_t depthLimit, FILE* stream) {
  return _LocalDmp_ReportVoriNode(kRootTag, kRootPath, 0, depthLimit, stream != nullptr ? stream : stdout);
}

uint32_t Dump_VoriReport(uint32_t depthLimit, FILE* stream) { return Dmp_VoriReport(depthLimit, stream); }
