/*
 * The bridge to the storage-encryption client library: loading and binding,
 * the stored status, and the operations, each described by one row (its
 * entry point and list entry size) and run through one frame of steps:
 * stored status, bound entry point, argument checks, working array, the
 * call with its trace, the status mapped and the results copied out.
 *
 * No argument of a library call is logged: names, keys and files may be
 * secrets of the key server.
 */
#include "cna/host/encryption_bridge.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/log.h"
#include "base/options.h"
#include "mavrik/status.h"

CvnSecFunctionTable gCvnSec;
std::atomic<int32_t> gLastCvnSecStatus{0};

namespace {

constexpr uint32_t kLow24 = 0x00FFFFFF;
constexpr uint32_t kSoftwareEncryptionOn = 1;
constexpr uint32_t kSoftwareEncryptionOff = 0;
constexpr int32_t kLibraryOk = 0;

/* ---- Loading ---- */

/* Root's, and writable by no one else. */
bool RootPrivate(const struct stat& st) { return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

/* The library runs as root inside this process: it is opened only when
 * the file itself (not a link) and its directory are root's and no one
 * else may write them, so that no other user can have put it there. The
 * directory and the file are opened without following a link and checked
 * through their descriptors, and the library is loaded through the file's
 * descriptor, so what is loaded is the file checked even if a name on the
 * way is swapped between the check and the load. Return: the open
 * descriptor of the library file, or -1. */
int OpenTrustedLibraryFile() {
  const int directory = ::open(kCvnSecLibraryDirectory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) return -1;
  struct stat seen {};
  int file = -1;
  if (::fstat(directory, &seen) == 0 && S_ISDIR(seen.st_mode) && RootPrivate(seen))
    file = ::openat(directory, kCvnSecLibraryName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  ::close(directory);
  if (file >= 0 && (::fstat(file, &seen) != 0 || !S_ISREG(seen.st_mode) || !RootPrivate(seen))) {
    ::close(file);
    file = -1;
  }
  return file;
}

/* ---- Texts ---- */

/* Copies `length` bytes of a library text (at most its field of `from`
 * bytes and the caller's field of `to` bytes less one) and a NUL. */
void CopyCounted(char* to, size_t toSize, const char* from, size_t fromSize, uint32_t length) {
  size_t n = length;
  if (n > fromSize) n = fromSize;
  if (n > toSize - 1) n = toSize - 1;
  std::memcpy(to, from, n);
  to[n] = '\0';
}

/* A NUL-terminated library text in a field of `fromSize` bytes. */
void CopyText(char* to, size_t toSize, const char* from, size_t fromSize) {
  CopyCounted(to, toSize, from, fromSize, static_cast<uint32_t>(strnlen(from, fromSize)));
}

bool Empty(const char* text) { return text == nullptr || text[0] == '\0'; }

/* A caller's text into a counted field: false when it does not fit with a
 * NUL after it (a cut name could name another LUN or key). */
template <size_t N>
bool Counted(const char* text, uint32_t* length, char (&field)[N]) {
  const size_t n = strnlen(text, N);
  if (n >= N) return false;
  std::memcpy(field, text, n);
  *length = static_cast<uint32_t>(n);
  return true;
}

/* ---- The frame ---- */

/* Which stored statuses an operation passes: lists run on after "more
 * data", so that the caller can ask again with the count it was given. */
enum class Kind { kSingle, kList };

struct Row {
  const char* trace;     // "Calling CvnSec_...: "
  Kind kind;
  size_t libraryEntry;   // bytes of one library entry (lists)
  size_t libraryHead;    // bytes before the entries
};

#define CVNSEC_ROW(name, kind, entry, head) {"Calling CvnSec_" #name ": ", kind, entry, head}

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using WorkArray = std::unique_ptr<uint8_t, FreeDeleter>;

/* A zeroed array of `count` library entries after the row's head; null
 * when its size does not fit in memory. */
WorkArray AllocateWork(const Row& row, uint32_t count) {
  size_t bytes = 0;
  if (__builtin_mul_overflow(static_cast<size_t>(count), row.libraryEntry, &bytes) ||
      __builtin_add_overflow(bytes, row.libraryHead, &bytes))
    return nullptr;
  return WorkArray(static_cast<uint8_t*>(std::calloc(1, bytes == 0 ? 1 : bytes)));
}

bool Tracing() { return (Options.LOG_MODE & kLogEncryptionClient) != 0; }

/* Step 5: the call with its trace, and the status stored. */
template <class Call>
int32_t CallLibrary(const Row& row, Call call) {
  if (Tracing()) LogMessage(LogFp, row.trace);
  const int32_t status = call();
  gLastCvnSecStatus.store(status);
  if (Tracing()) rm_fprintf(LogFp, "eStatus=%d", status);
  return status;
}

/* Step 1: the stored status that ends the operation, or 0. */
uint32_t StoredFailure(Kind kind) {
  const int32_t stored = gLastCvnSecStatus.load();
  if (stored == kLibraryOk || (kind == Kind::kList && stored == RM_CVNSEC_STATUS_MORE_DATA)) return RM_STATUS_OK;
  return static_cast<uint32_t>(stored);
}

/* Steps 1 to 3 of every operation; RM_STATUS_OK lets it go on. */
uint32_t Admit(Kind kind, bool bound, bool argumentsOk) {
  if (const uint32_t stored = StoredFailure(kind); stored != RM_STATUS_OK) return stored;
  if (!bound) return RM_STATUS_ERROR_CVNSEC_LOAD;
  if (!argumentsOk) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return RM_STATUS_OK;
}

/* An operation without a list: steps 1 to 3, 5 and 6. `copyOut` runs on
 * success and gives the result. */
template <class Call, class CopyOut>
uint32_t RunSingle(const Row& row, bool bound, bool argumentsOk, Call call, CopyOut copyOut) {
  if (const uint32_t refused = Admit(row.kind, bound, argumentsOk); refused != RM_STATUS_OK) return refused;
  if (CallLibrary(row, call) != kLibraryOk) return RM_STATUS_ERROR_CVNSEC_CALL;
  return copyOut();
}

template <class Call>
uint32_t RunSingle(const Row& row, bool bound, bool argumentsOk, Call call) {
  return RunSingle(row, bound, argumentsOk, call, [] { return RM_STATUS_OK; });
}

/* A list operation, all seven steps: `call(work, &libraryCount)` fills the
 * working array, `copyOut(work, entries)` copies its entries out. The
 * library's count on success is trusted only up to the capacity. */
template <class Call, class CopyOut>
uint32_t RunList(const Row& row, bool bound, bool argumentsOk, uint32_t* count, Call call, CopyOut copyOut) {
  if (const uint32_t refused = Admit(row.kind, bound, argumentsOk); refused != RM_STATUS_OK) return refused;
  const uint32_t capacity = *count;
  WorkArray work = AllocateWork(row, capacity);
  if (!work) return RM_STATUS_ERROR_NO_MEMORY;
  uint32_t libraryCount = capacity;
  const int32_t status = CallLibrary(row, [&] { return call(work.get(), &libraryCount); });
  if (status == RM_CVNSEC_STATUS_MORE_DATA || (status == kLibraryOk && libraryCount > capacity)) {
    *count = libraryCount;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  if (status != kLibraryOk) {
    *count = 0;
    return RM_STATUS_ERROR_CVNSEC_CALL;
  }
  copyOut(work.get(), libraryCount);
  *count = libraryCount;
  return RM_STATUS_OK;
}

template <class Entry>
const Entry& LibraryEntry(const uint8_t* work, size_t head, uint32_t i) {
  return *reinterpret_cast<const Entry*>(work + head + static_cast<size_t>(i) * sizeof(Entry));
}

/* A LUN or key name into its counted form; false when it does not fit. */
template <class Form>
bool NameForm(const char* text, Form* form) {
  return !Empty(text) && Counted(text, &form->length, form->text);
}

/* ---- The rows ---- */

const Row kListEAdapters = CVNSEC_ROW(ListEAdapters, Kind::kList, sizeof(CvnSecEAdapter), 0);
const Row kSetSoftwareEncryption = CVNSEC_ROW(SetSoftwareEncryption, Kind::kSingle, 0, 0);
const Row kAssociateELun = CVNSEC_ROW(AssociateELun, Kind::kSingle, 0, 0);
const Row kExportELunAssociation = CVNSEC_ROW(ExportELunAssociation, Kind::kSingle, 0, 0);
/* A LUN's information answers "more data" as the lists do, and so runs on
 * after it as they do: the caller can ask again with the count given. */
const Row kGetELunInformation =
    CVNSEC_ROW(GetELunInformation, Kind::kList, sizeof(CvnSecELunEntry), sizeof(RM_CVNSEC_ELUN_INFO));
const Row kListAvailableELuns = CVNSEC_ROW(ListAvailableELuns, Kind::kList, sizeof(CvnSecCountedName), 0);
const Row kProvisionELun = CVNSEC_ROW(ProvisionELun, Kind::kSingle, 0, 0);
const Row kGetCurrentCryptoParameters = CVNSEC_ROW(GetCurrentCryptoParameters, Kind::kSingle, 0, 0);
const Row kSetCryptoParameters = CVNSEC_ROW(SetCryptoParameters, Kind::kSingle, 0, 0);
const Row kListSupportedCryptoParameters =
    CVNSEC_ROW(ListSupportedCryptoParameters, Kind::kList, sizeof(uint32_t), 0);
const Row kShredELun = CVNSEC_ROW(ShredELun, Kind::kSingle, 0, 0);
const Row kUnprovisionELun = CVNSEC_ROW(UnprovisionELun, Kind::kSingle, 0, 0);
const Row kConfigureKeyManagerClient = CVNSEC_ROW(ConfigureKeyManagerClient, Kind::kSingle, 0, 0);
const Row kGetKeyManagerClientParameters = CVNSEC_ROW(GetKeyManagerClientParameters, Kind::kSingle, 0, 0);
const Row kGetKeyManagerVersion = CVNSEC_ROW(GetKeyManagerVersion, Kind::kSingle, 0, 0);
const Row kGetSelectedKeyManagerClient = CVNSEC_ROW(GetSelectedKeyManagerClient, Kind::kSingle, 0, 0);
const Row kInitializeKeyManagerClient = CVNSEC_ROW(InitializeKeyManagerClient, Kind::kSingle, 0, 0);
const Row kListKeyManagerClients = CVNSEC_ROW(ListKeyManagerClients, Kind::kList, sizeof(CvnSecClientName), 0);
const Row kChooseKeyManagerClient = CVNSEC_ROW(ChooseKeyManagerClient, Kind::kSingle, 0, 0);
const Row kGetInfo = CVNSEC_ROW(GetInfo, Kind::kSingle, 0, 0);
const Row kApplyPolicies = CVNSEC_ROW(ApplyPolicies, Kind::kSingle, 0, 0);
const Row kListCurrentPolicies = CVNSEC_ROW(ListCurrentPolicies, Kind::kSingle, 0, 0);
const Row kCreateKey = CVNSEC_ROW(CreateKey, Kind::kSingle, 0, 0);
const Row kInstallKey = CVNSEC_ROW(InstallKey, Kind::kSingle, 0, 0);
const Row kListKeys = CVNSEC_ROW(ListKeys, Kind::kList, sizeof(CvnSecCountedKey), 0);
const Row kListKeyAttributes = CVNSEC_ROW(ListKeyAttributes, Kind::kList, sizeof(CvnSecKeyAttribute), 0);
const Row kListELunMigrationStatus = CVNSEC_ROW(ListELunMigrationStatus, Kind::kList, sizeof(CvnSecMigration), 0);
const Row kPauseELunMigration = CVNSEC_ROW(PauseELunMigration, Kind::kSingle, 0, 0);
const Row kResumeELunMigration = CVNSEC_ROW(ResumeELunMigration, Kind::kSingle, 0, 0);
const Row kStartELunMigration = CVNSEC_ROW(StartELunMigration, Kind::kSingle, 0, 0);
const Row kStopELunMigration = CVNSEC_ROW(StopELunMigration, Kind::kSingle, 0, 0);

/* The operations that take one LUN name. */
template <class Fn>
uint32_t OnLun(const Row& row, Fn fn, const char* lun) {
  CvnSecCountedName name{};
  const bool ok = NameForm(lun, &name);
  return RunSingle(row, fn != nullptr, ok, [&] { return fn(&name); });
}

/* The operations that take one plain text (a file name). */
template <class Fn>
uint32_t OnFile(const Row& row, Fn fn, const char* file) {
  return RunSingle(row, fn != nullptr, !Empty(file), [&] { return fn(file); });
}

bool ListArguments(const uint32_t* count, const void* out) { return count != nullptr && out != nullptr && *count != 0; }

}  // namespace

/* ---- Loading, closing, the error text ---- */

void LoadCvnSecFunctionPointers_Linux(void* handle) {
#define CVNSEC_BIND(name, type) gCvnSec.pCvnSec_##name = reinterpret_cast<type>(::dlsym(handle, "CvnSec_" #name));
  CVNSEC_ENTRY_POINTS(CVNSEC_BIND)
#undef CVNSEC_BIND
}

uint32_t LoadCvnSecLibrary_Linux() {
  const int file = OpenTrustedLibraryFile();
  if (file < 0) return RM_STATUS_ERROR;
  const std::string byDescriptor = "/proc/self/fd/" + std::to_string(file);
  void* handle = ::dlopen(byDescriptor.c_str(), RTLD_LAZY);
  ::close(file);
  if (handle == nullptr) return RM_STATUS_ERROR;
  LoadCvnSecFunctionPointers_Linux(handle);
  if (gCvnSec.pCvnSec_LibraryInitialize != nullptr) gLastCvnSecStatus.store(gCvnSec.pCvnSec_LibraryInitialize());
  return RM_STATUS_OK;
}

int CryptoModeIndex(uint32_t code) {
  for (size_t i = 0; i < CryptoModeTable.size(); ++i)
    if (CryptoModeTable[i] == code) return static_cast<int>(i);
  for (size_t i = 0; i < CryptoModeTable.size(); ++i)
    if ((CryptoModeTable[i] & kLow24) == (code & kLow24)) return static_cast<int>(i);
  return -1;
}

extern "C" {

uint32_t RM_LoadCvnSecLibrary() { return LoadCvnSecLibrary_Linux(); }

uint32_t RM_CloseCvnSecLibrary() {
  if (gCvnSec.pCvnSec_LibraryClose != nullptr) gLastCvnSecStatus.store(gCvnSec.pCvnSec_LibraryClose());
  return RM_STATUS_OK;
}

const char* CRM_GetCvnSecErrorString() {
  if (gCvnSec.pCvnSec_GetErrorString == nullptr) return "CvnSec library load failed";
  const int32_t stored = gLastCvnSecStatus.load();
  if (stored == RM_CVNSEC_STATUS_INIT_FAILED) return "CvnSec library initialization failed.";
  thread_local char text[512];
  std::memset(text, 0, sizeof text);
  gCvnSec.pCvnSec_GetErrorString(stored, text, sizeof text - 1);
  text[sizeof text - 1] = '\0';
  return text;
}

/* ---- Adapters and software encryption ---- */

uint32_t CRM_ListEAdapters(uint32_t* count, RM_CVNSEC_EADAPTER* adapters) {
  auto fn = gCvnSec.pCvnSec_ListEAdapters;
  return RunList(
      kListEAdapters, fn != nullptr, ListArguments(count, adapters), count,
      [&](uint8_t* work, uint32_t* n) { return fn(n, work); },
      [&](const uint8_t* work, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
          const auto& from = LibraryEntry<CvnSecEAdapter>(work, 0, i);
          CopyCounted(adapters[i].name, sizeof adapters[i].name, from.name, sizeof from.name, from.nameLength);
          adapters[i].value = from.value;
          CopyText(adapters[i].text, sizeof adapters[i].text, from.text, sizeof from.text);
        }
      });
}

uint32_t CRM_SetSoftwareEncryption(const char* adapter, uint32_t enable) {
  auto fn = gCvnSec.pCvnSec_SetSoftwareEncryption;
  CvnSecAdapterName name{};
  const bool ok = adapter != nullptr && (enable == 0 || enable == 1) && Counted(adapter, &name.length, name.text);
  return RunSingle(kSetSoftwareEncryption, fn != nullptr, ok,
                   [&] { return fn(&name, enable == 1 ? kSoftwareEncryptionOn : kSoftwareEncryptionOff); });
}

/* ---- Encrypted LUNs ---- */

uint32_t CRM_AssociateELun(const char* name, const char* text) {
  auto fn = gCvnSec.pCvnSec_AssociateELun;
  CvnSecCountedName lun{};
  const bool named = !Empty(name);
  const bool ok = !Empty(text) && (!named || NameForm(name, &lun));
  return RunSingle(kAssociateELun, fn != nullptr, ok, [&] { return fn(text, named ? &lun : nullptr); });
}

uint32_t CRM_ExportELunAssociation(const char* name, const char* text) {
  auto fn = gCvnSec.pCvnSec_ExportELunAssociation;
  CvnSecCountedName lun{};
  const bool ok = NameForm(name, &lun) && !Empty(text);
  return RunSingle(kExportELunAssociation, fn != nullptr, ok, [&] { return fn(&lun, text); });
}

uint32_t CRM_GetELunInformation(const char* lun, RM_CVNSEC_ELUN_INFO* info) {
  auto fn = gCvnSec.pCvnSec_GetELunInformation;
  CvnSecCountedName name{};
  const bool ok = NameForm(lun, &name) && info != nullptr && info->count != 0;
  uint32_t none = 0;
  uint32_t* count = info != nullptr ? &info->count : &none;
  constexpr size_t kHead = sizeof(RM_CVNSEC_ELUN_INFO);
  return RunList(
      kGetELunInformation, fn != nullptr, ok, count,
      [&](uint8_t* work, uint32_t* n) {
        auto* head = reinterpret_cast<RM_CVNSEC_ELUN_INFO*>(work);
        head->count = *n;
        const int32_t status = fn(&name, work);
        *n = head->count;
        return status;
      },
      [&](const uint8_t* work, uint32_t n) {
        const auto* head = reinterpret_cast<const RM_CVNSEC_ELUN_INFO*>(work);
        info->state = head->state;
        CopyText(info->text, sizeof info->text, head->text, sizeof head->text);
        std::memcpy(info->words, head->words, sizeof info->words);
        auto* entries = reinterpret_cast<RM_CVNSEC_ELUN_ENTRY*>(reinterpret_cast<uint8_t*>(info) + kHead);
        for (uint32_t i = 0; i < n; ++i) {
          const auto& from = LibraryEntry<CvnSecELunEntry>(work, kHead, i);
          std::memcpy(entries[i].words, from.words, sizeof entries[i].words);
          CopyCounted(entries[i].text, sizeof entries[i].text, from.text, sizeof from.text, from.length);
        }
      });
}

uint32_t CRM_ListELuns(uint32_t* count, char (*names)[128]) {
  auto fn = gCvnSec.pCvnSec_ListAvailableELuns;
  return RunList(
      kListAvailableELuns, fn != nullptr, ListArguments(count, names), count,
      [&](uint8_t* work, uint32_t* n) { return fn(n, work); },
      [&](const uint8_t* work, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
          const auto& from = LibraryEntry<CvnSecCountedName>(work, 0, i);
          CopyCounted(names[i], sizeof names[i], from.text, sizeof from.text, from.length);
        }
      });
}

uint32_t CRM_ProvisionELun(const char* lun) { return OnLun(kProvisionELun, gCvnSec.pCvnSec_ProvisionELun, lun); }
uint32_t CRM_ShredELun(const char* lun) { return OnLun(kShredELun, gCvnSec.pCvnSec_ShredELun, lun); }
uint32_t CRM_UnprovisionELun(const char* lun) {
  return OnLun(kUnprovisionELun, gCvnSec.pCvnSec_UnprovisionELun, lun);
}

/* ---- Crypto parameters ---- */

uint32_t CRM_GetCryptoParams(uint32_t* index) {
  auto fn = gCvnSec.pCvnSec_GetCurrentCryptoParameters;
  uint32_t code = 0;
  return RunSingle(
      kGetCurrentCryptoParameters, fn != nullptr, index != nullptr, [&] { return fn(&code); },
      [&] {
        const int found = CryptoModeIndex(code);
        if (found < 0) return static_cast<uint32_t>(RM_STATUS_ERROR_INTERNAL_CALL_FAILED);
        *index = static_cast<uint32_t>(found);
        return static_cast<uint32_t>(RM_STATUS_OK);
      });
}

uint32_t CRM_SetCryptoParams(uint32_t index) {
  auto fn = gCvnSec.pCvnSec_SetCryptoParameters;
  const bool ok = index < CryptoModeTable.size();
  return RunSingle(kSetCryptoParameters, fn != nullptr, ok, [&] { return fn(CryptoModeTable[index]); });
}

uint32_t CRM_ListCryptoParams(uint32_t* count, uint32_t* indexes) {
  auto fn = gCvnSec.pCvnSec_ListSupportedCryptoParameters;
  return RunList(
      kListSupportedCryptoParameters, fn != nullptr, ListArguments(count, indexes), count,
      [&](uint8_t* work, uint32_t* n) { return fn(n, reinterpret_cast<uint32_t*>(work)); },
      [&](const uint8_t* work, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
          const int found = CryptoModeIndex(LibraryEntry<uint32_t>(work, 0, i));
          if (found >= 0) indexes[i] = static_cast<uint32_t>(found);
        }
      });
}

/* ---- Key-manager clients ---- */

uint32_t CRM_ConfigureKeyManagerClient(const char* file) {
  return OnFile(kConfigureKeyManagerClient, gCvnSec.pCvnSec_ConfigureKeyManagerClient, file);
}

uint32_t CRM_GetKeyManagerClientParamsFile(const char* file) {
  return OnFile(kGetKeyManagerClientParameters, gCvnSec.pCvnSec_GetKeyManagerClientParameters, file);
}

uint32_t CRM_GetKeyManagerVersion(char* version) {
  auto fn = gCvnSec.pCvnSec_GetKeyManagerVersion;
  CvnSecVersion work{};
  return RunSingle(
      kGetKeyManagerVersion, fn != nullptr, version != nullptr, [&] { return fn(&work); },
      [&] {
        CopyCounted(version, sizeof work.text, work.text, sizeof work.text, work.length);
        return static_cast<uint32_t>(RM_STATUS_OK);
      });
}

uint32_t CRM_GetSelectedKeyManagerClient(char* name) {
  auto fn = gCvnSec.pCvnSec_GetSelectedKeyManagerClient;
  CvnSecClientName work{};
  return RunSingle(
      kGetSelectedKeyManagerClient, fn != nullptr, name != nullptr, [&] { return fn(work.text); },
      [&] {
        CopyText(name, sizeof work.text, work.text, sizeof work.text);
        return static_cast<uint32_t>(RM_STATUS_OK);
      });
}

uint32_t CRM_InitializeKeyManagerClient() {
  auto fn = gCvnSec.pCvnSec_InitializeKeyManagerClient;
  return RunSingle(kInitializeKeyManagerClient, fn != nullptr, true, [&] { return fn(); });
}

uint32_t CRM_ListKeyManagerClients(uint32_t* count, char (*names)[80]) {
  auto fn = gCvnSec.pCvnSec_ListKeyManagerClients;
  return RunList(
      kListKeyManagerClients, fn != nullptr, ListArguments(count, names), count,
      [&](uint8_t* work, uint32_t* n) { return fn(n, work); },
      [&](const uint8_t* work, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
          const auto& from = LibraryEntry<CvnSecClientName>(work, 0, i);
          CopyText(names[i], sizeof names[i], from.text, sizeof from.text);
        }
      });
}

