/*
 * The host as the library sees it: the daemons' process ids from /proc and
 * the host's distribution name.
 */
#ifndef MGMT_BASE_HOST_LOOKUPS_H
#define MGMT_BASE_HOST_LOOKUPS_H

#include <cstddef>
#include <cstdint>
#include <string>

/* Process id of the daemon whose parent is process 1; 0 when none. The
 * management daemon (GetRmServerPid) counts only when its process entry
 * belongs to this process's effective user: the library signals it, and
 * a process of that name started by another user is none of its own. */
uint32_t GetVoriPid();
uint32_t GetRmServerPid();

/* The process table the lookups above read: "/proc" until a test points it
 * at a directory of its own (one "<pid>/stat" entry per process), so that
 * the daemon found is a child of the test's; nullptr goes back to "/proc".
 * Set it only while no lookup runs. */
void SetProcessTableDir(const char* dir);
/* Short distribution text (1 to 9 characters) into `name`, which holds at
 * least 10 bytes: 0; 1, with `name` emptied, when none is found. */
int32_t GetLinuxDistribution(char* name);

/* Fields of a /proc/<pid>/stat text; false when it does not parse. The
 * command name is cut to fit `command` (`size` bytes). */
bool ParseProcStat(const char* text, int* pid, char* command, size_t size, int* parentPid);

/* The distribution text of the release files' contents (nullptr: file
 * absent); empty when neither gives one. */
std::string DistributionText(const char* redhatRelease, const char* suseRelease);

#endif
