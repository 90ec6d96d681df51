/*
 * Pieces of the secure-management cryptography shared inside the library.
 */
#ifndef MGMT_OOB_SECURE_CRYPTO_H
#define MGMT_OOB_SECURE_CRYPTO_H

#include <cstddef>
#include <cstdint>

/* Fills `size` bytes from the kernel's random source. False when it fails. */
bool FillRandom(uint8_t* bytes, size_t size);

#endif
