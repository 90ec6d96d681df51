/*
 * Access by model path: a path from ROOT resolved one name at a time
 * under the layer's lock, then one property read or write, or one action
 * run with its name=value arguments matched to the action's parameters.
 * The caller's texts are never altered.
 */
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mal/model_access.h"
#include "mal/model_path.h"
#include "vori/vori_api.h"

namespace {

constexpr size_t kLeastPath = 3;
constexpr auto kSeparators = "/\\";

void SetModelStatus(uint32_t* modelStatus, uint32_t value) {
  if (modelStatus != nullptr) *modelStatus = value;
}

/* The model's last status code of a failed call, read with it, into
 * `modelStatus`: `status` unchanged. */
uint32_t WithModelStatus(uint32_t status, int32_t code, uint32_t* modelStatus) {
  SetModelStatus(modelStatus, static_cast<uint32_t>(code));
  return status;
}

struct Argument {
  std::string_view name;
  std::string_view value;
};

/* The arguments split, at most six: 0, or 4. */
uint32_t SplitArguments(uint32_t count, char** arguments, std::vector<Argument>& out) {
  if (count > MAL_PARAM_COUNT || (count != 0 && arguments == nullptr)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  for (uint32_t i = 0; i < count; ++i) {
    Argument a;
    if (arguments[i] == nullptr || !MalSplitArgument(arguments[i], a.name, a.value))
      return RM_STATUS_ERROR_INVALID_ARGUMENT;
    out.push_back(a);
  }
  return RM_STATUS_OK;
}

bool SameName(std::string_view given, const char (&parameter)[VORI_NAME_SIZE]) {
  return given.size() == strnlen(parameter, sizeof parameter) &&
         strncasecmp(given.data(), parameter, given.size()) == 0;
}

/* Each parameter of `info` from the first argument of its name (cut to
 * 255 characters); absent when none. 0, or 4 for a mandatory parameter
 * not given. */
uint32_t FillParameters(const VORI_param_info& info, const std::vector<Argument>& arguments, MalActionBlock& block) {
  const int32_t n = std::clamp<int32_t>(info.param_count, 0, MAL_PARAM_COUNT);
  for (int32_t i = 0; i < n; ++i) {
    const VORI_param& param = info.params[i];
    const auto found = std::find_if(arguments.begin(), arguments.end(),
                                    [&](const Argument& a) { return SameName(a.name, param.param_name); });
    if (found == arguments.end()) {
      if (param.mandatory != 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
      continue;
    }
    const size_t length = std::min<size_t>(found->value.size(), MAL_VALUE_SIZE - 1);
    std::memcpy(block.params[i], found->value.data(), length);
    block.params[i][length] = '\0';
  }
  return RM_STATUS_OK;
}

}  // namespace

bool MalSplitPath(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  if (path.size() < kLeastPath || (path[0] != '/' && path[0] != '\\')) return false;
  size_t at = 0;
  while ((at = path.find_first_not_of(kSeparators, at)) != std::string_view::npos) {
    const size_t end = std::min(path.find_first_of(kSeparators, at), path.size());
    names.emplace_back(path.substr(at, end - at));
    at = end;
  }
  return !names.empty();
}

bool MalSplitArgument(std::string_view argument, std::string_view& name, std::string_view& value) {
  const size_t equals = argument.find('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  name = argument.substr(0, equals);
  value = argument.substr(equals + 1);
  value = value.substr(0, value.find('='));
  return !value.empty();
}

extern "C" {

uint32_t _GetVoriTagFromPath(const char* path, uint32_t* tag, uint32_t* parent) {
  if (tag == nullptr || parent == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *tag = 0;
  *parent = 0;
  std::vector<std::string> names;
  if (path == nullptr || !MalSplitPath(path, names)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t current = 0;
  for (const std::string& name : names) {
    *parent = current;
    if (MAL_get_node_tag(current, name.c_str(), &current, MAL_NODE_ANY) != RM_STATUS_OK) {
      *tag = 0;
      return RM_STATUS_ERROR_TARGET_NOT_FOUND;
    }
  }
  *tag = current;
  return RM_STATUS_OK;
}

uint32_t MAL_GetPropValFromPath(const char* path, char* value, uint32_t* length, uint32_t* modelStatus) {
  SetModelStatus(modelStatus, 0);
  if (path == nullptr || value == nullptr || length == nullptr || *length == 0)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tag = 0, parent = 0;
  if (const uint32_t st = _GetVoriTagFromPath(path, &tag, &parent); st != RM_STATUS_OK) return st;
  char text[MAL_VALUE_SIZE] = {};
  int32_t code = 0;
  if (const uint32_t st = MalGetPropertyWithStatus(parent, tag, text, sizeof text, &code); st != RM_STATUS_OK)
    return WithModelStatus(st, code, modelStatus);
  const size_t n = strnlen(text, sizeof text - 1);
  /* The value and its terminator must fit: a value of exactly the
   * caller's length would otherwise come back one character short. */
  if (n + 1 > *length) {
    *length = static_cast<uint32_t>(n);
    return RM_STATUS_ERROR_MORE_DATA;
  }
  std::memcpy(value, text, n + 1);
  return RM_STATUS_OK;
}

uint32_t MAL_SetPropValFromPath(const char* path, const char* value, uint32_t length, uint32_t* modelStatus) {
  SetModelStatus(modelStatus, 0);
  if (path == nullptr || value == nullptr || length == 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tag = 0, parent = 0;
  if (const uint32_t st = _GetVoriTagFromPath(path, &tag, &parent); st != RM_STATUS_OK) return st;
  int32_t code = 0;
  if (const uint32_t st = MalSetPropertyWithStatus(parent, tag, value, length, &code); st != RM_STATUS_OK)
    return WithModelStatus(st, code, modelStatus);
  return RM_STATUS_OK;
}

uint32_t MAL_DoActionFromPath(const char* path, uint32_t count, char** arguments, uint32_t* modelStatus) {
  SetModelStatus(modelStatus, 0);
  if (path == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tag = 0, parent = 0;
  if (const uint32_t st = _GetVoriTagFromPath(path, &tag, &parent); st != RM_STATUS_OK) return st;
  MalActionBlock block;
  for (auto& p : block.params) p[0] = static_cast<char>(MAL_PARAM_ABSENT);
  std::vector<Argument> given;
  if (const uint32_t st = SplitArguments(count, arguments, given); st != RM_STATUS_OK) return st;
  VORI_param_info info = {};
  VORI_status_t found = VORI_STATUS_FAILURE;
  {
    const VoriMutexHold hold;
    found = VORI_get_param_info(static_cast<node_tag_t>(tag), &info);
  }
  if (found != VORI_STATUS_SUCCESS) return static_cast<uint32_t>(found);
  if (static_cast<int64_t>(count) > info.param_count) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t st = FillParameters(info, given, block); st != RM_STATUS_OK) return st;
  const uint32_t st = MAL_do_action(parent, tag, block.params, block.newTags, 1);
  SetModelStatus(modelStatus, st);
  return st == RM_STATUS_OK ? static_cast<uint32_t>(RM_STATUS_OK) : static_cast<uint32_t>(RM_STATUS_ERROR_MAL_OR_VORI);
}

}  // extern "C"
