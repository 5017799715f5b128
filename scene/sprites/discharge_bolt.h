#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/math/types.h"
#include "core/params/scaled_number.h"
#include "scene/sprites/glow_field.h"

namespace zor {

// An electric bolt between two points: a chain of segments, one sprite each,
// rebuilt with random kinks ten times a second of the view clock. Between
// rebuilds each segment moves from the old bolt towards the new one (past
// it, when the rate is high: the move is not limited), and its picture
// flickers between the two halves of the bolt picture.
class TQ_DischargeFXConstructor final : public TQ_GlowEffectCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_DischargeFXConstructor";
  static constexpr uint32_t kVersion = 1;
  // Bolt pictures of "common_res.dll": the first for a non-zero picture choice.
  static constexpr int32_t kBoltPicture = 95;
  static constexpr int32_t kOtherBoltPicture = 98;

  struct Segment {
    Vec3 position;
    Vec3 axisA;
    Vec3 axisB;
    float width = 0.0f;
  };

  TQ_DischargeFXConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // The points and settings, then the "TQ_GlowEffectCtrl" level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  // The effect and the bolt picture of the choice; an object not read from a
  // project runs from (100, 100) to 100 pixels short of the view's far corner.
  void LoadEffect() override;
  // Builds both bolts anew for the new number of segments.
  void InitSprite(SpriteRecord& sprite) override;
  // Segment after segment, each frame from the first.
  void UpdateSprite(SpriteRecord& sprite) override;
  // A new bolt each tenth of a second, the last one kept to move from.
  void UpdateGlow() override;
  // The view clock and the bolt clock start again.
  void Restart() override;

  // A bolt of `segments` segments from start to end, each but the last
  // kinked at random by up to the jitter, into `bolt`.
  void BuildBolt(std::vector<Segment>& bolt, uint32_t segments) const;
  // The bolt moved from and the bolt moved to.
  const std::vector<Segment>& OldBolt();
  const std::vector<Segment>& NewBolt();

  MediaParamT<Vec3> start;
  MediaParamT<Vec3> end;
  UINTSclaleTo<float> jitter{50, 0.01f};
  MediaParamT<int32_t> pictureChoice{1};
  // Seconds between flickers: 0.1 - value / 1000.
  UINTSclaleTo<float> flicker{100, -0.001f, 0.1f};
  // How fast segments move towards the new bolt.
  UINTSclaleTo<float> boltRate{50, 0.1f};
  float lastBoltTime = 0.0f;
  uint32_t segmentCounter = 0;

 private:
  TQ_DischargeFXConstructor(const TQ_DischargeFXConstructor& source) = default;
  // Both bolts are built whenever a sprite is added: n builds of n segments
  // for n sprites. Only the last build is ever seen, so each build only moves
  // the generator on as its draws would, and the last one is made, from the
  // generator's state and the points it had, when the bolts are next used.
  struct PendingBuild {
    bool pending = false;
    uint32_t randState = 0;
    uint32_t segments = 0;
    Vec3 start, end;
  };
  void BuildPendingBolts();
  void BuildBolt(std::vector<Segment>& bolt, uint32_t segments, Vec3 from, Vec3 to) const;

  std::vector<Segment> old_bolt_;
  std::vector<Segment> new_bolt_;
  PendingBuild pending_;
};

}  // namespace zor
