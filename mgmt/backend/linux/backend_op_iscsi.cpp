/* The software iSCSI initiator's hooks: nothing to do on this platform. */
#include "backend/linux/backend_op_iscsi.h"

int VORI_add_open_iscsi_target(char*, char*, int, int, node*) { return 0; }
int VORI_delete_open_iscsi_target(char*, node*, int) { return 0; }
int VORI_convert_mac(char*, char*) { return 0; }
int VORI_get_iscsi_iface(node*, char*, char*, int) { return 0; }
int VORI_delete_open_iscsi_tpg(char*, char*, int, node*) { return 0; }
int VORI_op_iscsi_login(char*, int, node*, node*) { return 0; }
int VORI_discover_op_targets(node*) { return 0; }
int VORI_list_op_iscsi_targets(node*, int) { return 0; }
int VORI_list_op_sessions_luns(node*) { return 0; }
node* VORI_op_setup_connection(node*, node*, node*, char*, int, node*, vori_params) { return nullptr; }
node* VORI_op_setup_session(node*, node*, node*, char*, int, node*, vori_params) { return nullptr; }
int VORI_op_iscsi_logout(node*, node*) { return 0; }
int VORI_op_get_all_luns(node*, node*, int) { return 0; }
int VORI_op_configure_chap(node*, node*, int, vori_params) { return 0; }
int VORI_op_delete_chap(node*, node*, int) { return 0; }
int VORI_get_BlockSize(node*) { return 0; }
int VORI_get_LUNSize(node*) { return 0; }
int delete_op_iscsi_STP(node*) { return 0; }
int VORI_op_add_sendtaregtportal(char*, int, node*) { return 0; }
int VORI_op_get_lun_props(node*) { return 0; }
int VORI_discover_isns_targets(node*, node*) { return 0; }
int delete_op_iscsi_isns(node*) { return 0; }
int VORI_op_add_isns(char*, int, node*) { return 0; }
int VORI_get_all_op_isns(node*) { return 0; }
int VORI_op_iscsi_check_session(char*, char*, int, char*) { return 0; }
int VORI_op_get_session_attribs(node*, node*, char*, int, char*, char*) { return 0; }
int VORI_op_get_session_details(node*, node*, node*, node*, char*, int) { return 0; }
int VORI_op_set_session_connection_login_options(node*, node*, char*, int, char*, char*, int) { return 0; }
int VORI_op_set_intr_name(node*, char*) { return 0; }
int VORI_op_refresh_session_attribs(node*) { return 0; }
