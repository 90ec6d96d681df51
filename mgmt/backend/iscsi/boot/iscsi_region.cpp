/* The iSCSI flash regions and their records (iscsi_region.h). */
#include "backend/iscsi/boot/iscsi_region.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

/* Read object: word (desired length bits 0-23) at 0, read_offset at 4,
 * object name at 8; reply actual_read_length at 0, eof bit 31 at 4, bytes
 * from 8. Write object: word (length bits 0-23, noc bit 30, eof bit 31) at
 * 0, write_offset at 4, name at 8, image at 112; reply
 * actual_write_length at 0, change_status at 4. */
constexpr std::size_t kObjectName = 8;
constexpr std::size_t kObjectNameSize = 104;
constexpr std::size_t kActualLength = 0;
constexpr std::size_t kReadEof = 4;
constexpr std::size_t kReadData = 8;
constexpr std::size_t kReadPayload = kReadData + VORI_REGION_MAX_IMAGE;
constexpr std::size_t kWriteData = 112;
constexpr std::size_t kChangeStatus = 4;
constexpr std::uint32_t kLengthMask = 0xFFFFFF;
constexpr std::uint32_t kEofBit = 1u << 31;

/* Boot-target record offsets (from the record's first byte). */
constexpr std::size_t kBootStatus = 3;
constexpr std::size_t kTargetNum = 4;
constexpr std::size_t kPriority = 5;
constexpr std::size_t kConnectivity = 7;
constexpr std::size_t kChapAuth = 16;
constexpr std::size_t kIsidQualifier = 17;
constexpr std::size_t kHeaderDigest = 19;
constexpr std::size_t kDataDigest = 20;
constexpr std::size_t kTcpPort = 21;
constexpr std::size_t kIpVer = 23;
constexpr std::size_t kTargetNameLen = 24;
constexpr std::size_t kTargetChapNameLen = 25;
constexpr std::size_t kTargetSecretLen = 26;
constexpr std::size_t kIpAddress = 27;
/* The fixed bytes of N: 27 before the address and the two initiator lengths. */
constexpr std::size_t kBootFixed = 29;
constexpr std::uint8_t kRecordStatus = 3;
constexpr std::uint8_t kIpTypeV6 = 16;
constexpr std::size_t kNameField = 256;
constexpr std::size_t kSecretField = 16;
constexpr std::size_t kOneByte = 255;

