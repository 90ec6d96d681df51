/* LUNs and the SCSI pass-through (luns.h). */
#include "backend/iscsi/sessions/luns.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

/* CDB operation codes and the fields this file sets. */
constexpr std::uint8_t kReportLuns = 0xA0;
constexpr std::uint8_t kReadCapacity10 = 0x25;
constexpr std::uint8_t kServiceActionIn16 = 0x9E;
constexpr std::uint8_t kReadCapacity16 = 0x10;
constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kWrite10 = 0x2A;
constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kSerialNumberPage = 0x80;

/* Answer sizes. */
constexpr std::size_t kReportLunsHeader = 8;
constexpr std::size_t kLunEntry = 8;
constexpr std::uint32_t kCapacity10Size = 8;
constexpr std::uint32_t kCapacity16Size = 12;
constexpr std::uint32_t kStdInquirySize = 36;
constexpr std::uint32_t kSerialPageSize = 256;
constexpr std::size_t kSerialPageOut = 255;
constexpr std::size_t kSerialAt = 4;
constexpr std::size_t kSerialMost = 251;

/* Reply fields of the pass-through head. */
constexpr std::size_t kScsiStatusAt = offsetof(SCSI_PASS_THRU_PARAMS, pad3);
constexpr std::size_t kResidualAt = offsetof(SCSI_PASS_THRU_PARAMS, pad4);

constexpr const char* kPassThruText =
    "Failed to get LUN info. Application internal error occurred. Please check vori2d.log file for more "
    "information.";

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint64_t Be64(const std::uint8_t* p) { return std::uint64_t{Be32(p)} << 32 | Be32(p + 4); }
void PutBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void PutBe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

vori_scsi_data NewData(std::size_t n) { return vori_scsi_data(static_cast<std::uint8_t*>(vori_dcalloc(n))); }

void SetPassThruStatus(int rc) {
  if (rc == VORI_STATUS_PASS_THRU_FAILED) vori_set_last_status(VORI_STATUS_PASS_THRU_FAILED, kPassThruText);
}

bool ClosedOrFailed(const char* status) {
  return strcasecmp(status, "Closed") == 0 || strcasecmp(status, "Login Failed") == 0;
}

/* The LUN group a LUN property belongs to, with its handle. */
node* LunOf(node* property) {
  node* lun = property != nullptr ? property->parent : nullptr;
  return HandleOf(lun) != nullptr ? lun : nullptr;
}

/* The first Session of the Target above `lun` and its handle. */
const node_handle* FirstSession(node* lun) {
  node* target = lun != nullptr ? lun->parent : nullptr;
  return target != nullptr ? HandleOf(get_first_instance(target, "Session")) : nullptr;
}

/* The size text of capacity `c` after READ CAPACITY (16 when `long_form`);
 * empty when the property is not written. */
std::string SizeText(std::uint64_t c, bool long_form) {
  const float f = static_cast<float>(c);
  char text[64] = {};
  if (long_form) {
    if (c < (std::uint64_t{1} << 40)) return "";
    std::snprintf(text, sizeof text, "%0.2f TB", static_cast<double>(f / static_cast<float>(std::uint64_t{1} << 40)));
  } else if (c >= (std::uint64_t{1} << 30)) {
    std::snprintf(text, sizeof text, "%0.2f GB", static_cast<double>(f / static_cast<float>(1u << 30)));
  } else if (c >= (std::uint64_t{1} << 20)) {
    std::snprintf(text, sizeof text, "%0.2f MB", static_cast<double>(f / static_cast<float>(1u << 20)));
  } else if (c >= 1024) {
    std::snprintf(text, sizeof text, "%0.2f KB", static_cast<double>(f / 1024.0f));
  } else {
    std::snprintf(text, sizeof text, "%d Bytes", static_cast<int>(c));
  }
  return text;
}

}  // namespace

void vori_scsi_free::operator()(std::uint8_t* p) const { vori_dfree(p); }

