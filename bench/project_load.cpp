// Loading a large project: 50 slides, each showing its own noisy picture
// (PNG with alpha, every fifth a JPEG) carried in the document store, about
// 100 MB in all, written at run time through the classes' Save into a
// temporary folder.
//
// "Load" is the loader call, LoadProjectFile over the file or LoadProjectBytes
// over the file's bytes already in memory (the embedded path): the container,
// the root with its slides and the document store, whose every picture is
// decoded into a texture on the recording device (which keeps its texels in
// memory, as the OpenGL device's managed textures do). Preparing the slides
// decodes nothing more; their render targets follow the window, not the
// project, and are left out.
//
// Each iteration loads the project twice, with the pictures decoded by one
// worker thread and by as many as the processors allow, and reports both
// times and their ratio ("parallel_ratio", the best of each over the
// iterations, so that other work on a shared machine weighs as little as it
// can). Every load runs in a forked child: it resets its peak resident size
// (/proc/self/clear_refs), takes its resident size as the baseline, loads,
// and reports its peak resident size (VmHWM) minus the baseline, the load's
// wall time and the bytes of the textures made. Beside the loads, "host_share"
// tells how many processors the host gave at once: a fixed computation on as
// many threads as workers over one thread alone (1 when each had its own),
// the best of the iterations as the loads are. The generation also runs in
// a child, so the parent's heap stays small for the children it forks.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/composition/register_all_classes.h"
#include "bench/support/host_share.h"
#include "core/random.h"
#include "platform/device/recording/recording_device.h"
#include "platform/framework/large_blocks.h"
#include "platform/media/decode_ahead.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"

namespace {

using namespace zor;

// Large blocks kept for reuse, as the player does at start-up.
const bool kBlocksKept = (zor::KeepLargeBlocksForReuse(), true);

constexpr int kSlides = 50;
constexpr uint32_t kWidth = 1024, kHeight = 512;  // powers of two: decoded as they are

// Noise that no compressor can shrink; every fifth picture is a JPEG.
std::vector<uint8_t> NoisyPicture(int index) {
  const bool jpeg = index % 5 == 4;
  std::vector<uint32_t> argb(size_t(kWidth) * kHeight);
  for (uint32_t& texel : argb) {
    const uint32_t high = uint32_t(Rand()), middle = uint32_t(Rand()), low = uint32_t(Rand());
    texel = high << 17 ^ middle << 2 ^ low;
  }
  return test::EncodePicture(jpeg ? test::PictureFile::Jpeg : test::PictureFile::Png, kWidth, kHeight, argb, !jpeg);
}

void WriteProjectFile(const std::string& path) {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  for (int i = 0; i < kSlides; ++i) {
    const LinkKey key{u"slide" + FromUtf8(std::to_string(i)) + u".pic", i + 1};
    show.slides.push_back(test::PictureSlide(document, key, NoisyPicture(i)));
  }
  const std::string bytes = SaveProject(show, document);
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Runs `work` in a child process and returns what it wrote into its pipe.
template <class Result, class Work>
bool InChild(Work work, Result& result) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Result r = work();
    const bool written = write(fds[1], &r, sizeof r) == ssize_t(sizeof r);
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  const bool read_all = pid > 0 && read(fds[0], &result, sizeof result) == ssize_t(sizeof result);
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return read_all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The project written once per run, removed at exit.
struct Project {
  std::filesystem::path folder, file;
  uint64_t size = 0;

  Project() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zor-project-load-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    file = folder / "large.prj";
    bool written = false;
    const auto write = [&] {
      WriteProjectFile(file.string());
      return true;
    };
    std::error_code error;
    const uintmax_t bytes = InChild(write, written) && written ? std::filesystem::file_size(file, error) : 0;
    size = error ? 0 : bytes;
  }
  ~Project() {
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }
};

const Project& TheProject() {
  RegisterAllClasses();
  static const Project project;
  return project;
}

uint64_t StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10);
  return 0;
}

uint64_t TextureBytes(const TextureRef& texture) {
  uint64_t bytes = 0;
  for (uint32_t level = 0; texture && level < texture->LevelCount(); ++level)
    bytes += texture->LevelBytes(level).size();
  return bytes;
}

struct LoadResult {
  double seconds = 0;
  uint64_t peak_bytes = 0;
  uint64_t texture_bytes = 0;
  uint32_t slides = 0;
  bool peak_reset = false;  // the kernel let the child start its peak afresh
};

