/*
 * Named objects of the flash file system of Tessaly adapters ("/prg",
 * "/vpd/fc_pf.vpd", ...) through the SLI_CONFIG object commands
 * (fc/mailbox/flash_object_layout.h): count and list a directory, size,
 * read, write and delete an object, write a host file into one, and read
 * the Fibre Channel VPD object. The exported functions are declared in
 * mavrik/sli_config.h; this header adds the byte helpers they share with
 * the firmware file readers. Each command is one mailbox with one try; no
 * lock is taken.
 */
#ifndef MGMT_FC_FLASH_OBJECTS_H
#define MGMT_FC_FLASH_OBJECTS_H

#include <cstdint>
#include <cstdio>
#include <vector>

#include "mavrik/sli_config.h"

/* 1 on a big-endian host, else 0. */
int isBigEndian(void);

/* Reverses the `n` bytes at `bytes` in place (nothing for n below 2). */
void SwapSizeN(uint8_t* bytes, int n);

/* Fills the 104-byte object_name field with `name`'s own bytes (at most
 * 103, unswapped) and zeros after them. */
void SwapString(uint8_t* field, const char* name);

/* The whole of `file` (from its start to its end position) into *image.
 * Return: 0; 1 a seek fails, the size is over 4 GiB or the read ends
 * short of the size (*image empty); 4 a null argument; 8 no memory. */
uint32_t ReadWholeFile(std::FILE* file, std::vector<uint8_t>* image);

#endif
