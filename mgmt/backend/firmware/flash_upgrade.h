/*
 * Writing firmware to a converged adapter: UFI files of generations 2, 3
 * and 5 by component through the flash-write command, generation-4 object
 * files as the flash object "/prg", and the read of a flash object into a
 * host file.
 *
 * A firmware file is read once, whole, into memory (a regular file only);
 * its headers and every component that will be written are checked to lie
 * inside those bytes before the first write, and the bytes checked are the
 * bytes written.
 *
 * Arguments common to the writers: `vg` the adapter group, vg_port_number
 * the function index the commands go through, domainId and phba_port the
 * command header's domain and port, driver_type the channel (1 iSCSI,
 * 2 NIC).
 */
#ifndef VG_VORI_BACKEND_FLASH_UPGRADE_H
#define VG_VORI_BACKEND_FLASH_UPGRADE_H

#include <cstdint>
#include <vector>

#include "backend/firmware/ufi_image.h"
#include "vori/core/hm.h"

/* What reading a firmware file gave. */
enum class VoriFileRead { kOk, kCannotOpen, kNoMemory };

/* Reads the regular file `path` whole into `bytes`. Return: kCannotOpen
 * for a file that cannot be opened or is no regular file; kNoMemory when
 * its bytes cannot be held. Sets no status. */
VoriFileRead vori_read_firmware_file(const char* path, std::vector<std::uint8_t>* bytes);

/* The answer of VORI_get_ufi_type for a file of none of the generations. */
inline constexpr std::int32_t VORI_UFI_TYPE_UNKNOWN = 0xFFFF;

/* The generation UFI file `filename` is for, its ASIC class into
 * `flash_ufi_type` (generation 3: 4 for ASIC_Support 16, 11 for 17, else 3;
 * generation 5: ASIC_Support when it is 16, 17 or 32, else unchanged).
 * `vg_type` is the adapter's generation (2 reads the 96-byte header).
 * Return: 2, 3 or 5; 65535 (VORI_UFI_TYPE_UNKNOWN) for any other file;
 *   39 (VORI_STATUS_FILE_NOT_FOUND) when it cannot be read (no last status
 *   set). */
std::int32_t VORI_get_ufi_type(const char* filename, std::uint32_t* flash_ufi_type, std::int32_t vg_type);
/* The same over bytes already read. */
std::int32_t vori_ufi_type_of(UfiBytes file, std::uint32_t* flash_ufi_type, std::int32_t vg_type);

/* Writes the flash images of UFI file `filename` (generation `vg_type`, 3
 * or 5).
 * Return: 0 written, or no image header with id 1; 318
 *   (VORI_STATUS_INT_REBOOT_REQ), 336 (VORI_STATUS_INVALID_DIGITAL_SIGNATURE)
 *   and 337 (VORI_STATUS_DIGITAL_SIGNATURE_MISSING) as the firmware
 *   answered generation 5; 1 any other failure, with status 39
 *   (VORI_STATUS_FILE_NOT_FOUND) for a file that cannot be read, 40
 *   (VORI_STATUS_INVALID_FILE_FORMAT) for a bad signature or a header or
 *   component outside the file (nothing written), 16
 *   (VORI_STATUS_INSUFFICIENT_MEMORY) for short memory. */
VORI_status_t VORI_fw_download(node* vg, std::int32_t vg_port_number, const char* filename, std::uint32_t domainId,
                               std::uint32_t phba_port, std::int32_t driver_type, std::int32_t vg_type);
/* The same over bytes already read. */
VORI_status_t vori_fw_download_bytes(node* vg, std::int32_t vg_port_number, UfiBytes file, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type, std::int32_t vg_type);

/* The flash image of a generation-3 file: every component of the fixed
 * table whose entry type the directory holds (NC-SI and PHY firmware only
 * when required). Return: 0; 1 no directory, short memory (status 16), a
 * failed write. */
