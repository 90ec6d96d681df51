/*
 * The operations the exported entry points reach, as one table of function
 * pointers: every entry point calls through it, so a test can put a
 * recording fake in place of any operation (ScopedTargets) and see what an
 * entry point passes. Outside tests the table holds the library's own
 * operations and never changes.
 *
 * Contract: a replacement has the operation's exact type; the table is
 * changed only while no other thread calls an entry point.
 */
#ifndef MGMT_API_FORWARDING_TARGETS_H
#define MGMT_API_FORWARDING_TARGETS_H

#include <type_traits>

#include "api/diagnostic_records.h"
#include "diag/dumps/converged_dumps.h"
#include "api/vm_information.h"
#include "cna/host/converged_stand_ins.h"
#include "mavrik/boot_params.h"
#include "mavrik/cna_config.h"
#include "mavrik/dcb.h"
#include "mavrik/nic.h"
#include "config/cee_fcoe_settings.h"
#include "config/driver_params.h"
#include "config/maintenance_dump.h"
#include "config/obrenne_console.h"
#include "config/obrenne_firmware.h"
#include "config/obrenne_params.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_settings.h"
#include "fc/scsi/persistent_bindings.h"
#include "fc/ports/port_attributes.h"
#include "fc/scsi/scsi_commands.h"
#include "mavrik/entry_points.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/firmware.h"
#include "mavrik/iscsi.h"
#include "mavrik/features.h"
#include "mavrik/npiv.h"
#include "mavrik/oas.h"
#include "mavrik/port_operations.h"
#include "mavrik/priority_tagging.h"
#include "mavrik/vpd.h"
#include "mavrik/wwn.h"
#include "vrk/npiv.h"

