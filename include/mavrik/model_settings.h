/*
 * Settings through the model access layer: a NIC function's network boot,
 * VLAN and MAC addresses and a function's vital product data; a port's
 * transmit throttle and VN-tag settings; a controller's extended firmware
 * trace (the modules, their logging modes and levels), its ARM log
 * snapshot and its core dump.
 *
 * Function tags are those of "NICPhysicalHBA" groups (for MAL_GetVPD also
 * of "iSCSIPhysicalHBA" groups), port tags those of
 * "PortDiscoveryAndConfiguration" groups, controller tags those of
 * "Vortigen" groups (mavrik/model_access.h lists them).
 */
#ifndef MAVRIK_MODEL_SETTINGS_H
#define MAVRIK_MODEL_SETTINGS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Least and most capacity of MAL_GetVPD's buffer. */
enum { MAL_VPD_LEAST_SIZE = 1024, MAL_VPD_MOST_SIZE = MAL_BYTE_ARRAY_SIZE };

/* Firmware trace records. Texts are NUL-terminated and cut to their width
 * less one. */
enum { MAL_EXTFAT_MODES = 4, MAL_EXTFAT_MODULES = 64 };
/* In MAL_SetExtFatModule's record: a mask or level left unchanged. */
#define MAL_EXTFAT_UNCHANGED 0xFFFFFFFFu

/* One logging mode of a module (20 bytes). */
typedef struct MAL_EXTFAT_MODE {
  char Mode[8];             /* "UART" or "RAM"; empty ends a write's list */
  uint32_t PortMask;        /* read: the low 4 bits */
  uint32_t PCIFunctionMask; /* read: the low 8 bits */
  uint32_t TraceLevel;
} MAL_EXTFAT_MODE;

/* One firmware module (116 bytes). */
typedef struct MAL_EXTFAT_MODULE {
  char ModuleString[36];
  MAL_EXTFAT_MODE Modes[MAL_EXTFAT_MODES]; /* read: NumSupportedModes of them; write: the first two */
} MAL_EXTFAT_MODULE;

/* The controller's extended trace configuration (7,512 bytes). */
typedef struct MAL_EXTFAT_DATA {
  uint32_t MaxLogEntries;
  uint32_t LogEntrySize;
  char LoggingType[32];
  uint32_t MaxLoggingFunctions;
  uint32_t MaxLoggingPorts;
  char SupportedModes[32];      /* a comma list such as UART,RAM */
  uint32_t NumSupportedModes;   /* 0 for an empty list, else 1 plus its commas */
  uint32_t NumSupportedModules; /* entries of Modules filled */
  MAL_EXTFAT_MODULE Modules[MAL_EXTFAT_MODULES];
} MAL_EXTFAT_DATA;

/* Runs the function's "SetNetworkBoot" with "Enabled" (`enable` not 0) or
 * "Disabled" and the method text ("PXE", "iBFT"; cut to 255 characters),
 * not given when `method` is null.
 * Return: RM_STATUS_OK (0) set.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed, or the action failed (a busy adapter too). */
RM_API uint32_t MAL_SetNetbootParams(uint32_t functionTag, const char* method, uint32_t enable);

/* Runs the function's "ConfigureVLAN" with the VLAN id and priority ("%u").
 * Return: RM_STATUS_OK (0) set.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed, or the action failed (a busy adapter too). */
RM_API uint32_t MAL_SetVLANProps(uint32_t functionTag, uint32_t vlanId, uint32_t priority);

/* Writes the address as "xx-xx-xx-xx-xx-xx" to the function's boot
 * "VolatileMACAddress" (MAL_SetVolatileMACAddress) or to its
 * "PermanentMACAddress" (MAL_SetNonVolatileMACAddress).
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) all six bytes 0 or all 0xFF; nothing is asked of the model.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed or the model refused the write. */
RM_API uint32_t MAL_SetVolatileMACAddress(uint32_t functionTag, MAL_MAC_ADDRESS mac);
RM_API uint32_t MAL_SetNonVolatileMACAddress(uint32_t functionTag, MAL_MAC_ADDRESS mac);

/* The function's VPD: the nine texts "VPDData0" to "VPDData8" of its "VPD"
 * group as bytes, one after another, into `buffer`; `length` holds the
 * capacity (1,024 to 1,536) on entry and the bytes written on return.
 * Return: RM_STATUS_OK (0) read; `length` holds the bytes written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument, or a capacity above 1,536.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) a capacity below 1,024 (`length` unchanged), or the bytes
 *         do not fit (`length` 0).
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the group or a text
 *         could not be read; `length` unchanged. */
RM_API uint32_t MAL_GetVPD(uint32_t functionTag, uint8_t* buffer, uint32_t* length);

