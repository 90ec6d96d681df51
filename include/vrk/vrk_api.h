/* Export macro of libvrk: the library's default visibility is hidden, and
 * every exported function and global carries VRK_API. */
#ifndef VRK_VRK_API_H
#define VRK_VRK_API_H

#define VRK_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define VRK_EXTERN_C_BEGIN extern "C" {
#define VRK_EXTERN_C_END }
#else
#define VRK_EXTERN_C_BEGIN
#define VRK_EXTERN_C_END
#endif

#endif
