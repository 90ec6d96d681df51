/*
 * The files of the dump directory: listed, handed out in chunks, deleted
 * and generated through the dump code.
 */
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "fc/inventory/board_map.h"
#include "fc/periphery/dump_settings.h"
#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

extern "C" {
FILE* pFile = nullptr;
}

namespace {

constexpr uint32_t kDirectorySize = 256;

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

/* One dump-file transfer at a time in a process; guards pFile. */
std::mutex& TransferLock() {
  static std::mutex lock;
  return lock;
}

void CloseTransfer() {
  if (pFile != nullptr) std::fclose(pFile);
  pFile = nullptr;
}

bool IsDirectory(int dirFd, const char* name) {
  struct stat st{};
  return ::fstatat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

/* Opens `name` of `directory` for reading, never through a link planted
 * in its place. */
FILE* OpenDumpFile(const std::string& directory, const char* name) {
  const std::string path = directory + "/" + name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

/* Starts a transfer: the file's size in network order into `size`. */
uint32_t StartTransfer(const char* name, uint32_t* size) {
  CloseTransfer();
  char directory[kDirectorySize];
  if (const uint32_t st = CRM_GetDumpDirectoryA(directory, sizeof directory); st != RM_STATUS_OK) return st;
  if (!IsPlainName(name)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  FILE* f = OpenDumpFile(directory, name);
  struct stat st{};
  if (f == nullptr || ::fstat(::fileno(f), &st) != 0) {
    if (f != nullptr) std::fclose(f);
    return RM_STATUS_ERROR_FILE_NOT_FOUND;
  }
  pFile = f;
  *size = htonl(static_cast<uint32_t>(st.st_size));
  return RM_STATUS_OK;
}

}  // namespace

uint32_t CRM_GetDumpFileNames(HBA_NAME, void* list, uint32_t slots, uint32_t skip, uint32_t* copied) {
  if (list == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto* bytes = static_cast<uint8_t*>(list);
  std::memset(bytes, 0, RM_DUMP_LIST_HEADER_SIZE);
  char directory[kDirectorySize];
  if (const uint32_t st = CRM_GetDumpDirectoryA(directory, sizeof directory); st != RM_STATUS_OK) return st;
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(directory));
  if (!dir) return RM_STATUS_ERROR_FILE_NOT_FOUND;
  uint32_t found = 0;
  uint32_t names = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (IsDirectory(::dirfd(dir.get()), entry->d_name)) continue;  // "." and ".." among them
    if (skip > 0) {
      --skip;
    } else if (names < slots) {
      char* slot = reinterpret_cast<char*>(bytes + RM_DUMP_LIST_HEADER_SIZE) + names * RM_DUMP_NAME_SLOT_SIZE;
      std::snprintf(slot, RM_DUMP_NAME_SLOT_SIZE, "%s", entry->d_name);
      ++names;
    }
    ++found;
    std::memcpy(bytes, &found, sizeof found);
    if (copied != nullptr) *copied = names;
  }
  return RM_STATUS_OK;
}

uint32_t CRM_GetDumpFile(const char* name, uint32_t offset, uint8_t* buffer, uint32_t* length, uint32_t* size) {
  if (name == nullptr || buffer == nullptr || length == nullptr || size == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const std::lock_guard<std::mutex> hold(TransferLock());
  if (offset == 0) {
    if (const uint32_t st = StartTransfer(name, size); st != RM_STATUS_OK) return st;
  } else if (pFile == nullptr) {
    return RM_STATUS_ERROR;  // no transfer open: nothing to read from
  }
  const size_t read = std::fread(buffer, 1, *length, pFile);
  if (std::ferror(pFile) != 0) {
    CloseTransfer();
    return RM_STATUS_ERROR;
  }
  *length = htonl(static_cast<uint32_t>(read));
  return RM_STATUS_OK;
}

uint32_t CRM_DeleteDumpFiles(HBA_NAME port) { return ThePeripheryNeighbours().Get().delete_dump_files(port); }

uint32_t CRM_GenerateDump(HBA_NAME unused, HBA_NAME port) {
  if (IsTargetModeUsingWWN(&port) != 0) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  uint32_t answer = 1;
  if (_IntGetHBAFeature(port, FEATURE_TAG_DIAGDUMP, &answer) == RM_STATUS_OK && answer == 0)
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return ThePeripheryNeighbours().Get().user_initiated_ept(unused, port, 0);
}
