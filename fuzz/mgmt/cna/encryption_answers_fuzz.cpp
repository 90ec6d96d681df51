/* The storage-encryption bridge (mgmt/cna/host/encryption_bridge.cpp) over the
 * client library's answers: the stand-in library answers from the input
 * (entries with texts and lengths past every field, counts past the
 * capacity, any statuses and crypto codes), and every operation runs with
 * caller arrays of exactly the capacity given, on the heap, so that a
 * write past them is caught. Texts copied out must end inside their field. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "mavrik/encryption.h"
#include "vault_client.h"

namespace {

// Keys of the library's status table: per input at most one of them gets a status drawn from the
// input, so a failure can hit one client call while the others keep what the reset left.
const char* const kEntries[] = {
    "ListEAdapters", "ListAvailableELuns", "ListKeyManagerClients", "ListKeys", "ListKeyAttributes",
    "ListELunMigrationStatus", "ListSupportedCryptoParameters", "GetELunInformation", "GetKeyManagerVersion",
    "CreateKey", "GetCurrentCryptoParameters", "ProvisionELun",
};

// The limit of 1200 is above the widest field checked here (1024), so a text can be too long for
// any of them.
std::string Text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(1200); }

// strnlen returns `field` when none of its bytes is NUL: in an 80-byte field 79 characters pass
// and 80 fail.
void Terminated(const char* text, size_t field) {
  if (strnlen(text, field) == field) fuzz_support::Fail("a text fills its field of %zu bytes", field);
}

void Answers(FuzzedDataProvider& in) {
  // The library object is shared by all inputs and the lists below are only appended to, so each
  // input starts from a reset.
  sim::vault::Reset();
  auto& s = sim::vault::TheLibrary();
  if (in.ConsumeBool()) s.countAnswer = in.ConsumeIntegral<uint32_t>();
  if (in.ConsumeBool()) s.statuses[in.PickValueInArray(kEntries)] = in.ConsumeIntegral<int32_t>();
  // Up to 6 entries meet a capacity of 0 to 8, so lists both fit and overflow the caller's array,
  // such as 6 entries for 2 slots.
  const size_t n = in.ConsumeIntegralInRange<size_t>(0, 6);
  for (size_t i = 0; i < n; ++i) {
    s.adapters.push_back({Text(in), in.ConsumeIntegral<uint32_t>(), Text(in)});
    s.luns.push_back(Text(in));
    s.clients.push_back(Text(in));
    s.keys.push_back(Text(in));
    s.keyAttributes.push_back({Text(in), Text(in)});
    s.migrations.push_back({Text(in), {}});
    s.cryptoCodes.push_back(in.ConsumeIntegral<uint32_t>());
    s.lunInfo.entries.push_back({{}, Text(in)});
  }
  s.lunInfo.text = Text(in);
  s.currentCode = in.ConsumeIntegral<uint32_t>();
  s.version = Text(in);
  s.selectedClient = Text(in);
  s.infoText = Text(in);
  s.createdKey = Text(in);
}

template <class T>
std::vector<T> Array(uint32_t capacity) {
  // Capacity 0 still allocates one element, because data() of an empty vector may be null; the
  // count passed to the call stays 0.
  return std::vector<T>(capacity == 0 ? 1 : capacity);
}

void RunLists(uint32_t capacity) {
  // The count goes in as the capacity and comes back as the number of entries, so it is set again
  // before each call. The loops run to the returned count: a success reporting more than the
  // capacity would read past the heap array.
  uint32_t count = capacity;
  auto adapters = Array<RM_CVNSEC_EADAPTER>(capacity);
  if (CRM_ListEAdapters(&count, adapters.data()) == RM_STATUS_OK)
    for (uint32_t i = 0; i < count; ++i) Terminated(adapters[i].name, 1024), Terminated(adapters[i].text, 256);
  count = capacity;
  // One flat block stands for an array of 128-byte names; name i starts at byte 128 * i, so the
  // third is at 256.
  std::vector<char> luns(128 * (capacity == 0 ? 1 : capacity));
  if (CRM_ListELuns(&count, reinterpret_cast<char(*)[128]>(luns.data())) == RM_STATUS_OK)
    for (uint32_t i = 0; i < count; ++i) Terminated(&luns[128 * i], 128);
  count = capacity;
  std::vector<char> clients(80 * (capacity == 0 ? 1 : capacity));
  if (CRM_ListKeyManagerClients(&count, reinterpret_cast<char(*)[80]>(clients.data())) == RM_STATUS_OK)
    for (uint32_t i = 0; i < count; ++i) Terminated(&clients[80 * i], 80);
  count = capacity;
  auto keys = Array<RM_CVNSEC_KEY>(capacity);
  if (CRM_ListServerKeys(&count, keys.data()) == RM_STATUS_OK)
    for (uint32_t i = 0; i < count; ++i) Terminated(keys[i].key, 1024);
  count = capacity;
  auto attributes = Array<RM_CVNSEC_KEY_ATTRIBUTE>(capacity);
  if (CRM_ListServerKeyAttributes("key", &count, attributes.data()) == RM_STATUS_OK)
    for (uint32_t i = 0; i < count; ++i) Terminated(attributes[i].name, 64), Terminated(attributes[i].value, 448);
  count = capacity;
  auto migrations = Array<RM_CVNSEC_ELUN_MIGRATION>(capacity);
  if (CRM_GetELunMigrationStatus(nullptr, &count, migrations.data()) == RM_STATUS_OK)
    for (uint32_t i = 0; i < count; ++i) Terminated(migrations[i].name, 128);
  count = capacity;
  // Indexes have no text to walk, so the returned count is compared with the capacity directly.
  auto indexes = Array<uint32_t>(capacity);
  if (CRM_ListCryptoParams(&count, indexes.data()) == RM_STATUS_OK && count > capacity)
    fuzz_support::Fail("%u crypto indexes in %u slots", count, capacity);
  std::vector<uint8_t> info(RM_CVNSEC_ELUN_INFO_SIZE(capacity));
  auto* head = reinterpret_cast<RM_CVNSEC_ELUN_INFO*>(info.data());
  // This record carries its own count, which must hold the capacity before the call; the entries
  // follow the header in the same allocation.
  head->count = capacity;
  if (CRM_GetELunInformation("lun", head) == RM_STATUS_OK) {
    Terminated(head->text, 256);
    const auto* entries = reinterpret_cast<const RM_CVNSEC_ELUN_ENTRY*>(info.data() + sizeof *head);
    for (uint32_t i = 0; i < head->count; ++i) Terminated(entries[i].text, 128);
  }
}

void RunTexts() {
  // One buffer, as large as the widest text, serves four calls, and each result is checked against
  // its own field. A version of 80 characters fails even if a zero follows, since only the first
  // 80 bytes are searched.
  std::vector<char> text(1024);
  if (CRM_GetKeyManagerVersion(text.data()) == RM_STATUS_OK) Terminated(text.data(), 80);
  if (CRM_GetSelectedKeyManagerClient(text.data()) == RM_STATUS_OK) Terminated(text.data(), 80);
  uint32_t words[3];
  if (CRM_GetCvnSecInfo(text.data(), words) == RM_STATUS_OK) Terminated(text.data(), 256);
  if (CRM_CreateServerKey(256, text.data()) == RM_STATUS_OK) Terminated(text.data(), 1024);
  uint32_t index = 0;
  // The current code can be any 32-bit value, yet a success must give an index inside the mode
  // table.
  if (CRM_GetCryptoParams(&index) == RM_STATUS_OK && index >= RM_CVNSEC_CRYPTO_MODES)
    fuzz_support::Fail("crypto index %u", index);
  CRM_ProvisionELun("lun");
  (void)CRM_GetCvnSecErrorString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  // Install() must succeed before the load is tried; if either fails the process ends before any
  // input runs.
  if (!sim::vault::Install() || RM_LoadCvnSecLibrary() != RM_STATUS_OK) {
    std::fprintf(stderr, "the stand-in client library cannot be loaded\n");
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const uint32_t capacity = in.ConsumeIntegralInRange<uint32_t>(0, 8);
  Answers(in);
  RM_LoadCvnSecLibrary();  // the initialisation clears the stored status
  RunLists(capacity);
  RunTexts();
  return 0;
}