uint32_t CRM_SelectKeyManagerClient(const char* name) {
  auto fn = gCvnSec.pCvnSec_ChooseKeyManagerClient;
  CvnSecClientName client{};
  uint32_t length = 0;
  const bool ok = name != nullptr && Counted(name, &length, client.text);
  return RunSingle(kChooseKeyManagerClient, fn != nullptr, ok, [&] { return fn(client); });
}

/* ---- Library information and policies ---- */

uint32_t CRM_GetCvnSecInfo(char* text, uint32_t* words) {
  auto fn = gCvnSec.pCvnSec_GetInfo;
  uint32_t libraryWords[3] = {};
  char libraryText[256] = {};
  return RunSingle(
      kGetInfo, fn != nullptr, text != nullptr && words != nullptr, [&] { return fn(libraryWords, libraryText); },
      [&] {
        CopyText(text, sizeof libraryText, libraryText, sizeof libraryText);
        std::memcpy(words, libraryWords, sizeof libraryWords);
        return static_cast<uint32_t>(RM_STATUS_OK);
      });
}

uint32_t CRM_ApplyPolicy(const char* file) { return OnFile(kApplyPolicies, gCvnSec.pCvnSec_ApplyPolicies, file); }

uint32_t CRM_GetPolicyFile(const char* file) {
  return OnFile(kListCurrentPolicies, gCvnSec.pCvnSec_ListCurrentPolicies, file);
}

