/* Region 23, the FCoE configuration region: the default image, the record
 * walk that decides whether a read is kept, the record search and the read
 * every FCoE setting starts from. */
#include <algorithm>
#include <cstring>
#include <new>

#include "board_env_layout.h"
#include "driver_command.h"
#include "driver_info_layout.h"
#include "region_images.h"
#include "region_layout.h"
#include "region_reads.h"
#include "trace.h"
#include "vrk/board_env.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

using record23::RecordBytes;

bool SignatureIs(const std::uint8_t* image, const std::uint8_t (&text)[4]) {
  return std::memcmp(image + region23::kSignature.at, text, sizeof text) == 0;
}

bool KnownType(std::uint8_t type) {
  return type == record23::kTypeFcoeParams || type == record23::kTypeFcfConnectList ||
         type == record23::kTypePersistLinkDown || type == record23::kTypeEnd;
}

void LogRecordFound(std::uint8_t type) {
  if (LogEnabled(kLogErr)) LogLine("searchRegion23", __LINE__, "ERROR: %02X Found\n\n", static_cast<unsigned>(type));
}

/* The SLI-4 region read trims the length to what the driver returned; the
 * dump mailbox reads the whole region. */
int ReadRegion23(int board, std::uint8_t* image, std::uint32_t* length, std::uint32_t sliMode) {
  if (sliMode >= kSli4)
    return VRK_IssueDumpMBox(board, region_read::kConfigRegionType, 0, region23::kRegion, 0, image, length);
  return LEG_IssueDumpMBox(board, image, length, region23::kRegion);
}

bool MissingRegionStatus(int status) {
  return status == VRK_REGION_STATUS_FFFD || status == VRK_REGION_STATUS_FFF7 || status == VRK_REGION_STATUS_FFF6;
}

}  // namespace

void initRegion23(std::uint8_t* buffer) {
  using namespace default_region23;
  std::memset(buffer, 0, kEnd);
  std::memcpy(buffer, region23::kSignatureText, sizeof region23::kSignatureText);
  Store(buffer, region23::kVersion, region23::kVersionOne);

  std::uint8_t* params = buffer + kFcoeParams;
  Store(params, record23::kType, record23::kTypeFcoeParams);
  Store(params, record23::kBodyWords, fcoe_params_record::kBodyWords);
  Store(params, fcoe_params_record::kRecordVersion, fcoe_params_record::kVersionWritten);
  Store(params, fcoe_params_record::kFlags, fcoe_params_record::kVlanValid);
  StoreBytes(params, fcoe_params_record::kFcMap, kFcMap);

  std::uint8_t* connect = buffer + kFcfConnectList;
  Store(connect, record23::kType, record23::kTypeFcfConnectList);
  Store(connect, record23::kBodyWords, fcf_connect_record::kBodyWords);

  using namespace link_down_record;
  std::uint8_t* link = buffer + kPersistLinkDown;
  Store(link, record23::kType, record23::kTypePersistLinkDown);
  Store(link, record23::kBodyWords, kBodyWords);
  Store(link, kValue, kValueWritten);
  link[kSlots[0] + kSelector] = kSelectorApplies;
  link[kSlots[0] + kLinkEnable] = kLinkMayComeUp;
  link[kSlots[1] + kSelector] = kSecondSlotSelector;

  buffer[kEndMarker] = record23::kTypeEnd;
}

std::uint8_t* searchRegion23(std::uint8_t* buffer, std::uint32_t length, std::uint8_t type, std::uint8_t* error) {
  auto fail = [error](Region23Search why) -> std::uint8_t* {
    *error = why;
    return nullptr;
  };
  *error = kRegion23Found;
  /* The Part's order of checks, each made only where its bytes exist. */
  if (length < region23::kSignature.end()) return fail(kRegion23Overrun);
  if (!SignatureIs(buffer, region23::kSignatureText)) return fail(kRegion23BadSignature);
  if (length < region23::kVersion.end()) return fail(kRegion23Overrun);
  if (Load(buffer, region23::kVersion) != region23::kVersionOne) return fail(kRegion23BadVersion);
  if (length < region23::kShortestSearched) return fail(kRegion23Overrun);
  for (std::size_t at = region23::kRecordsAt;;) {
    if (at + record23::kHeaderBytes > length) return fail(kRegion23Overrun);
    std::uint8_t* record = buffer + at;
    const std::uint8_t found = Load(record, record23::kType);
    const std::size_t bytes = RecordBytes(Load(record, record23::kBodyWords));
    if (found == record23::kTypeEnd) {
      LogRecordFound(found);
      return fail(kRegion23EndMet);
    }
    if (found == type) {
      /* A writer fills the whole body it finds. */
      if (at + bytes > length) return fail(kRegion23Overrun);
      LogRecordFound(found);
      return record;
    }
    at += bytes;
  }
}

bool Region23Usable(std::span<const std::uint8_t> image) {
  if (image.size() != region23::kBytes || !SignatureIs(image.data(), region23::kSignatureText) ||
      Load(image.data(), region23::kVersion) != region23::kVersionOne)
    return false;
  std::size_t at = region23::kRecordsAt;
  for (unsigned checked = 0; checked < region23::kRecordsChecked; ++checked) {
    if (at + record23::kHeaderBytes > image.size()) return false;
    const std::uint8_t type = Load(image.data() + at, record23::kType);
    if (!KnownType(type)) return false;
    /* No record follows the end marker. */
    if (type == record23::kTypeEnd) return true;
    at += RecordBytes(Load(image.data() + at, record23::kBodyWords));
    if (at > image.size()) return false;
  }
  return true;
}

int GetRegion23(int board, std::unique_ptr<std::uint8_t[]>* buffer, std::uint32_t* length, std::uint32_t sliMode) {
  buffer->reset();
  *length = 0;
  std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[region23::kBytes]());
  if (!image) return VRK_ERR_NO_MEMORY;
  std::uint32_t read = region23::kBytes;
  const int status = ReadRegion23(board, image.get(), &read, sliMode);
  if (status != VRK_SUCCESS && !MissingRegionStatus(status)) return VRK_ERR_FAILED;
  if (status != VRK_SUCCESS || !Region23Usable(std::span<const std::uint8_t>(image.get(), read)))
    initRegion23(image.get());
  *length = region23::kBytes;
  *buffer = std::move(image);
  return VRK_SUCCESS;
}

}  // namespace vrk
