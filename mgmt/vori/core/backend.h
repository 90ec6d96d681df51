/*
 * What the model core needs of its backend: start and stop, the serial
 * numbers that name the adapter lock files, the log level settings and the
 * generic handlers that the root and cached properties are bound to.
 */
#ifndef VORI_CORE_BACKEND_H
#define VORI_CORE_BACKEND_H

#include "vori/core/hm.h"

/* Serial-number slots of VORI_enumerate_serial_numbers. */
constexpr int VORI_MAX_ADAPTERS = 16;

/* Discovers the adapters and builds their groups; 0, any other value is a
 * failed build. Called last by init_hm_data. */
VORI_status_t backend_init();
/* Frees what the backend attached to groups; called before the tree goes. */
void backend_exit();

/* The serial number of the adapter above `n` into `serial` (256 bytes);
 * 0, or 1 when there is none. */
int VORI_get_asic_serial_number(node* n, char* serial);
/* The serial numbers of every adapter group under ROOT, in instance order,
 * into the next slots of `serials` (16 slots), counted in `*count`; 0, or 1
 * when there is no adapter or a number cannot be had. */
int VORI_enumerate_serial_numbers(int* count, char serials[][VORI_VALUE_SIZE]);
/* Reads the log level from the backend's settings file (writing the file
 * when it is missing or holds no valid level). Returns 0. */
int VORI_update_loglevel();

/* The generic handler of cached properties: get copies the cached value,
 * set stores the new one. Returns 0. */
VORI_status_t handle_internal_property(node* n, char* value, int op);
/* Handler of ROOT's VORIDebugLevel: reads and sets the log level. */
VORI_status_t handle_VORIDebugLevel(node* n, char* value, int op);
/* Marks `group` as made on behalf of `action` run on `context` with
 * `params` (6 texts, or none), so that persistence lines make it again:
 * a group without creation priority takes the next one. 1 when `group` is
 * no group, else 0. */
int backend_make_persistent(node* group, node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* Formats into the cached value of the child property `name` of `group`;
 * 1 when there is no such property, else 0. */
int set_prop_val(node* group, const char* name, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

/* The backend's settings file. */
constexpr const char* VORI_SETTINGS_PATH = "/scratch/Corvane/libvori.conf";

#endif
