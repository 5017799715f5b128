// Build tool: writes the project the player plays when it is given no file.
//   make_demo OUT.prj [--bench DIR]
// The slides, their cameras and the document store holding their pictures are
// written through the classes' own Save, exactly as a saved project is.
// With --bench it also writes into DIR the projects the benchmarks play, each
// a single slide that stays: slide_NNN.prj, every slide of the demo alone;
// all_effects.prj, one slide holding every image effect of the demo's effect
// slides; plain.prj, the same slide without them.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/composition/register_all_classes.h"
#include "player/app/project_loader.h"
#include "player/document/doc_res_manager.h"
#include "player/show/slide_show.h"
#include "player/sound/wav_sound.h"
#include "tools/demo/all_effects_slide.h"
#include "tools/demo/demo_builder.h"
#include "tools/picture_draw.h"
#include "tools/tone_wav.h"

namespace {

using namespace zor::tools;

// A square of soft colour: warm in one corner, cool in the other, a pale glow in the middle.
Image Gradient(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = float(x) / float(size - 1), v = float(y) / float(size - 1);
      const float glow = std::exp(-((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 8);
      img.At(x, y) = Argb(1, Mix(0.95f, 0.2f, u) + 0.3f * glow, Mix(0.45f, 0.6f, v) + 0.3f * glow,
                          Mix(0.25f, 0.95f, u * v) + 0.3f * glow);
    }
  return img;
}

// A wide band of coloured clouds, tileable along its length.
Image CloudBand(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float n = Fractal(x % height, y, height, 4, 5, 21), m = Fractal(x % height, y, height, 2, 3, 37);
      img.At(x, y) = Argb(1, 0.25f + 0.75f * n, 0.3f + 0.5f * m, 0.55f + 0.45f * n * m);
    }
  return img;
}

// An upright picture: a night-to-dawn gradient with a speckle of stars at the top.
Image Tower(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float t = float(y) / float(height - 1);
      const float star = t < 0.5f && Hash(x, y, 5) > 0.997f ? 1.0f : 0.0f;
      const float shade = 0.85f + 0.15f * Fractal(x, y, width, 4, 3, 13);
      img.At(x, y) = Argb(1, Mix(0.15f, 1.0f, t) * shade + star, Mix(0.2f, 0.7f, t) * shade + star,
                          Mix(0.5f, 0.45f, t) * shade + star);
    }
  return img;
}

// Concentric rings around a point left of the middle, for the closing slide.
Image Rings(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float d = std::hypot(float(x) - width * 0.4f, float(y) - height * 0.5f);
      const float ring = 0.5f + 0.5f * std::sin(d * 0.08f);
      img.At(x, y) = Argb(1, Mix(0.3f, 0.95f, ring), Mix(0.5f, 0.85f, ring), Mix(0.8f, 0.4f, ring));
    }
  return img;
}

// A path over the picture: from the left third, closer in the middle, to the right third.
void AddTour(zor::TQM_Camera& camera, int width, int height) {
  camera.viewWidth.value = uint32_t(width * 0.8);
  camera.viewHeight.value = uint32_t(height * 0.8);
  const struct {
    float x, y, duration;
    uint32_t zoom;
  } stops[] = {{0.3f, 0.5f, 2.0f, 100}, {0.5f, 0.4f, 2.0f, 160}, {0.7f, 0.55f, 2.0f, 120}};
  for (const auto& s : stops) {
    zor::DX_CamPathPnt* p = camera.path.AddPoint(zor::DX_SmartPnt(s.x * width, s.y * height), nullptr);
    p->duration.value = s.duration;
    p->zoomPercent.value = s.zoom;
  }
}

// Two short tones behind the show, the second one quieter.
void AddPlaylist(zor::TQ_SlideShow_Light& show) {
  const struct {
    const char16_t* name;
    double hz;
    uint32_t volume;
  } tracks[] = {{u"low_tone.wav", 220.0, 100}, {u"high_tone.wav", 330.0, 60}};
  for (const auto& track : tracks) {
    zor::TQ_SafePtr<zor::TQ_AudioFile> entry(new zor::TQ_AudioFile);
    entry->name = track.name;
    entry->file.Assign(zor::demo::CarriedFile(track.name, zor::ToneWav(track.hz, 3.0, 22050, 0.3)));
    entry->volume.SetValue(track.volume);
    show.playlist.push_back(entry);
  }
}

// A chime on `slide` whose bytes the document carries under its link.
void AddChime(zor::demo::DemoBuilder& demo, zor::TQ_SlideContainer& slide) {
  const zor::LinkKey key = demo.Carry(u"chime.wav", zor::ToneWav(880.0, 1.5, 22050, 0.4));
  auto chime = std::make_unique<zor::TQ_WAV_Constructor>();
  chime->name = u"Chime";
  chime->link.SetKey(key);
  slide.firstObjects.push_back(std::move(chime));
}

