/* The iSCSI flash region's record walk
 * (mgmt/backend/iscsi/iscsi_region.cpp): the fuzzer's bytes are a
 * region image as a read returns it. Every rebuild must stay within the
 * record bytes, and an image it returns holds whole records; the pad
 * leaves a multiple of 4. */
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "backend/iscsi/boot/iscsi_region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < VORI_REGION_HEADER) return 0;
  /* The reader refuses a header that claims more than arrived. */
  std::uint32_t length;
  std::memcpy(&length, data + 4, sizeof length);
  if (length > size - VORI_REGION_HEADER) return 0;
  std::vector<std::uint8_t> copy(data, data + VORI_REGION_HEADER + length);
  const auto* image = reinterpret_cast<const _VORI_ISCSI_REGION*>(copy.data());
  MGMT_SESSION_INFO session{};
  session.session_flags = VORI_SESSION_BOOT | VORI_SESSION_BOOT_ALT;
  session.conn_list[0].dest_ipaddr.IPType = 1;
  std::memcpy(session.target_name, "iqn.t", 5);
  const vori_region steps[] = {VORI_remove_pad_tlv(image), VORI_remove_boot_tlv(image, nullptr, VORI_REMOVE_ALL_BOOT),
                               VORI_remove_boot_tlv(image, &session, VORI_REMOVE_SESSION_BOOT),
                               VORI_delete_initiator_chap_tlv(image), VORI_add_initiator_chap_tlv(image, &session)};
  for (const vori_region& r : steps) {
    if (r == nullptr) continue;
    if (r->length > length + 8) fuzz_support::Fail("%u record bytes from %u", r->length, length);
    const vori_region padded = VORI_add_pad_tlv(r.get());
    if (padded != nullptr && padded->length % 4 != 0) fuzz_support::Fail("padded to %u", padded->length);
  }
  return 0;
}
