/*
 * The bridge to the storage-encryption client library: the records and
 * entry points of the library as the bridge calls them, the process-wide
 * pointers bound at load, the stored status and the crypto mode table.
 * The exported operations are declared in mavrik/encryption.h.
 *
 * Contract of the client library (every entry point returns a signed
 * 32-bit status; 0 success, -10017 more data, -10016 initialisation
 * failed): list calls take the capacity in *count and leave the number of
 * entries written, or needed with -10017; texts are counted records
 * (length, then bytes) or NUL-terminated in a fixed field.
 */
#ifndef MGMT_CNA_ENCRYPTION_BRIDGE_H
#define MGMT_CNA_ENCRYPTION_BRIDGE_H

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "mavrik/encryption.h"

/* The library file the bridge opens: its directory and its name there. */
inline constexpr char kCvnSecLibraryDirectory[] = "/usr/local/lib";
inline constexpr char kCvnSecLibraryName[] = "libvaultcli.so";

/* Argument forms. */
struct CvnSecCountedName {  // LUN names
  uint32_t length;
  char text[128];
};
struct CvnSecCountedKey {  // key names; also a server key entry
  uint32_t length;
  char text[1024];
};
struct CvnSecAdapterName {
  uint32_t kind;  // always 0
  uint32_t length;
  char text[1024];
};
struct CvnSecClientName {  // passed by value; also a client entry
  char text[80];
};
struct CvnSecVersion {
  uint32_t length;
  char text[80];
};

/* Library entries of the lists. */
struct CvnSecEAdapter {
  uint32_t unused;
  uint32_t nameLength;
  char name[1024];
  uint32_t value;
  char text[512];
};
struct CvnSecKeyAttribute {
  uint32_t nameLength;
  char name[64];
  uint32_t valueLength;
  char value[448];
};
struct CvnSecMigration {
  uint32_t nameLength;
  char name[128];
  uint8_t status[48];
};
/* The work record of a LUN's information: RM_CVNSEC_ELUN_INFO's head, then
 * entries of this form. */
struct CvnSecELunEntry {
  uint32_t words[4];
  uint32_t length;
  char text[128];
};

static_assert(sizeof(CvnSecCountedName) == 132);
static_assert(sizeof(CvnSecCountedKey) == 1028);
static_assert(sizeof(CvnSecAdapterName) == 1032 && offsetof(CvnSecAdapterName, text) == 8);
static_assert(sizeof(CvnSecClientName) == 80);
static_assert(sizeof(CvnSecVersion) == 84);
static_assert(sizeof(CvnSecEAdapter) == 1548);
static_assert(offsetof(CvnSecEAdapter, name) == 8 && offsetof(CvnSecEAdapter, value) == 1032 &&
              offsetof(CvnSecEAdapter, text) == 1036);
static_assert(sizeof(CvnSecKeyAttribute) == 520 && offsetof(CvnSecKeyAttribute, valueLength) == 68 &&
              offsetof(CvnSecKeyAttribute, value) == 72);
static_assert(sizeof(CvnSecMigration) == 180 && offsetof(CvnSecMigration, status) == 132);
static_assert(sizeof(CvnSecELunEntry) == 148 && offsetof(CvnSecELunEntry, text) == 20);

/* The library's entry points: X(name without "CvnSec_", pointer type).
 * Records pass as untyped pointers, as the library declares them (the
 * forms above give their layouts); the client name passes by value. */
