#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/io/embedded_file.h"
#include "core/math/types.h"
#include "scene/objects3d/object3d.h"

namespace zor {

// A direction on the picture (y downward) in whole degrees, with the motion
// vector and the drift vector a quarter turn to its left.
struct LeafFallDirections {
  void SetAngle(uint32_t degrees);

  uint32_t angle = 0;
  Vec2 motion{1.0f, 0.0f};
  Vec2 drift{0.0f, -1.0f};
};

// How the copies fall: their size in pixels, speeds and direction.
struct LeafFallParams {
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaParamT<uint32_t> size{0};
  MediaParamT<uint32_t> fallSpeed{50};
  MediaParamT<uint32_t> drift{0};
  MediaParamT<uint32_t> driftChangeRate{0};
  MediaParamT<uint32_t> spinSpeed{100};
  LeafFallDirections direction;
};

// The local time of the falling-object array being updated, read by its copies.
float& LeafAnimationClock();

// Moves a copy along the fall direction with a drift that changes now and
// then, and wraps it to the opposite edge when it leaves the view.
class TQ_SreamAnim : public TQ_AnimationBase {
 public:
  // A random place in the view, then the drift and fall factors.
  explicit TQ_SreamAnim(const LeafFallParams& params);
  void Apply(TransformNode& node) override;

  Vec2 position;
  float driftFactor = 0.0f, fallFactor = 0.0f;
  float lastDriftChange = 0.0f, lastClock = 0.0f, step = 0.0f;

 protected:
  const LeafFallParams& params_;
};

// A falling copy that also spins about three axes and swings on a circle.
class TQ_LeafFallAnim final : public TQ_SreamAnim {
 public:
  struct Turn {
    float rate = 0.0f, angle = 0.0f;
  };

  explicit TQ_LeafFallAnim(const LeafFallParams& params);
  void Apply(TransformNode& node) override;

  // Spins about x, y and z, then the two swings.
  Turn turns[5];
};

// Many copies of one small model carried in the object (leaves, petals,
// flakes) drifting across the picture.
class TQ_3D_in_2D_array_Constructor final : public TQ_ABObj_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_3D_in_2D_array_Constructor";
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kMaxCopies = 10000;

  TQ_3D_in_2D_array_Constructor() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;

  MediaParamT<uint32_t> count{0};
  EmbeddedFile meshFile;
  EmbeddedFile pictureFile;
  LeafFallParams params;

 private:
  TQ_3D_in_2D_array_Constructor(const TQ_3D_in_2D_array_Constructor& source);
};

// The render object of the falling copies: one mesh part whose child nodes
// are the copies, owned by the part's holder here.
class TQ_3D_in_2D_array final : public TQ_ABObj {
 public:
  explicit TQ_3D_in_2D_array(std::unique_ptr<TQ_3D_in_2D_array_Constructor> control);
  ~TQ_3D_in_2D_array() override;

  // Copies appended or the oldest removed until the count (at most
  // kMaxCopies) live.
  void ResizeInstances();
  void Update(float localTime) override;
  void Draw(TQ_2D_Light& renderer) override;

  TQ_3D_in_2D_array_Constructor& Control() const { return control_; }
  MeshData& Part() { return part_; }

 private:
  TQ_3D_in_2D_array_Constructor& control_;
  MeshData part_;
};

}  // namespace zor