int ConstructSCSIParams(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                        std::uint32_t SessionHandle, const std::uint8_t* SRA, int DataDirection,
                        const std::uint8_t* cdb, std::uint32_t DataTransferSize, vori_scsi_data* ppDataBuffer,
                        std::size_t* pReceived) {
  const char* fn = "ConstructSCSIParams";
  if (cdb == nullptr || DataTransferSize > VORI_SCSI_MAX_TRANSFER) return VORI_STATUS_PASS_THRU_FAILED;
  const std::size_t size = sizeof(SCSI_PASS_THRU_PARAMS) + DataTransferSize;
  vori_scsi_data buffer = NewData(size);
  if (buffer == nullptr) return 1;
  SCSI_PASS_THRU_PARAMS head{};
  head.session_handle = SessionHandle;
  if (SRA != nullptr) std::memcpy(head.lun, SRA, sizeof head.lun);
  head.data_direction_flag =
      DataDirection == VORI_SCSI_DATA_IN || DataDirection == VORI_SCSI_DATA_OUT ? static_cast<std::uint8_t>(DataDirection)
                                                                                : 0;
  std::memcpy(head.cdb, cdb, VORI_SCSI_CDB_SIZE);
  head.data_transfer_size = static_cast<std::uint16_t>(DataTransferSize);
  std::memcpy(buffer.get(), &head, sizeof head);
  if (ioctl_scsi_passthru(vg_port_number, buffer.get(), static_cast<std::uint32_t>(size), domainid, phba_port) !=
      VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:pass-through command 0x%02x failed\n", fn, cdb[0]);
    return VORI_STATUS_PASS_THRU_FAILED;
  }
  if (ppDataBuffer == nullptr) return 0;
  if (buffer[kScsiStatusAt] != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:SCSI status 0x%02x\n", fn, buffer[kScsiStatusAt]);
    return 1;
  }
  vori_scsi_data data = NewData(std::max<std::size_t>(DataTransferSize, 1));
  if (data == nullptr) return 1;
  std::memcpy(data.get(), buffer.get() + sizeof(SCSI_PASS_THRU_PARAMS), DataTransferSize);
  *ppDataBuffer = std::move(data);
  std::uint16_t residual = 0;
  std::memcpy(&residual, buffer.get() + kResidualAt, sizeof residual);
  if (pReceived != nullptr) *pReceived = DataTransferSize - std::min<std::uint32_t>(residual, DataTransferSize);
  return 0;
}

int FetchReportLUNData(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                       std::uint32_t SessionHandle, vori_scsi_data* ppReportLunData, std::size_t* size) {
  std::uint8_t cdb[VORI_SCSI_CDB_SIZE] = {kReportLuns};
  std::size_t received = 0;
  auto send = [&](std::uint32_t length, vori_scsi_data* out) {
    PutBe32(cdb + 6, length);
    return ConstructSCSIParams(vg_port_number, domainid, phba_port, SessionHandle, nullptr, VORI_SCSI_DATA_IN, cdb,
                               length, out, &received);
  };
  constexpr std::uint32_t kFirst = kReportLunsHeader + kLunEntry;
  vori_scsi_data answer;
  if (const int rc = send(kFirst, &answer); rc != 0) return rc;
  if (received < kReportLunsHeader) return 1;
  const std::uint64_t n = Be32(answer.get()) / kLunEntry;
  std::uint32_t length = kFirst;
  if (n != 0) {
    /* The target's count asks for (n + 1) entries' room; no more than one
     * transfer carries. */
    constexpr std::uint64_t kMost = VORI_SCSI_MAX_TRANSFER / kLunEntry * kLunEntry;
    length = static_cast<std::uint32_t>(std::min<std::uint64_t>((n + 1) * kLunEntry, kMost));
    answer.reset();
    if (const int rc = send(length, &answer); rc != 0) return rc;
  }
  *ppReportLunData = std::move(answer);
  *size = std::max<std::size_t>(received, kReportLunsHeader);
  return 0;
}

