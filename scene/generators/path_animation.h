#pragma once
#include <vector>

#include "core/composite/media_speed_param.h"
#include "geom2d/curve_walker.h"
#include "scene/generators/path_generator.h"

namespace zor {

// One copy of a framed picture walking back and forth along a path, upright,
// turned along its motion, or mirrored by the way it walks.
class TQ_PathAnimtion final : public TQ_PathGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PathAnimtion";
  static constexpr uint32_t kVersion = 2;
  enum Orientation : int32_t { kUpright = 0, kAlongMotion = 1, kMirrorWalkingLeft = 2, kMirrorWalkingDown = 3 };

  TQ_PathAnimtion();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no frame clock speed (it keeps 100).
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override { DrawSprites(renderer, object); }
  // The walk, the frames, the quad.
  void Update(float t, TQ_ParticlesObj& object) override;
  // The walk starts at the first point, forwards.
  void BuildGeometry(TQ_ParticlesObj& object) override;
  std::string_view EffectFamily() const override { return "GeneratorSprite"; }
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  // `distance` pixels further along the path, turning back at its ends.
  void MoveAlongPath(float distance);
  // The copy's quad where it now stands, after walking `distance`.
  void FillQuad(TQ_ParticlesObj& object, float distance);

  MediaSpeedParam moveClock;  // its step is the walk of a frame, in pixels
  MediaSpeedParam frameClock;
  UINTSclaleTo<float> size;  // of the picture's size
  MediaParamT<int32_t> orientation{kUpright};
  MediaParamT<int32_t> flipVertical{0};
  MediaParamT<int32_t> flipHorizontal{0};

  Vec3 previousPosition;
  Vec3 currentPosition;
  // The unit direction the sprite last moved in: the path's own until it
  // first moves, across the screen when the path has no length.
  Vec3 heading{1.0f, 0.0f, 0.0f};
  PathWalkState walk;

 private:
  TQ_PathAnimtion(const TQ_PathAnimtion& source) = default;

  std::vector<Vec3> polyline_;  // the path's points
};

}  // namespace zor
