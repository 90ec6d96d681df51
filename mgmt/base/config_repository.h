/*
 * The main configuration file, the discovery file and the repository
 * directory, with the helpers that name files inside the repository.
 * Every reader with a default creates the main configuration file (0660)
 * when it is missing and appends the default when the key is absent or
 * empty; where the lock of the file's writers cannot be taken it answers
 * the default without appending it. Failures print the function's message
 * on standard output.
 */
#ifndef MGMT_BASE_CONFIG_REPOSITORY_H
#define MGMT_BASE_CONFIG_REPOSITORY_H

#include <cstdint>
#include <mutex>

#include "base/lock_files.h"
#include "mavrik/repository.h"

/* Held by every writer of the main configuration file, so that one
 * writer's rewrite never loses the line another writer adds. */
std::mutex& MainConfigLock();

/* MainConfigLock and the named lock that every process takes around its
 * appends to the main configuration file and its rewrites of it, held
 * while the object lives: another process's rename then never comes
 * between opening the file and writing to it. */
class MainConfigHold {
 public:
  MainConfigHold();
  MainConfigHold(const MainConfigHold&) = delete;
  MainConfigHold& operator=(const MainConfigHold&) = delete;

  /* True when the file may be written: both locks are held. False when
   * the named lock could not be taken, said on standard output; the file
   * is then left as it is, since a write could lose another process's or
   * be lost to it. */
  bool MayWrite() const;

 private:
  std::lock_guard<std::mutex> inProcess_;
  lock_files::NamedLock acrossProcesses_;
};

/* Size of the path buffers callers pass. */
inline constexpr uint32_t kPathBufferSize = 256;

/* Reads RepositoryDir (and LastFWDir), creates the directory when missing
 * and stores it with a trailing "/" in `directory` (256 bytes); on a
 * read-only root leaves `directory` untouched. 0 or 200. */
uint32_t getRepository(char* directory);
/* LogFilePath / ConfFilePath into a 256-byte buffer. 0 or 200. */
uint32_t getLogFilePath(char* path);
uint32_t getIniFilePath(char* path);
/* Flags of the main configuration file (set to 0 first). 0 or 200. */
uint32_t getServerOperatingMode(uint32_t* enabled);
uint32_t getManagementHostMode(uint32_t* isManagementHost);
uint32_t getExclusiveHostMgmnt(uint32_t* exclusive);
/* MngmtHostIpAddress into a 256-byte buffer, empty when absent. 0 or 200. */
uint32_t getMgmntHostIpAddress(char* address);
/* Store "true" or "false". 0 or 200 (also when MainConfigHold may not
 * write: the file stays as it was). */
uint32_t setManagementHostMode(const uint32_t* isManagementHost);
uint32_t setExclusiveHostMgmnt(const uint32_t* exclusive);
/* Stores the address text; 200 when it is 257 characters or longer, does
 * not fit a line or MainConfigHold may not write, 4 when it holds a
 * control character. */
uint32_t setMgmntHostIpAddress(const char* address);

/* TcpSocketPortNumber of the discovery file (23333 when absent): 0, 107
 * for a number outside 1024..65535 other than 0, 178 when the file cannot
 * be opened, 199 when no line names the key. */
uint32_t getTcpPortNumber(uint16_t* port);

/* True when the root file system is mounted read-only. */
bool IsReadOnlyFS();

/* The repository file name of `name`: clientRepository + file name (blanks
 * made "_") + extension; `name` as it stands on a read-only root. `out`
 * holds 256 bytes; a name that does not fit comes back empty. */
char* GenerateRepositoryNameUNIX(const char* name, char* out);
char* GenerateRepositoryNameA(const char* name, char* out);
/* The wide form is not provided: does nothing, returns null. */
wchar_t* GenerateRepositoryNameW(const wchar_t* name, wchar_t* out);

/* Splits `path` at its last "/" and the last "." after it; each output
 * holds 256 bytes and gets at most 255 characters. */
void splitpath(const char* path, char* directory, char* fileName, char* extension);

#endif