std::uint32_t GetU32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void PutU32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, sizeof v); }
std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void PutU16(std::uint8_t* p, std::size_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::string ObjectName(unsigned phba_port, int region) {
  char name[kObjectNameSize];
  std::snprintf(name, sizeof name, "/iscsidata/Port%x/Instance0/Region%d", phba_port, region);
  return name;
}

/* One record of a walk: its type, where it starts, its whole size. */
struct Record {
  std::uint8_t type;
  std::size_t at;
  std::size_t size;
};

/* The records of `image` in order; false when one runs past the record
 * bytes (the walk never reads beyond them). */
bool Records(const _VORI_ISCSI_REGION* image, std::vector<Record>& out) {
  const std::uint8_t* p = vori_region_records(image);
  const std::size_t end = image->length;
  for (std::size_t at = 0; at < end;) {
    if (end - at < VORI_TLV_HEADER) return false;
    const std::size_t size = VORI_TLV_HEADER + GetU16(p + at + 1);
    if (size > end - at) return false;
    out.push_back({p[at], at, size});
    at += size;
  }
  return true;
}

vori_region Allocate(std::size_t length) {
  auto* p = static_cast<_VORI_ISCSI_REGION*>(std::calloc(1, VORI_REGION_HEADER + length));
  return vori_region(p);
}

/* A new image: `image`'s header, the records `keep` says yes to, in order,
 * then `extra` bytes. nullptr when a record runs past the end or memory runs out. */
vori_region Rebuild(const _VORI_ISCSI_REGION* image, const std::function<bool(const Record&)>& keep,
                    const std::uint8_t* extra = nullptr, std::size_t extra_size = 0) {
  const char* fn = "VORI_iscsi_region";
  if (image == nullptr) return nullptr;
  std::vector<Record> records;
  if (!Records(image, records)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: a record runs past the region's %u bytes\n", fn, image->length);
    return nullptr;
  }
  /* One decision per record: `keep` may count what it has seen. */
  std::vector<bool> kept;
  std::size_t length = extra_size;
  for (const Record& r : records) {
    kept.push_back(keep(r));
    if (kept.back()) length += r.size;
  }
  vori_region out = Allocate(length);
  if (out == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Cannot allocate memory\n", fn);
    return nullptr;
  }
  *out = *image;
  out->length = static_cast<std::uint32_t>(length);
  auto* dst = reinterpret_cast<std::uint8_t*>(out.get()) + VORI_REGION_HEADER;
  const std::uint8_t* src = vori_region_records(image);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (kept[i]) {
      std::memcpy(dst, src + records[i].at, records[i].size);
      dst += records[i].size;
    }
  if (extra_size > 0) std::memcpy(dst, extra, extra_size);
  return out;
}

bool KeepAll(const Record&) { return true; }

std::size_t AddressLength(const MGMT_SESSION_INFO& s) { return s.conn_list[0].dest_ipaddr.IPType == kIpTypeV6 ? 16 : 4; }

/* True when boot record `r` of `p` is the session's: target name in any
 * case, ISID qualifier, IP version and destination address. */
bool IsSessionsBootRecord(const std::uint8_t* p, const Record& r, const MGMT_SESSION_INFO& s) {
  const std::uint8_t* rec = p + r.at;
  const std::size_t addr = AddressLength(s);
  if (r.size < kIpAddress + addr) return false;
  const std::size_t name_len = rec[kTargetNameLen];
  if (r.size < kIpAddress + addr + name_len) return false;
  const std::size_t want_len = strnlen(s.target_name, sizeof s.target_name);
  if (name_len != want_len || strncasecmp(reinterpret_cast<const char*>(rec + kIpAddress + addr), s.target_name,
                                          name_len) != 0)
    return false;
  if (GetU16(rec + kIsidQualifier) != (s.isid[4] << 8 | s.isid[5])) return false;
  if (rec[kIpVer] != (addr == 16 ? 1 : 0)) return false;
  return std::memcmp(rec + kIpAddress, s.conn_list[0].dest_ipaddr.IPAddress, addr) == 0;
}

}  // namespace

void vori_region_free::operator()(_VORI_ISCSI_REGION* p) const { std::free(p); }

vori_region VORI_read_iscsi_region(int vg_port_number, unsigned domainid, unsigned phba_port, int region) {
  const char* fn = "VORI_read_iscsi_region";
  std::vector<std::uint8_t> buf;
  try {
    buf.assign(kReadPayload, 0);
  } catch (const std::bad_alloc&) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Cannot allocate memory\n", fn);
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return nullptr;
  }
  const std::string name = ObjectName(phba_port, region);
  std::memcpy(buf.data() + kObjectName, name.data(), name.size());
  if (ioctl_common_read_object_v1(vg_port_number, buf.data(), static_cast<std::uint32_t>(buf.size()), domainid,
                                  phba_port, VORI_DRIVER_ISCSI) != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: region %d cannot be read\n", fn, region);
    return nullptr;
  }
  const std::uint32_t got = GetU32(buf.data() + kActualLength);
  if ((GetU32(buf.data() + kReadEof) & kEofBit) == 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: eof not reached\n", fn);
    return nullptr;
  }
  /* The reply holds at most its payload; a header claiming more records
   * than arrived would send every walk past the copy. */
  if (got < VORI_REGION_HEADER || got > VORI_REGION_MAX_IMAGE ||
      got - VORI_REGION_HEADER < GetU32(buf.data() + kReadData + 4)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: region %d answers %u bytes\n", fn, region, got);
    return nullptr;
  }
  vori_region out = Allocate(got - VORI_REGION_HEADER);
  if (out == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Cannot allocate memory\n", fn);
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return nullptr;
  }
  std::memcpy(out.get(), buf.data() + kReadData, got);
  return out;
}

