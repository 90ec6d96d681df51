/*
 * The stand-in of the storage-encryption client library (libvaultcli.so):
 * the 35 CvnSec_* entry points, answering from sim::vault::TheLibrary().
 * Arguments are read and records written at the client library's offsets:
 *   counted name   {u32 length; char text[128]}     (132 bytes)
 *   counted key    {u32 length; char text[1024]}    (1028; also a key entry)
 *   adapter name   {u32 kind; u32 length; char text[1024]}
 *   client name    char[80] (by value; also a client entry)
 *   version        {u32 length; char text[80]}
 *   adapter entry  u32, u32 name length @4, name[1024] @8, u32 value @1032,
 *                  text[512] @1036 (1548 bytes)
 *   key attribute  u32 name length, name[64] @4, u32 value length @68,
 *                  value[448] @72 (520 bytes)
 *   migration      u32 name length, name[128] @4, 48 status bytes @132 (180)
 *   LUN info       u32 @0, text[256] @4, u32[8] @260, u32 capacity/count
 *                  @292, entries of 148 bytes @296: u32[4], u32 length @16,
 *                  text[128] @20
 * Built twice: the partial variant (VAULT_PARTIAL) lacks the names of
 * kPartialMissing.
 */
#include <cstring>
#include <optional>
#include <string>

#include "vault_client.h"

#define VAULT_API extern "C" __attribute__((visibility("default")))

namespace {

using sim::vault::TheLibrary;

constexpr size_t kLunName = 128;
constexpr size_t kKeyName = 1024;
constexpr size_t kClientName = 80;
constexpr size_t kVersionText = 80;
constexpr size_t kInfoText = 256;

namespace adapter_entry {
constexpr size_t kSize = 1548, kNameLength = 4, kName = 8, kNameField = 1024, kValue = 1032, kText = 1036,
                 kTextField = 512;
}
namespace attribute_entry {
constexpr size_t kSize = 520, kNameLength = 0, kName = 4, kNameField = 64, kValueLength = 68, kValue = 72,
                 kValueField = 448;
}
namespace migration_entry {
constexpr size_t kSize = 180, kNameLength = 0, kName = 4, kNameField = 128, kStatus = 132;
}
namespace lun_info {
constexpr size_t kState = 0, kText = 4, kTextField = 256, kWords = 260, kCount = 292, kEntries = 296,
                 kEntrySize = 148, kEntryLength = 16, kEntryText = 20, kEntryTextField = 128;
}
constexpr size_t kCountedSize(size_t field) { return 4 + field; }

void PutU32(void* base, size_t offset, uint32_t value) {
  std::memcpy(static_cast<uint8_t*>(base) + offset, &value, sizeof value);
}
uint32_t GetU32(const void* base, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(base) + offset, sizeof value);
  return value;
}
/* As many bytes of `text` as fit the field; a NUL after them when room is left. */
void PutField(void* base, size_t offset, size_t field, const std::string& text) {
  const size_t n = text.size() < field ? text.size() : field;
  std::memcpy(static_cast<uint8_t*>(base) + offset, text.data(), n);
  if (n < field) static_cast<uint8_t*>(base)[offset + n] = 0;
}
/* The length of the whole text, then the bytes that fit. */
void PutCounted(void* base, size_t lengthOffset, size_t textOffset, size_t field, const std::string& text) {
  PutU32(base, lengthOffset, static_cast<uint32_t>(text.size()));
  PutField(base, textOffset, field, text);
}

std::optional<std::string> Plain(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}
/* A counted record's text: its length, at most the field. */
std::optional<std::string> Counted(const void* record, size_t lengthOffset, size_t textOffset, size_t field) {
  if (record == nullptr) return std::nullopt;
  size_t n = GetU32(record, lengthOffset);
  if (n > field) n = field;
  return std::string(static_cast<const char*>(record) + textOffset, n);
}
std::optional<std::string> CountedName(const void* record) { return Counted(record, 0, 4, kLunName); }
std::optional<std::string> CountedKey(const void* record) { return Counted(record, 0, 4, kKeyName); }

