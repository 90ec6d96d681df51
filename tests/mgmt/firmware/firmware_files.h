/* A scratch folder of firmware files for one test, removed after it. */
#ifndef TESTS_MGMT_FIRMWARE_FIRMWARE_FILES_H
#define TESTS_MGMT_FIRMWARE_FIRMWARE_FILES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "firmware_images.h"

class FirmwareFiles {
 public:
  FirmwareFiles() { std::filesystem::create_directories(dir_); }
  ~FirmwareFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  FirmwareFiles(const FirmwareFiles&) = delete;
  FirmwareFiles& operator=(const FirmwareFiles&) = delete;

  /* Writes `bytes` as file `name` of the folder; its path. */
  std::string Put(const std::string& name, const testing_support::ImageBytes& bytes) {
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(testing_support::WriteImage(path, bytes)) << path;
    return path;
  }

 private:
  std::string dir_ = "/tmp/firmware-files";
};

#endif
