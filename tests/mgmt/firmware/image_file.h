/* An image file of the scratch folder opened for reading, closed after. */
#ifndef TESTS_MGMT_FIRMWARE_IMAGE_FILE_H
#define TESTS_MGMT_FIRMWARE_IMAGE_FILE_H

#include <cstdio>
#include <memory>
#include <string>

#include "firmware_files.h"

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using ImageFile = std::unique_ptr<FILE, FileCloser>;

/* `bytes` written as file `name` of `files`, opened at its start. */
inline ImageFile OpenImage(FirmwareFiles& files, const std::string& name, const testing_support::ImageBytes& bytes) {
  return ImageFile(std::fopen(files.Put(name, bytes).c_str(), "rb"));
}

/* The file's position. */
inline long Position(const ImageFile& f) { return std::ftell(f.get()); }

#endif
