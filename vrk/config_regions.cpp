/* Configuration-region writes: the SLI-4 update callback, the update
 * mailbox of the older SLI modes, the default images of regions 23 and 22,
 * the entries of region 22 and region 14. */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "board_env_layout.h"
#include "driver_command.h"
#include "driver_info_layout.h"
#include "mailbox_layout.h"
#include "region_images.h"
#include "region_layout.h"
#include "region_reads.h"
#include "vrk/board_env.h"
#include "vrk/driver_info.h"
#include "vrk/mailbox.h"
#include "vrk/regions.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

/* The mailbox pause after a busy answer, and the attempts. */
constexpr std::uint32_t kLegacyTries = 1, kLegacyDelayMs = 100;

bool TakesSli4RegionUpdate(std::uint32_t device) {
  return std::find(std::begin(kSli4RegionDevices), std::end(kSli4RegionDevices), device) !=
         std::end(kSli4RegionDevices);
}

/* The region through the SLI-4 update: that call's failure, else the
 * driver's output word. */
int UpdateRegion(int board, std::uint32_t region, std::uint32_t region_size, const std::uint8_t* data,
                 std::uint32_t size) {
  std::uint32_t output = 0;
  const int rc =
      VRK_IssueUpdateCfgMBox(board, region_update::kType, region, data, std::min(size, region_size), &output);
  return rc != VRK_SUCCESS ? rc : static_cast<int>(output);
}

int LegacySetRegion(int board, std::uint32_t region, const std::uint8_t* data, std::uint32_t size) {
  using namespace update_config;
  VRK_MAILBOX m{};
  auto* b = reinterpret_cast<std::uint8_t*>(&m);
  m.mbxCommand = kCommand;
  Store(b, kType, kRegionType);
  Store(b, kRegion, static_cast<std::uint16_t>(region));
  Store(b, kShortLength, static_cast<std::uint16_t>(size));
  Store(b, kLength, size);
  /* The extension block is written from a copy: the caller's data stays
   * read-only. A size past the block is refused by the mailbox. */
  std::uint8_t words[extension_block::kData.size] = {};
  std::memcpy(words, data, std::min<std::size_t>(size, sizeof words));
  return VRK_IssueMboxWithRetryEx(board, &m, words, kExtensionFlag, size / 4, 0, kLegacyTries, kLegacyDelayMs);
}

/* Region 22 through the road of the board's device. */
int ReadRegion22(int board, std::uint32_t device, std::uint8_t* image, std::uint32_t* length) {
  if (TakesSli4RegionUpdate(device))
    return VRK_IssueDumpMBox(board, region_read::kConfigRegionType, 0, region22::kRegion, 0, image, length);
  return LEG_IssueDumpMBox(board, image, length, region22::kRegion);
}

int WriteRegion22(int board, std::uint32_t device, const std::uint8_t* image) {
  return TakesSli4RegionUpdate(device) ? fcoeSetRegion22(board, image, region22::kBytes)
                                       : LegacySetRegion22(board, image, region22::kBytes);
}

/* An empty region 22 image over the 512 bytes of `image`. */
void EmptyRegion22(std::uint8_t* image) {
  std::memset(image, 0, region22::kBytes);
  std::memcpy(image, region22::kSignatureText, sizeof region22::kSignatureText);
  Store(image, region22::kVersion, region22::kVersionOne);
}

bool Region22InForm(std::span<const std::uint8_t> read) {
  return read.size() == region22::kBytes &&
         std::memcmp(read.data() + region22::kSignature.at, region22::kSignatureText,
                     sizeof region22::kSignatureText) == 0;
}

/* Read results after which VRK_SetRegion22 writes the region anew: the
 * missing-region statuses, mapped (4, 5, 6) or as the dump mailbox hands
 * some of them through. */
bool RebuildsRegion22(int status) {
  switch (status) {
    case VRK_REGION_STATUS_FFFD:
    case VRK_REGION_STATUS_FFF7:
    case VRK_REGION_STATUS_FFF6:
    case dump_status::kFFF6:
    case dump_status::kFFF7:
    case dump_status::kFFFC:
    case dump_status::kFFFE: return true;
    default: return false;
  }
}

}  // namespace

int fcoeSetRegion23(int board, const std::uint8_t* data, std::uint32_t size) {
  return UpdateRegion(board, region23::kRegion, region23::kBytes, data, size);
}

int fcoeSetRegion22(int board, const std::uint8_t* data, std::uint32_t size) {
  std::uint32_t device = 0;
  if (const int rc = get_hba_type(board, &device); rc != VRK_SUCCESS) return rc;
  if (!TakesSli4RegionUpdate(device)) return VRK_ERR_NOT_SUPPORTED;
  return UpdateRegion(board, region22::kRegion, region22::kBytes, data, size);
}

int LegacySetRegion23(int board, const std::uint8_t* data, std::uint32_t size) {
  return LegacySetRegion(board, region23::kRegion, data, size);
}

int LegacySetRegion22(int board, const std::uint8_t* data, std::uint32_t size) {
  return LegacySetRegion(board, region22::kRegion, data, size);
}