/* ---- Server keys ---- */

uint32_t CRM_CreateServerKey(uint32_t bits, char* key) {
  auto fn = gCvnSec.pCvnSec_CreateKey;
  CvnSecCountedKey work{};
  const bool ok = (bits == 128 || bits == 256 || bits == 512) && key != nullptr;
  return RunSingle(
      kCreateKey, fn != nullptr, ok, [&] { return fn(&work, bits); },
      [&] {
        CopyCounted(key, sizeof work.text, work.text, sizeof work.text, work.length);
        return static_cast<uint32_t>(RM_STATUS_OK);
      });
}

uint32_t CRM_InstallServerKeys(const char* file) { return OnFile(kInstallKey, gCvnSec.pCvnSec_InstallKey, file); }

uint32_t CRM_ListServerKeys(uint32_t* count, RM_CVNSEC_KEY* keys) {
  auto fn = gCvnSec.pCvnSec_ListKeys;
  return RunList(
      kListKeys, fn != nullptr, ListArguments(count, keys), count,
      [&](uint8_t* work, uint32_t* n) { return fn(n, work); },
      [&](const uint8_t* work, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
          const auto& from = LibraryEntry<CvnSecCountedKey>(work, 0, i);
          CopyCounted(keys[i].key, sizeof keys[i].key, from.text, sizeof from.text, from.length);
        }
      });
}

