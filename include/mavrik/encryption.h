/*
 * Storage encryption through the storage-encryption client library
 * (libvaultcli), which this library loads at run time: encrypted LUNs and
 * their provisioning, keys on the key server, key-manager clients,
 * policies and the migration of LUNs to encrypted form.
 *
 * A front end loads the client library once with RM_LoadCvnSecLibrary
 * before any operation. The bridge keeps the status of the client
 * library's last call: after a failed call every operation answers with
 * that raw library status (as an unsigned code) until the library is loaded
 * again, and CRM_GetCvnSecErrorString gives its text; after a list that did
 * not fit (7), only list operations run until one of them succeeds. The
 * LRM_ entry points of the same names (mavrik/entry_points.def) forward to
 * these operations unchanged.
 *
 * Texts the client library returns are cut to the caller's field and
 * always end with a NUL byte. Counts are in/out: in, the capacity of the
 * caller's array in entries; out, the number written, or the number needed
 * with 7.
 */
#ifndef MAVRIK_ENCRYPTION_H
#define MAVRIK_ENCRYPTION_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses of the client library the bridge knows; any other non-zero
 * status is explained only by the library's error text. An operation
 * returns them as unsigned codes (0xFFFFD8DF, 0xFFFFD8E0). */
#define RM_CVNSEC_STATUS_MORE_DATA (-10017)
#define RM_CVNSEC_STATUS_INIT_FAILED (-10016)

/* The number of crypto parameter sets; an index names one of them. */
#define RM_CVNSEC_CRYPTO_MODES 13

/* An encryption-capable adapter (1284 bytes). */
typedef struct RM_CVNSEC_EADAPTER {
  char name[1024];
  uint32_t value;
  char text[256];
} RM_CVNSEC_EADAPTER;

/* A key of the key server (1028 bytes). */
typedef struct RM_CVNSEC_KEY {
  uint32_t reserved; /* not written */
  char key[1024];
} RM_CVNSEC_KEY;

/* One attribute of a key (520 bytes). */
typedef struct RM_CVNSEC_KEY_ATTRIBUTE {
  uint32_t reserved1; /* not written */
  char name[64];
  uint32_t reserved2; /* not written */
  char value[448];
} RM_CVNSEC_KEY_ATTRIBUTE;

/* The migration status of an encrypted LUN (176 bytes): its name and the
 * client library's 48 status bytes as it gives them. */
typedef struct RM_CVNSEC_ELUN_MIGRATION {
  char name[128];
  uint8_t status[48];
} RM_CVNSEC_ELUN_MIGRATION;

/* One entry of RM_CVNSEC_ELUN_INFO (144 bytes). */
typedef struct RM_CVNSEC_ELUN_ENTRY {
  uint32_t words[4];
  char text[128];
} RM_CVNSEC_ELUN_ENTRY;

/* Information on one encrypted LUN: this 296-byte head, immediately
 * followed by `count` RM_CVNSEC_ELUN_ENTRY records (the caller's buffer
 * holds RM_CVNSEC_ELUN_INFO_SIZE(capacity) bytes). */
typedef struct RM_CVNSEC_ELUN_INFO {
  uint32_t state;
  char text[256];
  uint32_t words[8];
  uint32_t count; /* in: capacity in entries (not 0); out: entries */
} RM_CVNSEC_ELUN_INFO;

#define RM_CVNSEC_ELUN_INFO_SIZE(entries) \
  (sizeof(RM_CVNSEC_ELUN_INFO) + (size_t)(entries) * sizeof(RM_CVNSEC_ELUN_ENTRY))

/*
 * Opens /usr/local/lib/libvaultcli.so, binds its entry points by name (a
 * missing one leaves its operation at 501) and runs its initialisation,
 * whose status becomes the bridge's stored status. The file is used only
 * when it is a regular file (not a link) owned by root that no one else
 * may write, in a directory owned by root that no one else may write.
 *
 * Return:
 *   RM_STATUS_OK (0)     loaded (the initialisation's own failure shows in
 *                        the later operations' status).
 *   RM_STATUS_ERROR (1)  the library is missing, refused or cannot be
 *                        opened; nothing changes.
 */
RM_API uint32_t RM_LoadCvnSecLibrary(void);

/*
 * Runs the client library's close call, whose status becomes the stored
 * status; the library stays loaded.
 *
 * Return:
 *   RM_STATUS_OK (0)  always.
 */
RM_API uint32_t RM_CloseCvnSecLibrary(void);

/*
 * The text of the stored status: "CvnSec library load failed" while the
 * library's error-text entry is not bound, "CvnSec library initialization
 * failed." after an initialisation that answered -10016, otherwise the
 * library's own text. The text stays valid until the calling thread asks
 * again.
 *
 * Return: a NUL-terminated text, never null.
 */
RM_API const char* CRM_GetCvnSecErrorString(void);

/*
 * The operations. Every one returns, before anything else, the stored
 * status when the last library call failed (list operations pass the
 * "more data" status -10017), and then:
 *
 * Return (each operation):
 *   RM_STATUS_OK (0)                       done, results copied.
 *   RM_STATUS_ERROR_MORE_DATA (7)          list operations and
 *                                          CRM_GetELunInformation: the
 *                                          caller's array is too small; the
 *                                          count holds the number needed.
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)  an argument failed its check.
 *   RM_STATUS_ERROR_INTERNAL_CALL_FAILED (28) CRM_GetCryptoParams: the
 *                                          library's code is none of the 13.
 *   RM_STATUS_ERROR_NO_MEMORY (35)         the working array does not fit
 *                                          in memory (count too large).
 *   RM_STATUS_ERROR_CVNSEC_CALL (500)      the library call failed; later
 *                                          operations answer its status.
 *   RM_STATUS_ERROR_CVNSEC_LOAD (501)      the library or its entry point is
 *                                          not loaded.
 *   a raw library status                   the stored status (above).
 */