int FetchReadCapacityData(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                          std::uint32_t SessionHandle, const std::uint8_t* sra, vori_scsi_data* ppReadCapacityData,
                          int flag) {
  std::uint8_t cdb[VORI_SCSI_CDB_SIZE] = {};
  if (flag == 1) {
    cdb[0] = kServiceActionIn16;
    cdb[1] = kReadCapacity16;
    cdb[13] = kCapacity16Size;
  } else {
    cdb[0] = kReadCapacity10;
  }
  return ConstructSCSIParams(vg_port_number, domainid, phba_port, SessionHandle, sra, VORI_SCSI_DATA_IN, cdb,
                             flag == 1 ? kCapacity16Size : kCapacity10Size, ppReadCapacityData);
}

namespace {

/* One INQUIRY of `size` bytes; the first `kept` of them into `out`. */
int Inquire(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, std::uint32_t SessionHandle,
            const std::uint8_t* sra, const std::uint8_t* cdb, std::uint32_t size, std::size_t kept, std::uint8_t* out) {
  vori_scsi_data answer;
  const int rc =
      ConstructSCSIParams(vg_port_number, domainid, phba_port, SessionHandle, sra, VORI_SCSI_DATA_IN, cdb, size, &answer);
  if (rc == 0 && out != nullptr) std::memcpy(out, answer.get(), kept);
  return rc;
}

}  // namespace

int FetchScsiInquiryData(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                         std::uint32_t SessionHandle, const std::uint8_t* sra, std::uint8_t* pStdInquiryData) {
  const std::uint8_t cdb[VORI_SCSI_CDB_SIZE] = {kInquiry, 0, 0, 0, kStdInquirySize};
  return Inquire(vg_port_number, domainid, phba_port, SessionHandle, sra, cdb, kStdInquirySize, kStdInquirySize,
                 pStdInquiryData);
}

int FetchLSNInquiryData(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                        std::uint32_t SessionHandle, const std::uint8_t* sra, std::uint8_t* pStdInquiryData) {
  const std::uint8_t cdb[VORI_SCSI_CDB_SIZE] = {kInquiry, 0x01, kSerialNumberPage, 0, 0xFF};
  return Inquire(vg_port_number, domainid, phba_port, SessionHandle, sra, cdb, kSerialPageSize, kSerialPageOut,
                 pStdInquiryData);
}

int IssueSCSIReadWrite(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                       std::uint32_t SessionHandle, const std::uint8_t* sra, int DataDirection,
                       std::uint32_t FirstBlockAddress, std::uint32_t BlockCount) {
  if (BlockCount == 0 || BlockCount > VORI_SCSI_MAX_WRITE_BLOCKS) {
    vori_set_last_status(VORI_STATUS_VALUE_OUT_OF_RANGE, "Count: Value out of range. Valid range is from 1 to 127.");
    return VORI_STATUS_VALUE_OUT_OF_RANGE;
  }
  std::uint8_t cdb[VORI_SCSI_CDB_SIZE] = {DataDirection == VORI_SCSI_DATA_OUT ? kWrite10 : kRead10};
  PutBe32(cdb + 2, FirstBlockAddress);
  PutBe16(cdb + 7, BlockCount);
  const int rc = ConstructSCSIParams(vg_port_number, domainid, phba_port, SessionHandle, sra, DataDirection, cdb,
                                     BlockCount * VORI_SCSI_BLOCK, nullptr);
  SetPassThruStatus(rc);
  return rc;
}

