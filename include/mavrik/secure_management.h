/*
 * Secure management: the SHA-1 hash, the anti-replay digest that proves a
 * request fresh, the block cipher over DES that encrypts credentials and
 * CHAP secrets between management hosts, the mode setting, the request key
 * and the conversions between the GS3 and GS4 forms of a management
 * request.
 *
 * The cipher keys and the digest's static key are deployment settings, read
 * from the key file of the install directory (root's, mode 0600, not a
 * link): one "name:hex" line each for diskRc4Key, Credentials3DESKey,
 * chapRc4Key (24 bytes, 48 hexadecimal digits) and AntiReplayStaticKey (24
 * bytes). Every host that exchanges encrypted data or digests with another
 * must hold the same values. No key is built into the library.
 */
#ifndef MAVRIK_SECURE_MANAGEMENT_H
#define MAVRIK_SECURE_MANAGEMENT_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/secure_flag.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The request key asked for while secure management is off (no entry in
 * the status table). */
#define SM_STATUS_SECURE_MGMT_OFF 143u

/* The caller's SHA-1 context. */
typedef struct SHA1_CTX {
  uint32_t state[5];  /* running hash value */
  uint32_t count[2];  /* message bits hashed so far, low word first */
  uint8_t buffer[64]; /* pending partial block */
} SHA1_CTX;

/* CHAP settings of an iSCSI initiator or target (1,544 bytes). */
typedef struct RM_ISCSI_AUTH_INFO {
  uint32_t method; /* 0 none, 1 one-way CHAP, 2 mutual CHAP */
  char initiatorChapName[256];
  uint8_t reserved1[256];
  char targetChapName[256];
  uint8_t reserved2[256];
  char initiatorSecret[256];
  char targetSecret[256];
  uint8_t initiatorNameValid;
  uint8_t targetNameValid;
  uint8_t initiatorSecretValid;
  uint8_t targetSecretValid;
} RM_ISCSI_AUTH_INFO;

/* Starts a hash: the initial value and a zero bit count.
 * Return: none; a null context is left alone. */
RM_API void SHA1Init(SHA1_CTX *context);
/* Hashes `length` bytes of `data`.
 * Return: none; nothing is hashed for a null context or null data. */
RM_API void SHA1Update(SHA1_CTX *context, const uint8_t *data, uint32_t length);
/* Completes the message, writes the 20-byte digest and wipes the context.
 * Return: none; nothing is done for a null digest or context. */
RM_API void SHA1Final(uint8_t digest[20], SHA1_CTX *context);
/* One compression of a 64-byte block into `state`.
 * Return: none; nothing is done for a null state or block. */
RM_API void SHA1Transform(uint32_t state[5], const uint8_t block[64]);

/* The anti-replay digest of `text` (at most 96 characters, `length` of
 * them) with the 4-byte request key into `digest` (20 bytes).
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_BAD_CREDENTIALS when the text's
 * length differs from `length` or is 97 or more, an argument is null, or
 * AntiReplayStaticKey cannot be read from the key file. */
RM_API uint32_t generateAntiReplayHash(const char *text, uint32_t length, const uint8_t key[4], uint8_t digest[20]);

/* Encrypts (direction 0) or decrypts (1) `length` bytes of `input` into
 * `output` (which may be `input`) with the key of `keyIndex` (1
 * diskRc4Key, 2 Credentials3DESKey, 3 chapRc4Key).
 * Return: RM_STATUS_OK (nothing written for length 0);
 * RM_STATUS_ERROR_ENCRYPTION for a length not a multiple of 8, another key
 * index, a null buffer or a key that cannot be read; output untouched. */
RM_API uint32_t RM_3DES_Crypt(int32_t keyIndex, uint16_t direction, uint32_t length, const uint8_t *input,
                              uint8_t *output);

/* Encrypts (direction 0) the user name (32-byte buffer) and password
 * (64-byte buffer) in place, each padded with random bytes, or decrypts
 * (1) them back.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_BAD_CREDENTIALS when a buffer is
 * null or, encrypting, the name has 32 characters or more or the password
 * 64 or more; RM_STATUS_ERROR_ENCRYPTION when the key cannot be read or
 * no random bytes can be had. Buffers untouched on failure. */
RM_API uint32_t encryptCredentials(int32_t direction, char *userName, char *password);