#define CVNSEC_ENTRY_POINTS(X)                                                  \
  X(ApplyPolicies, int32_t (*)(const char*))                                    \
  X(AssociateELun, int32_t (*)(const char*, const void*))                       \
  X(ChooseKeyManagerClient, int32_t (*)(CvnSecClientName))                      \
  X(ConfigureKeyManagerClient, int32_t (*)(const char*))                        \
  X(CreateKey, int32_t (*)(void*, uint32_t))                                    \
  X(ExportELunAssociation, int32_t (*)(const void*, const char*))               \
  X(GetCurrentCryptoParameters, int32_t (*)(uint32_t*))                         \
  X(GetELunInformation, int32_t (*)(const void*, void*))                        \
  X(GetELunStatus, int32_t (*)(const void*, void*))                             \
  X(GetErrorString, int32_t (*)(int32_t, char*, uint32_t))                      \
  X(GetInfo, int32_t (*)(uint32_t*, char*))                                     \
  X(GetKeyManagerClientParameters, int32_t (*)(const char*))                    \
  X(GetKeyManagerVersion, int32_t (*)(void*))                                   \
  X(GetSelectedKeyManagerClient, int32_t (*)(char*))                            \
  X(InitializeKeyManagerClient, int32_t (*)())                                  \
  X(InstallKey, int32_t (*)(const char*))                                       \
  X(LibraryClose, int32_t (*)())                                                \
  X(LibraryInitialize, int32_t (*)())                                           \
  X(ListAvailableELuns, int32_t (*)(uint32_t*, void*))                          \
  X(ListCurrentPolicies, int32_t (*)(const char*))                              \
  X(ListEAdapters, int32_t (*)(uint32_t*, void*))                               \
  X(ListELunMigrationStatus, int32_t (*)(const void*, uint32_t*, void*))        \
  X(ListKeyAttributes, int32_t (*)(const void*, uint32_t*, void*))              \
  X(ListKeyManagerClients, int32_t (*)(uint32_t*, void*))                       \
  X(ListKeys, int32_t (*)(uint32_t*, void*))                                    \
  X(ListSupportedCryptoParameters, int32_t (*)(uint32_t*, uint32_t*))           \
  X(PauseELunMigration, int32_t (*)(const void*))                               \
  X(ProvisionELun, int32_t (*)(const void*))                                    \
  X(ResumeELunMigration, int32_t (*)(const void*))                              \
  X(SetCryptoParameters, int32_t (*)(uint32_t))                                 \
  X(SetSoftwareEncryption, int32_t (*)(const void*, uint32_t))                  \
  X(ShredELun, int32_t (*)(const void*))                                        \
  X(StartELunMigration, int32_t (*)(const void*))                               \
  X(StopELunMigration, int32_t (*)(const void*))                                \
  X(UnprovisionELun, int32_t (*)(const void*))

/* One pointer per entry point (pCvnSec_ListEAdapters, ...): null until
 * bound, and null when the library lacks the name. Written only by a load,
 * which the front end makes before any operation. */
struct CvnSecFunctionTable {
#define CVNSEC_POINTER(name, type) std::type_identity_t<type> pCvnSec_##name = nullptr;
  CVNSEC_ENTRY_POINTS(CVNSEC_POINTER)
#undef CVNSEC_POINTER
};
extern CvnSecFunctionTable gCvnSec;

/* The status of the bridge's last library call (initialise, close, each
 * operation); 0 at load time. */
extern std::atomic<int32_t> gLastCvnSecStatus;

/* Opens the library (when the file passes the ownership checks), binds
 * its entry points and runs its initialisation: 1 when it cannot be
 * opened, else 0. */
uint32_t LoadCvnSecLibrary_Linux();
/* Binds every pointer of gCvnSec from `handle` by name. */
void LoadCvnSecFunctionPointers_Linux(void* handle);

/* The crypto parameter codes; an index stands for its entry. */
inline constexpr std::array<uint32_t, RM_CVNSEC_CRYPTO_MODES> CryptoModeTable = {
    0x00000000, 0x00010210, 0x00010220, 0x01010210, 0x01010220, 0x00010010, 0x00010020,
    0x00010120, 0x00010140, 0x02010010, 0x02010020, 0x02010120, 0x02010140,
};

/* The index of a library's code: the entry equal in all 32 bits, else the
 * first equal in the low 24 bits; -1 for none. */
int CryptoModeIndex(uint32_t code);

#endif
