// Reading a project's document store: each linked picture (a 32 x 32 PNG) decoded
// into a managed texture on the recording device, and a frame list per link kept
// as bytes. Reported in links per second. Also the multi-frame container parse.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/io/archive.h"
#include "core/io/resource_buffer.h"
#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "tests/support/picture_fixtures.h"

namespace {

// Builds a store in memory, then times reading it back; a second benchmark times parsing a
// multi-frame container. Store fills an archive with the PNGs that Png makes, so encoding happens
// once, before the timed loop of BM_ReadStore. That loop needs a device in the current device
// record, because the pictures become textures on it.
std::vector<uint8_t> Png(int seed) {
  std::vector<uint32_t> argb(32 * 32);
  // The sum wraps at 32 bits. Pixel 1 of seed 2 is 0x07070707 + 0x02020202 = 0x09090909; different
  // seeds give different pictures.
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = uint32_t(i * 0x07070707u + uint32_t(seed) * 0x01010101u);
  return zor::test::EncodePicture(zor::test::PictureFile::Png, 32, 32, argb, true);
}

// A version 4 store with `links` picture links and as many one-frame lists.
std::string Store(int links) {
  auto stream = std::make_unique<zor::TQ_IOF_W>();
  // Taken before the move: the archive owns the stream from then on, and the return still needs
  // its bytes.
  zor::TQ_IOF_W* bytes = stream.get();
  zor::TQ_IOF_Archive out(std::move(stream));
  out.WriteLevelHeader(u"TQ_DocResManager", 4);
  out.Write(uint32_t(links));
  for (int i = 0; i < links; ++i) {
    zor::LinkKey{u"pic" + zor::FromUtf8(std::to_string(i)) + u".png", i}.Write(out);
    zor::EmbeddedFile record;
    record.path = u"pic.png";
    record.bytes = Png(i);
    record.size = uint32_t(record.bytes.size());
    out.Write(uint32_t(1));
    out.Stream().WriteIdNamedData(record);
  }
  out.Write(uint32_t(0));
  out.Write(uint32_t(0));
  out.Write(uint32_t(0));
  out.Write(uint32_t(links));
  for (int i = 0; i < links; ++i) {
    zor::LinkKey{u"frames" + zor::FromUtf8(std::to_string(i)), 0}.Write(out);
    zor::ImageFrameList frames(1);
    const std::vector<uint8_t> png = Png(i);
    frames[0].data.Allocate(uint32_t(png.size()));
    std::copy(png.begin(), png.end(), frames[0].data.Data());
    zor::WriteImageFrames(out, frames);
  }
  return bytes->Bytes();
}

void BM_ReadStore(benchmark::State& state) {
  zor::gfx::RecordingDevice device(64, 64);
  zor::CurrentDeviceRecord().device = &device;
  const std::string bytes = Store(int(state.range(0)));
  for (auto _ : state) {
    // A new source each pass starts at the first byte. It is declared before the archive, whose
    // reader points to it, and so outlives it.
    zor::ResourceBuffer source;
    source.SetMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    zor::TQ_IOF_Archive in(std::make_unique<zor::TQ_IOF_R<zor::ResourceBuffer>>(&source));
    benchmark::DoNotOptimize(zor::ReadDocManager(in));
  }
  // The device is local to this function, so the global record must not keep its address.
  zor::CurrentDeviceRecord().device = nullptr;
  // A pass over 16 links counts 16 items, though it reads 16 frame lists as well.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadStore)->Arg(16)->Arg(256);

void BM_ParseContainer(benchmark::State& state) {
  zor::ImageFrameList frames(size_t(state.range(0)));
  // With 64 frames the payload is 64 x 4096 = 262144 bytes.
  for (auto& frame : frames) frame.data.Allocate(4096);
  const std::vector<uint8_t> container = zor::WriteImageContainer(frames);
  for (auto _ : state) {
    zor::ImageFrameList read;
    benchmark::DoNotOptimize(zor::ParseImageContainer(container, read));
  }
  state.SetBytesProcessed(state.iterations() * int64_t(container.size()));
}
BENCHMARK(BM_ParseContainer)->Arg(64);

}  // namespace
