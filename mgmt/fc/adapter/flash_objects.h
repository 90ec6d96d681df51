/*
 * Named objects of the flash file system of Tessaly adapters ("/prg",
 * "/vpd/fc_pf.vpd", ...), read through the SLI_CONFIG read-object command
 * (flash_object_layout.h), and the VPD object reader of the Fibre Channel
 * VPD. Each command is one mailbox with one try; no lock is taken.
 *
 * The other object commands (list, write, delete) and the firmware image
 * files are not built here.
 */
#ifndef MGMT_FC_FLASH_OBJECTS_H
#define MGMT_FC_FLASH_OBJECTS_H

#include <cstdint>

/* The size of object `name` into *size.
 * Return:
 *   RM_STATUS_OK (0)                      *size set
 *   RM_STATUS_ERROR (1)                   the command failed
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     the driver takes no extended
 *                                         SLI_CONFIG mailboxes
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)    no such object
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null argument, an empty name or
 *                                         one over 103 characters */
uint32_t SLI_CFG_GetObjectSize(uint32_t board, const char* name, uint32_t* size);

/* Object `name` whole into buffer (`length` bytes, a multiple of 4), 1024
 * bytes a command; *read the bytes read. An object of size 0 reads nothing.
 * Return:
 *   RM_STATUS_OK (0)                      *read bytes stored
 *   RM_STATUS_ERROR_MORE_DATA (7)         no buffer, a zero length or one
 *                                         below the object's size: *read the
 *                                         size; also a reply longer than
 *                                         asked
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  as SLI_CFG_GetObjectSize, or a
 *                                         length not a multiple of 4
 *   SLI_CFG_GetObjectSize's failures (1, 2, 3) */
uint32_t SLI_CFG_ReadObject(uint32_t board, const char* name, uint8_t* buffer, uint32_t length, uint32_t* read);

/* The VPD held in object `name` (at most 2048 bytes): the object without
 * its 140-byte header and its last 4 bytes, into buffer (`length` bytes);
 * *outLength the VPD's length.
 * Return:
 *   RM_STATUS_OK (0)                      the VPD copied
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null buffer or name, an empty
 *                                         name or a zero length
 *   RM_STATUS_ERROR_MORE_DATA (7)         the buffer is smaller than the
 *                                         VPD, the object is shorter than
 *                                         its header and trailer or longer
 *                                         than 2048 bytes
 *   SLI_CFG_ReadObject's other failures (1, 2, 3, 4) */
uint32_t FFS_ReadVPD(uint32_t board, const char* name, uint8_t* buffer, uint32_t length, uint32_t* outLength);

#endif
