/*
 * Opening up a host file the back end wrote, so that other users may read
 * it.
 */
#ifndef VG_VORI_BACKEND_LINUX_FILE_PERMISSIONS_H
#define VG_VORI_BACKEND_LINUX_FILE_PERMISSIONS_H

/* Sets mode 0644 on `file_name` through the open file, when it exists and
 * is a regular file of the effective user with no other name; a link or
 * another user's file planted at the name is left alone. A missing file is
 * ignored; any other refusal or failure is only logged ("Failed change the
 * permissions for %s file"). Files holding CHAP secrets stay 0600: their
 * writers do not call this. */
void VORI_change_permissions_file(const char* file_name);

#endif