int VORI_write_iscsi_region(int vg_port_number, unsigned domainid, unsigned phba_port, int region,
                            const _VORI_ISCSI_REGION* image) {
  const char* fn = "VORI_write_iscsi_region";
  if (image == nullptr) return 1;
  if (image->length > VORI_REGION_MAX_IMAGE - VORI_REGION_HEADER) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: %u record bytes cannot be read back\n", fn, image->length);
    return 1;
  }
  const std::size_t size = VORI_REGION_HEADER + image->length;
  std::vector<std::uint8_t> buf;
  try {
    buf.assign(kWriteData + size, 0);
  } catch (const std::bad_alloc&) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Cannot allocate memory\n", fn);
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return 1;
  }
  PutU32(buf.data(), (static_cast<std::uint32_t>(size) & kLengthMask) | kEofBit);
  const std::string name = ObjectName(phba_port, region);
  std::memcpy(buf.data() + kObjectName, name.data(), name.size());
  std::memcpy(buf.data() + kWriteData, image, size);
  const VORI_status_t rc = ioctl_common_write_object_v1(vg_port_number, buf.data(),
                                                        static_cast<std::uint32_t>(buf.size()), domainid, phba_port,
                                                        VORI_DRIVER_ISCSI);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s: region %d: %d, %u bytes written, change status %u\n", fn, region, rc,
         GetU32(buf.data() + kActualLength), buf[kChangeStatus]);
  return rc;
}

vori_region VORI_add_pad_tlv(const _VORI_ISCSI_REGION* image) {
  if (image == nullptr) return nullptr;
  const std::size_t rem = image->length % 4;
  if (rem == 0) return Rebuild(image, KeepAll);
  /* 3 header bytes and 0, 3 or 2 value bytes round the length up to 4. */
  static constexpr std::size_t kValue[] = {0, 0, 3, 2};
  std::uint8_t pad[VORI_TLV_HEADER + 3] = {VORI_TLV_PAD};
  PutU16(pad + 1, kValue[rem]);
  return Rebuild(image, KeepAll, pad, VORI_TLV_HEADER + kValue[rem]);
}

vori_region VORI_remove_pad_tlv(const _VORI_ISCSI_REGION* image) {
  bool found = false;
  return Rebuild(image, [&found](const Record& r) {
    if (found || r.type != VORI_TLV_PAD) return true;
    found = true;
    return false;
  });
}

vori_region VORI_remove_boot_tlv(const _VORI_ISCSI_REGION* image, const MGMT_SESSION_INFO* session, int flag) {
  if (image == nullptr) return nullptr;
  const std::uint8_t* p = vori_region_records(image);
  return Rebuild(image, [&](const Record& r) {
    const bool boot = r.type == VORI_TLV_BOOT_TARGET || r.type == VORI_TLV_BOOT_TARGET_ALT;
    if (!boot) return true;
    if (flag == VORI_REMOVE_ALL_BOOT) return false;
    if (flag != VORI_REMOVE_SESSION_BOOT || session == nullptr) return true;
    const std::uint32_t bit = r.type == VORI_TLV_BOOT_TARGET_ALT ? VORI_SESSION_BOOT_ALT : VORI_SESSION_BOOT;
    return (session->session_flags & bit) == 0 || !IsSessionsBootRecord(p, r, *session);
  });
}

vori_region VORI_delete_initiator_chap_tlv(const _VORI_ISCSI_REGION* image) {
  return Rebuild(image, [](const Record& r) { return r.type != VORI_TLV_CHAP_NAME && r.type != VORI_TLV_CHAP_SECRET; });
}

vori_region VORI_add_initiator_chap_tlv(const _VORI_ISCSI_REGION* image, const MGMT_SESSION_INFO* session) {
  if (image == nullptr || session == nullptr) return nullptr;
  const MGMT_CONN_LOGIN_OPTIONS& o = session->conn_list[0].negotiated_login_options;
  if (o.intr_chap_name_length > kNameField || o.intr_secret_length > kSecretField) return nullptr;
  std::vector<std::uint8_t> add;
  const auto put = [&add](std::uint8_t type, const void* value, std::size_t n) {
    const std::size_t at = add.size();
    add.resize(at + VORI_TLV_HEADER + 1 + n);
    add[at] = type;
    PutU16(add.data() + at + 1, n + 1);
    add[at + VORI_TLV_HEADER] = kRecordStatus;
    std::memcpy(add.data() + at + VORI_TLV_HEADER + 1, value, n);
  };
  put(VORI_TLV_CHAP_NAME, o.intr_chap_name, o.intr_chap_name_length);
  put(VORI_TLV_CHAP_SECRET, o.intr_secret, o.intr_secret_length);
  return Rebuild(image, KeepAll, add.data(), add.size());
}