VORI_status_t VORI_flash_vg3_image(node* vg, std::int32_t vg_port_number, UfiBytes file, std::uint32_t num_of_images,
                                   std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
/* The flash image of a generation-5 file, entry by entry of its directory.
 * Return: 0; 318, 336, 337 from the firmware; 1 no directory, short memory
 * (status 16), another failed write. */
VORI_status_t VORI_flash_wrenfold_image(node* vg, std::int32_t vg_port_number, UfiBytes file,
                                        std::uint32_t num_of_images, std::uint32_t domainId, std::uint32_t phba_port,
                                        std::int32_t driver_type);

/* Whether a component must be written: its checksum (its last 4 bytes in
 * the file) against the 4 bytes the adapter holds at the end of its area.
 * Return: 0 unchanged (skip; also for an empty file); 1 write it (also when
 *   the query fails otherwise); 318 (VORI_STATUS_INT_REBOOT_REQ) the
 *   firmware answered the query with status 2 or 3. */
VORI_status_t is_required_flash(std::int32_t vg_port_number, UfiBytes file, std::uint32_t domainId,
                                std::uint32_t phba_port, std::int32_t driver_type, std::uint16_t optype,
                                std::uint32_t img_size, std::uint32_t img_start, std::uint64_t header_size,
                                std::uint8_t offset_supported);
/* 1 when the adapter's NC-SI firmware must be written: its
 * "ActiveFirmwareVersion" cannot be read, or its first 11 characters
 * compare above "3.102.148.0". */
int is_ncsi_required(node* vg);
/* 1 when the adapter's PHY firmware must be written: it has no function,
 * or its PHY details give PHY type 13 with interface type 6; 0 also when
 * the query fails. */
int phy_flashing_required(node* vg);

/* Generation 2. */
/* Return: 0 boot code unchanged; 1 write it (the file cannot be read, the
 * checksums differ or the query fails). */
int if_required_redboot_flash(std::int32_t vg_port_number, const char* filename, std::uint32_t domainId,
                              std::uint32_t phba_port, std::int32_t driver_type);
/* Return: 0 signature good (header into `header`), 1 not. */
int get_ufi_header(UfiBytes file, VG2_FILE_HEADER_T* header);
/* Reads `filename`, else the same name under the product's directory.
 * Return: 0 with the header and directory; 1 with status 39 (cannot be
 * read) or 40 (no signature or no directory). */
int ChkForValidUFI(const char* filename, VG2_FILE_HEADER_T* header, VG2_FLASHDIR_TYPE* dir);
/* The `size` bytes from file offset 96 + `image_start`, into `data`.
 * Return: 0; 1 for an empty name or one starting with a newline, a file
 * that cannot be read (status 39), or a component outside the file. */
int ProcessWriteFlash(const char* filename, std::uint32_t image_start, std::uint32_t size,
                      std::vector<std::uint8_t>* data);
/* ChkForValidUFI, then ProcessWriteFlash. */
int ProcessFlashFirmwareCmd(const char* filename, std::uint32_t image_start, std::uint32_t size,
                            std::vector<std::uint8_t>* data);
/* Writes the eight generation-2 components of a checked file.
 * Return: 0 with status 55; else status 166 and the failure. */
VORI_status_t vori_flash_vg2_image(node* vg, std::int32_t vg_port_number, UfiBytes file, std::uint32_t domainId,
                                   std::uint32_t phba_port, std::int32_t driver_type);

/* Generation 4 object files. */
/* Checks the object file held in `data`; its header into `header`. A
 * big-endian header is turned round first.
 * Return: 0; 1 with status 263 (VORI_STATUS_INVALID_IMAGE_FORMAT). */
int process_obj_file(std::uint8_t* data, std::uint64_t length, TESSALY_OBJ_HEADER* header);
/* Reads and checks object file `path`. Return: 0 valid; 1 with status 39
 * (cannot be read), 31 (short memory) or 263 (not an object file). */
int process_tessaly_flash(const char* path);
/* Writes object file `path` to the object "/prg". Return: 0 written; 55
 * written and a reset is needed; 1 failure (39 or 31 set for the file). */
VORI_status_t VORI_tessaly_fw_download(node* vg, std::int32_t vg_port_number, const char* path,
                                       std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
/* Writes `length` bytes to the object "/prg" in pieces of 32,768 bytes.
 * Return: 0; 55 the adapter needs a reset; 1 a failed command, a piece not
 * taken, or a piece taken beyond what was sent. */
VORI_status_t flash_tessaly_image(node* vg, std::int32_t vg_port_number, const std::uint8_t* data,
                                  std::uint64_t length, std::uint32_t domainId, std::uint32_t phba_port,
                                  std::int32_t driver_type);
/* The size of flash object `name` (a read of length 0) into *size.
 * Return: 0; 1 for a null or too long name; else the command's status. */
VORI_status_t vori_flash_object_size(std::int32_t vg_port_number, const char* name, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type, std::uint32_t* size);
/* Appends flash object "/dbg/dump.bin" (kind 1) or "/vpd/ntr_pf.vpd"
 * (kind 2) to host file `host_file`. Return: 0; 1 with status 16 (short
 * memory), 65 (VORI_STATUS_FAT_DATA: a failed command, or a reply longer
 * than asked) or 271 (VORI_STATUS_NO_DATA_AVAILABLE: nothing to read). */
int tessaly_get_read_object(node* vg, std::int32_t vg_port_number, const char* host_file, std::uint32_t domainId,
                            std::uint32_t phba_port, std::int32_t driver_type, int kind);
/* Reverses the bytes of every 32-bit word of the first `size` bytes
 * (rounded up to whole words). */
void swap32_buffer(void* buffer, std::uint32_t size);
/* Exchanges the 16-bit halves of every 32-bit word likewise. */
void swap16_buffer(void* buffer, std::uint32_t size);

#endif
