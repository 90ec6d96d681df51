/*
 * Hooks of the host's software iSCSI initiator. The iSCSI back end calls
 * them instead of firmware commands when OPEN_ISCSI_DRIVER_LOADED is set;
 * on this platform nothing sets it, and each hook does nothing: 0, or null
 * for the two that build nodes.
 */
#ifndef VG_VORI_BACKEND_LINUX_BACKEND_OP_ISCSI_H
#define VG_VORI_BACKEND_LINUX_BACKEND_OP_ISCSI_H

#include "vori/core/hm.h"

using vori_params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

int VORI_add_open_iscsi_target(char* target_name, char* ipaddress, int port, int pgt, node* lhba);
int VORI_delete_open_iscsi_target(char* target_name, node* lhba, int ip_ver);
int VORI_convert_mac(char* string, char* macaddress);
int VORI_get_iscsi_iface(node* lhba, char* iface, char* interface, int ip_type);
int VORI_delete_open_iscsi_tpg(char* target_name, char* ipaddress, int port, node* lhba);
int VORI_op_iscsi_login(char* ipaddress, int port, node* lhba, node* target_node);
int VORI_discover_op_targets(node* stp);
int VORI_list_op_iscsi_targets(node* lhba, int target_type);
int VORI_list_op_sessions_luns(node* lhba);
node* VORI_op_setup_connection(node* session_node, node* context, node* lhba, char* ipaddress, int port,
                               node* action, vori_params params);
node* VORI_op_setup_session(node* target_node, node* context, node* lhba, char* ipaddress, int port, node* action,
                            vori_params params);
int VORI_op_iscsi_logout(node* session, node* lhba);
int VORI_op_get_all_luns(node* session_node, node* target_node, int flag);
int VORI_op_configure_chap(node* lhba, node* parent, int chap_mode, vori_params params);
int VORI_op_delete_chap(node* lhba, node* parent, int chap_mode);
int VORI_get_BlockSize(node* lun);
int VORI_get_LUNSize(node* lun);
int delete_op_iscsi_STP(node* stp);
int VORI_op_add_sendtaregtportal(char* ip_addr, int port, node* lhba);
int VORI_op_get_lun_props(node* lun);
int VORI_discover_isns_targets(node* isns, node* lhba);
int delete_op_iscsi_isns(node* isns_server);
int VORI_op_add_isns(char* ip_addr, int port, node* lhba);
int VORI_get_all_op_isns(node* iscsi_phba);
int VORI_op_iscsi_check_session(char* ipaddress, char* target_name, int port, char* iface);
int VORI_op_get_session_attribs(node* session_node, node* connection_node, char* ipaddress, int port, char* iface,
                                char* file_name);
int VORI_op_get_session_details(node* target_node, node* session_node, node* connection_node, node* lhba,
                                char* ipaddress, int port);
int VORI_op_set_session_connection_login_options(node* session_login_node, node* conn_login_node, char* ipaddress,
                                                 int port, char* iface, char* file_name, int boot_flag);
int VORI_op_set_intr_name(node* property, char* value);
int VORI_op_refresh_session_attribs(node* session);

#endif