/* Every operation of the table, by name. */
#define FORWARDING_TARGETS(X) \
  X(CvnGetBoardNumber) \
  X(CRM_ResetPortStatistics) \
  X(CRM_Clear10GBaseTCounters) \
  X(LRM_DownloadFirmware) \
  X(RMDL_ResetHBA) \
  X(GetScsiInquiry) \
  X(GetScsiReadCapacity) \
  X(GetVpScsiInquiry) \
  X(GetVpScsiReadCapacity) \
  X(GetVpScsiReportLUNs) \
  X(SetDriverParam) \
  X(AutoPBConfigure) \
  X(AutoPBState) \
  X(SetNetbootParams) \
  X(GetAllNodeAddr) \
  X(CRM_GetSffData) \
  X(CRM_GetVPD) \
  X(_IntWWNMgmtGetCapability) \
  X(_IntWWNMgmtRead) \
  X(_IntWWNMgmtChange) \
  X(_IntWWNMgmtRestore) \
  X(_IntGetHBAFeature) \
  X(_IntGetHBAFeatureList) \
  X(VPCreate) \
  X(VPDelete) \
  X(VPList) \
  X(VPListTargets) \
  X(VPAutoGenGetNext) \
  X(VPAutoGenCreate) \
  X(VPGetAttributes) \
  X(VPReadyStatus) \
  X(CVN_GetLunList) \
  X(CVN_GetOASLunList) \
  X(CVN_GetOASLunListV2) \
  X(CVN_SetLunMask) \
  X(CVN_GetLunUnMaskByHba) \
  X(CVN_GetLunUnMaskByTarget) \
  X(CVN_RescanLuns) \
  X(CVN_SetOASLunState) \
  X(CVN_SetOASLunInfo) \
  X(CRM_GetDumpRetentionCount) \
  X(CRM_SetDumpRetentionCount) \
  X(CRM_GetDumpDirectoryW) \
  X(CRM_GetDumpDirectoryA) \
  X(CRM_SetDumpDirectory) \
  X(CRM_DeleteDumpFiles) \
  X(CRM_GenerateDump) \
  X(CRM_GenerateEfdDump) \
  X(Dump_GenerateFATDump) \
  X(CRM_Get_VG_EventLogConfigDataAll) \
  X(CRM_Set_VG_EventLogConfigDataModule) \
  X(CRM_Set_VG_EventLogTraceLevel) \
  X(CRM_Set_VG_DefaultLoggingConfig) \
  X(CRM_GetBootParamsX86) \
  X(CRM_GetBootParamsEFI) \
  X(CRM_GetBootParamsOB) \
  X(BFS_ValidateBootParamsX86) \
  X(CRM_SetBootParamsX86) \
  X(BFS_ValidateBootParamsEFI) \
  X(CRM_SetBootParamsEFI) \
  X(BFS_ValidateBootParamsOB) \
  X(CRM_SetBootParamsOB) \
  X(CRM_GetObrenneParams) \
  X(CRM_SetObrenneParam) \
  X(LRM_ObrenneDownload) \
  X(CRM_ObrenneTest) \
  X(CRM_GetAddlParams) \
  X(CRM_GetEtsPgInfo) \
  X(CRM_SetEtsPgInfo) \
  X(CRM_GetFcoeFipParams) \
  X(CRM_SetFcoeFipParams) \
  X(CRM_GetFcfList) \
  X(CRM_GetComstarPortStatistics) \
  X(CRM_MalTest) \
  X(CRM_SecretCommand) \
  X(VMGetHostInfo) \
  X(ListVM) \
  X(GetVMInfo) \
  X(GetVMFromVPort) \
  X(GetVPortFromVM) \
  X(CRM_iSCSI_GetSendTargetPortalProperties) \
  X(CRM_iSCSI_SetSendTargetPortalProperties) \
  X(CRM_iSCSI_GetSendTargetPortals) \
  X(CRM_iSCSI_AddSendTargetPortal) \
  X(CRM_iSCSI_RemoveSendTargetPortal) \
  X(CRM_iSCSI_GetTargetProperties) \
  X(CRM_iSCSI_SetTargetProperties) \
  X(CRM_iSCSI_GetTargetLoginAuthProperties) \
  X(CRM_iSCSI_SetTargetLoginAuthProperties) \
  X(CRM_iSCSI_GetTargets) \
  X(CRM_iSCSI_AddTarget) \
  X(CRM_iSCSI_RemoveTarget) \
  X(CRM_iSCSI_TargetLogin) \
  X(CRM_iSCSI_TargetLogout) \
  X(CRM_iSCSI_GetTargetPortals) \
  X(CRM_iSCSI_SetTargetPortalProperties) \
  X(CRM_iSCSI_GetSessions) \
  X(CRM_iSCSI_GetSessionInfo) \
  X(CRM_iSCSI_GetLuns) \
  X(CRM_iSCSI_GetLunProperties) \
  X(CRM_iSCSI_GetInitiatorProperties) \
  X(CRM_iSCSI_SetInitiatorProperties) \
  X(CRM_iSCSI_GetPortStatistics) \
  X(CRM_iSCSI_SetBootSession) \
  X(CRM_Ini_GetNetworkProperties) \
  X(CRM_Ini_SetNetworkProperties) \
  X(CRM_SetPortEnabled) \
  X(CRM_iSCSI_GetiSNSServers) \
  X(CRM_iSCSI_AddiSNSServer) \
  X(CRM_iSCSI_RemoveiSNSServer) \
  X(CRM_iSCSI_SetiSNSState) \
  X(CRM_iSCSI_GetiSNSState) \
  X(CRM_iSCSI_DiscoveriSNSServersViaDHCP) \
  X(CRM_Ping) \
  X(CRM_GetQoS) \
  X(CRM_SetQoS) \
  X(CRM_Ini_GetARPTable) \
  X(CRM_Ini_AddARPTableEntry) \
  X(CRM_Ini_DeleteARPTableEntry) \
  X(CRM_Ini_GetRouteTable) \
  X(CRM_Ini_AddRouteTableEntry) \
  X(CRM_Ini_DeleteRouteTableEntry) \
  X(CVN_CNA_GetDcbxPortVars) \
  X(CVN_CNA_SetDcbxPortVars) \
  X(CVN_CNA_GetLldp) \
  X(CVN_CNA_SetLldp) \
  X(CVN_CNA_GetPFC) \
  X(CVN_CNA_SetPFC) \
  X(CVN_CNA_GetPGPriorityBitmaps) \
  X(CVN_CNA_SetPGPriorityBitmaps) \
  X(CVN_CNA_SetPGPriorityBitmapsExt) \
  X(CVN_CNA_GetPGBandwidth) \
  X(CVN_CNA_SetPGBandwidth) \
  X(CVN_CNA_GetPGSetting) \
  X(CVN_CNA_SetPGSetting) \
  X(CVN_CNA_GetTLV) \
  X(CVN_CNA_SetTLV) \
  X(CVN_CNA_GetCEEParams) \
  X(CVN_CNA_SetCEEParams) \
  X(CVN_CNA_GetQCNParams) \
  X(CVN_CNA_SetQCNParams) \
  X(CVN_CNA_FCOE_GetFIPParams) \
  X(CVN_CNA_FCOE_SetFIPParams) \
  X(CVN_CNA_FCOE_GetFCFConnectList) \
  X(CVN_CNA_FCOE_SetFCFConnectList) \
  X(CVN_CNA_FCOE_GetFcfList) \
  X(CvnGetCNAEventLog) \
  X(CvnClearCNAEventLog) \
  X(CRM_ListEAdapters) \
  X(CRM_SetSoftwareEncryption) \
  X(CRM_AssociateELun) \
  X(CRM_ExportELunAssociation) \
  X(CRM_GetELunInformation) \
  X(CRM_ListELuns) \
  X(CRM_ListCryptoParams) \
  X(CRM_ProvisionELun) \
  X(CRM_GetCryptoParams) \
  X(CRM_SetCryptoParams) \
  X(CRM_ShredELun) \
  X(CRM_UnprovisionELun) \
  X(CRM_ConfigureKeyManagerClient) \
  X(CRM_GetKeyManagerClientParamsFile) \
  X(CRM_GetKeyManagerVersion) \
  X(CRM_GetSelectedKeyManagerClient) \
  X(CRM_InitializeKeyManagerClient) \
  X(CRM_ListKeyManagerClients) \
  X(CRM_SelectKeyManagerClient) \
  X(CRM_GetCvnSecInfo) \
  X(CRM_ApplyPolicy) \
  X(CRM_GetPolicyFile) \
  X(CRM_CreateServerKey) \
  X(CRM_InstallServerKeys) \
  X(CRM_ListServerKeys) \
  X(CRM_ListServerKeyAttributes) \
  X(CRM_GetELunMigrationStatus) \
  X(CRM_PauseELunMigration) \
  X(CRM_ResumeELunMigration) \
  X(CRM_StartELunMigration) \
  X(CRM_StopELunMigration) \
  X(LocalSetAdapterAttribute) \
  X(CRM_SetAdvertisedLineRate) \
  X(CvnCNASetPhyPortSpeed) \
  X(CvnCNAEraseConfig) \
  X(CRM_GetSriovVfAddrList) \
  X(CRM_GetSriovVfProps) \
  X(CRM_GetChannelMgmtCNAInfo) \
  X(CRM_SetChannelMgmtCNAInfo) \
  X(CRM_GetChannelMgmtPortInfo) \
  X(CRM_SetChannelMgmtPortInfo) \
  X(CvnCNAGetAdapterPersonalityInfo) \
  X(CvnCNAChangeAdapterPersonality) \
  X(CRM_SetPortProtocols) \
  X(CRM_ListProfiles) \
  X(CRM_GetAdapterPortConfig) \
  X(CRM_SetAdapterPortConfig) \
  X(CRM_SetAdapterPortConfigDefaults) \
  X(CRM_GetPortLinkReConfigInfo) \
  X(CRM_SetPortLinkReConfigInfo) \
  X(CRM_SetAriFuncs) \
  X(CRM_RunFwCli) \
  X(CRM_GetSmartSanPriority) \
  X(CRM_GetQFPAPriorityList) \
  X(CRM_GetVMIDMapping) \
  X(CRM_UpdateVMIDMapping) \
  X(_IntDiagGetLoadListParams) \
  X(_IntDiagGetWakeupParams) \
  X(_IntDiagGetLoopMap) \
  X(_IntDiagBeacon) \
  X(_IntDiagBeaconState) \
  X(_IntDiagRunPOST) \
  X(_IntDiagLoopBackTest) \
  X(_IntDiagLoopBackTestV2) \
  X(_IntDiagLoopBackTestV3) \
  X(_IntDiagPciLoopBackTest) \
  X(_IntDiagPciLoopBackTestV2) \
  X(_IntDiagEchoTest) \
  X(_IntDiagEchoTestV2) \
  X(_IntDiagGetResults) \
  X(_IntDiagCancelDiagnostic) \
  X(_IntDiagRunMDIOSelfTest) \
  X(_IntDiagRunTDRTest) \
  X(CRM_DiagSetNVP) \
  X(RMDL_DownloadFirmware) \
  X(CRM_GetFRUVPD) \
  X(CRM_GetDumpFileNames) \
  X(CRM_GenerateCoreDump) \
  X(Dump_RetrieveCoreFromDeadBoard) \
  X(Dump_Marlowens) \
  X(CRM_ObrenneDownload) \
  X(MapObrenneFwDownloadStatus) \
  X(CRM_TessalyTest) \
  X(CvnCNASetVNTagConfigInfo) \
  X(CvnCNAGetPortState) \
  X(CvnSetVoriDebugLevel) \
  X(CRM_GetCvnSecErrorString) \
  X(_IntDiagReadPCIRegisters) \
  X(_IntDiagReadPCIRegistersV2) \
  X(_IntDiagRunDPort) \
  X(_IntDPortGetResults) \
  X(IsPCIExpressUsingHbaName) \
  X(VRK_GetAuthConfig) \
  X(VRK_SetAuthConfig) \
  X(VRK_DeleteAuthConfig) \
  X(VRK_InitiateAuthentication) \
  X(VRK_GetAuthPassword) \
  X(VRK_SetAuthPassword) \
  X(VRK_GetAuthStatus) \
  X(VRK_GetAuthConfigList) \