void Journal(const char* entry, std::vector<std::optional<std::string>> texts = {},
             std::vector<uint32_t> numbers = {}) {
  TheLibrary().journal.push_back({entry, std::move(texts), std::move(numbers)});
}

int32_t Preset(const char* entry) {
  const auto& statuses = TheLibrary().statuses;
  const auto it = statuses.find(entry);
  return it == statuses.end() ? 0 : it->second;
}

/* A list of `n` entries into an array of *count: `put(i)` writes entry i. */
template <class Put>
int32_t List(const char* entry, uint32_t* count, size_t n, Put put) {
  const uint32_t capacity = *count;
  if (const int32_t status = Preset(entry); status != 0) {
    if (status == sim::vault::kMoreData) *count = static_cast<uint32_t>(n);
    return status;
  }
  if (const auto answer = TheLibrary().countAnswer) {
    for (size_t i = 0; i < n && i < capacity; ++i) put(i);
    *count = *answer;
    return 0;
  }
  if (n > capacity) {
    *count = static_cast<uint32_t>(n);
    return sim::vault::kMoreData;
  }
  for (size_t i = 0; i < n; ++i) put(i);
  *count = static_cast<uint32_t>(n);
  return 0;
}

int32_t Simple(const char* entry, std::vector<std::optional<std::string>> texts = {},
               std::vector<uint32_t> numbers = {}) {
  Journal(entry, std::move(texts), std::move(numbers));
  return Preset(entry);
}

}  // namespace

/* ---- Life cycle and error texts ---- */

VAULT_API int32_t CvnSec_LibraryInitialize() {
  Journal("LibraryInitialize");
  return TheLibrary().initStatus;
}
VAULT_API int32_t CvnSec_LibraryClose() {
  Journal("LibraryClose");
  return TheLibrary().closeStatus;
}
#ifndef VAULT_PARTIAL
VAULT_API int32_t CvnSec_GetErrorString(int32_t status, char* text, uint32_t size) {
  const auto& texts = TheLibrary().errorTexts;
  const auto it = texts.find(status);
  const std::string answer = it != texts.end() ? it->second : "vault status " + std::to_string(status);
  if (size == 0) return 0;
  PutField(text, 0, size - 1, answer);
  text[size - 1] = 0;
  return 0;
}
#endif
VAULT_API int32_t CvnSec_GetInfo(uint32_t* words, char* text) {
  Journal("GetInfo");
  if (const int32_t status = Preset("GetInfo"); status != 0) return status;
  for (size_t i = 0; i < 3; ++i) PutU32(words, 4 * i, TheLibrary().infoWords[i]);
  PutField(text, 0, kInfoText, TheLibrary().infoText);
  return 0;
}

/* ---- Adapters ---- */

VAULT_API int32_t CvnSec_ListEAdapters(uint32_t* count, void* array) {
  Journal("ListEAdapters", {}, {*count});
  const auto& adapters = TheLibrary().adapters;
  return List("ListEAdapters", count, adapters.size(), [&](size_t i) {
    using namespace adapter_entry;
    uint8_t* e = static_cast<uint8_t*>(array) + i * kSize;
    PutCounted(e, kNameLength, kName, kNameField, adapters[i].name);
    PutU32(e, kValue, adapters[i].value);
    PutField(e, kText, kTextField, adapters[i].text);
  });
}

VAULT_API int32_t CvnSec_SetSoftwareEncryption(const void* adapter, uint32_t enable) {
  const uint32_t kind = adapter != nullptr ? GetU32(adapter, 0) : 0xFFFFFFFF;
  return Simple("SetSoftwareEncryption", {Counted(adapter, 4, 8, 1024)}, {kind, enable});
}

/* ---- LUNs ---- */

VAULT_API int32_t CvnSec_AssociateELun(const char* text, const void* name) {
  return Simple("AssociateELun", {Plain(text), CountedName(name)});
}
VAULT_API int32_t CvnSec_ExportELunAssociation(const void* name, const char* text) {
  return Simple("ExportELunAssociation", {CountedName(name), Plain(text)});
}

