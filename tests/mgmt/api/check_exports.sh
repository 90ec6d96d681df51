#!/bin/sh
# Front ends load libmavrik by name and find the query, local adapter,
# library information, driver parameter, binding, SLI_CONFIG, adapter
# model and model access entry points with dlsym: each must stand in the
# library's dynamic symbol table.
# Usage: check_exports.sh LIBRARY
set -eu
library=$1
symbols=$(nm -D --defined-only "$library" | awk '{print $NF}')
missing=0
for name in \
  LRM_GetHBAAttributes LRM_GetDiscoveryAttributes LRM_GetPortAttributes LRM_GetPortStatistics \
  LRM_GetServerAttributes LRM_GetLunAttributes LRM_GetAllVersions LRM_GetFcpTargetMapping LRM_ScsiReportLUNs \
  LRM_GetDriverParams LRM_GetDriverParamsGlobal LRM_GetPersistentBinding LRM_SetPersistentBinding \
  LRM_RemovePersistentBinding LRM_RemoveAllPersistentBindings LRM_GetBindingCapability LRM_GetBindingSupport \
  LRM_SetBindingSupport LRM_GetAllNodeInfo LRM_GetDriverType LRM_GetRangeValue LRM_SetBootBiosState \
  LRM_getVrkLibraryVersion LRM_fhlGetAdapterDriverDeviceInstance LRM_fhlGetAdapterWwn LRM_IsHostFernholdEnabled \
  RM_GetNumberOfLocalAdapters RM_GetAllLocalHBAInstances RM_IsLocalHBA RM_GetLocalHBAInfo RM_GetLocalHBAInfoV2 \
  RM_GetLocalHBAInfoV3 RM_GetLocalHBAInfoV4 RM_GetLocalAdapterInfo RM_GetAdapterType RM_GetAllDiscoveredPortsInfo \
  RM_Revision RM_GetVersion RM_GetVrkLibVer RM_VoriVersion RM_GetAppInstallDirA RM_GetAppInstallDirW \
  RM_ImportHBAFileUNIX RM_ImportHBAFileA RM_ImportHBAFileW RM_GetNextVpdEntry RM_ValidateWwn RM_IPtoStrA \
  RM_IPtoStrW RM_RunningInVM RM_AuthenticateUser RM_ListDeadNicPorts RM_GetVoriPropValFromPath \
  RM_SetVoriPropValFromPath RM_DoVoriActionFromPath RM_GetSecureMgmtConfig RM_VoriReport RM_UpdateTargetMode \
  RM_CloseAdapter RM_GenerateSANReport RM_NewThread RM_ThreadExit \
  SC_ProcessSliConfigResponseStatus SLI_CFG_GetPortNumber SLI_CFG_GetPortName SLI_CFG_GetOEMIndicator \
  SLI_CFG_GetFwVersion KZU_SLI_CFG_GetFwVersion SC_PerformCommonGetCntlAddlAttributes SC_PerformCommonGetBootConfig \
  SC_PerformCommonSetBootConfig SC_CommonGetProfileConfig_V0 SC_CommonSetProfileConfig_V0 SC_GetXROMPresentation \
  SC_SetXROMPresentation SC_GetVPD_V0 SC_GetVPD_V1 SC_GetPhyConfig SC_CommonSetFeature SC_GetFRUVPD \
  SC_Perform_FcoeSetLinkDiagState SC_Perform_FcoeSetDPortMode SC_Perform_FcoeGetDPortResults \
  SLI_CFG_GetObjectListCount SLI_CFG_ListObjects SLI_CFG_GetObjectSize SLI_CFG_ReadObject SLI_CFG_WriteObject \
  SLI_CFG_DeleteObject FFS_DownloadFile FFS_DownloadFirmware FFS_ReadVPD FFS_VerifyFirmware FFS_VerifyFirmwareV2 \
  FFS_VerifyFirmwareG6 \
  GetAdapterModelAndDesc GetWrenfoldAdapterModelAndDesc GetPellixAdapterModelAndDesc GetMarlowenAdapterModelAndDesc \
  GetTessalyG6AdapterModelAndDesc GetTessalyAdapterModelAndDesc GetHolvickAdapterModelAndDesc \
  MAL_VORI_Init MAL_VORI_Exit MAL_get_node_tag MAL_get_property_val MAL_set_property_val MAL_get_valid_instances \
  MAL_refresh_group MAL_do_action MAL_do_action_with_status MAL_get_last_status MAL_ProcessVORIStatus \
  MAL_EnterCriticalSection MAL_LeaveCriticalSection MAL_GetBoolProperties MAL_GetIntProperties \
  MAL_GetInt64Properties MAL_GetHexProperties MAL_GetHex64Properties MAL_GetIpAddrProperties \
  MAL_GetIpV6AddrProperties MAL_GetMacAddrProperties MAL_GetStringProperties IsIpv4 isIpAddressAllZeros \
  isIpv6AddressAllZeros isNewIpAddress isNewIpv6Address isNewMacAddress Ipv6AddressToString MAL_IPv6_StrToBin \
  MAL_StrToByteArray MAL_EnumerateVortigens MAL_EnumerateHbas MAL_EnumerateTargets MAL_EnumerateTargetSubGroup \
  MAL_EnumerateSendTargetPortals MAL_EnumerateExtFatModules MAL_EnumerateChannels MAL_EnumerateProfiles \
  MAL_EnumerateProtocols MAL_EnumeratePMPorts MAL_EnumeratePMPortFunctions MAL_TagToInstance \
  MAL_GetGroup_PCI MAL_GetGroup_Driver MAL_GetGroup_Cim MAL_GetGroup_vNIC MAL_GetGroup_NetworkBootConfiguration \
  MAL_ClearEventLog MAL_ClearFatData MAL_EraseConfiguration MAL_UpgradeFlash MAL_Dump_PciConfigRegion \
  MAL_Dump_Transceiver MAL_SetVoriDebugLevel MAL_GetGroup_PortDiscoveryAndConfiguration \
  MAL_GetPortPhysicalProperties MAL_GetPhysicalLinkStatus MAL_GetLogicalLinkStatus MAL_GetGroup_NicPhysicalHBA \
  MAL_GetNicPhysicalProperties MAL_GetNicPhysicalPropertiesForDiscovery MAL_GetPhyPortSpeedSettings \
  MAL_SetPhyPortSpeedSettings MAL_EnumNIC_SRIOV_VFs MAL_GetNICLogicalHbaTag MAL_GetNIC_SRIOV_VFProps \
  MAL_SetNIC_SRIOV_VFProps \
  MAL_GetGroup_LoginOptions MAL_GetGroup_Authentication MAL_GetGroup_InitiatorDefaultLoginOptions \
  MAL_GetGroup_InitiatoriSCSIName MAL_GetGroup_iSCSIQoS MAL_GetGroup_iSCSIStatistics MAL_GetiSCSIStatistics \
  MAL_GetiSCSILogicalProperties MAL_GetGroup_iSCSIPhysicalHBA MAL_GetiSCSIPhysicalProperties \
  MAL_GetTargetProperties MAL_GetGroup_Target MAL_GetGroup_TargetPortal MAL_GetSendTargetPortals \
  MAL_GetGroup_SendTargetPortal MAL_GetSendTargetPortalProperties MAL_GetSessionProperties MAL_GetGroup_Session \
  MAL_GetGroup_SessionNegotiatedLoginOptions MAL_GetGroup_iSCSISessionStatistics MAL_GetGroup_Connection \
  MAL_GetGroup_ConnectionNegotiatedLoginOptions MAL_GetLunProperties MAL_GetGroup_LUN \
  MAL_AddTargetPortalToTarget MAL_SetSession_iSCSIBoot \
  MAL_SetNetbootParams MAL_SetVLANProps MAL_SetVolatileMACAddress MAL_SetNonVolatileMACAddress MAL_GetVPD \
  MAL_GetTxThrottle MAL_SetTxThrottle MAL_GetVNTagState MAL_SetVNTagState MAL_VNTagConfigProvisionInfo \
  MAL_GetExtFatData MAL_SetExtFatModule MAL_EnableLoggingOnAllModules MAL_DisableLoggingOnAllModules \
  MAL_SetDefaultLoggingConfig MAL_RetrieveArmLog MAL_RetrieveCoreDump \
  MAL_GetLldpProperties MAL_SetLldpProperties MAL_GetDcbxPortVars MAL_SetDcbxPortVars MAL_GetTags_PFC \
  MAL_GetPfcProperties MAL_SetPfcProperties MAL_GetTags_PGSettings MAL_GetPGProperties MAL_SetPGProperties \
  MAL_SetPGPriorities MAL_SetPGBandwidths MAL_GetTags_QCN MAL_GetQCNProperties MAL_SetQCNProperties \
  MAL_GetAppTlvProperties MAL_SetAppTlvProperties MAL_AddAppTlv MAL_DelAppTlv MAL_GetTlvProperties \
  MAL_SetTlvProperties MAL_EnterLoopbackMode MAL_ExitLoopbackMode MAL_GetAdapterPersonalityInfo \
  MAL_ChangeAdapterPersonality MAL_GetPortLinkReconfigInfo MAL_SetPortLinkReConfigInfo \
  MAL_GetTcpIpConfig MAL_GetGroup_Network MAL_GetiSCSINicConfigProperties MAL_GetGroup_NicConfiguration \
  MAL_GetiSCSILogicalLinkStatus MAL_GetArpTable MAL_GetRouteTable MAL_GetiSNSProperties MAL_GetVGProperties \
  MAL_isControllerAlive MAL_GetDiagnosticsProperties MAL_GetEventLogEntry MAL_GetFatData MAL_EraseConfig \
  _GetVoriTagFromPath MAL_GetPropValFromPath MAL_SetPropValFromPath MAL_DoActionFromPath \
  MAL_10GBaseT_GetAttributes MAL_10GBaseT_GetStatistics MAL_10GBaseT_ClearCounters \
  MAL_10GBaseT_GetSelfTestResult MAL_10GBaseT_GetTDRResult MAL_10GBaseT_SetCableNVP MAL_10GBaseT_SelfTest \
  MAL_10GBaseT_RunTDR MAL_GetChannelMgmtCnaInfo MAL_GetChannelMgmtCnaInfoWrf MAL_GetChannelMgmtChannelInfo \
  MAL_GetChannelMgmtPortInfo MAL_SetChannelMgmtCnaInfo MAL_SetChannelMgmtLogicalLinkState \
  MAL_SetChannelMgmtLPVID MAL_SetChannelMgmtPortType MAL_SetChannelMgmtBandwidth MAL_GetProfileInfo \
  MAL_SetPortProtocols MAL_SetProfileID MAL_PM_SetFactoryDefaults MAL_PM_SaveProfile MAL_SetMaxFunctionNumber \
  MAL_GetPMFunctionProfileSetting MAL_GetFRUVPD MAL_SetQFVName MAL_Run_FwCli MAL_ResetFactoryDefaults \
  CRM_XfrObrenneParams \
  do_NICPhysicalHBA_ResetMACAddress do_iSCSIPhysicalHBA_Network_NICConfiguration_ResetMACAddress
do
  if ! printf '%s\n' "$symbols" | grep -qx "$name"; then
    echo "not exported: $name"
    missing=$((missing + 1))
  fi
done
if [ "$missing" -ne 0 ]; then
  echo "$missing entry points missing from $library"
  exit 1
fi
echo "every entry point is exported by $library"
