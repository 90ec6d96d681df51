/*
 * The iSCSI function's boot-time flash regions: region 3 holds the boot
 * target's record, region 2 the initiator's CHAP name and secret for a
 * boot session with mutual CHAP. A region is a 16-byte header and records
 * of type, length and value, rewritten whole on every change. The records
 * carry secrets as the adapter needs them; they are never logged.
 *
 * Images are the header followed by `length` record bytes; every call
 * that builds one returns a new image and leaves the one given alone.
 */
#ifndef VG_VORI_BACKEND_ISCSI_ISCSI_REGION_H
#define VG_VORI_BACKEND_ISCSI_ISCSI_REGION_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "backend/iscsi/nodes/iscsi_records.h"
#include "vori/core/hm.h"

/* The region header, 16 bytes, little-endian; the records follow it. */
struct _VORI_ISCSI_REGION {
  std::uint32_t signature;
  std::uint32_t length; /* record bytes behind the header */
  std::uint32_t ids;    /* version 0-7, type 8-15, rg_no 16-23, port_no 24-31 */
  std::uint32_t flags;  /* instance_no 0-15, revert_all 16, revert_some 17 */
};
static_assert(sizeof(_VORI_ISCSI_REGION) == 16);
static_assert(offsetof(_VORI_ISCSI_REGION, length) == 4);
static_assert(offsetof(_VORI_ISCSI_REGION, flags) == 12);

inline constexpr std::size_t VORI_REGION_HEADER = sizeof(_VORI_ISCSI_REGION);
/* The most object bytes one read returns. */
inline constexpr std::size_t VORI_REGION_MAX_IMAGE = 32868;
inline constexpr int VORI_REGION_CHAP = 2;
inline constexpr int VORI_REGION_BOOT = 3;

/* Record types. */
enum : std::uint8_t {
  VORI_TLV_CHAP_NAME = 2,
  VORI_TLV_CHAP_SECRET = 3,
  VORI_TLV_BOOT_TARGET = 3,
  VORI_TLV_BOOT_TARGET_ALT = 4,
  VORI_TLV_PAD = 255
};
/* A record's type and u16 length, before its value. */
inline constexpr std::size_t VORI_TLV_HEADER = 3;
/* Session flag of a second boot target (type-4 records). */
inline constexpr std::uint32_t VORI_SESSION_BOOT_ALT = 0x400;

/* VORI_remove_boot_tlv's flag: every boot record, or the session's. */
enum : int { VORI_REMOVE_ALL_BOOT = 1, VORI_REMOVE_SESSION_BOOT = 2 };

struct vori_region_free {
  void operator()(_VORI_ISCSI_REGION* p) const;
};
using vori_region = std::unique_ptr<_VORI_ISCSI_REGION, vori_region_free>;

/* A boot-target record as built (its N + 3 bytes). */
struct vori_tlv {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

/* The record bytes of `image`. */
inline const std::uint8_t* vori_region_records(const _VORI_ISCSI_REGION* image) {
  return reinterpret_cast<const std::uint8_t*>(image) + VORI_REGION_HEADER;
}

/* A new copy of region `region` of the function's object store; nullptr
 * when the read fails, is short of eof, answers nothing, more than one
 * read can return, or fewer bytes than the header's length claims. Status
 * 31 when memory runs out. */
vori_region VORI_read_iscsi_region(int vg_port_number, unsigned domainid, unsigned phba_port, int region);
/* Writes `image` (header and records) to region `region`.
 * Return: 0; the command's status; 1 a null image or one larger than a
 * read could return; 1 with status 31 when memory runs out. */
int VORI_write_iscsi_region(int vg_port_number, unsigned domainid, unsigned phba_port, int region,
                            const _VORI_ISCSI_REGION* image);

/* Each: a new image, or nullptr when memory runs out or a record runs past
 * the record bytes. */
vori_region VORI_add_pad_tlv(const _VORI_ISCSI_REGION* image);
vori_region VORI_remove_pad_tlv(const _VORI_ISCSI_REGION* image);
vori_region VORI_remove_boot_tlv(const _VORI_ISCSI_REGION* image, const MGMT_SESSION_INFO* session, int flag);
vori_region VORI_add_initiator_chap_tlv(const _VORI_ISCSI_REGION* image, const MGMT_SESSION_INFO* session);
vori_region VORI_delete_initiator_chap_tlv(const _VORI_ISCSI_REGION* image);
/* A new image: `image`'s records with `record` appended. */
vori_region vori_region_append(const _VORI_ISCSI_REGION* image, const std::uint8_t* record, std::size_t size);

/* True when the session record's lengths fit their fields and the boot
 * record's one-byte lengths, and its target name ends within its field. */
bool vori_session_lengths_settled(const MGMT_SESSION_INFO& session);
/* True when the session logs in with CHAP of both sides. */
bool vori_session_mutual_chap(const MGMT_SESSION_INFO& session);

/* The boot-target record of `session`; empty for a null session, lengths
 * that are not settled, or no memory. `session_node` is not used. */
vori_tlv VORI_create_TLV(const MGMT_SESSION_INFO* session, node* session_node);

/* Makes the session of `session_node` the only boot target of region 3
 * and, with mutual CHAP, writes its initiator CHAP records to region 2.
 * Return: 0; 1 no handle, the record unreadable or unsettled, region 3
 * unreadable or empty, or a step failed. */
int vori_region_add_boottarget(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                               node* session_node);
/* Removes `session`'s boot record from region 3 and, with mutual CHAP, the
 * initiator CHAP records of region 2.
 * Return: 0; 1 a null record, region 3 unreadable or empty, or a step failed. */
int vori_region_delete_boottarget(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                  const MGMT_SESSION_INFO* session);
/* Replaces (or removes) the initiator CHAP records of region 2.
 * Return: 0; 1 region 2 unreadable or empty, or a step failed. */
int VORI_update_initiator_chap_region(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                      const MGMT_SESSION_INFO* session);
int VORI_delete_initiator_chap_region(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                      const MGMT_SESSION_INFO* session);

#endif