bool WriteProject(const std::string& path, const zor::TQ_SlideShow_Light& show, zor::TQ_DocResManager& document) {
  const std::string project = SaveProject(show, document);
  std::ofstream file(path, std::ios::binary);
  file.write(project.data(), std::streamsize(project.size()));
  if (!file) std::cerr << "make_demo: cannot write " << path << "\n";
  return bool(file);
}

// Writes the slide `keep` of `show` alone, staying, to `path`; the show is
// left as it was.
bool WriteSlideAlone(const std::string& path, zor::TQ_SlideShow_Light& show, zor::TQ_DocResManager& document,
                     size_t keep) {
  zor::SafePtrVector<zor::TQ_SlideContainer> all;
  all.swap(show.slides);
  show.slides.push_back(all[keep]);
  const int32_t mode = all[keep]->mode.value;
  all[keep]->mode.value = zor::TQ_SlideContainer::kStay;
  const bool written = WriteProject(path, show, document);
  all[keep]->mode.value = mode;
  show.slides.swap(all);
  return written;
}

// The benchmark projects (see the top of the file) into `dir`.
bool WriteBenchProjects(const std::string& dir, zor::demo::DemoBuilder& whole) {
  using namespace zor;
  bool written = true;
  for (size_t n = 0; n < whole.Show().slides.size(); ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/slide_%03zu.prj", n);
    whole.RefileGuidPictures();
    written = written && WriteSlideAlone(dir + name, whole.Show(), whole.Document(), n);
  }
  demo::DemoBuilder effects(dir + "/all_effects");
  if (!demo::AddAllEffectsSlide(effects)) return false;
  written = written && WriteProject(dir + "/all_effects.prj", effects.Show(), effects.Document());
  effects.Show().slides[0]->firstObjects.clear();
  return written && WriteProject(dir + "/plain.prj", effects.Show(), effects.Document());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zor;
  using demo::SlideTiming;
  const bool bench = argc == 4 && std::string(argv[2]) == "--bench";
  if (argc != 2 && !bench) return 2;
  RegisterAllClasses();
  const std::string out = argv[1];
  demo::DemoBuilder demo(out);
  TQ_SlideShow_Light& show = demo.Show();

  // The opening slides: the picture, the camera's three ways, the fades and a sound.
  constexpr int32_t kTimed = TQ_SlideContainer::kTimed;
  TQ_SlideContainer* dusk =
      demo.AddPictureSlide(u"Dusk", u"dusk.png", Landscape(), {1.0f, 4.0f, 1.0f, kTimed, CameraWander});
  TQ_SlideContainer* glow = demo.AddPictureSlide(u"Glow", u"glow.png", Gradient(480), {0.5f, 3.0f, 0.5f});
  TQ_SlideContainer* clouds = demo.AddPictureSlide(u"Clouds", u"clouds.png", CloudBand(960, 320),
                                                   {2.0f, 5.0f, 1.5f, kTimed, CameraAlongPath});
  if (clouds) AddTour(clouds->renderer->camera, 960, 320);
  TQ_SlideContainer* tower =
      demo.AddPictureSlide(u"Tower", u"tower.png", Tower(300, 600), {1.0f, 4.0f, 1.0f, kTimed, CameraWander});
  bool made = dusk && glow && clouds && tower;
  if (glow) AddChime(demo, *glow);

  // Each family's slides.
  made = made && demo::AddGeneratorSlides(demo);
  made = made && demo::AddBumpRendererSlides(demo);
  made = made && demo::AddSpriteSlides(demo);
  made = made && demo::AddFxBaseSlides(demo);
  made = made && demo::AddFxWaterFireSlides(demo);
  made = made && demo::AddParticleTreeSlides(demo);
  made = made && demo::AddPictureRendererSlides(demo);
  made = made && demo::AddControlSlides(demo);
  made = made && demo::AddObject3dSlides(demo);
  made = made && demo::AddPresetSlides(demo);
  made = made && demo::AddLineSlides(demo);
  made = made && demo::AddParticleKindSlides(demo);
  made = made && demo::AddParticleDrawSlides(demo);
  made = made && demo::AddPictureTextSlides(demo);
  made = made && demo::AddPlantSlides(demo);
  made = made && demo::AddTextSlides(demo);

  // The closing slide stays.
  made = made && demo.AddPictureSlide(u"Rings", u"rings.png", Rings(800, 450),
                                      {1.5f, 10.0f, 1.0f, TQ_SlideContainer::kStay});
  if (!made) {
    std::cerr << "make_demo: cannot make the demo's pictures\n";
    return 1;
  }
  AddPlaylist(show);
  if (!WriteProject(out, show, demo.Document())) return 1;
  return bench && !WriteBenchProjects(argv[3], demo) ? 1 : 0;
}
