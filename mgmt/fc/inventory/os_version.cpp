#include "fc/inventory/os_version.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/log.h"
#include "mavrik/log.h"

namespace {

/* The host's version files, the first that opens is read. */
constexpr const char* kVersionFiles[] = {"/etc/vmware/ft-vmk-version", "/etc/vmware/esxupdate/esxupdate.conf"};
constexpr const char kProductPrefix[] = "VMware ";
/* Longest line considered (longer lines are read in pieces). */
constexpr int kLineMax = 255;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File OpenVersionFile() {
  for (const char* path : kVersionFiles)
    if (FILE* f = std::fopen(path, "r")) return File(f);
  return nullptr;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

/* The value of a key=value line: after the first '=' and the spaces that
 * follow it, without a final line feed, cut to the longest text. */
std::string ValueOf(const std::string& line) {
  std::string value = line.substr(line.find('=') + 1);
  const size_t start = value.find_first_not_of(' ');
  value.erase(0, start == std::string::npos ? value.size() : start);
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value.substr(0, kOsVersionTextMax);
}

struct VersionParts {
  std::string product;
  std::string version;
};

VersionParts ReadVersionParts(FILE* file) {
  VersionParts parts;
  if (file == nullptr) return parts;
  char buffer[kLineMax + 1];
  while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
    const std::string line(buffer);
    const std::string lower = Lower(line);
    const bool product = Has(lower, "product") || Has(lower, "distribution");
    if (!(product || Has(lower, "version")) || !Has(line, "=")) continue;
    if (product)
      parts.product = (kProductPrefix + ValueOf(line)).substr(0, kOsVersionTextMax);
    else if (!Has(lower, "ft-version"))
      parts.version = ValueOf(line);
  }
  return parts;
}

}  // namespace

std::string FormOsVersionText(FILE* file) {
  const VersionParts parts = ReadVersionParts(file);
  std::string result = parts.product.empty() ? std::string(kProductPrefix) : parts.product;
  if (!parts.version.empty()) {
    if (result.size() + 1 + parts.version.size() <= kOsVersionTextMax) result += " " + parts.version;
    rm_fprintf(LogFp, "\nEPT: CRM_GetOsVersion: %s", result.c_str());
  }
  return result;
}

uint32_t CRM_GetOsVersionStr(char* text, uint32_t length) {
  const File file = OpenVersionFile();
  const std::string result = FormOsVersionText(file.get());
  if (text != nullptr && length > 0) {
    std::memset(text, 0, length);
    std::memcpy(text, result.data(), std::min<size_t>(result.size(), length - 1));
  }
  return kHostOsType;
}
