/*
 * The hypervisor's user-space management interface, as the libraries call
 * it: a platform interface, implemented on a real host by the hypervisor's
 * library and here by the simulated platform (sim/vmkmgmt).
 *
 * A management client registers once with a signature that names a driver's
 * management channel and lists every callback it may invoke; afterwards each
 * operation is one synchronous invocation of one callback, the parameters
 * travelling in the sizes and directions the signature declared.
 *
 * The two records below are the platform's own: their sizes on the 32-bit
 * host are 52 bytes (descriptor) and 76 bytes (signature). The descriptor
 * holds no pointer and is packed to 4 bytes so that its 64-bit callback id
 * lies at offset 44 on every build.
 */
#ifndef PORT_VMK_MGMT_H
#define PORT_VMK_MGMT_H

#include <stddef.h>
#include <stdint.h>

#define VMK_MGMT_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Most parameters one callback carries (the command header included). */
#define VMK_MGMT_MAX_PARAMS 4
#define VMK_MGMT_NAME_LEN 32

/* Parameter directions. */
#define VMK_MGMT_PARAM_IN 0    /* to the driver */
#define VMK_MGMT_PARAM_OUT 1   /* from the driver */
#define VMK_MGMT_PARAM_INOUT 2 /* both ways */

/* Results of the three calls (0 is success). */
#define VMK_MGMT_OK 0
#define VMK_MGMT_ERR_NOT_REGISTERED 19      /* no converged driver holds the interface name */
#define VMK_MGMT_ERR_NO_CHANNEL 0x1001      /* no driver owns the channel name */
#define VMK_MGMT_ERR_BAD_SIGNATURE 0x1002   /* signature differs from the driver's */
#define VMK_MGMT_ERR_BAD_HANDLE 0x1003      /* handle unknown or destroyed */
#define VMK_MGMT_ERR_BAD_CALLBACK 0x1004    /* callback id not in the registered table */
#define VMK_MGMT_ERR_BAD_PARAM_COUNT 0x1005 /* count differs from the registered one */
#define VMK_MGMT_ERR_NULL_PARAM 0x1006      /* a declared parameter is missing */
#define VMK_MGMT_ERR_BAD_ARGUMENT 0x1007    /* null signature or handle pointer */

#pragma pack(push, 4)
typedef struct vmk_MgmtCallbackDesc {
  uint32_t location;                          /* 0: where the callback runs */
  uint32_t callback;                          /* 4: client-side function, unused */
  uint8_t synchronous;                        /* 8 */
  uint8_t numParams;                          /* 9: 1..4, header included */
  uint8_t padding[2];                         /* 10 */
  uint32_t paramSizes[VMK_MGMT_MAX_PARAMS];   /* 12 */
  uint32_t paramDirs[VMK_MGMT_MAX_PARAMS];    /* 28 */
  uint64_t callbackId;                        /* 44 */
} vmk_MgmtCallbackDesc;
#pragma pack(pop)

typedef struct vmk_MgmtSignature {
  uint32_t version;                        /* 0 */
  char name[VMK_MGMT_NAME_LEN];            /* 4: channel name */
  char vendor[VMK_MGMT_NAME_LEN];          /* 36 */
  uint32_t numCallbacks;                   /* 68 */
  const vmk_MgmtCallbackDesc *callbacks;   /* 72 */
} vmk_MgmtSignature;

typedef struct vmk_MgmtChannel *vmk_MgmtHandle;

/* Registers with the driver owning signature->name. Returns 0 and fills
 * *handle; VMK_MGMT_ERR_NOT_REGISTERED when no driver holds a converged
 * adapter driver's name, VMK_MGMT_ERR_NO_CHANNEL when no driver owns any
 * other name;
 * VMK_MGMT_ERR_BAD_SIGNATURE when version, vendor or any descriptor differs
 * from the driver's; VMK_MGMT_ERR_BAD_ARGUMENT for null pointers. */
VMK_MGMT_API int vmk_MgmtUserInit(const vmk_MgmtSignature *signature, uint64_t cookie,
                                  vmk_MgmtHandle *handle);

/* Invokes one callback synchronously: `header` and p1..p3 are the
 * parameters in row order, each at least the registered size. Returns 0 once
 * the driver's callback ran (its own status travels in the parameters);
 * VMK_MGMT_ERR_BAD_HANDLE, _BAD_CALLBACK, _BAD_PARAM_COUNT or _NULL_PARAM when
 * the invocation is refused before it reaches the driver; the driver's nonzero
 * result when the callback could not run or return. */
VMK_MGMT_API int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtHandle handle, uint64_t instance,
                                               uint64_t callbackId, uint32_t paramCount,
                                               void *header, void *p1, void *p2, void *p3);

/* Releases a registration. Returns 0, or VMK_MGMT_ERR_BAD_HANDLE. */
VMK_MGMT_API int vmk_MgmtUserDestroy(vmk_MgmtHandle handle);

#ifdef __cplusplus
}

static_assert(sizeof(vmk_MgmtCallbackDesc) == 52);
static_assert(offsetof(vmk_MgmtCallbackDesc, numParams) == 9);
static_assert(offsetof(vmk_MgmtCallbackDesc, paramSizes) == 12);
static_assert(offsetof(vmk_MgmtCallbackDesc, paramDirs) == 28);
static_assert(offsetof(vmk_MgmtCallbackDesc, callbackId) == 44);
static_assert(offsetof(vmk_MgmtSignature, numCallbacks) == 68);
static_assert(offsetof(vmk_MgmtSignature, callbacks) == 72);
static_assert(sizeof(vmk_MgmtSignature) == (sizeof(void *) == 4 ? 76 : 80));
#endif

#endif