int get_read_capacity(std::uint32_t domainid, std::uint32_t phba_port, node* lun_node) {
  const node_handle* lun = HandleOf(lun_node);
  const node_handle* session = FirstSession(lun_node);
  if (lun == nullptr || session == nullptr) return 1;
  const auto handle = static_cast<std::uint32_t>(lun->lun_session_handle);
  vori_scsi_data answer;
  int rc = FetchReadCapacityData(session->vg_port_number, domainid, phba_port, handle, lun->lun, &answer, 0);
  if (rc != 0) {
    SetPassThruStatus(rc);
    return rc;
  }
  std::uint64_t last = Be32(answer.get());
  std::uint32_t block = Be32(answer.get() + 4);
  const bool long_form = last == 0xFFFFFFFFu;
  if (long_form) {
    answer.reset();
    rc = FetchReadCapacityData(session->vg_port_number, domainid, phba_port, handle, lun->lun, &answer, 1);
    if (rc != 0) {
      SetPassThruStatus(rc);
      return rc;
    }
    last = Be64(answer.get());
    block = Be32(answer.get() + 8);
  }
  if (const int st = Put(lun_node, "BlockSize", std::to_string(block)); st != 0) return st;
  const std::string size = SizeText((last + 1) * block, long_form);
  return size.empty() ? 0 : Put(lun_node, "LUNSize", size);
}

int get_std_inquiry_props(std::int32_t /*vg_port_number*/, std::uint32_t domainid, std::uint32_t phba_port, node* lun,
                          int /*flag*/) {
  const node_handle* h = HandleOf(lun);
  const node_handle* session = FirstSession(lun);
  if (h == nullptr || session == nullptr) return 1;
  const auto handle = static_cast<std::uint32_t>(h->lun_session_handle);
  std::uint8_t inquiry[kStdInquirySize] = {};
  int rc = FetchScsiInquiryData(session->vg_port_number, domainid, phba_port, handle, h->lun, inquiry);
  if (rc != 0) {
    SetPassThruStatus(rc);
    return rc;
  }
  char type[8] = {};
  std::snprintf(type, sizeof type, "0x%x", inquiry[0] & 0x1F);
  if (const int st = Put(lun, "DeviceVendorName", vori_props::FieldText(inquiry + 8, 8)) |
                     Put(lun, "DeviceModelNumber", vori_props::FieldText(inquiry + 16, 16)) |
                     Put(lun, "LUNType", type);
      st != 0)
    return st;
  std::uint8_t page[kSerialPageOut] = {};
  rc = FetchLSNInquiryData(session->vg_port_number, domainid, phba_port, handle, h->lun, page);
  if (rc != 0) {
    SetPassThruStatus(rc);
    return rc;
  }
  const std::size_t length = std::min<std::size_t>(page[3], kSerialMost);
  return Put(lun, "LUNSerialNumber", vori_props::FieldText(page + kSerialAt, length));
}

int scan_from_os(node* /*context*/, std::uint32_t /*domainid*/, std::uint32_t /*phba_port*/) { return 0; }

namespace {

using Lun = std::array<std::uint8_t, 8>;

/* The LUN bytes of the target's LUN instances; false at one without
 * handle data. */
bool Remembered(node* target, std::vector<Lun>* luns) {
  for (node* l = get_first_instance(target, "LUN"); l != nullptr; l = vori_next_instance(l)) {
    const node_handle* h = HandleOf(l);
    if (h == nullptr) return false;
    if (luns->size() >= VORI_MAX_LUNS) continue;
    Lun bytes{};
    std::memcpy(bytes.data(), h->lun, bytes.size());
    luns->push_back(bytes);
  }
  return true;
}

/* The REPORT LUNS answer of one usable session; 0 with `answer` set, -1
 * for a session skipped, else the failure. */
int ReportOf(node* session, std::uint32_t domainid, std::uint32_t phba_port, vori_scsi_data* answer,
             std::size_t* size) {
  char status[VORI_VALUE_SIZE] = {};
  const node_handle* h = HandleOf(session);
  if (h == nullptr || internal_get_property(session, "SessionStatus", status) != VORI_STATUS_SUCCESS ||
      ClosedOrFailed(status))
    return -1;
  h = HandleOf(session); /* the read may have refreshed it */
  if (h == nullptr) return -1;
  return FetchReportLUNData(h->vg_port_number, domainid, phba_port, static_cast<std::uint32_t>(h->session_handle),
                            answer, size);
}

}  // namespace

