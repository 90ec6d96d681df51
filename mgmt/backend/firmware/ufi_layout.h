/*
 * The layouts of a UFI firmware file and of a generation-4 object file,
 * little-endian, as the host is.
 *
 * A UFI file of generations 3 and 5 starts with FILE_HEADER_T and
 * FH_NumOfImgs IMAGE_HEADER_T records; the flash image follows them, so a
 * component at flash offset X lies at file offset header size + X. A
 * generation-2 file starts with VG2_FILE_HEADER_T and its flash image at
 * file offset 96. Somewhere in the flash image, at a multiple of 32 bytes
 * from its start, lies the flash directory, found by its cookie.
 */
#ifndef VG_VORI_BACKEND_UFI_LAYOUT_H
#define VG_VORI_BACKEND_UFI_LAYOUT_H

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "file records are little-endian host structs");

/* The signature text the file header begins with (compared over 18 bytes). */
inline constexpr char VORI_UFI_SIGNATURE[] = "Brackenhollow Corp";
inline constexpr std::size_t VORI_UFI_SIGNATURE_LEN = sizeof VORI_UFI_SIGNATURE - 1;
static_assert(VORI_UFI_SIGNATURE_LEN == 18);

struct FILE_HEADER_T {
  char FH_Signature[52];
  std::uint32_t FH_UFI_Version;
  std::uint32_t FH_FileLen;
  std::uint32_t FH_Checksum;
  std::uint32_t FH_Antidote;
  std::uint32_t FH_NumOfImgs;
  char FH_Build[24]; /* first character: '3' generation 3, '4' generation 5 */
  std::uint8_t ASIC_Support;
  std::uint8_t rsvd0[31];
};
static_assert(sizeof(FILE_HEADER_T) == 128);
static_assert(offsetof(FILE_HEADER_T, FH_NumOfImgs) == 68);
static_assert(offsetof(FILE_HEADER_T, FH_Build) == 72);
static_assert(offsetof(FILE_HEADER_T, ASIC_Support) == 96);

struct VG2_CONTROLLER_ID {
  std::uint32_t Vendor;
  std::uint32_t Device;
  std::uint32_t SubVendor;
  std::uint32_t SubDevice;
};

struct VG2_FILE_HEADER_T {
  char FH_Signature[32];
  std::uint32_t FH_Checksum;
  std::uint32_t FH_Antidote;
  VG2_CONTROLLER_ID FH_ContrlId;
  std::uint32_t FH_FileLen;
  std::uint32_t FH_ChunkNum;
  std::uint32_t FH_TotalChunks;
  std::uint32_t FH_NumOfImgs;
  char FH_Build[24]; /* first character '2' */
};
static_assert(sizeof(VG2_FILE_HEADER_T) == 96);
static_assert(offsetof(VG2_FILE_HEADER_T, FH_ContrlId) == 40);
static_assert(offsetof(VG2_FILE_HEADER_T, FH_NumOfImgs) == 68);
static_assert(offsetof(VG2_FILE_HEADER_T, FH_Build) == 72);

struct IMAGE_HEADER_T {
  std::uint32_t ImageId; /* 1: the flash image */
  std::uint32_t ImageOffset;
  std::uint32_t ImageLength;
  std::uint32_t ImageChecksum;
  std::uint8_t ImageVersion[32];
};
static_assert(sizeof(IMAGE_HEADER_T) == 48);
static_assert(offsetof(IMAGE_HEADER_T, ImageVersion) == 16);

inline constexpr std::uint32_t VORI_UFI_FLASH_IMAGE_ID = 1;

/* The directory cookie: "*** BH FLAS", five zero bytes, "H DIRECTORY *** ". */
inline constexpr std::size_t VORI_FLASHDIR_COOKIE_LEN = 32;
inline constexpr unsigned char VORI_FLASHDIR_COOKIE[VORI_FLASHDIR_COOKIE_LEN] = {
    '*', '*', '*', ' ', 'B', 'H', ' ', 'F', 'L', 'A', 'S', 0,   0,   0,   0,   0,
    'H', ' ', 'D', 'I', 'R', 'E', 'C', 'T', 'O', 'R', 'Y', ' ', '*', '*', '*', ' '};
/* The directory lies at a multiple of this from where the search starts. */
inline constexpr std::size_t VORI_FLASHDIR_ALIGN = 32;
inline constexpr std::size_t VORI_FLASHDIR_ENTRIES = 32;

struct FLASHDIR_HEADER_TYPE {
  std::uint32_t flashdir_format_rev;
  std::uint32_t flashwide_checksum;
  std::uint32_t flashwide_antidote;
  std::uint32_t num_of_images;
  std::uint8_t UFIIdentifierString[128];
  std::int8_t security_revision;
  std::uint8_t rsvd0;
  std::uint16_t rsvd1;
  std::uint32_t rsvd2;
  std::uint32_t rsvd3;
  std::uint32_t rsvd4;
};
static_assert(sizeof(FLASHDIR_HEADER_TYPE) == 160);
static_assert(offsetof(FLASHDIR_HEADER_TYPE, num_of_images) == 12);
static_assert(offsetof(FLASHDIR_HEADER_TYPE, security_revision) == 144);

