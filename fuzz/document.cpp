// Feeds arbitrary bytes to the document store reader (every version), to the
// multi-frame picture container and, through the frames of a GUID picture, to the
// picture loader. The only acceptable failure is StreamFormatError.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/io/archive.h"
#include "core/io/resource_buffer.h"
#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zor;
  static gfx::RecordingDevice device(64, 64);
  device.ClearLog();  // what one input recorded is of no use to the next
  CurrentDeviceRecord().device = &device;
  ImageFrameList frames;
  ParseImageContainer({data, size}, frames);

  ResourceBuffer source;
  source.SetMemory(data, size);
  TQ_IOF_Archive archive(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
  try {
    std::unique_ptr<TQ_DocResManager> document = ReadDocManager(archive);
    document->MakeCurrent();
    document->StoreLinkData({u"a", 1});
    TQ_IOF_Archive writer(std::make_unique<TQ_IOF_W>());
    document->Save(writer);
  } catch (const StreamFormatError&) {
  }
  return 0;
}
