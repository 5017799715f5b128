#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/math/types.h"
#include "core/params/scaled_number.h"
#include "scene/objects3d/object3d.h"

namespace zor {

class TQ_ButterflyConstructor;

// One wing: turned by the flap; the flag says which side faces the viewer.
class AC_ButterflyWing final : public TQ_AnimationBase {
 public:
  void Apply(TransformNode& node) override;

  Matrix wing;
  bool frontFlag = true;
};

// A value that runs toward its target at its rate and stops there.
struct Approach {
  float value = 0.0f, target = 0.0f, rate = 0.0f;

  // The target, with the rate's sign turned toward it.
  void SetTarget(float to);
  void Step(float dt);
};

// The flight of one butterfly: it wanders, glides, turns back at the edges of
// its rectangle and banks while it turns, all on its owner's view clock.
class AC_Butterfly final : public TQ_AnimationBase {
 public:
  // A random point of the owner's rectangle, then a random heading.
  explicit AC_Butterfly(TQ_ButterflyConstructor& owner);

  void Apply(TransformNode& node) override;
  // The wing animators the wing nodes will own; taken once each.
  std::unique_ptr<AC_ButterflyWing> TakeWing(int side) { return std::move(made_wings_[side]); }

  float flap = 0.0f, flapSpeed = 100.0f, flapUpper = 55.0f, flapLower = -55.0f;
  Vec3 position;
  Approach vertical{50.0f, 50.0f, 250.0f};
  Approach heading;
  Approach bank{0.0f, 0.0f, 50.0f};
  Approach speed{50.0f, 50.0f, 350.0f};
  // 1 asks for a glide, 0 for flapping; `gliding` follows once the wings allow.
  int32_t requestedGlide = 0, gliding = 0;
  float lastDecision = 0.0f;

 private:
  void OnScaleChanged(uint32_t size);
  void TurnAtBounds();
  void Decide();

  TQ_ButterflyConstructor& owner_;
  AC_ButterflyWing* wings_[2];
  std::unique_ptr<AC_ButterflyWing> made_wings_[2];
  Matrix tilt_, mirror_, scale_;
  TQ_FunLightCtrl<uint32_t, AC_Butterfly> size_listener_;
};

// 3D butterflies with a body and two flapping wings flying about the view
// rectangle. The base level's picture and mesh are the wings'.
class TQ_ButterflyConstructor final : public TQ_3D_Obj_Ctrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ButterflyConstructor";
  static constexpr uint32_t kVersion = 2;

  TQ_ButterflyConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no wing scale.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  void BuildMeshItems(MeshParts& parts) override;
  void LinkInstances(const InstanceList& instances, MeshParts& parts) override;
  TransformNode* CreateInstance() override;
  std::unique_ptr<TQ_3D_Obj_Ctrl> Clone() const override;

  TQ_ImageFileLink bodyPicture;
  TQ_MeshFile bodyMesh;
  // Kept for the editor; they steer nothing.
  UINTSclaleTo<float> flightValue1{50};
  UINTSclaleTo<float> flightValue2{50};
  float wingScale = 1.0f;

 private:
  TQ_ButterflyConstructor(const TQ_ButterflyConstructor& source) = default;
};

}  // namespace zor