struct FLASHDIR_ENTRY_TYPE {
  std::uint32_t entry_type;
  std::uint32_t offset;   /* flash offset of the component */
  std::uint32_t max_size; /* size of its flash area, written whole */
  std::uint32_t image_size;
  std::uint32_t entry_checksum;
  std::uint32_t entry_point;
  std::uint32_t op_type_word; /* bits 0-15 op_type, 16-30 future_use1, 31 not_signed */
  std::uint32_t future_use2;
  std::uint8_t version_data[32];
};
static_assert(sizeof(FLASHDIR_ENTRY_TYPE) == 64);
static_assert(offsetof(FLASHDIR_ENTRY_TYPE, max_size) == 8);
static_assert(offsetof(FLASHDIR_ENTRY_TYPE, op_type_word) == 24);
static_assert(offsetof(FLASHDIR_ENTRY_TYPE, version_data) == 32);

/* The op_type bits of an entry; 0xFFFF in files that carry none. */
inline std::uint32_t vori_entry_op_type(const FLASHDIR_ENTRY_TYPE& e) { return e.op_type_word & 0xFFFFu; }
inline constexpr std::uint32_t VORI_NO_OP_TYPE = 0xFFFF;

struct FLASHDIR_TYPE {
  std::uint8_t flashdir_cookie[VORI_FLASHDIR_COOKIE_LEN];
  FLASHDIR_HEADER_TYPE flashdir_header;
  FLASHDIR_ENTRY_TYPE flashdir_entry[VORI_FLASHDIR_ENTRIES];
};
static_assert(sizeof(FLASHDIR_TYPE) == 2240);
static_assert(offsetof(FLASHDIR_TYPE, flashdir_header) == 32);
static_assert(offsetof(FLASHDIR_TYPE, flashdir_entry) == 192);

struct VG2_FLASHDIR_HEADER_TYPE {
  std::uint32_t flashdir_format_rev;
  std::uint32_t flashwide_checksum;
  std::uint32_t flashwide_antidote;
  std::uint32_t build_number;
  std::uint8_t UFIIdentifierString[128];
  std::uint32_t active_entry_mask;
  std::uint32_t valid_entry_mask;
  std::uint32_t original_content_mask;
  std::uint32_t rsvd0;
  std::uint32_t rsvd1;
  std::uint32_t rsvd2;
  std::uint32_t rsvd3;
  std::uint32_t rsvd4;
};
static_assert(sizeof(VG2_FLASHDIR_HEADER_TYPE) == 176);

struct VG2_FLASHDIR_ENTRY_TYPE {
  std::uint32_t entry_type;
  std::uint32_t offset;
  std::uint32_t pad_size;
  std::uint32_t image_size;
  std::uint32_t entry_checksum;
  std::uint32_t entry_point;
  std::uint32_t future_use1;
  std::uint32_t future_use2;
  std::uint8_t version_data[32];
};
static_assert(sizeof(VG2_FLASHDIR_ENTRY_TYPE) == 64);

struct VG2_FLASHDIR_TYPE {
  std::uint8_t flashdir_cookie[VORI_FLASHDIR_COOKIE_LEN];
  VG2_FLASHDIR_HEADER_TYPE flashdir_header;
  VG2_FLASHDIR_ENTRY_TYPE flashdir_entry[VORI_FLASHDIR_ENTRIES];
};
static_assert(sizeof(VG2_FLASHDIR_TYPE) == 2256);
static_assert(offsetof(VG2_FLASHDIR_TYPE, flashdir_entry) == 208);

/* One component of a generation's fixed table. */
struct flash_comp {
  std::uint32_t offset; /* flash offset */
  std::uint32_t optype;
  std::uint32_t size;
  std::uint32_t img_type; /* directory entry type that must be present */
};

/* The generation-4 object file header (first 184 bytes). */
struct TESSALY_OBJ_HEADER {
  std::uint32_t filesize;
  std::uint16_t magicnumlo;
  std::uint16_t magicnumhi;
  std::uint32_t id_word; /* bits 0-15 rsvd0, 16-23 id, 24-31 filetype */
  char revname[128];
  char date[12];
  char revision[32];
};
static_assert(sizeof(TESSALY_OBJ_HEADER) == 184);
static_assert(offsetof(TESSALY_OBJ_HEADER, magicnumhi) == 6);
static_assert(offsetof(TESSALY_OBJ_HEADER, revname) == 12);
static_assert(offsetof(TESSALY_OBJ_HEADER, date) == 140);
static_assert(offsetof(TESSALY_OBJ_HEADER, revision) == 152);

inline constexpr std::uint16_t VORI_OBJ_MAGIC_LO = 1;
inline constexpr std::uint16_t VORI_OBJ_MAGIC_HI = 0xFEAA;
inline constexpr std::uint8_t VORI_OBJ_FILETYPE_FIRMWARE = 0xF7;

#endif
