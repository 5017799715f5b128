#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/device/recording/recording_device.h"
#include "platform/resources/resource_pack.h"
#include "player/device/device_record.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scratch_dir.h"

namespace zor::test {

// A w x h PNG of one colour.
inline std::vector<uint8_t> SolidPng(uint32_t w, uint32_t h, uint32_t argb = 0xFF336699) {
  return EncodePicture(PictureFile::Png, w, h, std::vector<uint32_t>(size_t(w) * h, argb), true);
}
inline std::string AsString(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A recording device in the device record, the player's own pack holding picture 2
// (4 x 2) and 9 (8 x 8), and an empty module folder of its own (no module pack)
// until the test writes one.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentDeviceRecord();
    CurrentDeviceRecord().device = &device_;
    static const std::vector<uint8_t> own = WriteResourcePack({
        {"DDS", 2u, "", SolidPng(4, 2)},
        {"DDS", 9u, "", SolidPng(8, 8)},
    });
    InstallOwnResources(own);
    SetModulePackFolder(folder_);
  }
  void TearDown() override { CurrentDeviceRecord() = saved_; }
  void WriteModulePack(const std::vector<ResourcePackEntry>& entries) {
    const std::vector<uint8_t> pack = WriteResourcePack(entries);
    std::ofstream(folder_ + "/common_res.pack", std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
  }
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  gfx::RecordingDevice device_{64, 64};
  ScratchDir scratch_{"zor_doc"};
  const std::string folder_ = scratch_.path().string();

 private:
  DeviceRecord saved_;
};

}  // namespace zor::test