int get_all_luns(node* target_node, std::uint32_t domainid, std::uint32_t phba_port, node* context, node* action,
                 char params[][VORI_VALUE_SIZE], char* check) {
  const char* fn = "get_all_luns";
  if (target_node == nullptr) return 1;
  std::vector<Lun> before;
  if (!Remembered(target_node, &before)) return 1;
  if (const VORI_status_t st = purge_nodes_within(target_node, "LUN"); st != VORI_STATUS_SUCCESS) return st;
  if (get_first_instance(target_node, "Session") == nullptr) return VORI_STATUS_SESSION_NOT_FOUND;
  std::size_t reported = 0;
  int failed = 0;
  for (node* s = get_first_instance(target_node, "Session"); s != nullptr; s = vori_next_instance(s)) {
    vori_scsi_data answer;
    std::size_t size = 0;
    const int rc = ReportOf(s, domainid, phba_port, &answer, &size);
    if (rc == VORI_STATUS_PASS_THRU_FAILED) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to scan LUNs for Session%d.\n", fn, InstanceOf(s));
      ++failed;
      continue;
    }
    if (rc != 0) continue;
    if (answer == nullptr) return 1;
    /* The target's count, but no more entries than were received. */
    const std::size_t received = (size - kReportLunsHeader) / kLunEntry;
    const std::size_t n = std::min<std::size_t>({Be32(answer.get()) / kLunEntry, received, VORI_MAX_LUNS});
    const std::int32_t session_handle = HandleOf(s)->session_handle;
    Lun last{};
    for (std::size_t i = 0; i < n; ++i) {
      node* lun = i == 0 ? initialize_LUN(target_node, context, action, params)
                         : initialize_LUN(target_node, nullptr, nullptr, nullptr);
      if (lun == nullptr) return 1;
      auto* h = static_cast<node_handle*>(vori_dcalloc(sizeof(node_handle)));
      if (h == nullptr) {
        vori_delete_with_handles(lun);
        return 1;
      }
      std::memcpy(h->lun, answer.get() + kReportLunsHeader + kLunEntry * i, sizeof h->lun);
      h->lun_session_handle = session_handle;
      lun->u.grp->handle = h;
      std::memcpy(last.data(), h->lun, last.size());
    }
    reported += n;
    if (check != nullptr) {
      const bool known = n == 0 || std::find(before.begin(), before.end(), last) != before.end();
      std::snprintf(check, VORI_VALUE_SIZE, "%s", reported != before.size() || !known ? "1" : "0");
    }
  }
  return failed != 0 ? VORI_STATUS_PASS_THRU_FAILED : 0;
}

/* ---- property handlers and actions ---- */

VORI_status_t handle_LUNNumber(node* property, char* value, int /*op*/) {
  node* lun = LunOf(property);
  if (lun == nullptr) return 1;
  const std::string text = vori_props::HexText(HandleOf(lun)->lun, 8);
  if (const int st = Put(lun, "LUNNumber", text); st != 0) return st;
  return handle_internal_property(property, value, VORI_PROP_GET);
}

VORI_status_t handle_lun_block_size(node* property, char* value, int /*op*/) {
  node* lun = LunOf(property);
  if (lun == nullptr) return 1;
  const std::uint32_t domain = get_domain_id(lun), port = get_phba_port_number(lun);
  if (get_read_capacity(domain, port, lun) != 0)
    if (const int rc = get_read_capacity(domain, port, lun); rc != 0) return rc;
  return handle_internal_property(property, value, VORI_PROP_GET);
}

