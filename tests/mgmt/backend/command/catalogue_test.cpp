/* Every catalogued builder against the simulated firmware's journal: the
 * header it sends (subsystem, opcode, request length, version, domain,
 * port) and the channel it takes, answered and failed; after each, the next
 * command carries header version 0. The expected values are written here
 * from the command set, apart from the library's own catalogue. */
#include <set>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_catalogue.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_status.h"

namespace backend_test {
namespace {

using sim::cna::Fault;
using sim::cna::Route;

// Functions are counted from 1 and adapters from 0, so function 1 goes together with entry 0 of
// the protocol bitmap.
constexpr std::int32_t kFn = 1;
constexpr std::int32_t kChip = 0;
// No row below has 100 as a fixed request length. A builder that ignored the caller's size, or one
// that took it where its length is fixed, therefore shows up in the length check.
constexpr std::uint32_t kSize = 100; /* what caller-sized builders are given */
// Domain and port differ from each other and from zero. A builder that swaps the two arguments, or
// leaves one of the header bytes unset, then fails the checks on header bytes 2 and 3.
constexpr std::uint32_t kDomain = 3;
constexpr std::uint32_t kPort = 1;

/* Where a builder's command goes: the caller's channel, one fixed channel,
 * the adapter's, or iSCSI unless the adapter has NIC functions only (then
 * nothing is sent). */
enum Channel { kCaller, kIscsi, kNic, kAdapter, kIscsiUnlessNicOnly };

// The builders take different parameter lists. This bundle holds what varies from call to call, so
// that one function type fits every row, and each row's lambda picks out the fields its builder
// needs. The function, adapter, size, domain and port come from the constants above.
struct Args {
  // Points into a zeroed buffer that Check owns for the duration of one call. Builders may write
  // replies into it, so nothing in it carries over to the next row.
  std::uint8_t* record;
  // The channel the caller asks for. Rows whose channel is fixed or follows the adapter leave it
  // unused, which is why their expected route does not change with it.
  std::int32_t driver_type;
  // Where the builders that ask for a buffer size put their answer. Check supplies the variable
  // and looks at the command that was sent, not at the number that comes back.
  std::uint16_t* page_length;
};

// One expected command. The fields up to the version are compared with header bytes, the channel
// with the route in the journal, and the name ties the row to the library's catalogue.
struct BuilderCase {
  // Has to be spelled exactly as in the catalogue, since the last test compares the two sets of
  // names as strings.
  const char* name;
  std::uint8_t subsystem;
  std::uint8_t opcode;
  // Counts the payload alone, without the 16-byte header. That is why
  // ioctl_start_management_service, which sends just a header, has 0 here.
  std::uint32_t request_length;
  // Goes into header byte 12 and is also part of the key under which the simulated firmware's
  // handler is registered. Two rows with the same subsystem and opcode but different versions,
  // such as the two port name reads, thus need separate handlers.
  std::uint8_t version;
  Channel channel;
  // A plain function pointer, so a row's lambda cannot capture anything. It can use the constants
  // above because they have namespace scope, and everything else has to arrive through Args.
  VORI_status_t (*send)(Args&);
};

// Rows are ordered by subsystem and then by opcode. Several builders may share a subsystem, opcode
// and version, as the flash write and the ROM erase do with 1, 7 and 0, but a name may appear only
// once. A new builder needs a row here as well as one in the library's catalogue, or the
// comparison of names fails. Expected numbers are to be taken from the command set and not copied
// from the catalogue, because the comparison would then prove nothing.
const BuilderCase kBuilders[] = {
    {"ioctl_get_mac", 1, 1, kSize, 0, kCaller,
     [](Args& a) { return ioctl_get_mac(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_mac_query", 1, 1, 72, 0, kCaller,
     [](Args& a) { return ioctl_get_mac_query(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_mac", 1, 2, 12, 0, kNic,
     [](Args& a) { return ioctl_set_mac(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_link_status_v1", 1, 5, 12, 1, kCaller,
     [](Args& a) { return ioctl_get_link_status_v1(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_NIC_link_params", 1, 5, 12, 0, kCaller,
     [](Args& a) { return ioctl_get_NIC_link_params(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_flash_component_details", 1, 6, 24, 0, kCaller,
     [](Args& a) { return ioctl_get_flash_component_details(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_upgrade_flash", 1, 7, 32788, 0, kCaller,
     [](Args& a) { PutLe32(a.record, 8, 4);
     // Byte 8 of the flash block is the data size. With 4 bytes of image the write needs a single
     // chunk, which fits the one command Check expects from each row. The request still has its
     // full length of 32788.
     return ioctl_upgrade_flash(kFn, a.record, kDomain, kPort, a.driver_type, 0); }},
    {"ioctl_erase_ROM", 1, 7, 20, 0, kCaller,
     [](Args& a) { return ioctl_erase_ROM(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_qos_get", 1, 27, 32, 0, kCaller,
     [](Args& a) { return ioctl_qos_get(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_qos_set", 1, 28, 36, 0, kCaller,
     [](Args& a) { return ioctl_qos_set(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_fetch_controller_attribs", 1, 32, 540, 0, kCaller,
     [](Args& a) { return ioctl_fetch_controller_attribs(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_common_get_flow_control", 1, 37, 4, 0, kCaller,
     [](Args& a) { return ioctl_common_get_flow_control(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_enable_disable_domains", 1, 43, 4, 0, kIscsi,
     [](Args& a) { return ioctl_enable_disable_domains(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_domain", 1, 44, 4, 0, kIscsi,
     [](Args& a) { return ioctl_get_domain(kFn, a.record, kDomain, kPort); }},
    {"ioctl_set_port_speed", 1, 57, 8, 1, kCaller,
     [](Args& a) { return ioctl_set_port_speed(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_fw_config", 1, 58, 156, 0, kCaller,
     [](Args& a) { return ioctl_get_fw_config(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_tessaly_set_port_state", 1, 62, 4, 1, kCaller,
     [](Args& a) { return ioctl_tessaly_set_port_state(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_port_state", 1, 62, 4, 0, kCaller,
     [](Args& a) { return ioctl_set_port_state(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_vnic_function_stats", 1, 64, 24, 0, kCaller,
     [](Args& a) { return ioctl_get_vnic_function_stats(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_boot_config", 1, 66, 8, 0, kCaller,
     [](Args& a) { return ioctl_get_boot_config(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_boot_config", 1, 67, 8, 0, kCaller,
     [](Args& a) { return ioctl_set_boot_config(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_retrieve_fat", 1, 68, 20, 0, kAdapter,
     [](Args& a) { return ioctl_retrieve_fat(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_clear_fat", 1, 68, 20, 0, kAdapter,
     [](Args& a) { return ioctl_clear_fat(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_set_beacon_state", 1, 69, 4, 0, kCaller,
     [](Args& a) { return ioctl_set_beacon_state(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_beacon_state", 1, 70, 4, 0, kCaller,
     [](Args& a) { return ioctl_get_beacon_state(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_port_state", 1, 71, 4, 0, kCaller,
     [](Args& a) { return ioctl_get_port_state(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_tessaly_get_port_state", 1, 71, 4, 1, kCaller,
     [](Args& a) { return ioctl_tessaly_get_port_state(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_read_pci_conf", 1, 72, 264, 0, kCaller,
     [](Args& a) { return ioctl_read_pci_conf(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_read_trans_recv", 1, 73, 264, 0, kCaller,
     [](Args& a) { return ioctl_read_trans_recv(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_tessaly_read_trans_recv", 1, 73, 264, 0, kCaller,
     [](Args& a) { return ioctl_tessaly_read_trans_recv(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_oem_params", 1, 76, 44, 0, kAdapter,
     [](Args& a) { return ioctl_get_oem_params(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_get_port_name", 1, 77, 4, 0, kCaller,
     [](Args& a) { return ioctl_get_port_name(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_port_name_v1", 1, 77, 4, 1, kCaller,
     [](Args& a) { return ioctl_get_port_name_v1(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_config_sign", 1, 78, 132, 0, kIscsiUnlessNicOnly,
     [](Args& a) { return ioctl_get_config_sign(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_set_config_sign", 1, 79, 132, 0, kIscsiUnlessNicOnly,
     [](Args& a) { return ioctl_set_config_sign(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_get_vg_conf", 1, 81, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_get_vg_conf(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_get_vg_conf_V1", 1, 81, kSize, 1, kCaller,
     [](Args& a) { return ioctl_get_vg_conf_V1(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_vg_conf_V1", 1, 82, kSize, 1, kCaller,
     [](Args& a) { return ioctl_set_vg_conf_V1(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_vg_conf", 1, 82, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_set_vg_conf(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_get_pci_func_mapping", 1, 83, 68, 0, kCaller,
     [](Args& a) { return ioctl_get_pci_func_mapping(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_reset_needed", 1, 84, 4, 0, kAdapter,
     [](Args& a) { return ioctl_get_reset_needed(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_get_ncsi_attributes", 1, 86, 72, 0, kAdapter,
     [](Args& a) { return ioctl_get_ncsi_attributes(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_set_ncsi_attributes", 1, 87, 32, 0, kAdapter,
     [](Args& a) { return ioctl_set_ncsi_attributes(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_start_management_service", 1, 88, 0, 0, kCaller,
     [](Args& a) { return ioctl_start_management_service(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_vpd_data", 1, 91, kSize, 0, kCaller,
     [](Args& a) { return ioctl_get_vpd_data(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_tessaly_vpd_data", 1, 91, kSize, 1, kCaller,
     [](Args& a) { return ioctl_get_tessaly_vpd_data(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_ari_settings", 1, 94, 4, 0, kCaller,
     [](Args& a) { return ioctl_get_ari_settings(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_ari_settings", 1, 95, 4, 0, kCaller,
     [](Args& a) { return ioctl_set_ari_settings(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_phy_details", 1, 102, 24, 0, kCaller,
     [](Args& a) { return ioctl_get_phy_details(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_opg_params", 1, 108, kSize, 0, kCaller,
     [](Args& a) { return ioctl_get_opg_params(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_available_personalities", 1, 113, 512, 0, kCaller,
     [](Args& a) { return ioctl_get_available_personalities(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_configured_personality", 1, 114, kSize, 0, kCaller,
     [](Args& a) { return ioctl_get_configured_personality(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_vnic_function_name", 1, 120, 92, 0, kCaller,
     [](Args& a) { return ioctl_get_vnic_function_name(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_cnt_additional_attribs", 1, 121, 612, 0, kCaller,
     [](Args& a) { return ioctl_get_cnt_additional_attribs(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_capabilities", 1, 123, 12, 0, kAdapter,
     [](Args& a) { return ioctl_get_capabilities(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_set_switch_type", 1, 124, 8, 0, kAdapter,
     [](Args& a) { return ioctl_set_switch_type(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_get_extfat_capabilites", 1, 125, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_get_extfat_capabilites(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_set_extfat_capabilites", 1, 126, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_set_extfat_capabilites(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_configure_extfat_snapshot", 1, 127, 4, 0, kAdapter,
     [](Args& a) { return ioctl_configure_extfat_snapshot(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_retrieve_extfat_snapshot", 1, 128, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_retrieve_extfat_snapshot(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_read_extfat_string_table", 1, 130, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_read_extfat_string_table(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_set_tx_throttel", 1, 132, 4, 0, kCaller,
     [](Args& a) { return ioctl_set_tx_throttel(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_tx_throttel", 1, 133, 4, 0, kCaller,
     [](Args& a) { return ioctl_get_tx_throttel(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_link_speed", 1, 134, 4, 0, kCaller,
     [](Args& a) { return ioctl_get_link_speed(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_macaddress_list", 1, 147, 532, 0, kCaller,
     [](Args& a) { return ioctl_get_macaddress_list(kFn, a.record, kDomain, kPort, a.driver_type, 2); }},
    {"ioctl_get_mac_list", 1, 147, 532, 0, kCaller,
     [](Args& a) { return ioctl_get_mac_list(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_hsw_config", 1, 152, 16, 0, kNic,
     [](Args& a) { return ioctl_get_hsw_config(kFn, a.record, kDomain, kPort); }},
    {"ioctl_set_hsw_config", 1, 153, 20, 0, kNic,
     [](Args& a) { return ioctl_set_hsw_config(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_profile_cap", 1, 161, kSize, 1, kAdapter,
     [](Args& a) { return ioctl_get_profile_cap(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_get_common_profile_config", 1, 164, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_get_common_profile_config(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_get_profile_config", 1, 164, kSize, 1, kCaller,
     [](Args& a) { return ioctl_get_profile_config(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_common_profile_config", 1, 165, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_set_common_profile_config(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_set_profile_config", 1, 165, kSize, 1, kCaller,
     [](Args& a) { return ioctl_set_profile_config(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_profile_list", 1, 166, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_get_profile_list(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_get_active_profile", 1, 167, 4, 0, kAdapter,
     [](Args& a) { return ioctl_get_active_profile(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_set_active_profile", 1, 168, 4, 0, kAdapter,
     [](Args& a) { return ioctl_set_active_profile(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_set_factory_profile_config", 1, 169, 4, 0, kCaller,
     [](Args& a) { return ioctl_set_factory_profile_config(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_factory_profile_config_v1", 1, 169, 4, 1, kCaller,
     [](Args& a) { return ioctl_set_factory_profile_config_v1(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_common_read_object_v1", 1, 171, kSize, 1, kCaller,
     [](Args& a) { return ioctl_common_read_object_v1(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_common_read_object_version1", 1, 171, kSize, 1, kCaller,
     [](Args& a) { return ioctl_common_read_object_version1(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_common_write_object_v1", 1, 172, kSize, 1, kCaller,
     [](Args& a) { return ioctl_common_write_object_v1(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_common_write_object_version1", 1, 172, kSize, 1, kCaller,
     [](Args& a) { return ioctl_common_write_object_version1(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_features", 1, 191, 16, 0, kAdapter,
     [](Args& a) { return ioctl_set_features(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_get_link_reconfig", 1, 201, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_get_link_reconfig(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_set_link_reconfig", 1, 202, 4, 0, kAdapter,
     [](Args& a) { return ioctl_set_link_reconfig(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_mgmt_flow_control", 1, 205, 8, 0, kNic,
     [](Args& a) { return ioctl_mgmt_flow_control(kFn, a.record, kDomain, kPort); }},
    {"ioctl_ping", 2, 6, 24, 0, kIscsi,
     [](Args& a) { return ioctl_ping(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_NIC_params", 2, 7, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_NIC_params(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_Fetch_ARP_Table", 2, 8, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_Fetch_ARP_Table(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_Save_Arp_Table", 2, 9, 48, 0, kIscsi,
     [](Args& a) { return ioctl_Save_Arp_Table(kFn, a.record, kDomain, kPort); }},
    {"ioctl_Fetch_Route_Table", 2, 10, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_Fetch_Route_Table(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_Save_Route_Table", 2, 11, 72, 0, kIscsi,
     [](Args& a) { return ioctl_Save_Route_Table(kFn, a.record, kDomain, kPort); }},
    {"ioctl_set_vlan_params", 2, 14, 8, 0, kIscsi,
     [](Args& a) { return ioctl_set_vlan_params(kFn, a.record, kDomain, kPort); }},
    {"ioctl_config_dhcp", 2, 17, 16, 0, kIscsi,
     [](Args& a) { return ioctl_config_dhcp(kFn, a.record, kDomain, kPort); }},
    {"ioctl_release_dhcp", 2, 18, 8, 0, kIscsi,
     [](Args& a) { return ioctl_release_dhcp(kFn, a.record, kDomain, kPort); }},
    {"ioctl_fetch_ip_entry", 2, 21, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_fetch_ip_entry(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_modify_ip_entry", 2, 21, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_modify_ip_entry(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_default_gateway", 2, 22, 24, 0, kIscsi,
     [](Args& a) { return ioctl_get_default_gateway(kFn, a.record, kDomain, kPort); }},
    {"ioctl_set_default_gateway", 2, 23, 28, 0, kIscsi,
     [](Args& a) { return ioctl_set_default_gateway(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_all_if_id", 2, 24, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_all_if_id(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_if_info_params_v1", 2, 25, kSize, 1, kIscsi,
     [](Args& a) { return ioctl_get_if_info_params_v1(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_if_info_params", 2, 25, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_if_info_params(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_discoveryparams", 2, 28, 888, 0, kIscsi,
     [](Args& a) { return ioctl_get_discoveryparams(kFn, a.record, kDomain, kPort); }},
    {"ioctl_set_discoveryparams", 2, 29, 888, 0, kIscsi,
     [](Args& a) { return ioctl_set_discoveryparams(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_node_params", 2, 30, 760, 0, kIscsi,
     [](Args& a) { return ioctl_get_node_params(kFn, a.record, kDomain, kPort); }},
    {"ioctl_clear_event_log", 2, 62, 16, 0, kAdapter,
     [](Args&) { return ioctl_clear_event_log(kFn, kDomain, kPort, kChip); }},
    {"ioctl_get_eventlogbuffersize", 2, 63, 72, 0, kAdapter,
     [](Args& a) { return ioctl_get_eventlogbuffersize(kFn, a.record, a.page_length, kDomain, kPort, kChip); }},
    {"ioctl_get_eventlog_entries", 2, 63, kSize, 0, kAdapter,
     [](Args& a) { return ioctl_get_eventlog_entries(kFn, a.record, kSize, kDomain, kPort, kChip); }},
    {"ioctl_fetch_initiator_name_params", 6, 6, 260, 0, kIscsi,
     [](Args& a) { return ioctl_fetch_initiator_name_params(kFn, a.record, kDomain, kPort); }},
    {"ioctl_save_initiator_name_params", 6, 7, 260, 0, kIscsi,
     [](Args& a) { return ioctl_save_initiator_name_params(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_a_session_size", 6, 14, 1164, 0, kIscsi,
     [](Args& a) { return ioctl_get_a_session_size(kFn, a.record, a.page_length, kDomain, kPort); }},
    {"ioctl_get_a_session", 6, 14, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_a_session(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_session_conf", 6, 16, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_session_conf(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_sessionconfig_size", 6, 16, 276, 0, kIscsi,
     [](Args& a) { return ioctl_get_sessionconfig_size(kFn, a.record, a.page_length, kDomain, kPort); }},
    {"ioctl_set_session_conf", 6, 17, 280, 0, kIscsi,
     [](Args& a) { return ioctl_set_session_conf(kFn, a.record, kDomain, kPort); }},
    {"ioctl_login_target", 6, 23, 1420, 0, kIscsi,
     [](Args& a) { return ioctl_login_target(kFn, a.record, kDomain, kPort); }},
    {"ioctl_logout_target", 6, 24, 4, 0, kIscsi,
     [](Args& a) { return ioctl_logout_target(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_persistentlogins", 6, 25, 900, 0, kIscsi,
     [](Args& a) { return ioctl_get_persistentlogins(kFn, a.record, kDomain, kPort); }},
    {"ioctl_add_persistent_target", 6, 27, 1420, 0, kIscsi,
     [](Args& a) { return ioctl_add_persistent_target(kFn, a.record, kDomain, kPort); }},
    {"ioctl_del_persistent_target", 6, 28, 480, 0, kIscsi,
     [](Args& a) { return ioctl_del_persistent_target(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_activesessionidbuffersize", 6, 29, 12, 0, kIscsi,
     [](Args& a) { return ioctl_get_activesessionidbuffersize(kFn, a.record, a.page_length, kDomain, kPort); }},
    {"ioctl_get_activesessionid", 6, 29, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_activesessionid(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_all_tgt_id_buffer_size", 6, 30, 12, 0, kIscsi,
     [](Args& a) { return ioctl_get_all_tgt_id_buffer_size(kFn, a.record, a.page_length, kDomain, kPort); }},
    {"ioctl_get_all_tgt_id", 6, 30, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_all_tgt_id(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_a_target_size", 6, 32, 816, 0, kIscsi,
     [](Args& a) { return ioctl_get_a_target_size(kFn, a.record, a.page_length, kDomain, kPort); }},
    {"ioctl_get_a_target", 6, 32, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_a_target(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_sendtargetsresponsesize", 6, 33, 264, 0, kIscsi,
     [](Args& a) { return ioctl_get_sendtargetsresponsesize(kFn, a.record, a.page_length, kDomain, kPort); }},
    {"ioctl_sendtargets", 6, 33, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_sendtargets(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_sendtargets_info", 6, 34, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_sendtargets_info(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_intr_inst_params", 6, 46, 264, 0, kIscsi,
     [](Args& a) { return ioctl_get_intr_inst_params(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_login_params", 6, 47, 520, 0, kIscsi,
     [](Args& a) { return ioctl_get_login_params(kFn, a.record, kDomain, kPort); }},
    {"ioctl_get_SsnAttr_params_size", 6, 48, 1284, 0, kIscsi,
     [](Args& a) { return ioctl_get_SsnAttr_params_size(kFn, a.record, a.page_length, kDomain, kPort); }},
    {"ioctl_get_SsnAttr_params", 6, 48, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_SsnAttr_params(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_boot_target_params", 6, 52, 8, 0, kIscsi,
     [](Args& a) { return ioctl_get_boot_target_params(kFn, a.record, kDomain, kPort); }},
    {"ioctl_set_boot_target_params", 6, 53, 528, 0, kIscsi,
     [](Args& a) { return ioctl_set_boot_target_params(kFn, a.record, kDomain, kPort); }},
    {"ioctl_scsi_passthru", 6, 59, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_scsi_passthru(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_plogintgtidbuffersize", 6, 60, 40, 0, kIscsi,
     [](Args& a) { return ioctl_get_plogintgtidbuffersize(kFn, a.page_length, kDomain, kPort); }},
    {"ioctl_get_plogintgtid", 6, 60, kSize, 0, kIscsi,
     [](Args& a) { return ioctl_get_plogintgtid(kFn, a.record, kSize, kDomain, kPort); }},
    {"ioctl_get_pcie_info", 6, 62, 4, 0, kIscsi,
     [](Args& a) { return ioctl_get_pcie_info(kFn, a.record, kDomain, kPort); }},
    {"ioctl_ddr_dma_test", 11, 17, 8208, 0, kAdapter,
     [](Args& a) { return ioctl_ddr_dma_test(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_loop_back_test", 11, 18, 28, 0, kCaller,
     [](Args& a) { return ioctl_loop_back_test(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_loopbackmode", 11, 19, 4, 0, kCaller,
     [](Args& a) { return ioctl_set_loopbackmode(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_loopbackmode", 11, 20, 4, 0, kCaller,
     [](Args& a) { return ioctl_get_loopbackmode(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_coredump_props", 11, 21, 20, 0, kCaller,
     [](Args& a) { return ioctl_get_coredump_props(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_coredump_comp_props", 11, 22, 8, 0, kCaller,
     [](Args& a) { return ioctl_get_coredump_comp_props(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_coredump_seg_props", 11, 23, 16, 0, kCaller,
     [](Args& a) { return ioctl_get_coredump_seg_props(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_coredump_seg", 11, 24, kSize, 0, kCaller,
     [](Args& a) { return ioctl_get_coredump_seg(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_lldp_params", 15, 1, 1576, 0, kCaller,
     [](Args& a) { return ioctl_get_lldp_params(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_lldp_params", 15, 2, 8, 0, kCaller,
     [](Args& a) { return ioctl_set_lldp_params(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_lldp_stats", 15, 3, 48, 0, kCaller,
     [](Args& a) { return ioctl_get_lldp_stats(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_dcbx_cfg_params", 16, 1, 312, 0, kCaller,
     [](Args& a) { return ioctl_get_dcbx_cfg_params(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_dcbx_cfg_params_v1", 16, 1, 368, 1, kCaller,
     [](Args& a) { return ioctl_get_dcbx_cfg_params_v1(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_dcbx_cfg_params", 16, 2, 312, 0, kCaller,
     [](Args& a) { return ioctl_set_dcbx_cfg_params(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_dcbx_cfg_params_v1", 16, 2, 368, 1, kCaller,
     [](Args& a) { return ioctl_set_dcbx_cfg_params_v1(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_dcbx_mib_params", 16, 3, 108, 0, kCaller,
     [](Args& a) { return ioctl_get_dcbx_mib_params(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_tessaly_get_dcbx_mib_params", 16, 3, 60, 0, kCaller,
     [](Args& a) { return ioctl_tessaly_get_dcbx_mib_params(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_dcbx_mode", 16, 4, 4, 0, kCaller,
     [](Args& a) { return ioctl_get_dcbx_mode(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_dcbx_mode", 16, 5, 4, 0, kCaller,
     [](Args& a) { return ioctl_set_dcbx_mode(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_baseT_stats", 18, 8, 84, 0, kCaller,
     [](Args& a) { return ioctl_get_baseT_stats(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_baseT_stats_v1", 18, 8, 112, 1, kCaller,
     [](Args& a) { return ioctl_get_baseT_stats_v1(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_run_selftest", 18, 9, 555, 0, kCaller,
     [](Args& a) { return ioctl_run_selftest(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_set_nvp_value", 18, 10, 8, 0, kCaller,
     [](Args& a) { return ioctl_set_nvp_value(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_run_tdr_test", 18, 11, 24, 0, kCaller,
     [](Args& a) { return ioctl_run_tdr_test(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_nvp_value", 18, 12, 4, 0, kCaller,
     [](Args& a) { return ioctl_get_nvp_value(kFn, a.record, kDomain, kPort, a.driver_type); }},
    {"ioctl_qfv_params", 19, 2, 36, 0, kAdapter,
     [](Args& a) { return ioctl_qfv_params(kFn, a.record, kDomain, kPort, kChip); }},
    {"ioctl_read_fruvpd_data", 19, 3, kSize, 0, kCaller,
     [](Args& a) { return ioctl_read_fruvpd_data(kFn, a.record, kSize, kDomain, kPort, a.driver_type); }},
    {"ioctl_get_oem_exec_cfg", 21, 4, 48, 0, kNic,
     [](Args& a) { return ioctl_get_oem_exec_cfg(kFn, a.record, kDomain, kPort); }},
    {"ioctl_set_oem_exec_cfg", 21, 4, 48, 0, kNic,
     [](Args& a) { return ioctl_set_oem_exec_cfg(kFn, a.record, kDomain, kPort); }},
};

/* One pass over every builder: the caller's channel, the adapter's protocol
 * bits and whether the firmware answers or fails each command. Two passes
 * with the channels swapped tell the four kinds of channel apart. */
struct Pass {
  // Handed to each builder through Args. It decides the route only for rows marked kCaller.
  std::int32_t caller_channel;
  // Copied into the adapter's entry of the protocol bitmap before the pass. Rows marked kAdapter
  // follow it, and for kIscsiUnlessNicOnly it decides whether anything is sent at all.
  char adapter_protocols;
  // When false, Check injects a failed mailbox status before each builder runs, and the builder
  // must then report something other than success. The header and the route have to be right in
  // both cases, since the request is complete before the answer is known.
  bool answered;
};

// Builds on CommandTest for the open handles of both drivers. Without them a builder could not
// reach the channel its row names.
class CatalogueTest : public CommandTest {
 protected:
  // Turns a driver type into the route the journal records. The default drivers of the fixture
  // take mailbox commands through their callbacks, so the two callback routes are enough. Anything
  // that is not NIC counts as iSCSI, which holds for the two values ExpectedChannel gives for the
  // rows.
  static Route RouteOf(std::int32_t driver_type) {
    return driver_type == VORI_DRIVER_NIC ? Route::kNicCallback : Route::kIscsiCallback;
  }

  // Works out the channel from the row and the pass alone and does not ask the library, so a wrong
  // choice in a builder cannot hide behind the same mistake in the expectation.
  static std::int32_t ExpectedChannel(Channel c, const Pass& run) {
    // iSCSI wins whenever its bit is set, and NIC is the fallback. An adapter with both bits would
    // therefore be expected on the iSCSI channel.
    const std::int32_t adapter = run.adapter_protocols & VORI_PROTOCOL_ISCSI ? VORI_DRIVER_ISCSI : VORI_DRIVER_NIC;
    switch (c) {
      case kCaller:
        return run.caller_channel;
      case kIscsi:
      // Shares the iSCSI answer because Check returns early for an adapter without the iSCSI bit,
      // so this case is reached only when a command really goes out.
      case kIscsiUnlessNicOnly:
        return VORI_DRIVER_ISCSI;
      case kNic:
        return VORI_DRIVER_NIC;
      case kAdapter:
        return adapter;
    }
    // Each enumerator returns inside the switch. This line only gives the function a result for a
    // value outside the enumeration.
    return 0;
  }

  // Runs one builder and then one neutral command after it. A failed ASSERT leaves just this
  // function, so the loop in the test still goes on to the remaining builders, and the trace text
  // tells which builder and which pass a message belongs to.
  static void Check(const BuilderCase& b, const Pass& run) {
    SCOPED_TRACE(testing::Message() << b.name << " (caller channel " << run.caller_channel
                                    << (run.answered ? ", answered)" : ", failed)"));
    // Larger than any request in the table, the longest being 32788 bytes, so a builder can read
    // its request from the buffer and write a reply of that size back. The zeroes also give every
    // builder the same defined input.
    std::vector<std::uint8_t> record(65536);
    std::uint16_t page_length = 0;
    Args args{record.data(), run.caller_channel, &page_length};
    // The probe of the previous row is still in the journal and would otherwise be counted as a
    // command of this builder.
    Sim().ClearJournal();
    // In an answered pass nothing is injected, and the handlers registered by the test reply with
    // status 0. In the other pass the fault takes precedence over them, which is why they can stay
    // registered.
    if (!run.answered) Sim().InjectFault(Fault::CommandStatus(0, MB_STATUS_FAILED, MB_ADDL_NONE));
    const VORI_status_t rc = b.send(args);
    // Must come before the first check that can return. A builder that sent nothing would leave
    // its fault waiting, and the fault would then hit the probe below or the next row.
    Sim().ClearFaults();
    // A copy of the mailbox entries, so the checks do not depend on the journal, which is cleared
    // again before the probe.
    const auto sent = Mailboxes();
    // Only the two signature builders come here, and only in the pass with a NIC-only adapter.
    // They must report success without sending. There is no header to check and no version to
    // leave behind, so the probe is skipped too.
    if (b.channel == kIscsiUnlessNicOnly && !(run.adapter_protocols & VORI_PROTOCOL_ISCSI)) {
      EXPECT_EQ(rc, VORI_STATUS_SUCCESS);
      EXPECT_TRUE(sent.empty()) << "an adapter of NIC functions only has no signature";
      return;
    }
    // Exactly one command: a builder may neither retry after the injected failure nor send a
    // second command after a size query. The index below also relies on it, which is why this is
    // an ASSERT and not an EXPECT.
    ASSERT_EQ(sent.size(), 1u);
    const auto h = sent[0].MailboxHeader();
    EXPECT_EQ(h[1], b.subsystem);
    EXPECT_EQ(h[0], b.opcode);
    EXPECT_EQ(Le32(h, 8), b.request_length);
    // Where old and new forms of a command share subsystem, opcode and even length, as
    // ioctl_get_port_name and ioctl_get_port_name_v1 do, this byte is the only difference between
    // them in the header.
    EXPECT_EQ(h[12], b.version);
    EXPECT_EQ(h[3], kDomain);
    EXPECT_EQ(h[2], kPort);
    // One pass is not enough to prove the channel. In the first, for example, a caller's iSCSI and
    // a fixed iSCSI channel look the same, and only the second pass separates them.
    EXPECT_EQ(sent[0].route, RouteOf(ExpectedChannel(b.channel, run)));
    // The failing pass asks only for something other than success, because builders do not all
    // pass the mailbox status on unchanged: some translate particular replies into statuses of
    // their own.
    if (run.answered)
      EXPECT_EQ(rc, VORI_STATUS_SUCCESS);
    else
      EXPECT_NE(rc, VORI_STATUS_SUCCESS);

    /* The header version belonged to that command alone. */
    Sim().ClearJournal();
    std::uint8_t probe[16] = {};
    // Sent with the general mailbox function instead of a builder, so nothing on the way sets a
    // version on purpose. It goes over iSCSI whatever channel the builder used, and a version left
    // in shared state would show on either one. It needs a reply of status 0, which is why the
    // builder's fault had to be cleared first.
    ASSERT_EQ(VORI_prepare_mailbox_cmd(kFn, MB_OPCODE_START_MANAGEMENT_SERVICE, MB_SUBSYSTEM_COMMON, 0, sizeof probe,
                                       probe, 1, 0, 0, VORI_DRIVER_ISCSI),
              VORI_STATUS_SUCCESS);
    const auto next = Mailboxes();
    ASSERT_EQ(next.size(), 1u);
    // Matters after the rows of version 1. If ioctl_get_link_status_v1 left its version behind,
    // this byte would be 1 and the next plain command would be taken for another form of itself.
    EXPECT_EQ(next[0].MailboxHeader()[12], 0);
    // The row of ioctl_get_macaddress_list names PF 2, which puts 3 into this header byte. A
    // number left over from it would send the following command to the wrong PF.
    EXPECT_EQ(next[0].MailboxHeader()[14], 0) << "nor any PF number";
  }
};

// Walks the whole table twice with opposite settings, so a row passes only if its header is right
// on an answered and on a failed command, and its route is right under both settings.
TEST_F(CatalogueTest, EveryBuilderSendsItsRowOnItsChannel) {
  /* Every key of the catalogue answers status 0 in the first pass. */
  for (const BuilderCase& b : kBuilders)
    Sim().SetCommandHandler(b.subsystem, b.opcode, b.version, [](sim::cna::Command&) {});
  // The routes of the two passes, in order, are iSCSI and NIC for kCaller, iSCSI twice for kIscsi,
  // NIC twice for kNic, and NIC then iSCSI for kAdapter. No two of these pairs are equal, so a
  // builder on the wrong kind of channel fails in at least one pass. kIscsiUnlessNicOnly sends
  // nothing in the first pass and uses iSCSI in the second.
  const Pass runs[] = {{VORI_DRIVER_ISCSI, VORI_PROTOCOL_NIC, true}, {VORI_DRIVER_NIC, VORI_PROTOCOL_ISCSI, false}};
  for (const Pass& run : runs) {
    // Has to be set before the builders run, as those that follow the adapter read it when they
    // choose their channel. Each pass replaces the whole entry, so no bit of the pass before
    // remains.
    vori_glob.protocols_bitmap[kChip] = run.adapter_protocols;
    for (const BuilderCase& b : kBuilders) Check(b, run);
  }
}

// Needs neither the simulator nor open handles, as it only compares two tables, so it is a plain
// TEST without the fixture.
TEST(Catalogue, EveryRowHasItsBuilderCase) {
  std::set<std::string> cases;
  // insert reports false for a name it already holds. Without this check a row entered twice would
  // disappear in the set, and the comparison below would still succeed.
  for (const BuilderCase& b : kBuilders) EXPECT_TRUE(cases.insert(b.name).second) << b.name << " twice";
  std::set<std::string> rows;
  // The loop variable must be a reference. The check on FindRow compares addresses, and a copy of
  // the row would have an address of its own.
  for (const vori_catalogue::Row& row : vori_catalogue::kRows) {
    EXPECT_TRUE(rows.insert(row.name).second) << row.name << " twice";
    // Comparing the address and not just the name shows that the lookup returns this very row, for
    // the first and the last entry as well as those between.
    EXPECT_EQ(vori_catalogue::FindRow(row.name), &row);
  }
  // Works in both directions: a catalogue row without a case here fails, and so does a case whose
  // builder is not in the catalogue.
  EXPECT_EQ(rows, cases);
  // An unknown name has to give null, so that a caller can tell a missing row from a found one.
  EXPECT_EQ(vori_catalogue::FindRow("ioctl_no_such_command"), nullptr);
}

}  // namespace
}  // namespace backend_test
