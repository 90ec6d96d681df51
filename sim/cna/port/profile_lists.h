/*
 * The simulated firmware's profiles: the profile configuration, capacities,
 * profile list, active profile, link reconfiguration and ARI replies of an
 * adapter as the byte lists a test builds, and a builder of descriptor
 * lists whose counts and lengths may lie.
 *
 * Descriptors are written at the offsets of the firmware's own descriptor
 * tables (transcribed here), never through the library's records.
 */
#ifndef SIM_CNA_PROFILE_LISTS_H
#define SIM_CNA_PROFILE_LISTS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim::cna {

/* Opcodes of the profile family (subsystem common) and their header
 * versions. */
enum : std::uint8_t {
  MB_OPCODE_GET_ARI_SETTINGS = 94,       /* version 0 */
  MB_OPCODE_SET_ARI_SETTINGS = 95,       /* version 0 */
  MB_OPCODE_GET_PROFILE_CAPACITIES = 161, /* version 1 */
  MB_OPCODE_GET_PROFILE_CONFIG = 164,    /* version 1 */
  MB_OPCODE_SET_PROFILE_CONFIG = 165,    /* version 1 */
  MB_OPCODE_GET_PROFILE_LIST = 166,      /* version 0 */
  MB_OPCODE_GET_ACTIVE_PROFILE = 167,    /* version 0 */
  MB_OPCODE_SET_ACTIVE_PROFILE = 168,    /* version 0 */
  MB_OPCODE_GET_LINK_RECONFIG = 201,     /* version 0 */
  MB_OPCODE_SET_LINK_RECONFIG = 202      /* version 0 */
};

/* Descriptor types of the firmware. */
enum : std::uint8_t {
  RESC_PCIE = 0x50,
  RESC_NIC = 0x51,
  RESC_ISCSI = 0x52,
  RESC_FCOE = 0x53,
  RESC_RDMA = 0x54,
  RESC_PORT = 0x55,
  RESC_ISAP = 0x56,
  CAPS_PCIE = 0x90,
  CAPS_NIC = 0x91,
  CAPS_ISCSI = 0x92,
  CAPS_FCOE = 0x93,
  CAPS_ROCE = 0x94
};

/* A list of descriptors behind a count word. Each adder appends one
 * descriptor of its type's standard length (88; ISAP 68; capability
 * descriptors 4, PCIe capability 40) unless `length` is given; Bytes()
 * writes the number of descriptors added unless a count is given. */
class DescriptorList {
 public:
  using Mac = std::array<std::uint8_t, 6>;

  /* A PCIe function: flags of word 20 are `presentation_chg` (27) and
   * `sriov_state_chg` (28). */
  DescriptorList& Pcie(unsigned pf, std::uint8_t pf_state, std::uint8_t pf_type, std::uint8_t roles,
                       std::uint8_t sriov_state = 0, bool presentation_chg = false, bool sriov_chg = false);
  /* A NIC (81), iSCSI (82) or FCoE (83) function on physical port `link`. */
  DescriptorList& Protocol(std::uint8_t type, unsigned pf, unsigned link, Mac mac = {}, bool vf_template = false);
  DescriptorList& Rdma(unsigned pf, bool vf_template = false);
  DescriptorList& Port(unsigned link, std::uint8_t mc_type, unsigned max_pf, unsigned max_nic = 0,
                       unsigned max_roce = 0, unsigned max_iscsi = 0, unsigned max_fcoe = 0, unsigned max_storage = 0);
  /* Sets the little-endian field at `at` of the last descriptor added. */
  DescriptorList& Set16(std::size_t at, std::uint16_t value);
  DescriptorList& Set32(std::size_t at, std::uint32_t value);
  /* Any descriptor: `type`, `length` (header included) and zero body. */
  DescriptorList& Raw(std::uint8_t type, std::size_t length);
  /* A capability descriptor (capacities replies). */
  DescriptorList& Capability(std::uint8_t type, std::size_t length = 4);

  /* The count word (resource replies: u32 whose low 16 bits count) and the
   * descriptors. */
  std::vector<std::uint8_t> Bytes(std::optional<std::uint32_t> count = std::nullopt) const;
  std::size_t Size() const { return entries_; }

 private:
  std::vector<std::uint8_t>& Append(std::uint8_t type, std::size_t length);
  std::vector<std::uint8_t> body_;
  std::size_t last_ = 0; /* where the last descriptor starts */
  std::size_t entries_ = 0;
};

/* A profile list reply: the count and one 516-byte entry per profile
 * (id, index, description of up to 512 bytes, NUL-padded). */
std::vector<std::uint8_t> ProfileListReply(const std::vector<std::pair<std::uint8_t, std::string>>& profiles,
                                           std::optional<std::uint32_t> count = std::nullopt);

/* The profile state of one adapter. An empty reply answers all zero (no
 * descriptors). Every process of one sandbox shares it
 * (sim/cna/core/shared_state.h): a field added here goes into the field
 * lists of shared_state.cpp as well. */
struct ProfileState {
  std::vector<std::uint8_t> saved;  /* configuration type 0 */
  std::vector<std::uint8_t> active; /* type 2 */
  std::vector<std::uint8_t> census; /* type 0 in census mode */
  std::map<std::uint8_t, std::vector<std::uint8_t>> listed;     /* type 1, by profile id */
  std::map<std::uint8_t, std::vector<std::uint8_t>> capacities; /* by profile id */
  std::vector<std::uint8_t> list;
  std::uint16_t active_id = 0;
  std::uint16_t next_id = 0;
  /* The ARI settings get's word: next_max_pf_id 0-7, max_pf_id 8-15,
   * active_max_pf_id 16-23, cari 31. A set changes next_max_pf_id (the fd
   * flag to `ari_factory_max`). */
  std::uint32_t ari_word = 0;
  std::uint8_t ari_factory_max = 7;
  /* Both ARI commands answer "invalid opcode" (status 1, additional 30). */
  bool ari_unknown = false;
  /* What a set of PCIe descriptors alone with no_save (the personality
   * write) does: their state and type go to the saved PCIe descriptors of
   * the same PFs, and the configured personality follows the type of the
   * first; with `refuse_personality` it answers status 1, additional 81. */
  bool refuse_personality = false;
  std::string configured_personality;
  /* A configuration set is refused (status 3) instead of stored as the
   * saved configuration. */
  bool refuse_set = false;
  std::vector<std::uint8_t> link_reconfig; /* link reconfiguration reply */
  std::uint8_t next_link_config_id = 0;
};

}  // namespace sim::cna

#endif
