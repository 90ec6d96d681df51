/*
 * Files the library writes for the user at a path the user names (core
 * dumps, firmware command-line output, ARM log and FAT files, flash
 * objects read by the object-flash console). They may
 * hold adapter memory and flash, so each is made afresh, owner-only
 * (0600), never through a link and never over a file someone else put
 * there (O_EXCL through port::OpenOwnedFile), and written through the one
 * descriptor made: a link planted at the name later cannot take the rest.
 */
#ifndef MGMT_BASE_OUTPUT_FILE_H
#define MGMT_BASE_OUTPUT_FILE_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

/* Mode of every file made here. */
inline constexpr mode_t VORI_OUTPUT_FILE_MODE = 0600;

/* Removes `path` when it is a regular file of the effective user with one
 * name; a link, a directory or another user's file is left alone. */
void vori_remove_owned_file(const char* path);

class VoriOutputFile {
 public:
  VoriOutputFile() = default;
  VoriOutputFile(const VoriOutputFile&) = delete;
  VoriOutputFile& operator=(const VoriOutputFile&) = delete;
  VoriOutputFile(VoriOutputFile&& other) noexcept;
  VoriOutputFile& operator=(VoriOutputFile&& other) noexcept;
  ~VoriOutputFile();

  /* Makes the file `path` anew: an earlier file of the effective user's at
   * the name is removed first (vori_remove_owned_file), then the file is
   * created exclusively with VORI_OUTPUT_FILE_MODE. Return: the open file;
   * one that is not open() when the path is null or empty, or the file
   * cannot be made (error() holds errno: EEXIST for what was left at the
   * name). */
  static VoriOutputFile Create(const char* path);

  bool open() const { return fd_ >= 0; }
  int error() const { return error_; }
  /* Bytes written so far. */
  std::uint64_t size() const { return size_; }

  /* Appends `n` bytes. Return: true when all were written; false (error()
   * set) when the file is not open or a write failed. */
  bool Write(const void* data, std::size_t n);
  /* Writes `n` bytes at `offset` without moving the end. Return: as Write. */
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t n);

 private:
  explicit VoriOutputFile(int fd) : fd_(fd) {}
  int fd_ = -1;
  int error_ = 0;
  std::uint64_t size_ = 0;
};

#endif
