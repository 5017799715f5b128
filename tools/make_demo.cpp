// Build tool: writes the project the player plays when it is given no file.
//   make_demo OUT.prj
// The slides, their cameras and the document store holding their pictures are
// written through the classes' own Save, exactly as a saved project is.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/composition/register_all_classes.h"
#include "platform/device/png_writer.h"
#include "platform/media/picture_decoder.h"
#include "player/app/project_loader.h"
#include "player/document/doc_res_manager.h"
#include "player/show/slide_show.h"
#include "player/sound/wav_sound.h"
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

struct SlidePlan {
  const char16_t* name;
  const char16_t* file;
  Image picture;
  float fadeIn, show, fadeOut;
  int32_t mode;
  zor::CameraMode camera;
};

// A PNG of `img` written beside the project and read back; empty when either fails.
std::vector<uint8_t> EncodedPicture(const std::string& path, const Image& img) {
  if (!zor::gfx::WritePng(path, img.w, img.h, img.argb)) return {};
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return zor::DecodePicture(bytes).has_value() ? bytes : std::vector<uint8_t>{};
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

// A carried file record: the bytes under their file name.
zor::EmbeddedFile CarriedFile(const char16_t* name, std::vector<uint8_t> bytes) {
  zor::EmbeddedFile record;
  record.path = name;
  record.bytes = std::move(bytes);
  record.size = uint32_t(record.bytes.size());
  return record;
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
    entry->file.Assign(CarriedFile(track.name, zor::ToneWav(track.hz, 3.0, 22050, 0.3)));
    entry->volume.SetValue(track.volume);
    show.playlist.push_back(entry);
  }
}

// A chime on `slide` whose bytes the document carries under its link.
void AddChime(zor::TQ_DocResManager& document, zor::TQ_SlideContainer& slide, const zor::LinkKey& key) {
  zor::AppendRecordCopy(document.GetLinkFiles(key), CarriedFile(key.path.c_str(), zor::ToneWav(880.0, 1.5, 22050, 0.4)));
  auto chime = std::make_unique<zor::TQ_WAV_Constructor>();
  chime->name = u"Chime";
  chime->link.SetKey(key);
  slide.firstObjects.push_back(std::move(chime));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zor;
  if (argc != 2) return 2;
  RegisterAllClasses();
  const std::string out = argv[1];

  std::vector<SlidePlan> plans;
  plans.push_back({u"Dusk", u"dusk.png", Landscape(), 1.0f, 4.0f, 1.0f, TQ_SlideContainer::kTimed, CameraWander});
  plans.push_back({u"Glow", u"glow.png", Gradient(480), 0.5f, 3.0f, 0.5f, TQ_SlideContainer::kTimed, CameraStill});
  plans.push_back({u"Clouds", u"clouds.png", CloudBand(960, 320), 2.0f, 5.0f, 1.5f, TQ_SlideContainer::kTimed,
                   CameraAlongPath});
  plans.push_back({u"Tower", u"tower.png", Tower(300, 600), 1.0f, 4.0f, 1.0f, TQ_SlideContainer::kTimed,
                   CameraWander});
  plans.push_back({u"Rings", u"rings.png", Rings(800, 450), 1.5f, 10.0f, 1.0f, TQ_SlideContainer::kStay,
                   CameraStill});

  TQ_DocResManager document;
  document.MakeCurrent();
  TQ_SlideShow_Light show;
  int64_t id = 1;
  for (SlidePlan& plan : plans) {
    const std::string file(plan.file, plan.file + std::char_traits<char16_t>::length(plan.file));
    const EmbeddedFile record = CarriedFile(plan.file, EncodedPicture(out + "." + file, plan.picture));
    if (record.bytes.empty()) {
      std::cerr << "make_demo: cannot make the picture " << file << "\n";
      return 1;
    }
    const LinkKey key{plan.file, id++};
    AppendRecordCopy(document.GetLinkFiles(key), record);

    TQ_SafePtr<TQ_SlideContainer> slide(new TQ_SlideContainer);
    slide->name.value = plan.name;
    slide->mode.value = plan.mode;
    slide->fadeIn.value = plan.fadeIn;
    slide->show.value = plan.show;
    slide->fadeOut.value = plan.fadeOut;
    slide->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
    slide->renderer->pictureLink.SetKey(key);
    TQM_Camera& camera = slide->renderer->camera;
    camera.cameraMode.value = plan.camera;
    if (plan.camera == CameraAlongPath) AddTour(camera, plan.picture.w, plan.picture.h);
    show.slides.push_back(slide);
  }
  AddPlaylist(show);
  AddChime(document, *show.slides[1], LinkKey{u"chime.wav", id++});

  const std::string project = SaveProject(show, document);
  std::ofstream file(out, std::ios::binary);
  file.write(project.data(), std::streamsize(project.size()));
  if (!file) {
    std::cerr << "make_demo: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
