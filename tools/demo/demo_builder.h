#pragma once
// What the demo maker offers each family that adds slides to the embedded
// project: pictures drawn in code filed in the document, slides over them, and
// carried files under fresh link ids. Everything is written through the
// classes' own Save when the project is finished.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/io/embedded_file.h"
#include "player/document/doc_res_manager.h"
#include "player/document/link_key.h"
#include "player/show/slide_show.h"
#include "tools/picture_draw.h"

namespace zor::demo {

// How a slide is timed and how its camera moves.
struct SlideTiming {
  float fadeIn = 1.0f, show = 4.0f, fadeOut = 1.0f;
  int32_t mode = TQ_SlideContainer::kTimed;
  CameraMode camera = CameraStill;
};

class DemoBuilder {
 public:
  // `scratch` names a file path prefix the pictures are encoded through.
  explicit DemoBuilder(std::string scratch);

  TQ_DocResManager& Document() { return document_; }
  TQ_SlideShow_Light& Show() { return show_; }

  // A slide showing `picture`, carried in the document as PNG bytes under
  // `file`; appended to the show. Null when the picture cannot be encoded.
  TQ_SlideContainer* AddPictureSlide(const char16_t* name, const char16_t* file, const tools::Image& picture,
                                     const SlideTiming& timing);
  // A slide showing the picture the document carries under `picture`; appended to the show.
  TQ_SlideContainer* AddSlide(const char16_t* name, const LinkKey& picture, const SlideTiming& timing);
  // `picture` carried in the document as PNG bytes under a fresh link named
  // `file`; an empty path when the picture cannot be encoded.
  LinkKey CarryPicture(const char16_t* file, const tools::Image& picture);
  // `picture` filed as the editor files a picture that objects read as
  // frames: a one-frame list under a fresh link named `file`, resolved once
  // so that the project carries the frames. An empty path when the picture
  // cannot be encoded.
  LinkKey CarryFrames(const char16_t* file, const tools::Image& picture);
  // The PNG bytes `png` as the one frame filed under `key`, resolved once.
  void FileFrames(const LinkKey& key, const std::vector<uint8_t>& png);
  // Files `bytes` in the document under a fresh link named `file`.
  LinkKey Carry(const char16_t* file, std::vector<uint8_t> bytes);
  // `picture` as PNG bytes; empty when encoding fails.
  std::vector<uint8_t> Png(const tools::Image& picture, const std::string& file);
  // Files `picture` in the document's table of pictures kept by GUID (masks,
  // normal maps, text pictures). Writing a project empties that table, so the
  // builder keeps its own copy for every later project it writes.
  void FileGuidPicture(const GuidKey& key, const EmbeddedFile& picture);
  // Files the pictures kept by GUID again before another project is written.
  void RefileGuidPictures();

 private:
  std::string scratch_;
  TQ_DocResManager document_;
  TQ_SlideShow_Light show_;
  int64_t next_id_ = 1;
  std::vector<std::pair<GuidKey, EmbeddedFile>> guid_pictures_;
};

// A carried file record: the bytes under their file name.
EmbeddedFile CarriedFile(const char16_t* name, std::vector<uint8_t> bytes);

// The slides each family of scene objects adds, one function per family in
// tools/demo/<family>_slides.cpp, declared here and called by the maker
// (tools/make_demo.cpp) between its opening slides and its closing one, which
// stays. Each returns false when it cannot make what it shows.

// Generators: airbrushes, falling stars, fireworks, lightning, plant, rays,
// smoke and sprite animations, a slide each.
bool AddGeneratorSlides(DemoBuilder& demo);
// tools/demo/bump_renderer_slides.cpp: a glass ball swinging over a gradient,
// one scrolling over a backdrop picture, and a lake with its ripple map.
bool AddBumpRendererSlides(DemoBuilder& demo);
// The sprite fields, an explosion and a discharge bolt (sprites_slides.cpp).
bool AddSpriteSlides(DemoBuilder& demo);
// Image effects: light and colour, copy to pattern, move to bend, masks.
bool AddFxBaseSlides(DemoBuilder& demo);
// Waves to waterfall, perspective to Ostrel, fire to bump.
bool AddFxWaterFireSlides(DemoBuilder& demo);
// Particle trees: a slide per point physics kind, layers under a blank node, both blends.
bool AddParticleTreeSlides(DemoBuilder& demo);
// Falling code (over the picture, and over black) and rippling water.
bool AddPictureRendererSlides(DemoBuilder& demo);
// Control-engine particle systems: burst, fountain, splash and spray.
bool AddControlSlides(DemoBuilder& demo);
// 3D objects: butterflies, a clock and falling leaves (objects3d_slides.cpp).
bool AddObject3dSlides(DemoBuilder& demo);
// Ready-made control kinds: presets, flight, wandering sprites, fireflies,
// vortex, stream, static and path objects, rays and rain.
bool AddPresetSlides(DemoBuilder& demo);
// Lines along paths, path and trace systems and the field.
bool AddLineSlides(DemoBuilder& demo);
// Particle-tree kinds: motion laws, lattice, effects, text, exploding picture.
bool AddParticleKindSlides(DemoBuilder& demo);
// Particle-tree looks and lines: glows, radial glow, shadow, wide, curve and trail lines.
bool AddParticleDrawSlides(DemoBuilder& demo);

// Picture text by each transition and fill, 3D text turning and hopping on an
// arc, and an animated font.
bool AddPictureTextSlides(DemoBuilder& demo);
// Plant trees: a tree with leaves, a trail and tendrils; a balloon and a preset;
// a tree per emitter kind and per source kind (plant_slides.cpp).
bool AddPlantSlides(DemoBuilder& demo);
// Texts: a shadowed text, a scrolling text, a link to another slide and the
// three text constructors (text_slides.cpp).
bool AddTextSlides(DemoBuilder& demo);

}  // namespace zor::demo
