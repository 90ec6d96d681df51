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

/*
 * The backend: a table of functions that the model core calls, registered
 * with vori_register_backend before the model is built. Until one is
 * registered, the placeholder answers: it adds no group, and its start
 * sets VORI_STATUS_DUOCREST_ADAPTER_NOT_FOUND as the backend status and
 * succeeds, so that the model holds ROOT and its properties only.
 *
 * Contract for a backend:
 * - `init` discovers the adapters and builds their groups under ROOT
 *   (through vori_build_instance and set_prop_val). It is called last by
 *   init_hm_data, once for each build of the model (the first VORI_init of
 *   its clients, or the first after the last VORI_exit), while that
 *   VORI_init holds the start lock. VORI_STATUS_SUCCESS keeps the model;
 *   any other value is a failed build: the core deletes the tree without
 *   calling `exit`, and the next VORI_init calls `init` again. A host
 *   without adapters is no failure: the backend sets
 *   VORI_STATUS_DUOCREST_ADAPTER_NOT_FOUND with vori_set_backend_status and
 *   answers VORI_STATUS_SUCCESS.
 * - `exit` frees what the backend attached to groups; called by
 *   exit_hm_data when the last client's VORI_exit ends a model that `init`
 *   built, before the tree goes.
 * - `stale` (may be null) answers, once, whether a command found the
 *   hardware changed under the tree. The core asks after every call that
 *   reached an adapter, once the call's adapter lock is released, and then
 *   rebuilds the tree (`exit`, then `init`) under the start lock, holding
 *   the tree exclusively (tree_lock.h): the rebuild waits until no call of
 *   any thread is inside the tree, so that no handler's tree is torn down
 *   beneath it.
 * - `init` and `exit` are set, and the table outlives every call made
 *   through it (a static table).
 * - The backend is registered while no model is built (before the first
 *   VORI_init, or after the last VORI_exit), so that the `exit` that ends
 *   a model is the one whose `init` built it.
 */
struct VoriBackend {
  VORI_status_t (*init)();
  void (*exit)();
  bool (*stale)() = nullptr;
  /* The serial numbers that key the adapter locks (vori_asic_serial_number
   * and vori_enumerate_serial_numbers below); null: the adapter groups'
   * cached SerialNumber alone. */
  int (*asic_serial_number)(node* n, char* serial) = nullptr;
  int (*enumerate_serial_numbers)(int* count, char serials[][VORI_VALUE_SIZE]) = nullptr;
};

/* Registers `backend` for the next build of the model; nullptr goes back to
 * the placeholder. */
void vori_register_backend(const VoriBackend* backend);
/* The registered backend, or the placeholder. */
const VoriBackend& vori_backend();

/* The serial number of the adapter above `n` into `serial` (256 bytes),
 * through the registered backend; 0, or 1 when there is none. */
int vori_asic_serial_number(node* n, char* serial);
/* The serial numbers of every adapter group under ROOT, in instance order,
 * into the next slots of `serials` (16 slots), counted in `*count`, through
 * the registered backend; 0, or 1 when there is no adapter or a number
 * cannot be had. */
int vori_enumerate_serial_numbers(int* count, char serials[][VORI_VALUE_SIZE]);
/* Reads the log level from the backend's settings file, or writes the file
 * with the level in force when it cannot be read; then sets its mode to
 * 0644. Returns 0. */
int VORI_update_loglevel();
/* Rewrites the settings file (two comment lines, then "VORILogLevel " and
 * the level, no final newline) through a work file renamed over it.
 * Return: 0; 1 when its directory is not root's own or the write fails. */
int VORI_set_debug_level();
/* Reads the settings file: every line naming "VORILogLevel " sets the level
 * from its second word when it is 0 to 6; any other value rewrites the file
 * with the level in force, and reading goes on. Return: 0; 1 when the file
 * cannot be opened (missing, a link, not root's own). */
int VORI_get_debug_level();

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
