/*
 * Saving the configured profile: SaveProfile turns the pending values of an
 * adapter's ConfiguredProfile tree into one whole profile configuration (a
 * PCIe descriptor per census function, then the ISAP descriptor with the
 * ports' multi-channel codes), writes it as the saved configuration, and
 * rebuilds the tree and every port's channels from what the adapter holds.
 *
 * The request builder is separate from the tree walk so that the request
 * can be checked byte for byte.
 */
#ifndef VG_VORI_BACKEND_PORT_PROFILE_SAVE_H
#define VG_VORI_BACKEND_PORT_PROFILE_SAVE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "backend/port/profiles/profile_layouts.h"
#include "vori/core/hm.h"

namespace profile_save {

/* The most census functions and configured functions one request holds. */
inline constexpr std::size_t kMaxFunctions = 256;
inline constexpr std::size_t kMcPorts = 4;

/* One template: a census function and the descriptor it starts from (the
 * census's, or the active configuration's where the function matches). */
struct Template {
  std::uint16_t func_number = 0;
  std::array<std::uint8_t, profile_layout::kResDescriptorSize> pcie_res_desc{};
};

/* One Function instance of the ConfiguredProfile tree. `sriov_fixed`: its
 * SR-IOV state cannot be changed ("N/A") and stays as the template has it.
 * `disabled`: the saved configuration has it switched off and its protocol
 * was not set since; it stays off, as the template has it. */
struct ConfiguredFunction {
  std::uint16_t number = 0;
  std::uint8_t protocol = profile_layout::kPfTypeNone;
  bool sriov = false;
  bool sriov_fixed = false;
  bool disabled = false;
};

/* `pf_type` of a pending Protocol text (without case); 15 for any other. */
std::uint8_t ProtocolCode(std::string_view text);
/* The multi-channel code of a pending MCType text (without case); 0 for
 * any other. */
std::uint8_t McTypeCode(std::string_view text);

/* The templates of the census's PCIe descriptors, in census order, taken
 * over from the active configuration where its cursor matches. Return:
 * nullopt when the census holds more than kMaxFunctions. */
std::optional<std::vector<Template>> Templates(std::span<const std::uint8_t> census,
                                               std::span<const std::uint8_t> active);

/* The request length for `p` census functions. */
constexpr std::size_t RequestSize(std::size_t p) {
  return sizeof(profile_layout::SetProfileConfigIn) + profile_layout::kResDescriptorSize * p +
         profile_layout::kIsapDescriptorSize;
}

/* Writes the whole set request into `out` (RequestSize(templates.size())
 * bytes, zeroed by the caller): `profile_id` low 8 bits with ISAP, one
 * PCIe descriptor per template, the ISAP descriptor with `mc[k]` for the
 * first `ports` ports. Return: false for a short `out`. */
bool FillRequest(std::span<std::uint8_t> out, std::span<const Template> templates,
                 std::span<const ConfiguredFunction> functions, const std::array<std::uint8_t, kMcPorts>& mc,
                 std::size_t ports, unsigned profile_id);

/* Deletes the Port instances of `configured` and builds them again from the
 * adapter's saved configuration, with the adapter's file records.
 * Return: 0; 1 when either step fails. */
int RebuildConfigured(node* vg, node* configured);

}  // namespace profile_save

/* The SaveProfile action of a ProfileManagement group (`context`).
 * Return: 0, with status 304 (VORI_STATUS_CONFIG_STATE_CHANGED) when the
 *   adapter needs a restart; 1 with status 303 (VORI_STATUS_CMD_NOT_SUPPORTED)
 *   for generations 2 to 4, 278 for an unreadable census or active
 *   configuration, 16 (VORI_STATUS_INSUFFICIENT_MEMORY) for short memory,
 *   305 (VORI_STATUS_SAVE_PROFILE_FAILED) for a refused configuration (the
 *   tree rebuilt) or more than 256 census or configured functions (nothing
 *   sent), 279 (VORI_STATUS_GET_RESET_FAILED) for a failed reset query; 1
 *   without a status for a missing node or a failed rebuild. */
VORI_status_t do_SaveProfile(node* context, node* action, char params[][VORI_VALUE_SIZE]);

#endif
