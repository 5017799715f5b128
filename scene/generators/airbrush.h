#pragma once
// Pictures painted with a brush: every stroke leaves points, and each point
// is drawn as one sprite with a small animation of its own.
#include <cstdint>

#include "scene/generators/tex_particle_generator.h"

namespace zor {

class TQ_AirBrush : public TQ_TexParticleGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_AirBrush";
  static constexpr uint32_t kVersion = 3;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The brush size and the stroke points, then the textured level. Version 1
  // points hold their position only; version 2 adds k channels each (the
  // start angle, channel 9, becomes 0); version 3 stores channel i + 5 beside
  // channel i. Channels beyond the tenth, and points beyond the bound on live
  // particles, are read and dropped.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  void Update(float t, TQ_ParticlesObj& object) override {}
  // The textured geometry and one row.
  void BuildGeometry(TQ_ParticlesObj& object) override;
  std::string_view EffectFamily() const override { return "GeneratorMask"; }
  // The editor's painting step: a new point at p, its channels from a to d
  // as each kind uses them.
  virtual void AddStroke(const Vec3& p, float a, float b, float c, float d);

  // Every point's quad into row 0 with colour 1 at the current visibility.
  void RefillStrokeParticles();
  // Rows 0 to lastRow, each with the texture set of its number, into the
  // canvas cleared to transparent white; a row without its picture is left out.
  void DrawBlended(uint32_t lastRow, TQ_2D_Light& renderer, TQ_ParticlesObj& object);
  // For kinds whose Render moves nothing on (no random number, clock,
  // counter or canvas the next frame reads; every Update writes each row
  // whole, one quad per stroke, before a real draw): while the slide is made
  // ahead, every row is sized for the strokes, as the first Update sizes it,
  // and Render is rehearsed through the slide's renderer (PreparingRenderer),
  // its views mapped into a context of its own. A software rasteriser builds
  // its code for a draw state at the first draw in it: so the first frame
  // finds it made.
  void RehearseDraws();

  MediaParamT<uint32_t> brushSize;  // sprite width in pixels at size 1
  float heightFactor = 1.0f;        // sprite height over width
  ParticleList strokes;

 protected:
  TQ_AirBrush() = default;
  TQ_AirBrush(const TQ_AirBrush& source)
      : TQ_TexParticleGenerator(source),
        brushSize(source.brushSize),
        heightFactor(source.heightFactor),
        strokes(source.strokes) {}

  // The appended point, or null when the bound on live points is reached.
  Particle* AppendStroke(const Vec3& p);
};

}  // namespace zor