struct ForwardingTargets {
#define FORWARDING_TARGET_MEMBER(name) decltype(&::name) name = &::name;
  FORWARDING_TARGETS(FORWARDING_TARGET_MEMBER)
#undef FORWARDING_TARGET_MEMBER
};

/* The table the entry points call through. */
ForwardingTargets& Targets();

/* Puts `replacement` in place of the table for its life (tests). */
class ScopedTargets {
 public:
  explicit ScopedTargets(const ForwardingTargets& replacement) : saved_(Targets()) { Targets() = replacement; }
  ~ScopedTargets() { Targets() = saved_; }
  ScopedTargets(const ScopedTargets&) = delete;
  ScopedTargets& operator=(const ScopedTargets&) = delete;

 private:
  ForwardingTargets saved_;
};

/* Passes an entry point's arguments to an operation: a record the entry
 * point takes as `void*` reaches the operation as its own record type. */
template <class P, class A>
P ArgumentAs(A argument) {
  using Pointee = std::remove_pointer_t<A>;
  if constexpr (std::is_pointer_v<P> && std::is_pointer_v<A> && std::is_void_v<Pointee>)
    return static_cast<P>(argument);
  else
    return argument;
}

template <class R, class... P>
struct TargetCall {
  R (*operation)(P...);
  template <class... A>
  R operator()(A... arguments) const {
    static_assert(sizeof...(A) == sizeof...(P), "an entry point passes its operation's arguments");
    return operation(ArgumentAs<P>(arguments)...);
  }
};

template <class R, class... P>
TargetCall<R, P...> Call(R (*operation)(P...)) {
  return {operation};
}

/* An operation with a variable argument list: its fixed arguments as
 * above, the others passed as they are. */
template <class R, class... P>
struct VariadicTargetCall {
  R (*operation)(P..., ...);
  template <class A0, class... Rest>
  R operator()(A0 first, Rest... rest) const {
    static_assert(sizeof...(P) == 1, "one fixed argument, the port name");
    return operation(ArgumentAs<P...>(first), rest...);
  }
};

template <class R, class... P>
VariadicTargetCall<R, P...> Call(R (*operation)(P..., ...)) {
  return {operation};
}

#endif