vori_region vori_region_append(const _VORI_ISCSI_REGION* image, const std::uint8_t* record, std::size_t size) {
  return Rebuild(image, KeepAll, record, size);
}

bool vori_session_mutual_chap(const MGMT_SESSION_INFO& s) {
  const MGMT_CONN_LOGIN_OPTIONS& o = s.conn_list[0].negotiated_login_options;
  return o.auth_method_type == 1 && o.chap_flags == 1;
}

bool vori_session_lengths_settled(const MGMT_SESSION_INFO& s) {
  const MGMT_CONN_LOGIN_OPTIONS& o = s.conn_list[0].negotiated_login_options;
  /* Every length lands in a one-byte field of the boot record, and none
   * may reach past its field of the session record. */
  const bool fields = o.target_chap_name_length <= kNameField && o.intr_chap_name_length <= kNameField &&
                      o.target_secret_length <= kSecretField && o.intr_secret_length <= kSecretField;
  const bool one_byte =
      o.target_chap_name_length <= kOneByte && (!vori_session_mutual_chap(s) || o.intr_chap_name_length <= kOneByte);
  return fields && one_byte && strnlen(s.target_name, sizeof s.target_name) < sizeof s.target_name;
}

vori_tlv VORI_create_TLV(const MGMT_SESSION_INFO* session, node* /*session_node*/) {
  vori_tlv out;
  if (session == nullptr || !vori_session_lengths_settled(*session)) return out;
  const MGMT_CONN_INFO& c = session->conn_list[0];
  const MGMT_CONN_LOGIN_OPTIONS& o = c.negotiated_login_options;
  const bool chap = o.auth_method_type == 1;
  const bool mutual = vori_session_mutual_chap(*session);
  const std::size_t addr = AddressLength(*session);
  const std::size_t tn = strnlen(session->target_name, sizeof session->target_name);
  const std::size_t tcn = chap ? o.target_chap_name_length : 0;
  const std::size_t tcs = chap ? o.target_secret_length : 0;
  const std::size_t icn = mutual ? o.intr_chap_name_length : 0;
  const std::size_t ics = mutual ? o.intr_secret_length : 0;
  const std::size_t n = kBootFixed + addr + tn + tcn + tcs + icn + ics;
  out.bytes.reset(new (std::nothrow) std::uint8_t[n + VORI_TLV_HEADER]());
  if (out.bytes == nullptr) return out;
  std::uint8_t* r = out.bytes.get();
  r[0] = VORI_TLV_BOOT_TARGET;
  PutU16(r + 1, n);
  r[kBootStatus] = kRecordStatus;
  r[kTargetNum] = 1;
  r[kPriority] = 1;
  r[kConnectivity] = 1;
  r[kChapAuth] = static_cast<std::uint8_t>(mutual ? 2 : chap ? 1 : 0);
  PutU16(r + kIsidQualifier, static_cast<std::size_t>(session->isid[4] << 8 | session->isid[5]));
  r[kHeaderDigest] = o.header_digest;
  r[kDataDigest] = o.data_digest;
  PutU16(r + kTcpPort, c.dest_port);
  r[kIpVer] = addr == 16 ? 1 : 0;
  r[kTargetNameLen] = static_cast<std::uint8_t>(tn);
  r[kTargetChapNameLen] = static_cast<std::uint8_t>(tcn);
  r[kTargetSecretLen] = static_cast<std::uint8_t>(tcs);
  std::uint8_t* at = r + kIpAddress;
  const auto put = [&at](const void* src, std::size_t len) {
    std::memcpy(at, src, len);
    at += len;
  };
  put(c.dest_ipaddr.IPAddress, addr);
  put(session->target_name, tn);
  put(o.target_chap_name, tcn);
  put(o.target_secret, tcs);
  *at++ = static_cast<std::uint8_t>(icn);
  *at++ = static_cast<std::uint8_t>(ics);
  put(o.intr_chap_name, icn);
  put(o.intr_secret, ics);
  out.size = n + VORI_TLV_HEADER; /* three zero bytes behind the N built */
  return out;
}

