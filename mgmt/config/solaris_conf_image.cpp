#include "config/solaris_conf_image.h"

#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <memory>

#include "base/safe_file.h"
#include "config/driver_param_text.h"
#include "config/linux_driver_files.h"
#include "mavrik/status.h"

namespace config::solaris {
namespace {

/* The files by kind 6 or 9 and name; the last row takes any other name. */
struct PathRow {
  std::string_view name;
  const char* path;
};
constexpr PathRow kNewerDriverPaths[] = {
    {"cvnfc", "/etc/driver/drv/cvnfc.conf"},
    {"cvnfc_legacy", "/kernel/drv/cvnfc.conf"},
    {"cvnxs_legacy", "/kernel/drv/cvnxs.conf"},
    {{}, "/etc/driver/drv/cvnxs.conf"},
};
constexpr const char* kDefaultDriverPath = "/kernel/drv/brfc.conf";

constexpr std::string_view kOtherDriverMark = ":brfc";
constexpr const char* kOldSuffix = ".old";
/* A file this library makes holds the driver's settings: root's alone. */
constexpr mode_t kMadeFileMode = 0600;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

/* An instance number of `digits`, kept at the largest value past it. */
uint64_t InstanceOf(std::string_view digits) {
  uint64_t number = 0;
  for (char c : digits) {
    if (number > (std::numeric_limits<uint64_t>::max() - 9) / 10) return std::numeric_limits<uint64_t>::max();
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  return number;
}

/* Lines the write copies without looking for their parameter. */
bool IsCopied(std::string_view line) {
  return IsSkipped(line) || line.find(kOtherDriverMark) != std::string_view::npos ||
         line.find('=') == std::string_view::npos;
}

bool IsKind(uint32_t kind) { return kind == kKindFc || kind == kKindXs; }

/* Calls `each(at, key)` for every file line of `image` that is not
 * dropped, blank or a comment and is an entry of `param`. */
template <class Each>
void ForEntries(const ConfImage& image, std::string_view driver, std::string_view param, Each each) {
  for (size_t at = 0; at < image.fileLines; ++at) {
    const std::string& line = image.lines[at];
    if (image.Dropped(at) || IsSkipped(line)) continue;
    const std::optional<EntryKey> key = KeyOf(line, driver);
    if (key && key->param == param) each(at, *key);
  }
}

void Drop(ConfImage* image, size_t at) { image->states[at] = SOLARIS_LINE_DROPPED; }

/* The line at `at` with its value replaced by `value`. */
void Rewrite(ConfImage* image, size_t at, const std::string& value) {
  std::string& line = image->lines[at];
  line = line.substr(0, line.find('=') + 1) + value + ";\n";
}

bool ValueHasHex(std::string_view line) { return line.substr(line.find('=')).find("0x") != std::string_view::npos; }

/* The global and the instance entry of a parameter. */
struct InstanceEntries {
  std::optional<size_t> global, instance;
};

/* Keeps the first global entry and the first entry of `instance`, drops
 * their later duplicates; other instances' entries stay. */
InstanceEntries FindInstanceEntries(ConfImage* image, std::string_view driver, std::string_view param,
                                    uint64_t instance) {
  InstanceEntries found;
  ForEntries(*image, driver, param, [&](size_t at, const EntryKey& key) {
    if (key.instance && *key.instance != instance) return;
    std::optional<size_t>& first = key.instance ? found.instance : found.global;
    if (first)
      Drop(image, at);
    else
      first = at;
  });
  return found;
}

}  // namespace

const char* PathOf(uint32_t kind, std::string_view name) {
  if (kind == kKindDefault) return kDefaultDriverPath;
  if (!IsKind(kind)) return nullptr;
  for (const PathRow& row : kNewerDriverPaths)
    if (row.name == name || row.name.empty()) return row.path;
  return nullptr;
}

std::string_view DriverOf(std::string_view name) {
  if (name.ends_with(kLegacySuffix)) name.remove_suffix(kLegacySuffix.size());
  return name;
}

void ConfImage::Add(std::string line) {
  lines.push_back(std::move(line));
  states.push_back(SOLARIS_LINE_PENDING);
}

ConfImage ImageOf(Lines fileLines) {
  ConfImage image;
  image.fileLines = fileLines.size();
  image.states.assign(fileLines.size(), SOLARIS_LINE_PENDING);
  image.lines = std::move(fileLines);
  return image;
}

std::optional<EntryKey> KeyOf(std::string_view line, std::string_view driver) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trimmed(line.substr(0, equals));
  if (driver.empty() || !key.starts_with(driver)) return EntryKey{key, std::nullopt};
  const std::string_view rest = key.substr(driver.size());
  size_t digits = 0;
  while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
  if (digits == 0 || digits + 1 >= rest.size() || rest[digits] != '-') return EntryKey{key, std::nullopt};
  return EntryKey{rest.substr(digits + 1), InstanceOf(rest.substr(0, digits))};
}

bool IsSkipped(std::string_view line) { return IsPassedOver(line); }

Lines MergedLines(const ConfImage& image, std::string_view driver) {
  std::vector<size_t> added;
  for (size_t i = image.fileLines; i < image.lines.size(); ++i)
    if (image.states[i] == SOLARIS_LINE_PENDING) added.push_back(i);
  std::vector<bool> merged(image.lines.size(), false);
  Lines out;
  for (size_t i = 0; i < image.fileLines; ++i) {
    if (image.Dropped(i)) continue;
    const std::string& line = image.lines[i];
    const std::optional<EntryKey> key = IsCopied(line) ? std::nullopt : KeyOf(line, driver);
    bool replaced = false;
    std::vector<size_t> after;
    for (size_t at : added) {
      if (!key || merged[at]) continue;
      const std::optional<EntryKey> addedKey = KeyOf(image.lines[at], driver);
      if (!addedKey || !SameWithoutCase(addedKey->param, key->param)) continue;
      merged[at] = true;
      if (addedKey->instance) {
        after.push_back(at);
        continue;
      }
      /* A global line goes before the entry, in its place when that is
       * global too. */
      out.push_back(image.lines[at]);
      replaced = replaced || !key->instance;
    }
    if (!replaced) out.push_back(line);
    for (size_t at : after) out.push_back(image.lines[at]);
  }
  for (size_t at : added)
    if (!merged[at]) out.push_back(image.lines[at]);
  return out;
}

std::optional<uint32_t> GlobalValue(const ConfImage& image, std::string_view driver, std::string_view param) {
  std::optional<uint32_t> value;
  ForEntries(image, driver, param, [&](size_t at, const EntryKey& key) {
    if (key.instance) return;
    if (const std::optional<uint32_t> found = FileValue(image.lines[at])) value = found;
  });
  return value;
}

bool ResetToDefault(ConfImage* image, std::string_view driver, const ParamChange& change) {
  bool changed = false, first = true;
  ForEntries(*image, driver, change.param, [&](size_t at, const EntryKey& key) {
    changed = true;
    if (first && !key.instance) {
      first = false;
      Rewrite(image, at, NumberText(change.def, change.hex));
    } else {
      Drop(image, at);
    }
  });
  return changed;
}

void SetGlobal(ConfImage* image, std::string_view driver, const ParamChange& change, bool dropDefault) {
  const bool drop = dropDefault && change.value == change.def;
  bool found = false;
  ForEntries(*image, driver, change.param, [&](size_t at, const EntryKey& key) {
    if (found || key.instance) {
      Drop(image, at);
      return;
    }
    found = true;
    if (drop)
      Drop(image, at);
    else
      Rewrite(image, at, NumberText(change.value, change.hex));
  });
  if (!found && !drop) image->Add(change.param + "=" + NumberText(change.value, false) + ";\n");
}

bool DropInstance(ConfImage* image, std::string_view driver, std::string_view param, uint64_t instance) {
  bool changed = false;
  ForEntries(*image, driver, param, [&](size_t at, const EntryKey& key) {
    if (key.instance != instance) return;
    Drop(image, at);
    changed = true;
  });
  return changed;
}

void SetInstance(ConfImage* image, std::string_view driver, const ParamChange& change, uint64_t instance) {
  const InstanceEntries entries = FindInstanceEntries(image, driver, change.param, instance);
  std::optional<uint32_t> globalValue;
  bool hex = false;
  if (entries.global) {
    globalValue = FileValue(image->lines[*entries.global]);
    hex = ValueHasHex(image->lines[*entries.global]);
  }
  const uint32_t effective = globalValue && *globalValue != change.def ? *globalValue : change.def;
  const std::string text = NumberText(change.value, hex);
  if (!entries.instance) {
    if (change.value != effective)
      image->Add(std::string(driver) + std::to_string(instance) + "-" + change.param + "=" + text + ";\n");
  } else if (change.value != effective) {
    Rewrite(image, *entries.instance, text);
  } else {
    Drop(image, *entries.instance);
  }
}

uint32_t ReadImage(uint32_t kind, std::string_view name, ConfImage* image) {
  const char* path = PathOf(kind, name);
  if (path == nullptr) return RM_STATUS_ERROR_DRVPARAM_CONF_OPEN;
  std::unique_ptr<FILE, int (*)(FILE*)> in(safe_file::OpenRegularStream(path), std::fclose);
  if (!in && IsKind(kind) && safe_file::CreateIfMissing(path, kMadeFileMode))
    in.reset(safe_file::OpenRegularStream(path));
  if (!in) return RM_STATUS_ERROR_DRVPARAM_CONF_OPEN;
  Lines lines = ReadPieces(in.get(), kWholeLines);
  if (std::ferror(in.get()) != 0) return RM_STATUS_ERROR_DRVPARAM_CONF_OPEN;
  *image = ImageOf(std::move(lines));
  return RM_STATUS_OK;
}

uint32_t WriteImage(const ConfImage& image, uint32_t kind, std::string_view name) {
  const char* path = PathOf(kind, name);
  if (path == nullptr) return RM_STATUS_ERROR_DRVPARAM_CONF_WRITE;
  struct stat st {};
  const mode_t mode = ::stat(path, &st) == 0 ? st.st_mode & 07777 : kMadeFileMode;
  const Lines merged = MergedLines(image, DriverOf(name));
  /* The new text goes to a work file of this write's own, made exclusively
   * (never through a link or another file's name planted beside the
   * file); once it is written the old file is kept as ".old", and the work
   * file replaces the file. The old file stays in place until then. */
  const bool written = safe_file::Rewrite(path, mode, [&](FILE* out) {
    for (const std::string& line : merged)
      if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return false;
    Lines old;
    return !ReadLines(path, &old) || WriteLines((std::string(path) + kOldSuffix).c_str(), mode, old);
  });
  return written ? uint32_t{RM_STATUS_OK} : uint32_t{RM_STATUS_ERROR_DRVPARAM_CONF_WRITE};
}

}  // namespace config::solaris