/* Encryption-capable adapters. Checks: both pointers non-null, count not 0. */
RM_API uint32_t CRM_ListEAdapters(uint32_t* count, RM_CVNSEC_EADAPTER* adapters);
/* Software encryption of an adapter on (enable 1) or off (0). */
RM_API uint32_t CRM_SetSoftwareEncryption(const char* adapter, uint32_t enable);
/* Associates the LUN `name` (may be null or empty) through the text `text`
 * (non-empty). */
RM_API uint32_t CRM_AssociateELun(const char* name, const char* text);
/* Exports the association of LUN `name` to `text`; both non-empty. */
RM_API uint32_t CRM_ExportELunAssociation(const char* name, const char* text);
/* Information on LUN `lun` (non-empty) into `info` (capacity not 0). */
RM_API uint32_t CRM_GetELunInformation(const char* lun, RM_CVNSEC_ELUN_INFO* info);
/* LUNs available for encryption. */
RM_API uint32_t CRM_ListELuns(uint32_t* count, char (*names)[128]);
/* Provisions, shreds or unprovisions the LUN `lun` (non-empty). */
RM_API uint32_t CRM_ProvisionELun(const char* lun);
RM_API uint32_t CRM_ShredELun(const char* lun);
RM_API uint32_t CRM_UnprovisionELun(const char* lun);
/* The index (0 to 12) of the current crypto parameter set. */
RM_API uint32_t CRM_GetCryptoParams(uint32_t* index);
/* Sets the crypto parameter set `index` (0 to 12). */
RM_API uint32_t CRM_SetCryptoParams(uint32_t index);
/* The indexes of the supported crypto parameter sets; a set the bridge
 * does not know leaves its slot as it was. */
RM_API uint32_t CRM_ListCryptoParams(uint32_t* count, uint32_t* indexes);
/* Key-manager client set-up from, and parameters to, the file `file`
 * (non-empty). */
RM_API uint32_t CRM_ConfigureKeyManagerClient(const char* file);
RM_API uint32_t CRM_GetKeyManagerClientParamsFile(const char* file);
/* The key manager's version (80 bytes) and the selected client's name (80
 * bytes). */
RM_API uint32_t CRM_GetKeyManagerVersion(char* version);
RM_API uint32_t CRM_GetSelectedKeyManagerClient(char* name);
RM_API uint32_t CRM_InitializeKeyManagerClient(void);
RM_API uint32_t CRM_ListKeyManagerClients(uint32_t* count, char (*names)[80]);
/* Selects the client `name` (non-null, at most 79 characters: a name of
 * 80 or more is refused with 21 "Parameter Value Invalid"). */
RM_API uint32_t CRM_SelectKeyManagerClient(const char* name);
/* The library's information text (256 bytes) and three words. */
RM_API uint32_t CRM_GetCvnSecInfo(char* text, uint32_t* words);
/* Applies the policy file `file`, or writes the current policies to it. */
RM_API uint32_t CRM_ApplyPolicy(const char* file);
RM_API uint32_t CRM_GetPolicyFile(const char* file);
/* Creates a key of 128, 256 or 512 bits; its name (1024 bytes) into `key`. */
RM_API uint32_t CRM_CreateServerKey(uint32_t bits, char* key);
RM_API uint32_t CRM_InstallServerKeys(const char* file);
RM_API uint32_t CRM_ListServerKeys(uint32_t* count, RM_CVNSEC_KEY* keys);
RM_API uint32_t CRM_ListServerKeyAttributes(const char* key, uint32_t* count, RM_CVNSEC_KEY_ATTRIBUTE* attributes);
/* The migration status of LUN `lun`, or of every LUN when it is null or
 * empty. */
RM_API uint32_t CRM_GetELunMigrationStatus(const char* lun, uint32_t* count, RM_CVNSEC_ELUN_MIGRATION* entries);
RM_API uint32_t CRM_PauseELunMigration(const char* lun);
RM_API uint32_t CRM_ResumeELunMigration(const char* lun);
RM_API uint32_t CRM_StartELunMigration(const char* lun);
RM_API uint32_t CRM_StopELunMigration(const char* lun);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_CVNSEC_EADAPTER) == 1284);
static_assert(offsetof(RM_CVNSEC_EADAPTER, value) == 1024 && offsetof(RM_CVNSEC_EADAPTER, text) == 1028);
static_assert(sizeof(RM_CVNSEC_KEY) == 1028 && offsetof(RM_CVNSEC_KEY, key) == 4);
static_assert(sizeof(RM_CVNSEC_KEY_ATTRIBUTE) == 520);
static_assert(offsetof(RM_CVNSEC_KEY_ATTRIBUTE, name) == 4 && offsetof(RM_CVNSEC_KEY_ATTRIBUTE, value) == 72);
static_assert(sizeof(RM_CVNSEC_ELUN_MIGRATION) == 176 && offsetof(RM_CVNSEC_ELUN_MIGRATION, status) == 128);
static_assert(sizeof(RM_CVNSEC_ELUN_ENTRY) == 144 && offsetof(RM_CVNSEC_ELUN_ENTRY, text) == 16);
static_assert(sizeof(RM_CVNSEC_ELUN_INFO) == 296);
static_assert(offsetof(RM_CVNSEC_ELUN_INFO, words) == 260 && offsetof(RM_CVNSEC_ELUN_INFO, count) == 292);
#endif

#endif
