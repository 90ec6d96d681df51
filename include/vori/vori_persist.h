/*
 * Persistence lines of the property model: the part of the tree that users
 * made, written to a text stream and replayed from one. Groups that an
 * action made are saved as that action with its context and parameters,
 * properties as their values, links by name and the paths of their ends.
 * The library opens no persistence file itself; the programs that load it
 * choose the stream and when to save and restore.
 *
 * Fields of a line are separated by "|" and a line ends with a line feed;
 * "%", "|", carriage return and line feed inside a field are written as
 * "%25", "%7C", "%0D" and "%0A".
 *
 * Both hold the tree exclusively for the whole walk (vori_api.h), so no
 * other call of the process reads or rebuilds the tree meanwhile; a
 * rebuild that one of their calls finds due (the hardware changed) runs
 * once the walk is over, as after any call that reaches an adapter.
 */
#ifndef VORI_VORI_PERSIST_H
#define VORI_VORI_PERSIST_H

#include <stdio.h>

#include "vori/vori_api.h"

#ifdef __cplusplus
extern "C" {
#endif

struct node;

/* Writes the persistence lines of the whole model to `fp`: a GROUP line
 * for every group an action made (whose context and action still exist),
 * in creation order, each with the PROPERTY lines of its properties, a
 * SYMLINK line for every link an action made, then the PROPERTY lines of
 * the static groups below `node` (usually ROOT; none writes only the lines
 * of what actions made). A GROUP line is written only where restore_hm
 * replays it: for an action that builds groups (a group of another action
 * is written as its PROPERTY lines alone), and once for one run of an
 * action that made a group with groups below it (a login's session and its
 * connection: the session's line makes both again). A property is written
 * when its access flag shares a bit with `flags` (2: read-write ones, 3:
 * all), its value can be read and the value passes the property's own
 * check (restore_hm sets it through that check); a secret property is
 * never written, and a secret parameter of a GROUP line is written as its
 * mask. */
VORI_API void save_node(struct node* node, FILE* fp, int flags);

/* Reads persistence lines from `fp` to its end and replays them: a GROUP
 * line runs its action again (only an action that builds groups, with its
 * parameters checked as VORI_do_action checks them, under the adapter
 * lock, a secret parameter not taken from the line); a PROPERTY line sets
 * the value as VORI_set_property_val does, so a read-only property is
 * refused (the lines save_node writes with flags 3 for read-only
 * properties among them) and so is a secret one; a SYMLINK line makes the
 * link. A line that names a missing node, that the model refuses, whose
 * action fails, of another type, with too few fields or longer than 64 KiB
 * is skipped; the other lines are still replayed. Empty lines are passed
 * over.
 *
 * Return:
 *   VORI_STATUS_SUCCESS (0)  every line replayed.
 *   VORI_STATUS_FAILURE (1)  one line or more skipped. */
VORI_API int restore_hm(FILE* fp);

#ifdef __cplusplus
}
#endif

#endif
