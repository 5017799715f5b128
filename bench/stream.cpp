// Reads a generated stream of small stored objects from memory: class-name header,
// version, a few numbers and a string each, through the registry and into
// parameters. Reports objects/s, bytes/s and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "core/io/archive.h"
#include "core/io/embedded_file.h"
#include "core/io/resource_buffer.h"
#include "core/params/scaled_number.h"

namespace zor {
namespace {

// The base level of a stored object. It writes its own header and version, apart from those of the
// derived class, so each level can change its format alone.
class BenchBase : public TQ_IOF_Item {
 public:
  MediaParamT<uint32_t> flags;
  void LoadBase(TQ_IOF_Archive& ar, uint32_t version) { flags.LoadRaw(ar); }
  void SaveBase(TQ_IOF_Archive& ar) const {
    ar.WriteLevelHeader(u"BenchBase", 1);
    flags.Save(ar);
  }
};

class BenchItem final : public BenchBase {
 public:
  MediaParamT<zor_string> name;
  TimeParam duration;
  UINTSclaleTo<float> percent{0, 0.01f};
  MediaParamT<float> speed;
  MediaParamT<int32_t> mode;

  // Reads the fields in the order Save writes them, since nothing in the stream marks where one
  // field ends and the next begins. The base comes last: its header is read here and the version
  // found there goes to LoadBase.
  void Load(TQ_IOF_Archive& ar, uint32_t version) {
    name.LoadRaw(ar);
    duration.LoadNotifying(ar);
    percent.LoadNotifying(ar);
    speed.LoadRaw(ar);
    // Save writes version 2, so the benchmark takes this branch. A version 1 object has no mode,
    // and reading one would eat into the base's header.
    if (version >= 2) mode.LoadRaw(ar);
    LoadBase(ar, ar.ReadLevelHeader());
  }
  bool Save(TQ_IOF_Archive& ar) const override {
    ar.WriteLevelHeader(u"BenchItem", 2);
    name.Save(ar);
    duration.Save(ar);
    percent.Save(ar);
    speed.Save(ar);
    mode.Save(ar);
    SaveBase(ar);
    return true;
  }
};

// Runs during static initialisation, before any benchmark, so that ReadObject can make a BenchItem
// from the class name in the stream.
const bool kRegistered = RegisterStoredClass<BenchItem, BenchBase>({u"BenchItem"});

constexpr int kObjects = 1000000;

std::string MakeStream() {
  // The archive owns the stream; the plain pointer is kept for TakeBytes and is valid only while
  // `ar` lives.
  auto* stream = new TQ_IOF_W;
  TQ_IOF_Archive ar{std::unique_ptr<TQ_IOF_Virtual>(stream)};
  BenchItem item;
  for (int i = 0; i < kObjects; ++i) {
    // The last letter cycles through A to Z: object 27 is "Sparkle B".
    item.name.value = u"Sparkle " + zor_string(1, static_cast<char16_t>(u'A' + i % 26));
    item.duration.value = static_cast<uint32_t>(i % 1000);
    item.percent.value = static_cast<uint32_t>(i % 100);
    item.speed.value = static_cast<float>(i) * 0.5f;
    item.mode.value = i % 4;
    item.flags.value = static_cast<uint32_t>(i);
    ar.WriteObject(item);
  }
  return stream->TakeBytes();
}

void BM_ReadObjectsFromMemory(benchmark::State& state) {
  // Made once outside the loop, so writing the stream is not timed.
  const std::string bytes = MakeStream();
  for (auto _ : state) {
    // Declared before the archive, whose reader keeps a pointer to it, and so destroyed after it.
    // A fresh pair starts each pass at the first byte.
    ResourceBuffer source;
    source.SetMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TQ_IOF_Archive ar(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
    uint32_t sum = 0;
    // The sum wraps modulo 2^32, which does no harm: it only keeps the reads from being optimised
    // away.
    for (int i = 0; i < kObjects; ++i) sum += ar.ReadObject<BenchBase>()->flags.value;
    benchmark::DoNotOptimize(sum);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.counters["stream_MB"] = static_cast<double>(bytes.size()) / 1e6;
  // Linux gives ru_maxrss in KiB. It is the peak of the whole process so far, so it includes
  // building the stream and any benchmark run earlier.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["registered"] = kRegistered;
}
BENCHMARK(BM_ReadObjectsFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor

namespace zor {
namespace {

// Named-data records of 256 KiB from memory: the bytes are copied once, into the
// record that keeps them.
void BM_ReadEmbeddedFilesFromMemory(benchmark::State& state) {
  // 64 records of 256 KiB make 16 MiB of contents per pass.
  constexpr int kFiles = 64;
  constexpr uint32_t kSize = 256 * 1024;
  std::string bytes;
  {
    auto* stream = new TQ_IOF_W;
    TQ_IOF_Archive ar{std::unique_ptr<TQ_IOF_Virtual>(stream)};
    EmbeddedFile file;
    file.bytes.assign(kSize, 0x5A);
    file.size = kSize;
    file.path = u"C:\\pictures\\frame.png";
    for (int i = 0; i < kFiles; ++i) stream->WriteNamedData(file);
    bytes = stream->TakeBytes();
  }
  for (auto _ : state) {
    ResourceBuffer source;
    source.SetMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TQ_IOF_R<ResourceBuffer> stream(&source);
    for (int i = 0; i < kFiles; ++i) {
      // A new record each time, so no buffer is carried over and its allocation is part of the
      // time.
      EmbeddedFile file;
      stream.ReadNamedData(file);
      benchmark::DoNotOptimize(file.bytes.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadEmbeddedFilesFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor
