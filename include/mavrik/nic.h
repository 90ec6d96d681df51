/*
 * NIC functions of converged adapters (network boot, the QoS bandwidth
 * limit, SR-IOV, VEPA, the SR-IOV virtual functions, the running-in-a-VM
 * flag) and 10GBASE-T ports (advertised line rate, cable NVP).
 *
 * A function or port is named by its 8-byte port name, passed by value.
 * The operations keep no state of their own and run on the caller's
 * thread; the model access layer serialises every model call. No
 * operation changes the model before all of its checks have passed.
 */
#ifndef MAVRIK_NIC_H
#define MAVRIK_NIC_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/iscsi.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The QoS record's version and the NIC protocol word; the NIC limit's range in Mbit/s. */
#define RM_NIC_QOS_VERSION 1
#define RM_NIC_QOS_PROTOCOL 1
#define RM_NIC_QOS_MIN_MBPS 10
#define RM_NIC_QOS_MAX_MBPS 1000

/* The NIC form of RM_QOS_INFO (its first 6 bytes): the NIC operations read
 * and write only these three words, the rest of the record is left alone. */
typedef struct RM_NIC_QOS_INFO {
  uint16_t Version;          /* 1 */
  uint16_t Protocol;         /* 1: NIC */
  uint16_t MaxBitsPerSecond; /* 10 to 1000 */
} RM_NIC_QOS_INFO;

/* One virtual function: its MAC address in bytes 0-5, zero in 6-7, so the
 * entry can be passed on as the virtual function's 8-byte name. */
typedef struct RM_VF_ADDR_ENTRY {
  uint8_t mac[6];
  uint8_t reserved[2];
} RM_VF_ADDR_ENTRY;

/* The virtual functions of a NIC function. On input `count` is the number
 * of entries the caller's record holds; on output the number of virtual
 * functions. */
typedef struct RM_VF_ADDR_LIST {
  uint32_t count;
  RM_VF_ADDR_ENTRY entries[1];
} RM_VF_ADDR_LIST;

#define RM_VF_PROPERTIES_VERSION 1
#define RM_VF_SPEED_SIZE 32

/* Link state of a virtual function. */
#define RM_VF_LINK_UP 1
#define RM_VF_LINK_DOWN 0
#define RM_VF_LINK_UNKNOWN (-1)

/* One virtual function's properties (48 bytes). */
typedef struct RM_VF_PROPERTIES {
  uint8_t version; /* must be 1 */
  uint8_t reserved[3];
  uint32_t flags;                /* 0: no flags are reported */
  uint32_t vlanId;               /* 0xFFFFFFFF when unreadable */
  int32_t linkState;             /* RM_VF_LINK_UP, _DOWN or _UNKNOWN */
  char speed[RM_VF_SPEED_SIZE];  /* "10 Gbit/sec", "999 Mbit/sec" */
} RM_VF_PROPERTIES;

/* Switches network boot of a NIC function on (the function's current boot
 * method) or off.
 * Return: RM_STATUS_OK (0) done, or the state was already so (nothing written).
 * Return: RM_STATUS_ERROR (1) the refresh request failed (an unknown port).
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) the model cannot resolve the function.
 * Return: RM_STATUS_ERROR_NIC_FUNCTION_NOT_ALLOWED (119) network boot is not configurable here.
 * Return: the model's failure of the read or of the write (64, 114). */
RM_API uint32_t CRM_NIC_SetBootEnabled(HBA_NAME port, uint8_t enable);

/* Sets network boot with boot method `method` (may be null: not given).
 * Return: RM_STATUS_OK (0) done, or enable 0 on a function whose boot is off (nothing written).
 * Return: RM_STATUS_ERROR (1), RM_STATUS_ERROR_ILLEGAL_MAC (106),
 *         RM_STATUS_ERROR_NIC_FUNCTION_NOT_ALLOWED (119): as CRM_NIC_SetBootEnabled.
 * Return: the model's failure of the read or of the write (64, 114). */
RM_API uint32_t CRM_NIC_SetNetbootParams(HBA_NAME port, uint32_t enable, const char *method);

/* Whether the function may boot from the network: 0 for PCI functions
 * above 1, else the low byte of its network boot state; left as it was
 * when neither can be read (or `enabled` is null).
 * Return: RM_STATUS_OK (0) always. */
RM_API uint32_t CRM_NIC_isBootEnabled(HBA_NAME port, uint8_t *enabled);

/* The NIC function's bandwidth limit into the NIC form of `info` (version
 * 1, protocol 1, the low 16 bits of the limit).
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) the model cannot resolve the function.
 * Return: the tag lookup's other failures (1 an unknown port); the read's failure (64, 114). */
RM_API uint32_t CRM_NIC_GetQoS(HBA_NAME port, RM_QOS_INFO *info);

/* Checks a new bandwidth limit for the NIC function in the NIC form of
 * `info`. The function's limit is read-only in the model, so a request that
 * passes the checks changes nothing. The protocol word is not read.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) a valid request: the limit cannot be set.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) the model cannot resolve the function.
 * Return: RM_STATUS_ERROR_EXCEEDS_MAXIMUM (107) a limit outside 10 to 1000.
 * Return: RM_STATUS_ERROR_QOS_VERSION (117) a version other than 1.
 * Return: the tag lookup's other failures. */
RM_API uint32_t CRM_NIC_SetQoS(HBA_NAME port, const RM_QOS_INFO *info);

/* Switches SR-IOV of a NIC function (enable 0 or 1).
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not a NIC function, or no SR-IOV here.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) the model cannot resolve the function.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) another enable value.
 * Return: the refresh request's failure; the model's failure of the read or the write (64, 114). */
RM_API uint32_t CRM_NIC_SetSRIOVEnabled(HBA_NAME port, uint8_t enable);

/* Switches VEPA of a NIC function of a Wrenfold ASIC (state 0 or 1); SR-IOV must be on.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not a Wrenfold port, or no VEPA or SR-IOV here.
 * Return: RM_STATUS_ERROR_VEPA_NOT_SETTABLE (223) SR-IOV is off.
 * Return: RM_STATUS_ERROR_ILLEGAL_MAC (106) the model cannot resolve the function.
 * Return: RM_STATUS_ERROR_PARAM_VALUE_INVALID (21) another state value.
 * Return: the refresh request's failure; the model's failure of the read or the write (64, 114). */
RM_API uint32_t CRM_NIC_SetVEPAState(HBA_NAME port, uint8_t state);

/* The MAC addresses of the NIC function's virtual functions into `list`
 * (list->count entries); list->count is set to the number of virtual
 * functions whatever the outcome of the listing.
 * Return: RM_STATUS_OK (0) listed.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null list or a count of 0.
 * Return: RM_STATUS_ERROR_MORE_DATA (7) too few entries; count holds the number needed.
 * Return: RM_STATUS_ERROR_STALE_DATA (8) no work buffer could be had.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not a NIC function.
 * Return: the tag lookup's failure unchanged; the model's failure (64, 114). */
RM_API uint32_t CRM_GetNicSriovVfAddrList(HBA_NAME port, RM_VF_ADDR_LIST *list);

/* The properties of the virtual function whose MAC is bytes 0-5 of `vf`.
 * Return: RM_STATUS_OK (0) read.
 * Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null record.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not a NIC function.
 * Return: RM_STATUS_ERROR_BAD_VERSION (261) a version other than 1; version is set to 1.
 * Return: RM_STATUS_ERROR_VF_NOT_FOUND (260) no virtual function has that MAC.
 * Return: the tag lookup's failure unchanged; the model's failure (64, 114). */
RM_API uint32_t CRM_GetNicSriovVfProps(HBA_NAME port, HBA_NAME vf, RM_VF_PROPERTIES *props);

/* Return: 1 once a NIC function has been read as a virtual function (the
 * library runs inside a virtual machine), else 0. */
RM_API uint32_t CRM_GetNicRunninInVM(void);

/* The ASIC's and the physical port's node tags of a converged port.
 * Return: RM_STATUS_OK (0) found.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) no model, or an unknown port. */
RM_API uint32_t GetTags_10GBaseT(HBA_NAME port, uint32_t *vgTag, uint32_t *portTag);

/* The advertised line rate of a 10GBASE-T port. The adapter is given no
 * rate (`rate` is not applied), so a known port is answered as one that
 * does not support the setting rather than reported as set.
 * Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) a known converged port.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) no model, or an unknown port. */
RM_API uint32_t CRM_SetAdvertisedLineRate(HBA_NAME port, uint32_t rate);

/* Sets the cable's nominal velocity of propagation of a 10GBASE-T port,
 * used by the cable TDR test.
 * Return: RM_STATUS_OK (0) written.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) no model, or an unknown port.
 * Return: the model's failure of the write (64, 114). */
RM_API uint32_t CRM_DiagSetNVP(HBA_NAME port, uint32_t nvp);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_NIC_QOS_INFO) == 6 && offsetof(RM_NIC_QOS_INFO, MaxBitsPerSecond) == 4);
static_assert(sizeof(RM_NIC_QOS_INFO) <= sizeof(RM_QOS_INFO));
static_assert(sizeof(RM_VF_ADDR_ENTRY) == 8);
static_assert(sizeof(RM_VF_ADDR_LIST) == 12 && offsetof(RM_VF_ADDR_LIST, entries) == 4);
static_assert(sizeof(RM_VF_PROPERTIES) == 48 && offsetof(RM_VF_PROPERTIES, flags) == 4 &&
              offsetof(RM_VF_PROPERTIES, vlanId) == 8 && offsetof(RM_VF_PROPERTIES, linkState) == 12 &&
              offsetof(RM_VF_PROPERTIES, speed) == 16);
#endif

#endif