// In the child: the load, its time, its peak memory and what it decoded.
LoadResult MeasureLoad(bool from_memory, unsigned threads) {
  LoadResult result;
  SetDecodeThreads(threads);
  gfx::RecordingDevice device(1280, 720);
  CurrentDeviceRecord().device = &device;
  std::vector<uint8_t> bytes;
  if (from_memory) {
    std::ifstream in(TheProject().file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  malloc_trim(0);
  // VmHWM starts again from VmRSS. The kernel sums both from per-processor
  // counts that it folds in batches, so a reset that reads back a little
  // high is tried again.
  uint64_t baseline = 0;
  for (int attempt = 0; attempt < 100 && !result.peak_reset; ++attempt) {
    std::ofstream("/proc/self/clear_refs") << "5";
    baseline = StatusKiB("VmRSS:");
    result.peak_reset = StatusKiB("VmHWM:") <= baseline + 256;
  }
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<ShowRoot> root =
      from_memory ? LoadProjectBytes(bytes) : LoadProjectFile(TheProject().file.string());
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peak_bytes = (StatusKiB("VmHWM:") - baseline) * 1024;
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*root);
  result.slides = uint32_t(show.slides.size());
  for (const auto& slide : show.slides)
    for (const TextureRef& texture : CurrentDocument()->GetTextures(slide->renderer->pictureLink.Key()).textures)
      result.texture_bytes += TextureBytes(texture);
  return result;
}

// Loads in a child; false (and the benchmark skipped) when the load fails.
bool LoadInChild(benchmark::State& state, bool from_memory, unsigned threads, LoadResult& r) {
  if (!InChild([&] { return MeasureLoad(from_memory, threads); }, r) || r.slides != kSlides) {
    state.SkipWithError("the load failed");
    return false;
  }
  if (!r.peak_reset) {
    state.SkipWithError("the peak resident size cannot be reset (/proc/self/clear_refs)");
    return false;
  }
  return true;
}

// The shortest time and the highest peak over the iterations.
void Keep(LoadResult& best, const LoadResult& r) {
  if (best.slides == 0 || r.seconds < best.seconds) best.seconds = r.seconds;
  best.peak_bytes = std::max(best.peak_bytes, r.peak_bytes);
  best.texture_bytes = r.texture_bytes;
  best.slides = r.slides;
}

void BM_LoadProject(benchmark::State& state, bool from_memory) {
  const Project& project = TheProject();
  if (project.size == 0) {
    state.SkipWithError("the project could not be written");
    return;
  }
  const unsigned all = DecodeThreads();
  LoadResult one_worker, all_workers;
  double host_share = 1e9;
  for (auto _ : state) {
    LoadResult one, every;
    if (!LoadInChild(state, from_memory, 1, one) || !LoadInChild(state, from_memory, all, every)) return;
    Keep(one_worker, one);
    Keep(all_workers, every);
    state.SetIterationTime(every.seconds);
    host_share = std::min(host_share, bench::ComputeShare(all));
  }
  constexpr double kMB = 1 << 20;
  const double budget = 1.2 * double(project.size + all_workers.texture_bytes);
  const bool within = double(std::max(one_worker.peak_bytes, all_workers.peak_bytes)) < budget;
  state.counters["workers"] = all;
  state.counters["one_worker_ms"] = one_worker.seconds * 1e3;
  state.counters["all_workers_ms"] = all_workers.seconds * 1e3;
  state.counters["parallel_ratio"] = all_workers.seconds / one_worker.seconds;
  state.counters["host_share"] = host_share;
  state.counters["project_MB"] = double(project.size) / kMB;
  state.counters["textures_MB"] = double(all_workers.texture_bytes) / kMB;
  state.counters["peak_one_MB"] = double(one_worker.peak_bytes) / kMB;
  state.counters["peak_all_MB"] = double(all_workers.peak_bytes) / kMB;
  state.counters["budget_MB"] = budget / kMB;
  state.counters["within_budget"] = within ? 1 : 0;
  std::printf("%s: 1 worker %.0f ms, %u workers %.0f ms, ratio %.3f (host share %.2f); peak %.1f MB and %.1f MB %s "
              "(project %.1f MB + textures %.1f MB) + 20%% = %.1f MB: %s\n",
              from_memory ? "from memory" : "from a file", one_worker.seconds * 1e3, all, all_workers.seconds * 1e3,
              all_workers.seconds / one_worker.seconds, host_share, double(one_worker.peak_bytes) / kMB,
              double(all_workers.peak_bytes) / kMB, within ? "<" : ">=", double(project.size) / kMB,
              double(all_workers.texture_bytes) / kMB, budget / kMB, within ? "within budget" : "OVER BUDGET");
}

BENCHMARK_CAPTURE(BM_LoadProject, FromFile, false)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadProject, FromMemory, true)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
