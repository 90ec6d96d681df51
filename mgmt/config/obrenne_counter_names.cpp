/* The counter names of the bridge ASIC's statistics records, in record
 * order: the ASIC-wide record, and a port's record as Ethernet port (0-3)
 * or Fibre Channel port (4, 5). */
#include "config/obrenne_console.h"

#include <iterator>

#include "config/obrenne_commands.h"

const char* const kObrenneAsicCounterNames[] = {
    "eq_cputx0_cecount", "eq_cputx0_dropacl", "eq_cputx0_dropovr", "eq_cputx0_droprunt", "eq_cputx0_poperr",
    "eq_cputx0_pusherr", "eq_cputx0_truncovr", "eq_cputx0_uecount", "eq_cputx1_cecount", "eq_cputx1_dropacl",
    "eq_cputx1_dropovr", "eq_cputx1_droprunt", "eq_cputx1_poperr", "eq_cputx1_pusherr", "eq_cputx1_truncovr",
    "eq_cputx1_uecount", "eq_eth0_dropovr", "eq_eth0_droprunt", "eq_eth0_truncovr", "eq_eth0a_cecount",
    "eq_eth0a_dropacl", "eq_eth0a_poperr", "eq_eth0a_pusherr", "eq_eth0a_uecount", "eq_eth0b_cecount",
    "eq_eth0b_dropacl", "eq_eth0b_poperr", "eq_eth0b_pusherr", "eq_eth0b_uecount", "eq_eth1_dropovr",
    "eq_eth1_droprunt", "eq_eth1_truncovr", "eq_eth1a_cecount", "eq_eth1a_dropacl", "eq_eth1a_poperr",
    "eq_eth1a_pusherr", "eq_eth1a_uecount", "eq_eth1b_cecount", "eq_eth1b_dropacl", "eq_eth1b_poperr",
    "eq_eth1b_pusherr", "eq_eth1b_uecount", "eq_fc0_cecount", "eq_fc0_dropacl", "eq_fc0_dropovr", "eq_fc0_droprunt",
    "eq_fc0_poperr", "eq_fc0_pusherr", "eq_fc0_truncovr", "eq_fc0_uecount", "eq_fc1_cecount", "eq_fc1_dropacl",
    "eq_fc1_dropovr", "eq_fc1_droprunt", "eq_fc1_poperr", "eq_fc1_pusherr", "eq_fc1_truncovr", "eq_fc1_uecount",
    "eq_fl_cecount", "eq_fl_uecount", "eq_pkt_buf_cecount", "eq_pkt_buf_uecount", "iq_cpurx0_cecount",
    "iq_cpurx0_n0_dropovr", "iq_cpurx0_n0_truncovr", "iq_cpurx0_n1_dropovr", "iq_cpurx0_n1_truncovr",
    "iq_cpurx0_poperr", "iq_cpurx0_pusherr", "iq_cpurx0_uecount", "iq_cpurx1_cecount", "iq_cpurx1_n0_dropovr",
    "iq_cpurx1_n0_truncovr", "iq_cpurx1_n1_dropovr", "iq_cpurx1_n1_truncovr", "iq_cpurx1_poperr", "iq_cpurx1_pusherr",
    "iq_cpurx1_uecount", "iq_cputx_cecount", "iq_cputx_dropovr", "iq_cputx_droprunt", "iq_cputx_poperr",
    "iq_cputx_pusherr", "iq_cputx_truncovr", "iq_cputx_uecount", "iq_eth0a_cecount", "iq_eth0a_n0_dropovr",
    "iq_eth0a_n0_truncovr", "iq_eth0a_n1_dropovr", "iq_eth0a_n1_truncovr", "iq_eth0a_poperr", "iq_eth0a_pusherr",
    "iq_eth0a_uecount", "iq_eth0b_cecount", "iq_eth0b_n0_dropovr", "iq_eth0b_n0_truncovr", "iq_eth0b_n1_dropovr",
    "iq_eth0b_n1_truncovr", "iq_eth0b_poperr", "iq_eth0b_pusherr", "iq_eth0b_uecount", "iq_eth1a_cecount",
    "iq_eth1a_n0_dropovr", "iq_eth1a_n0_truncovr", "iq_eth1a_n1_dropovr", "iq_eth1a_n1_truncovr", "iq_eth1a_poperr",
    "iq_eth1a_pusherr", "iq_eth1a_uecount", "iq_eth1b_cecount", "iq_eth1b_n0_dropovr", "iq_eth1b_n0_truncovr",
    "iq_eth1b_n1_dropovr", "iq_eth1b_n1_truncovr", "iq_eth1b_poperr", "iq_eth1b_pusherr", "iq_eth1b_uecount",
    "iq_fc0_cecount", "iq_fc0_n0_dropovr", "iq_fc0_n0_truncovr", "iq_fc0_n1_dropovr", "iq_fc0_n1_truncovr",
    "iq_fc0_poperr", "iq_fc0_pusherr", "iq_fc0_uecount", "iq_fc1_cecount", "iq_fc1_n0_dropovr", "iq_fc1_n0_truncovr",
    "iq_fc1_n1_dropovr", "iq_fc1_n1_truncovr", "iq_fc1_poperr", "iq_fc1_pusherr", "iq_fc1_uecount", "iq_fl_cecount",
    "iq_fl_uecount", "iq_n0_cecount", "iq_n0_dropacl", "iq_n0_dropovr", "iq_n0_droprunt", "iq_n0_poperr",
    "iq_n0_pusherr", "iq_n0_truncovr", "iq_n0_uecount", "iq_n1_cecount", "iq_n1_dropacl", "iq_n1_dropovr",
    "iq_n1_droprunt", "iq_n1_poperr", "iq_n1_pusherr", "iq_n1_truncovr", "iq_n1_uecount", "iq_pkt_buf_cecount",
    "iq_pkt_buf_uecount", "iq_rc_cecount", "iq_rc_uecount", "misc_mmem_cecount", "misc_mmem_uecount",
    "net_eg0_learn_req_drop", "net_eg0_pkt_drop_cmd", "net_eg0_pkt_drop_lifcfg_invalid",
    "net_eg0_pkt_drop_lifmap_no_hit", "net_eg0_pkt_drop_src_bind", "net_eg1_learn_req_drop", "net_eg1_pkt_drop_cmd",
    "net_eg1_pkt_drop_lifcfg_invalid", "net_eg1_pkt_drop_lifmap_no_hit", "net_eg1_pkt_drop_src_bind",
    "net_ig0_fwd_lookup_no_hit", "net_ig0_pkt_drop_fc_multicast", "net_ig0_pkt_drop_invalid_fc_lif",
    "net_ig0_pkt_null_pif", "net_ig1_fwd_lookup_no_hit", "net_ig1_pkt_drop_fc_multicast",
    "net_ig1_pkt_drop_invalid_fc_lif", "net_ig1_pkt_null_pif", "host10gbe_port0_rx_pause_cfc",
    "host10gbe_port0_rx_pause_pfc", "host10gbe_port0_tx_pause_cfc", "host10gbe_port0_tx_pause_pfc",
    "host10gbe_port1_rx_pause_cfc", "host10gbe_port1_rx_pause_pfc", "host10gbe_port1_tx_pause_cfc",
    "host10gbe_port1_tx_pause_pfc", "dce_port0_rx_pause_cfc", "dce_port0_rx_pause_pfc", "dce_port0_tx_pause_cfc",
    "dce_port0_tx_pause_pfc", "dce_port1_rx_pause_cfc", "dce_port1_rx_pause_pfc", "dce_port1_tx_pause_cfc",
    "dce_port1_tx_pause_pfc",
};

