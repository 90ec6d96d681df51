/*
 * The simulated storage-encryption client library, libvaultcli.so.
 *
 * The stand-in library exports the 35 CvnSec_* entry points the management
 * library binds by name, with the argument forms and records it passes,
 * and answers from the State below, which lives in libsimvault.so: a test
 * (linking libsimvault) sets it, and the stand-in, once the management
 * library has opened it, reads the same State. Records are written at the
 * explicit offsets of the client library's layouts (vault_stand_in.cpp),
 * never through the management library's structs.
 *
 * Lists: the capacity is *count; when more entries are set than it holds,
 * the call writes the number in *count and answers -10017 (more data).
 * Counted texts carry the length of the whole text set, which may pass
 * their field: the field then holds as many bytes as fit. Statuses: a
 * status set for an entry point's name ("ProvisionELun") is its answer,
 * after nothing is written (-10017 as for a list that does not fit).
 *
 * Installing: the library is placed at /usr/local/lib/libvaultcli.so inside
 * the sandbox, with the mode and owner a case needs, as a copy (Install),
 * or as a link to the build tree's file (InstallLink); the partial variant
 * lacks the names listed at kPartialMissing. Only inside the sandbox.
 */
#ifndef SIM_HOST_VAULT_CLIENT_H
#define SIM_HOST_VAULT_CLIENT_H

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim::vault {

inline constexpr char kLibraryPath[] = "/usr/local/lib/libvaultcli.so";
inline constexpr int32_t kMoreData = -10017;
inline constexpr int32_t kInitFailed = -10016;

/* Entry points the partial variant does not export. */
inline constexpr const char* kPartialMissing[] = {"CvnSec_ProvisionELun", "CvnSec_GetErrorString"};

struct Adapter {
  std::string name;  // counted, field of 1024
  uint32_t value = 0;
  std::string text;  // NUL-terminated in a field of 512
};
struct KeyAttribute {
  std::string name;   // counted, field of 64
  std::string value;  // counted, field of 448
};
struct Migration {
  std::string name;  // counted, field of 128
  std::array<uint8_t, 48> status{};
};
struct LunInfoEntry {
  std::array<uint32_t, 4> words{};
  std::string text;  // counted, field of 128
};
struct LunInfo {
  uint32_t state = 0;
  std::string text;  // field of 256
  std::array<uint32_t, 8> words{};
  std::vector<LunInfoEntry> entries;
};

/* One call the library received: its name without "CvnSec_", the texts
 * it was given (counted ones by their length, plain ones as they are; a
 * null pointer as nullopt), and its numbers (capacities, codes, bits). */
struct Call {
  std::string entry;
  std::vector<std::optional<std::string>> texts;
  std::vector<uint32_t> numbers;
};

struct State {
  int32_t initStatus = 0;
  int32_t closeStatus = 0;
  std::map<std::string, int32_t> statuses;  // by entry name without "CvnSec_"
  std::map<int32_t, std::string> errorTexts;
  /* When set, lists answer success with this count whatever they hold and
   * write as many entries as fit (a library that lies about its count). */
  std::optional<uint32_t> countAnswer;

  std::vector<Adapter> adapters;
  std::vector<std::string> luns;     // counted, field of 128
  std::vector<std::string> clients;  // fields of 80
  std::vector<std::string> keys;     // counted, field of 1024
  std::vector<KeyAttribute> keyAttributes;
  std::vector<Migration> migrations;
  std::vector<uint32_t> cryptoCodes;
  uint32_t currentCode = 0;
  LunInfo lunInfo;
  std::string version;         // counted, field of 80
  std::string selectedClient;  // field of 80
  std::string infoText;        // field of 256
  std::array<uint32_t, 3> infoWords{};
  std::string createdKey;      // counted, field of 1024

  std::vector<Call> journal;
};

/* The one state of the process. */
State& TheLibrary();
/* Back to a default State. */
void Reset();

enum class Variant { kFull, kPartial };

/* Copies the variant to kLibraryPath (replacing what lies there) with
 * `mode` and `owner`; false when it cannot. */
bool Install(Variant variant = Variant::kFull, mode_t mode = 0755, uid_t owner = 0);
/* kLibraryPath as a symbolic link to the build tree's full variant. */
bool InstallLink();
/* Removes whatever lies at kLibraryPath. */
void Remove();

}  // namespace sim::vault

#endif