/* The port's transmit throttle ("TxThrottle", 1 slow, 2 fast reaction to
 * pause frames) read as an integer.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null value.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the integer reader's. */
RM_API uint32_t MAL_GetTxThrottle(uint32_t portTag, uint32_t* value);

/* Writes the port's transmit throttle as "%d".
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed or the model refused the value. */
RM_API uint32_t MAL_SetTxThrottle(uint32_t portTag, int32_t value);

/* The port's VN-tag state: 1 when "VNTagState" reads "enabled" (any case), else 0.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null state.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the state cannot be read (this model has none). */
RM_API uint32_t MAL_GetVNTagState(uint32_t portTag, uint32_t* state);

/* Writes the port's VN-tag state, "Enabled" (1) or "Disabled" (0).
 * Return: RM_STATUS_OK (0) written, the state unchanged.
 * Return: RM_STATUS_ERROR_REBOOT_REQUIRED (247) written and changed: it takes effect after a reboot.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a state other than 0 and 1.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the state cannot be read (this model has none).
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the write's failure. */
RM_API uint32_t MAL_SetVNTagState(uint32_t portTag, uint32_t state);

/* Runs "ConfigureProvisionInfo" of the port's "VNTagProfile" whose
 * "FunctionNumber" is `functionNumber`, with `text` (cut to 255 characters).
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null text.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no profile (this model has none).
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) no profile of that function, no action, or the action
 *         failed.
 * Return: the status of a function number read that failed (64, 114), or of the action when the
 *         model's last status could not be read after it failed. */
RM_API uint32_t MAL_VNTagConfigProvisionInfo(uint32_t portTag, uint32_t functionNumber, const char* text);

/* The controller's extended trace configuration into `data` (the caller
 * clears it first): at most 64 modules and four modes each.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the first step that
 *         failed (a mode the module has no group for among them); what was read before stays filled. */
RM_API uint32_t MAL_GetExtFatData(uint32_t controllerTag, MAL_EXTFAT_DATA* data);

/* Changes one module's modes: for each of the first two entries of
 * `module` up to one whose Mode is empty, the module's mode group whose
 * "Mode" is that text (compared with case) gets PCIFunctionMask and
 * PortMask ("0x%x") and TraceLevel ("%d"), each unless it holds
 * MAL_EXTFAT_UNCHANGED.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) a mode text neither mode group has.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64), RM_STATUS_ERROR_MAL_OR_VORI (114) the first step that
 *         failed; what was written before stays. */
RM_API uint32_t MAL_SetExtFatModule(uint32_t moduleTag, const MAL_EXTFAT_MODULE* module);

/* Runs "EnableLoggingOnAllModules" with the trace level ("%d") and the four
 * flags as "Yes" (not 0) or "No" (the action reads the UART and RAM flags),
 * "DisableLoggingOnAllModules" with the four flags, or
 * "SetDefaultLoggingConfiguration".
 * Return: RM_STATUS_OK (0) done.
 * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the adapter was busy.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed or the action failed. */
RM_API uint32_t MAL_EnableLoggingOnAllModules(uint32_t controllerTag, uint32_t traceLevel, uint32_t uart,
                                              uint32_t ram, uint32_t flag3, uint32_t flag4);
RM_API uint32_t MAL_DisableLoggingOnAllModules(uint32_t controllerTag, uint32_t uart, uint32_t ram, uint32_t flag3,
                                               uint32_t flag4);
RM_API uint32_t MAL_SetDefaultLoggingConfig(uint32_t controllerTag);

/* Writes a snapshot of the firmware log taken from `mode` ("RAM", "DDR",
 * "FLASH") to the file `path` (each cut to 255 characters).
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null argument.
 * Return: RM_STATUS_ERROR_NO_ENTITY (108) the log holds no entries.
 * Return: RM_STATUS_ERROR_CREATE_DIR_OR_FILE (33) any other failure of the action.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) a look-up failed. */
RM_API uint32_t MAL_RetrieveArmLog(uint32_t controllerTag, const char* path, const char* mode);

/* Writes the controller's core dump of kind `kind` ("live", "Dead",
 * "Test", "Test live", "Test Dead"; null or empty: not given) to the file
 * `path` (each cut to 255 characters).
 * Return: the model's last status code after the action, unmapped: 0 written, or the backend's code
 *         (239: written, reboot at once; 14: the adapter was busy; 257: a bad file name; ...).
 * Return: the action's own status (the model's, unmapped) when it failed without a status code.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null path.
 * Return: RM_STATUS_ERROR_MAL_OR_VORI (114) no such action. */
RM_API uint32_t MAL_RetrieveCoreDump(uint32_t controllerTag, const char* path, const char* kind);

#ifdef __cplusplus
}
#endif

#endif