const char* const kObrenneEthernetCounterNames[] = {
    "tx_pkt_lt64", "tx_pkt_64", "tx_pkt_65", "tx_pkt_128", "tx_pkt_256", "tx_pkt_512", "tx_pkt_1024", "tx_pkt_1519",
    "tx_pkt_2048", "tx_pkt_4096", "tx_pkt_8192", "tx_pkt_gt9216", "tx_pkt_total", "tx_octet_sok", "tx_pkt_ok",
    "tx_ucast", "tx_mcast", "tx_bcast", "tx_vlan", "tx_pause", "tx_priority_pause", "tx_frame_error", "rx_pkt_lt64",
    "rx_pkt_64", "rx_pkt_65", "rx_pkt_128", "rx_pkt_256", "rx_pkt_512", "rx_pkt_1024", "rx_pkt_1519", "rx_pkt_2048",
    "rx_pkt_4096", "rx_pkt_8192", "rx_pkt_gt9216", "rx_pkt_total", "rx_octet_sok", "rx_pkt_ok", "rx_ucast",
    "rx_mcast", "rx_bcast", "rx_vlan", "rx_oversize", "rx_toolong", "rx_discard", "rx_undersize", "rx_fragment",
    "rx_crc_err", "rx_inrange_err", "rx_jabber", "rx_pause", "rx_priority_pause",
};

const char* const kObrenneFcCounterNames[] = {
    "rx_class_2_frames", "rx_class_3_frames", "rx_class_F_frames", "rx_class_other_frames", "tx_class_2_frames",
    "tx_class_3_frames", "tx_class_F_frames", "tx_class_other_frames", "rx_class_2_words", "rx_class_3_words",
    "rx_class_F_words", "rx_class_other_words", "tx_class_2_words", "tx_class_3_words", "tx_class_F_words",
    "tx_class_other_words", "rx_class_2_frames_bad", "rx_class_3_frames_bad", "rx_class_F_frames_bad",
    "rx_class_other_frames_bad", "tx_class_2_frames_bad", "tx_class_3_frames_bad", "tx_class_F_frames_bad",
    "tx_class_other_frames_bad",
};

/* Two words a counter. */
static_assert(std::size(kObrenneAsicCounterNames) * 2 == std::size(ObrenneAsicStats{}.counters));
static_assert(std::size(kObrenneEthernetCounterNames) * 2 == std::size(ObrennePortStats{}.counters));
static_assert(std::size(kObrenneFcCounterNames) * 2 <= std::size(ObrennePortStats{}.counters));
