/*
 * Byte-order, port-name, VPD-text and link-speed helpers that callers use independently. The VPD
 * search moves one VpdCursor forward through the text, first from section to section, then from id
 * to id. The link-speed test asks a feature query first and builds the port's attribute list only
 * for a port that passes it.
 */
#include "base/shared_services.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>

#include "base/attributes.h"
#include "base/feature_query.h"
#include "base/port_attribute_list.h"
#include "mavrik/host_names.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "port/clock.h"

extern "C" {
// Zero stands for a little-endian host: SwapScsiSenseBlock reverses its fields only then.
uint32_t gHostEndian = 0;
}

namespace {

constexpr uint32_t kSenseLength = 18;
constexpr uint32_t kSenseInformation = 3;
constexpr uint32_t kSenseCommandSpecific = 8;
constexpr uint16_t kLinkSpeedTextAttribute = 849;
constexpr uint16_t kPortAttributeRoom = 4096;
constexpr uint8_t kIpTableNameMark = 0xAE;
constexpr size_t kVpdTextMax = 256;

/* Cursor over a VPD program-type text that ends at its NUL or 256 bytes. */
struct VpdCursor {
  const char* text;
  size_t at = 0;
  bool AtEnd() const { return at >= kVpdTextMax || text[at] == '\0'; }
  char Peek() const { return text[at]; }
  /* Reads hexadecimal digits up to `stop` into an 8-bit number and skips
   * `stop`; false when the text ends first. */
  bool ReadNumber(char stop, uint8_t& number) {
    // Only the last two digits survive the 8-bit number: "118," gives 0x18.
    number = 0;
    for (; !AtEnd() && Peek() != stop; ++at)
      number = static_cast<uint8_t>(number * 16 + HexToInt(static_cast<uint8_t>(Peek())));
    if (AtEnd()) return false;
    ++at;
    return true;
  }
};

/* Looks through the ids of the current section for `id`. */
bool SectionListsId(VpdCursor& c, uint8_t id) {
  while (!c.AtEnd() && c.Peek() != 'T') {
    // Without this skip the X would count as a digit of value 33, and "0X8," would give 24 instead
    // of 8.
    if (c.Peek() == '0' && c.at + 1 < kVpdTextMax && c.text[c.at + 1] == 'X') c.at += 2;
    uint8_t listed;
    // An id counts only when a comma closes it, the last one of the text included.
    if (!c.ReadNumber(',', listed)) return false;
    if (listed == id) return true;
  }
  return false;
}

}  // namespace

int cvn_usleep(uint32_t microseconds) { return port::Pause(std::chrono::microseconds(microseconds)); }

bool IsPrivilegedUser() { return ::getuid() == 0; }

// The blocks must not overlap, since a word's source bytes are still read after its first output
// byte is written. Ten bytes give 2 words.
uint32_t SwapDataBlock(void* destination, const void* source, uint32_t byteCount) {
  auto* out = static_cast<uint8_t*>(destination);
  const auto* in = static_cast<const uint8_t*>(source);
  const uint32_t words = byteCount / 4;
  for (uint32_t w = 0; w < words; ++w)
    for (uint32_t b = 0; b < 4; ++b) out[w * 4 + b] = in[w * 4 + 3 - b];
  return words;
}

void SwapScsiSenseBlock(uint8_t* destination, const uint8_t* source, uint32_t length) {
  // With a length of 10 the field at 3 ends at 7 and is reversed; the one at 8 would end at 12 and
  // is left alone.
  const uint32_t n = std::min(length, kSenseLength);
  std::memmove(destination, source, n);
  if (gHostEndian != 0) return;
  // A field cut short by `length` cannot be turned round: it stays as read.
  for (const uint32_t field : {kSenseInformation, kSenseCommandSpecific})
    if (field + 4 <= n) SwapDataBlock(destination + field, source + field, 4);
}

uint32_t IsCorvanePort(const uint8_t name[8]) { return name[2] == 0 && name[3] == 0 && name[4] == 0xC9 ? 1 : 0; }

uint32_t IsCorvaneHBA(...) { return 1; }

uint32_t IsProxyLocalhost(HBA_NAME name) {
  uint8_t address[4];
  // A marked name holds no address itself and needs the table; a failed lookup counts as not
  // local. Other names carry the address in bytes 4 to 7.
  if (name.wwn[1] == kIpTableNameMark) {
    _RM_IP_INFO info{};
    if (IPAddrTbl_GetIpAddress(name, &info) != 0) return 0;
    std::memcpy(address, info.address, sizeof address);
  } else {
    std::memcpy(address, name.wwn + 4, sizeof address);
  }
  return address[0] == 127 && address[1] == 0 && address[2] == 0 && address[3] == 1 ? 1 : 0;
}

uint32_t GetWinDriverNameByBoard(uint32_t, char*) { return RM_STATUS_ERROR; }

uint32_t CVNVRKGetVPD(int board, VRK_VPD* record) { return static_cast<uint32_t>(GetVPDInfo(board, record)); }

// 'A' (65 - 55) and 'a' (97 - 87) both give 10; a space gives -16, which the mask turns into 240.
int HexToInt(uint8_t c) {
  int value;
  if (c < ':') value = c - '0';
  else if (c <= 'Z') value = c - 55;
  else value = c - 87;
  return value & 0xFF;
}

uint32_t checkVPDProgType(const char* text, uint8_t type, uint8_t id) {
  VpdCursor c{text};
  while (true) {
    while (!c.AtEnd() && c.Peek() != 'T') ++c.at;
    if (c.AtEnd()) return RM_STATUS_ERROR;
    ++c.at;
    uint8_t section;
    if (!c.ReadNumber(':', section)) return RM_STATUS_ERROR;
    if (section != type) continue;
    // The first section of the wanted type decides; a later one of the same type is not looked at.
    return SectionListsId(c, id) ? RM_STATUS_OK : RM_STATUS_ERROR;
  }
}

uint32_t getForcedLinkSpeedSupport(HBA_NAME name, uint8_t* supported) {
  *supported = 0;
  uint32_t answer = 0;
  const uint32_t query = AskHbaFeature(name, FEATURE_TAG_IS_TESSALY_FC, &answer);
  // A port that is not of this kind ends here with status 0 and `supported` still 0.
  if (query != 0 || answer != 1) return query;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kPortAttributeRoom]);
  // No buffer is answered with code 8, the code of stale data.
  if (!buffer) return RM_STATUS_ERROR_STALE_DATA;
  uint32_t count = 0;
  // Counts the four bytes kept free ahead of the records, which start at buffer + 4.
  uint16_t used = 4;
  // The cast keeps the low 8 bits of the status: 72 stays 72, 301 becomes 45.
  const auto built = static_cast<uint8_t>(BuildPortAttributeList(&name, buffer.get() + 4, &count, &used, kPortAttributeRoom));
  if (built != 0) return built;
  const uint8_t* record = buffer.get() + 4;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t attribute, length;
    uint8_t* value;
    record = getNextAttr(record, &attribute, &value, &length);
    if (attribute == kLinkSpeedTextAttribute) {
      *supported = 1;
      break;
    }
  }
  return RM_STATUS_OK;
}

int establish_udev_hash_table() { return RM_STATUS_OK; }
int find_udev_name(...) { return RM_STATUS_OK; }
int get_udev_name(...) { return RM_STATUS_OK; }