VORI_status_t handle_StdInquiry_properties(node* property, char* value, int /*op*/) {
  node* lun = LunOf(property);
  if (lun == nullptr) return 1;
  const std::uint32_t domain = get_domain_id(lun), port = get_phba_port_number(lun);
  const std::int32_t function = get_port_number(property);
  if (get_std_inquiry_props(function, domain, port, lun, 0) != 0 &&
      get_std_inquiry_props(function, domain, port, lun, 0) != 0)
    return 1;
  return handle_internal_property(property, value, VORI_PROP_GET);
}

VORI_status_t do_ReScanLUNS(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || action == nullptr) return 1;
  const std::uint32_t domain = get_domain_id(action), port = get_phba_port_number(action);
  scan_from_os(context, domain, port);
  char check[VORI_VALUE_SIZE] = "0";
  const int rc = get_all_luns(context, domain, port, context, action, params, check);
  if (rc == VORI_STATUS_SESSION_NOT_FOUND) {
    vori_set_backend_status(VORI_STATUS_SESSION_NOT_FOUND);
    return 0;
  }
  if (rc == VORI_STATUS_PASS_THRU_FAILED) {
    vori_set_last_status(VORI_STATUS_PASS_THRU_FAILED,
                         "Failed to get LUN info for some sessions. Please check vori2d.log for the actual sessions "
                         "failed.");
    return 0;
  }
  return rc;
}

namespace {

/* Runs `command` through the target's first Session to the LUN `context`,
 * once more when it fails. */
template <typename Command>
int ThroughFirstSession(node* context, node* action, Command command) {
  const node_handle* lun = HandleOf(context);
  const node_handle* session = FirstSession(context);
  if (lun == nullptr || session == nullptr || action == nullptr) return 1;
  const std::uint32_t domain = get_domain_id(action), port = get_phba_port_number(action);
  const auto handle = static_cast<std::uint32_t>(session->session_handle);
  int rc = command(session->vg_port_number, domain, port, handle, lun->lun);
  if (rc != 0 && rc != VORI_STATUS_VALUE_OUT_OF_RANGE)
    rc = command(session->vg_port_number, domain, port, handle, lun->lun);
  return rc;
}

}  // namespace

VORI_status_t do_StdInquiry(node* context, node* action, char /*params*/[][VORI_VALUE_SIZE]) {
  return ThroughFirstSession(context, action,
                             [](std::int32_t f, std::uint32_t d, std::uint32_t p, std::uint32_t h, const std::uint8_t* l) {
                               std::uint8_t inquiry[kStdInquirySize] = {};
                               const int rc = FetchScsiInquiryData(f, d, p, h, l, inquiry);
                               SetPassThruStatus(rc);
                               return rc;
                             });
}

VORI_status_t do_SCSIWrite(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (params == nullptr) return 1;
  const auto start = static_cast<std::uint32_t>(std::strtoul(params[0], nullptr, 10));
  const auto count = static_cast<std::uint32_t>(std::strtoul(params[1], nullptr, 10));
  return ThroughFirstSession(context, action,
                             [&](std::int32_t f, std::uint32_t d, std::uint32_t p, std::uint32_t h, const std::uint8_t* l) {
                               return IssueSCSIReadWrite(f, d, p, h, l, VORI_SCSI_DATA_OUT, start, count);
                             });
}

namespace {

bool RegisterLunHandlers() {
  bool all = vori_register_action_handler("do_ReScanLUNS", do_ReScanLUNS) &&
             vori_register_action_handler("do_StdInquiry", do_StdInquiry) &&
             vori_register_action_handler("do_SCSIWrite", do_SCSIWrite);
  const struct {
    const char* name;
    property_function f;
  } kProperties[] = {{"handle_LUNNumber", handle_LUNNumber},
                     {"handle_lun_block_size", handle_lun_block_size},
                     {"handle_StdInquiry_properties", handle_StdInquiry_properties}};
  for (const auto& p : kProperties)
    all &= vori_register_property_handler(p.name, p.f) || vori_property_handler_name(p.f) != nullptr;
  return all;
}

[[maybe_unused]] const bool kRegisteredAtLoad = RegisterLunHandlers();

}  // namespace
