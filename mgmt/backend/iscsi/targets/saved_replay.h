/*
 * The replay of the saved iSCSI configuration (saved_files.h): at start,
 * every iSCSI function's LogicalHBA is built and filled from the three
 * saved files; on a refresh of the available targets the tree's targets
 * and portals are brought in line with savetgt.txt and its new targets'
 * persistent logins are made again; when a client attaches, the targets'
 * extended time-outs are refreshed.
 *
 * At start each adapter's configuration signature says whether the saved
 * initiator options are still its own: an adapter reporting another
 * source than 3 loses its own intr_logopts.txt lines (those of other
 * adapters stay), a failed read keeps them; every adapter is then stamped
 * 3. Every change to a saved file goes through the saved files' one
 * writer, so a line another process adds meanwhile is kept.
 *
 * A saved line is checked as the model checks the parameters of the
 * action it replays (AddTarget, Login) before it makes a node or a login;
 * a line that fails is logged and passed over, and stays in its file.
 *
 * Runs inside the back-end start or an action, under the model's hold.
 */
#ifndef VG_VORI_BACKEND_ISCSI_SAVED_REPLAY_H
#define VG_VORI_BACKEND_ISCSI_SAVED_REPLAY_H

#include <string>
#include <vector>

#include "vori/core/hm.h"

/* Entries of the replay key: 0 to 2 the function key ("Vortigen%d",
 * "iSCSIPhysicalHBA%d", "LogicalHBA0"), the rest scratch. */
inline constexpr int VORI_REPLAY_KEY_ENTRIES = 35;
using vori_replay_key = char[VORI_VALUE_SIZE];

/* What the replay makes of savetgt.txt record `fields` of the replayed
 * function: kDrop without name, address or port, or with port "0" (the
 * start removes it from the file); kSkip when the name, address and port
 * fail the AddTarget parameter check, or with `logs_in` the address,
 * port, initiator name and ISID qualifier fail the Login one (passed
 * over, kept in the file); else kUse. */
enum class VoriSavedLineUse { kDrop, kSkip, kUse };
VoriSavedLineUse vori_saved_target_line_use(const std::vector<std::string>& fields, bool logs_in);

/* Start-up step of the host: the LogicalHBA of every iSCSI function of
 * every adapter, with its initiator options, network state, targets,
 * send-target portals and iSNS servers.
 * Return: 0; 1 a LogicalHBA cannot be built or a function has no handle
 *   (the walk stops). */
int VORI_set_lhba_prop();

/* The initiator's options of `lhba` from its intr_logopts.txt line (the
 * first of key entries 0-2); without one a default line is appended and
 * the defaults are set, neither when the file cannot be read or locked.
 * Return: 0; 1 an option group is missing. */
int VORI_set_ini_loginopts_prop(node* lhba, vori_replay_key ini_loginopts_prop[]);

/* Targets and portals of `lhba` from its savetgt.txt lines, the options of
 * a target's last line winning; the function's lines with an empty name,
 * address or port, or port "0", leave the file. A read of a target's
 * groups or a creation that fails stops the replay; the lines after it
 * stay as they are.
 * Return: 0; 1 no file, the replay stopped, or the file cannot be
 *   rewritten. */
int VORI_set_target_loginopts_prop(vori_replay_key tgt_loginopts_prop[], node* lhba);

/* Send-target portals of `lhba` from its savestp.txt lines; the file is
 * not changed.
 * Return: 0; 1 no file, a missing group or action, or a portal that cannot
 *   be made (the Discovery group full, for one) stops the replay. */
int VORI_set_stp_loginopts_prop(vori_replay_key stp_loginopts_prop[], node* lhba);

/* On a refresh of the available targets: every savetgt.txt line of
 * `logical_hba` gets its Target and TargetPortal; a target new to the
 * tree takes its first line's type and options and, when that line holds
 * an ISID qualifier, logs in with it and the line's initiator name (the
 * login's result is not checked).
 * Return: 0, also without file; 1 a target or portal cannot be made or a
 *   new target lacks an option group. */
int add_target_from_file(node* logical_hba);

/* Deletes the Targets of `logical_hba` without a savetgt.txt line and the
 * TargetPortals whose address and port no line of their target holds.
 * Return: 0, also without file; 1 the file cannot be read or a target's
 *   name cannot be. */
int VORI_sync_targets_with_file(node* logical_hba);

/* A client's attach: refresh_eto for every LogicalHBA of every iSCSI
 * function. Return: 0. */
int VORI_refresh_backend_client_iscsi_targets();

#endif
