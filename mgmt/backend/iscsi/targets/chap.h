/*
 * CHAP settings of the three login options groups (the initiator's, a
 * target's, a send-target portal's): the ConfigureCHAP and DeleteCHAP
 * actions of their Authentication groups, the secret checks, and the
 * re-creation of a target's closed and failed sessions with its current
 * login options.
 *
 * Secrets never reach a log. The six CHAP fields of a group's saved line
 * are written in one rewrite before the tree takes them, so a failure
 * leaves both as they were. Runs under the adapter lock the property
 * model holds.
 */
#ifndef VG_VORI_BACKEND_ISCSI_CHAP_H
#define VG_VORI_BACKEND_ISCSI_CHAP_H

#include "vori/core/hm.h"

/* Checks secret `secret` of parameter `which` ("TargetSecret" or
 * "InitiatorSecret"): 12 to 16 characters, or "0x"/"0X" and an even
 * number of 24 to 32 hexadecimal digits.
 * Return: 0; 8 (VORI_STATUS_INVALID_SIZE) or 6 (VORI_STATUS_INVALID_VALUE)
 *   with the parameter's text as the last status. */
int vori_check_chap_secret(const char* which, const char* secret);

/* The ConfigureCHAP action of an Authentication group. Parameters:
 * AuthenticationMethod, InitiatorCHAPName, InitiatorSecret, TargetCHAPName,
 * TargetSecret, CHAPParam; a TargetSecret not given (and, for Mutual CHAP,
 * an InitiatorSecret not given) keeps the group's stored secret, and
 * without one answers status 9 (TargetSecret missing) or 138.
 * Return: 0 (status 137 set when one-way CHAP
 * ignored initiator values); 1 with status 138, 8, 6 or 38 and nothing
 * changed; 1 without a text of its own when a group is missing or the
 * saved line cannot be rewritten (nothing changed). */
VORI_status_t do_ConfigureCHAP(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* The DeleteCHAP action: method "None", names and secrets empty, CHAPParam
 * "Prohibited". Return: 0; 1 a group is missing or the saved line cannot
 * be rewritten (nothing changed). */
VORI_status_t do_DeleteCHAP(node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* Re-creates the "Closed" and "Login Failed" sessions of `target_node` as
 * persistent logins with the target's current login options; open
 * sessions are left alone.
 * Return: 0 (also when none needed it); 1 a node, value or generation is
 *   missing, no Session exists, a step failed (status 307 or 306 for a
 *   boot record), or no session is left after the refresh. */
int VORI_update_session_authentication(node* target_node);

/* After a change of `target_node`'s login options or CHAP settings: its
 * persistent logins that have no session are made again with them (and
 * their saved lines written again), keeping each login's boot flag where
 * this process made the login (else not a boot login); then its closed and
 * failed sessions are re-created (VORI_update_session_authentication). */
void vori_target_options_changed(node* target_node);

#endif