uint32_t CRM_ListServerKeyAttributes(const char* key, uint32_t* count, RM_CVNSEC_KEY_ATTRIBUTE* attributes) {
  auto fn = gCvnSec.pCvnSec_ListKeyAttributes;
  CvnSecCountedKey name{};
  const bool ok = NameForm(key, &name) && ListArguments(count, attributes);
  return RunList(
      kListKeyAttributes, fn != nullptr, ok, count,
      [&](uint8_t* work, uint32_t* n) { return fn(&name, n, work); },
      [&](const uint8_t* work, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
          const auto& from = LibraryEntry<CvnSecKeyAttribute>(work, 0, i);
          auto& to = attributes[i];
          CopyCounted(to.name, sizeof to.name, from.name, sizeof from.name, from.nameLength);
          CopyCounted(to.value, sizeof to.value, from.value, sizeof from.value, from.valueLength);
        }
      });
}

/* ---- LUN migration ---- */

uint32_t CRM_GetELunMigrationStatus(const char* lun, uint32_t* count, RM_CVNSEC_ELUN_MIGRATION* entries) {
  auto fn = gCvnSec.pCvnSec_ListELunMigrationStatus;
  CvnSecCountedName name{};
  const bool named = !Empty(lun);
  const bool ok = ListArguments(count, entries) && (!named || NameForm(lun, &name));
  return RunList(
      kListELunMigrationStatus, fn != nullptr, ok, count,
      [&](uint8_t* work, uint32_t* n) {
        return fn(named ? &name : nullptr, n, work);
      },
      [&](const uint8_t* work, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
          const auto& from = LibraryEntry<CvnSecMigration>(work, 0, i);
          CopyCounted(entries[i].name, sizeof entries[i].name, from.name, sizeof from.name, from.nameLength);
          std::memcpy(entries[i].status, from.status, sizeof entries[i].status);
        }
      });
}

uint32_t CRM_PauseELunMigration(const char* lun) {
  return OnLun(kPauseELunMigration, gCvnSec.pCvnSec_PauseELunMigration, lun);
}
uint32_t CRM_ResumeELunMigration(const char* lun) {
  return OnLun(kResumeELunMigration, gCvnSec.pCvnSec_ResumeELunMigration, lun);
}
uint32_t CRM_StartELunMigration(const char* lun) {
  return OnLun(kStartELunMigration, gCvnSec.pCvnSec_StartELunMigration, lun);
}
uint32_t CRM_StopELunMigration(const char* lun) {
  return OnLun(kStopELunMigration, gCvnSec.pCvnSec_StopELunMigration, lun);
}

}  // extern "C"
