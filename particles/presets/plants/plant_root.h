#pragma once
// A plant tree as a scene object: a root particle at the object's position on
// which the top-level nodes grow their generations of particles. Its render
// object steps the tree with the object's local time and draws what the
// drawing nodes build.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/composite/media_speed_param.h"
#include "core/math/types.h"
#include "core/params/scaled_number.h"
#include "core/params/smart_list.h"
#include "particles/presets/plants/plant_mesh.h"
#include "particles/presets/plants/plant_node.h"
#include "player/document/file_link.h"
#include "player/show/scene_object.h"

namespace zor {

class RenderEffect;

class ZOR_PSTree_Root : public TQ_ABObj_Constructor, public ZOR_PSTree_Node_Parent {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSTree_Root";
  static constexpr uint32_t kVersion = 4;
  static constexpr int32_t kKind = 8;

  ZOR_PSTree_Root();
  ~ZOR_PSTree_Root() override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Versions 0 to 4; fields an older version lacks keep their defaults.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // With the restart flag set, every node is cleared and spawned again.
  void Restart() override;
  int32_t GetKind() const override { return kKind; }
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;
  // A plain tree sharing the nodes, the root particle and the effect.
  std::unique_ptr<ZOR_PSTree_Root> Clone() const;
  // The effect, then per top-level node its resources, its first generation
  // and its parent link.
  void LoadResources();
  // One frame to local time t: the clamped, speed-scaled step (0 on the
  // first frame), the root particle, the nodes, then the geometry.
  void Step(float t, ZOR_PtclSys_Mesh& mesh);

  void SpawnChild(ZOR_PSTree_Node& child) override { child.SpawnAt(rootParticle); }

  TQ_HLSLEffectFile effectLink;
  MediaParamT<Vec3> position{Vec3{0, 0, 0}};
  ZOR_SmartVectorPtr<ZOR_PSTree_Node> nodes;
  MediaParamT<int32_t> restart{1};
  UINTSclaleTo<float> size{100, 0.01f};
  UINTSclaleTo<float> transparency{0, -0.01f, 1.0f};
  int32_t storedValue = 0;  // carried, never used
  MediaSpeedParam speed;
  ZOR_PtclSys_Mesh* mesh = nullptr;  // the render object built on this copy
  TQ_SafePtr<PtclSysParticle> rootParticle;
  // Shared with the copies; null when the link resolves to nothing: the tree
  // then grows but draws nothing.
  std::shared_ptr<RenderEffect> effect;

 protected:
  ZOR_PSTree_Root(const ZOR_PSTree_Root& source);
  bool SaveRootLevel(TQ_IOF_Archive& archive) const;
  const ParticleList& RootList() const { return root_list_; }

 private:
  ParticleList root_list_;  // the root particle alone, as the nodes' parents
};

// The same tree stored under its own name with three fields playback keeps
// but never uses. Its render object is built on a plain tree.
class ZOR_PtclSysPreset final : public ZOR_PSTree_Root {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPreset";
  static constexpr uint32_t kVersion = 3;

  ZOR_PtclSysPreset() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  int32_t GetKind() const override { return TQ_ABObj_Constructor::kKind; }

  uint32_t presetValue = 0;
  std::vector<float> presetFloats;
  std::vector<std::unique_ptr<MediaParamT<uint32_t>>> presetParams;
};

}  // namespace zor