int DecodeRegion22(std::span<const std::uint8_t> read, VRK_REGION22_ENTRY* entries, std::uint32_t* count) {
  if (!Region22InForm(read)) return VRK_REGION22_BAD_FORM;
  std::memcpy(entries, read.data() + region22::kEntriesAt, region22::kMaxEntries * region22::kEntryBytes);
  *count = region22::kMaxEntries;
  return VRK_SUCCESS;
}

}  // namespace vrk

using namespace vrk;

static_assert(sizeof(VRK_REGION22_ENTRY) == region22::kEntryBytes);
static_assert(VRK_REGION22_MAX_ENTRIES == region22::kMaxEntries);

extern "C" int VRK_IssueUpdateCfgMBox(int board, std::uint32_t type, std::uint32_t region, const void* data,
                                      std::uint32_t length, std::uint32_t* result) {
  using namespace region_update;
  if ((type & kTypeMask) != kType) return VRK_ERR_NOT_SUPPORTED;
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  if (sli < kSli4) return VRK_ERR_NOT_SUPPORTED;
  const std::uint32_t size = valid_region(region);
  if (size == VRK_REGION_UNKNOWN) return VRK_ERR_BAD_ARGUMENT;
  if (size < length) return VRK_ERR_TOO_SMALL;
  if ((data == nullptr && length != 0) || result == nullptr) return VRK_ERR_BAD_ARGUMENT;
  WorkBuffer buffer(kDataBytes);
  if (!buffer) return VRK_ERR_NO_MEMORY;
  if (length != 0) std::memcpy(buffer.data(), data, length);
  std::uint8_t output[kResultBytes] = {};
  DriverCommand cmd(BRFC_MGMT_HBA_ISSUE_UPD_MBX, "VRK_IssueUpdateCfgMBox");
  /* The region's size, not the length: the driver writes the whole region. */
  if (!cmd.ForBoard(board).Set(kWordRegionLength, size).Set(kWordRegion, region).Send(buffer.data(), output))
    return VRK_ERR_FAILED;
  *result = Load(output, kResult);
  return VRK_SUCCESS;
}

extern "C" int VRK_SetRegion14(int board, const void* data) {
  if (data == nullptr) return VRK_ERR_BAD_ARGUMENT;
  std::uint32_t device = 0;
  if (const int rc = get_hba_type(board, &device); rc != VRK_SUCCESS) return rc;
  if (!TakesSli4RegionUpdate(device)) return VRK_ERR_NOT_SUPPORTED;
  return UpdateRegion(board, region14::kRegion, region14::kBytes, static_cast<const std::uint8_t*>(data),
                      region14::kBytes);
}

extern "C" int VRK_InitR23(int board) {
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  WorkBuffer image(region23::kBytes);
  if (!image) return VRK_ERR_NO_MEMORY;
  initRegion23(image.data());
  return sli >= kSli4 ? fcoeSetRegion23(board, image.data(), region23::kBytes)
                 : LegacySetRegion23(board, image.data(), region23::kBytes);
}

extern "C" int VRK_InitR22(int board) {
  std::uint32_t device = 0;
  if (const int rc = get_hba_type(board, &device); rc != VRK_SUCCESS) return rc;
  WorkBuffer image(region22::kBytes);
  if (!image) return VRK_ERR_NO_MEMORY;
  EmptyRegion22(image.data());
  return WriteRegion22(board, device, image.data());
}

extern "C" int VRK_GetRegion22(int board, VRK_REGION22_ENTRY* entries, std::uint32_t* count) {
  if (entries == nullptr || count == nullptr) return VRK_ERR_BAD_ARGUMENT;
  std::uint32_t device = 0;
  if (const int rc = get_hba_type(board, &device); rc != VRK_SUCCESS) return rc;
  WorkBuffer image(region22::kBytes);
  if (!image) return VRK_ERR_NO_MEMORY;
  std::uint32_t length = region22::kBytes;
  if (const int rc = ReadRegion22(board, device, image.data(), &length); rc != VRK_SUCCESS) return rc;
  return DecodeRegion22(std::span<const std::uint8_t>(image.data(), length), entries, count);
}

extern "C" int VRK_SetRegion22(int board, const VRK_REGION22_ENTRY* entries, std::uint32_t count) {
  /* 31 whole entries fit after the header; a larger count is refused
   * before anything is read or written. */
  if (count > region22::kMaxEntries) return VRK_ERR_TOO_SMALL;
  if (entries == nullptr && count != 0) return VRK_ERR_BAD_ARGUMENT;
  std::uint32_t device = 0;
  if (const int rc = get_hba_type(board, &device); rc != VRK_SUCCESS) return rc;
  WorkBuffer image(region22::kBytes);
  if (!image) return VRK_ERR_NO_MEMORY;
  std::uint32_t length = region22::kBytes;
  const int read = ReadRegion22(board, device, image.data(), &length);
  const bool in_form = read == VRK_SUCCESS && Region22InForm(std::span<const std::uint8_t>(image.data(), length));
  if (!in_form) {
    if (read != VRK_SUCCESS && !RebuildsRegion22(read)) return VRK_ERR_FAILED;
    EmptyRegion22(image.data());
    if (const int rc = WriteRegion22(board, device, image.data()); rc != VRK_SUCCESS) return rc;
  }
  if (count != 0) std::memcpy(image.data() + region22::kEntriesAt, entries, count * region22::kEntryBytes);
  return WriteRegion22(board, device, image.data());
}