VAULT_API int32_t CvnSec_GetELunInformation(const void* name, void* work) {
  using namespace lun_info;
  const uint32_t capacity = GetU32(work, kCount);
  Journal("GetELunInformation", {CountedName(name)}, {capacity});
  if (const int32_t status = Preset("GetELunInformation"); status != 0) return status;
  const auto& info = TheLibrary().lunInfo;
  const size_t n = info.entries.size();
  PutU32(work, kState, info.state);
  PutField(work, kText, kTextField, info.text);
  for (size_t i = 0; i < info.words.size(); ++i) PutU32(work, kWords + 4 * i, info.words[i]);
  const auto answer = TheLibrary().countAnswer;
  if (!answer && n > capacity) {
    PutU32(work, kCount, static_cast<uint32_t>(n));
    return sim::vault::kMoreData;
  }
  for (size_t i = 0; i < n && i < capacity; ++i) {
    uint8_t* e = static_cast<uint8_t*>(work) + kEntries + i * kEntrySize;
    for (size_t w = 0; w < 4; ++w) PutU32(e, 4 * w, info.entries[i].words[w]);
    PutCounted(e, kEntryLength, kEntryText, kEntryTextField, info.entries[i].text);
  }
  PutU32(work, kCount, answer ? *answer : static_cast<uint32_t>(n));
  return 0;
}

VAULT_API int32_t CvnSec_GetELunStatus(const void* name, void*) { return Simple("GetELunStatus", {CountedName(name)}); }

VAULT_API int32_t CvnSec_ListAvailableELuns(uint32_t* count, void* array) {
  Journal("ListAvailableELuns", {}, {*count});
  const auto& luns = TheLibrary().luns;
  return List("ListAvailableELuns", count, luns.size(), [&](size_t i) {
    PutCounted(static_cast<uint8_t*>(array) + i * kCountedSize(kLunName), 0, 4, kLunName, luns[i]);
  });
}

#ifndef VAULT_PARTIAL
VAULT_API int32_t CvnSec_ProvisionELun(const void* name) { return Simple("ProvisionELun", {CountedName(name)}); }
#endif
VAULT_API int32_t CvnSec_ShredELun(const void* name) { return Simple("ShredELun", {CountedName(name)}); }
VAULT_API int32_t CvnSec_UnprovisionELun(const void* name) {
  return Simple("UnprovisionELun", {CountedName(name)});
}

/* ---- Crypto parameters ---- */

VAULT_API int32_t CvnSec_GetCurrentCryptoParameters(uint32_t* code) {
  Journal("GetCurrentCryptoParameters");
  if (const int32_t status = Preset("GetCurrentCryptoParameters"); status != 0) return status;
  PutU32(code, 0, TheLibrary().currentCode);
  return 0;
}
VAULT_API int32_t CvnSec_SetCryptoParameters(uint32_t code) { return Simple("SetCryptoParameters", {}, {code}); }
VAULT_API int32_t CvnSec_ListSupportedCryptoParameters(uint32_t* count, uint32_t* codes) {
  Journal("ListSupportedCryptoParameters", {}, {*count});
  const auto& all = TheLibrary().cryptoCodes;
  return List("ListSupportedCryptoParameters", count, all.size(), [&](size_t i) { PutU32(codes, 4 * i, all[i]); });
}

/* ---- Key-manager clients ---- */