/* Encrypts (direction 0) or decrypts (1) in place the first 16 bytes of
 * each secret of `info` that is marked valid.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_ENCRYPTION for a null record or a
 * key that cannot be read (record untouched). */
RM_API uint32_t encryptChapData(int32_t direction, RM_ISCSI_AUTH_INFO *info);

/* Seeds the process's pseudo-random generator with the time in seconds / 2. */
RM_API void seedRng(void);

/* The current request key. */
RM_API extern uint8_t gCurrentRequestKey[4];
/* The authenticated user's name and group: stay empty (no authentication). */
RM_API extern char g_userName[32];
RM_API extern uint32_t g_groupType;

/* Reads SecureManagement of the main configuration file: *mode 1 for
 * "enabled", else 0; an empty value is replaced by "disabled".
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT for a null mode;
 * RM_STATUS_ERROR_OPENING_RESOURCE when the file cannot be read, holds no
 * such key or the default cannot be appended (*mode 0). */
RM_API uint32_t getSecurityMode_Lin(uint32_t *mode);

/* Seeds the generator and clears gSecureEnabled.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED. */
RM_API uint32_t SM_Init(void);

/* Return: RM_STATUS_ERROR_NOT_SUPPORTED (no authentication here). */
RM_API uint32_t authenticateUser(void);
/* Checks that both credentials are given, then authenticates through
 * authenticateUser: no user is recorded and `group` is not written.
 * Return: RM_STATUS_ERROR_BAD_CREDENTIALS for an empty (or null) user name
 * (up to 32 characters looked at) or password (up to 64); else
 * authenticateUser's result, RM_STATUS_ERROR_NOT_SUPPORTED. */
RM_API uint32_t SM_AuthenticateUser(const char *user, const char *password, uint32_t *group);
/* Return: RM_STATUS_ERROR_NOT_SUPPORTED (no user groups here). */
RM_API uint32_t getUserGroup(void);

/* Copies the name of user group `number` (1-4) with its terminator into
 * `name` (14 bytes hold the longest).
 * Return: RM_STATUS_OK; RM_STATUS_ERROR for a number outside 1-4;
 * RM_STATUS_ERROR_INVALID_ARGUMENT for a null name. */
RM_API uint32_t getNextGroupName(uint8_t number, char *name);

/* Makes a new GS4 request (heap, released by the caller with free) from
 * the GS3 request *request of *length bytes; on success *request and
 * *length describe the new one.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_CT_CONVERSION when the vendor
 * preamble bit is set, the request has 103 bytes or less or its length
 * cannot grow by 136; RM_STATUS_ERROR for no memory;
 * RM_STATUS_ERROR_INVALID_ARGUMENT for a null argument. */
RM_API uint32_t convertGs3ToGs4(uint8_t **request, uint32_t *length);

/* Turns the GS4 request of *length bytes into its GS3 form in place.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_CT_FORMAT for fewer than 240
 * bytes; RM_STATUS_ERROR_INVALID_ARGUMENT for a null argument. */
RM_API uint32_t convertGs4ToGs3(uint8_t *request, uint32_t *length);

/* Compares the digest of the request (bytes 40-59) with `expected`; a
 * match spends the current request key.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_ANTI_REPLAY_DIGEST on a mismatch
 * or while no unspent key has been handed out;
 * RM_STATUS_ERROR_INVALID_ARGUMENT for a null argument. */
RM_API uint32_t verifyAntiReplayHash(const uint8_t *request, const uint8_t *expected);

/* Mode 1: the current key into key[0..3]; any other mode: a new random key.
 * Return: RM_STATUS_OK; SM_STATUS_SECURE_MGMT_OFF while secure management
 * is off; RM_STATUS_ERROR_INVALID_ARGUMENT for a null key; RM_STATUS_ERROR
 * when no random bytes can be had. */
RM_API uint32_t SM_GetSecureRequestKey(int32_t mode, uint8_t key[4]);

/* Return: 1 when command `code` is active in `mode`, else 0. */
RM_API uint32_t isActiveGsCommand(uint16_t code, uint16_t mode);

/* Return: RM_STATUS_ERROR_NOT_SUPPORTED. */
RM_API uint32_t SM_FormatSecurityClient(void);
/* Return: RM_STATUS_OK. */
RM_API uint32_t SM_EnforceSecurityServer(void);

#ifdef __cplusplus
}
#endif

#endif
