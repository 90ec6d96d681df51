/* The iSCSI writers through the model access layer: a send-target portal
 * and a target added, a login and logout, one-way CHAP set. */
#ifndef TOOLS_DEMO_ISCSI_WRITERS_H
#define TOOLS_DEMO_ISCSI_WRITERS_H

/* On the first initiator of the first iSCSI function: adds a portal and a
 * target, logs in to it and out again, sets one-way CHAP on it (its secret
 * made up here and never shown), then deletes both; the layer is started. */
void ShowIscsiWriters();

#endif