VAULT_API int32_t CvnSec_ConfigureKeyManagerClient(const char* file) {
  return Simple("ConfigureKeyManagerClient", {Plain(file)});
}
VAULT_API int32_t CvnSec_GetKeyManagerClientParameters(const char* file) {
  return Simple("GetKeyManagerClientParameters", {Plain(file)});
}
VAULT_API int32_t CvnSec_GetKeyManagerVersion(void* version) {
  Journal("GetKeyManagerVersion");
  if (const int32_t status = Preset("GetKeyManagerVersion"); status != 0) return status;
  PutCounted(version, 0, 4, kVersionText, TheLibrary().version);
  return 0;
}
VAULT_API int32_t CvnSec_GetSelectedKeyManagerClient(char* name) {
  Journal("GetSelectedKeyManagerClient");
  if (const int32_t status = Preset("GetSelectedKeyManagerClient"); status != 0) return status;
  PutField(name, 0, kClientName, TheLibrary().selectedClient);
  return 0;
}
VAULT_API int32_t CvnSec_InitializeKeyManagerClient() { return Simple("InitializeKeyManagerClient"); }
VAULT_API int32_t CvnSec_ListKeyManagerClients(uint32_t* count, void* array) {
  Journal("ListKeyManagerClients", {}, {*count});
  const auto& clients = TheLibrary().clients;
  return List("ListKeyManagerClients", count, clients.size(), [&](size_t i) {
    PutField(static_cast<uint8_t*>(array) + i * kClientName, 0, kClientName, clients[i]);
  });
}
/* The client name record, passed by value. */
struct CvnSecClientName {
  char text[kClientName];
};
VAULT_API int32_t CvnSec_ChooseKeyManagerClient(CvnSecClientName name) {
  return Simple("ChooseKeyManagerClient", {std::string(name.text, strnlen(name.text, kClientName))});
}

/* ---- Policies ---- */

VAULT_API int32_t CvnSec_ApplyPolicies(const char* file) { return Simple("ApplyPolicies", {Plain(file)}); }
VAULT_API int32_t CvnSec_ListCurrentPolicies(const char* file) {
  return Simple("ListCurrentPolicies", {Plain(file)});
}

/* ---- Keys ---- */

VAULT_API int32_t CvnSec_CreateKey(void* key, uint32_t bits) {
  Journal("CreateKey", {}, {bits});
  if (const int32_t status = Preset("CreateKey"); status != 0) return status;
  PutCounted(key, 0, 4, kKeyName, TheLibrary().createdKey);
  return 0;
}
VAULT_API int32_t CvnSec_InstallKey(const char* file) { return Simple("InstallKey", {Plain(file)}); }
VAULT_API int32_t CvnSec_ListKeys(uint32_t* count, void* array) {
  Journal("ListKeys", {}, {*count});
  const auto& keys = TheLibrary().keys;
  return List("ListKeys", count, keys.size(), [&](size_t i) {
    PutCounted(static_cast<uint8_t*>(array) + i * kCountedSize(kKeyName), 0, 4, kKeyName, keys[i]);
  });
}
VAULT_API int32_t CvnSec_ListKeyAttributes(const void* key, uint32_t* count, void* array) {
  Journal("ListKeyAttributes", {CountedKey(key)}, {*count});
  const auto& attributes = TheLibrary().keyAttributes;
  return List("ListKeyAttributes", count, attributes.size(), [&](size_t i) {
    using namespace attribute_entry;
    uint8_t* e = static_cast<uint8_t*>(array) + i * kSize;
    PutCounted(e, kNameLength, kName, kNameField, attributes[i].name);
    PutCounted(e, kValueLength, kValue, kValueField, attributes[i].value);
  });
}

/* ---- LUN migration ---- */

VAULT_API int32_t CvnSec_ListELunMigrationStatus(const void* name, uint32_t* count, void* array) {
  Journal("ListELunMigrationStatus", {CountedName(name)}, {*count});
  const auto& migrations = TheLibrary().migrations;
  return List("ListELunMigrationStatus", count, migrations.size(), [&](size_t i) {
    using namespace migration_entry;
    uint8_t* e = static_cast<uint8_t*>(array) + i * kSize;
    PutCounted(e, kNameLength, kName, kNameField, migrations[i].name);
    std::memcpy(e + kStatus, migrations[i].status.data(), migrations[i].status.size());
  });
}
VAULT_API int32_t CvnSec_PauseELunMigration(const void* name) {
  return Simple("PauseELunMigration", {CountedName(name)});
}
VAULT_API int32_t CvnSec_ResumeELunMigration(const void* name) {
  return Simple("ResumeELunMigration", {CountedName(name)});
}
VAULT_API int32_t CvnSec_StartELunMigration(const void* name) {
  return Simple("StartELunMigration", {CountedName(name)});
}
VAULT_API int32_t CvnSec_StopELunMigration(const void* name) {
  return Simple("StopELunMigration", {CountedName(name)});
}