namespace {

using Step = std::function<vori_region(const _VORI_ISCSI_REGION*)>;

/* Reads region `region`, runs `steps` over it in order and writes the
 * result back. Return: 0; 1 the region unreadable or empty, or a step
 * failed (nothing written); the write's status. */
int RewriteRegion(const char* fn, std::int32_t vg, std::uint32_t domain, std::uint32_t port, int region,
                  const std::vector<Step>& steps) {
  vori_region image = VORI_read_iscsi_region(vg, domain, port, region);
  if (image == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: iscsi region %d cannot be read\n", fn, region);
    return 1;
  }
  if (image->length == 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR,
           "%s: The Length from iSCSI Region header is zero, means there are no TLV's present.\n", fn);
    return 1;
  }
  for (const Step& step : steps) {
    image = step(image.get());
    if (image == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: iscsi region %d cannot be rebuilt\n", fn, region);
      return 1;
    }
  }
  const int rc = VORI_write_iscsi_region(vg, domain, port, region, image.get());
  if (rc != 0) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: iscsi region %d cannot be written\n", fn, region);
  return rc;
}

}  // namespace

int VORI_update_initiator_chap_region(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                      const MGMT_SESSION_INFO* session) {
  if (session == nullptr) return 1;
  const int rc = RewriteRegion("VORI_update_initiator_chap_region", vg_port_number, domainid, phba_port,
                               VORI_REGION_CHAP,
                               {VORI_remove_pad_tlv, VORI_delete_initiator_chap_tlv,
                                [session](const _VORI_ISCSI_REGION* i) { return VORI_add_initiator_chap_tlv(i, session); },
                                VORI_add_pad_tlv});
  return rc != 0 ? 1 : 0;
}

int VORI_delete_initiator_chap_region(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                      const MGMT_SESSION_INFO* session) {
  if (session == nullptr) return 1;
  const int rc = RewriteRegion("VORI_delete_initiator_chap_region", vg_port_number, domainid, phba_port,
                               VORI_REGION_CHAP, {VORI_remove_pad_tlv, VORI_delete_initiator_chap_tlv, VORI_add_pad_tlv});
  return rc != 0 ? 1 : 0;
}

int vori_region_add_boottarget(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                               node* session_node) {
  const char* fn = "VORI_add_boottarget_tlv";
  const node_handle* h = session_node != nullptr ? HandleOf(session_node) : nullptr;
  if (h == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed: Invalid session handle.\n", fn);
    return 1;
  }
  const vori_session_record s = VORI_get_session_params(h->session_handle, vg_port_number, domainid, phba_port);
  if (s == nullptr) return 1;
  const vori_tlv record = VORI_create_TLV(s.get(), session_node);
  if (record.bytes == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: the session's record lengths do not fit a boot record\n", fn);
    return 1;
  }
  const int rc = RewriteRegion(
      fn, vg_port_number, domainid, phba_port, VORI_REGION_BOOT,
      {VORI_remove_pad_tlv,
       [](const _VORI_ISCSI_REGION* i) { return VORI_remove_boot_tlv(i, nullptr, VORI_REMOVE_ALL_BOOT); },
       [&record](const _VORI_ISCSI_REGION* i) { return vori_region_append(i, record.bytes.get(), record.size); },
       VORI_add_pad_tlv});
  if (rc != 0) return 1;
  if (vori_session_mutual_chap(*s) &&
      VORI_update_initiator_chap_region(vg_port_number, domainid, phba_port, s.get()) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Could not update iscsi region 2\n", fn);
    return 1;
  }
  return 0;
}

int vori_region_delete_boottarget(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                  const MGMT_SESSION_INFO* session) {
  const char* fn = "VORI_delete_boottarget_tlv";
  if (session == nullptr) return 1;
  const int rc = RewriteRegion(
      fn, vg_port_number, domainid, phba_port, VORI_REGION_BOOT,
      {VORI_remove_pad_tlv,
       [session](const _VORI_ISCSI_REGION* i) { return VORI_remove_boot_tlv(i, session, VORI_REMOVE_SESSION_BOOT); },
       VORI_add_pad_tlv});
  if (rc != 0) return 1;
  if (vori_session_mutual_chap(*session) &&
      VORI_delete_initiator_chap_region(vg_port_number, domainid, phba_port, session) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: Could not delete iscsi region 2\n", fn);
    return 1;
  }
  return 0;
}
