#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/params/listeners.h"
#include "player/document/file_link.h"
#include "player/render/transform_node.h"
#include "player/show/render_object.h"
#include "scene/objects3d/mesh_part.h"
#include "scene/sprites/view_object.h"

namespace zor {

// Moves one node of a 3D model: sets its world matrix from its local one
// and may turn its cull flag.
class TQ_AnimationBase : public TransformSource {
 public:
  void WriteWorld(TransformNode& node) final { Apply(node); }
  virtual void Apply(TransformNode& node) = 0;
};

// Instances are trees of nodes made with new; an instance owns its whole tree.
using InstanceList = std::vector<TransformNode*>;

// Identical 3D models over the slide, each a small tree of moving nodes,
// drawn with the mesh parts the kind builds: how many, how big, which mesh
// and picture.
class TQ_3D_Obj_Ctrl : public TQ_ViewObjCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_3D_Obj_Ctrl";
  static constexpr uint32_t kVersion = 1;
  // Instances are made one by one with their trees, so a count with no bytes
  // behind it is held to what a slide can show.
  static constexpr uint32_t kMaxInstances = 10000;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The level's own header has been read by the caller and means nothing.
  void Load(TQ_IOF_Archive& archive);
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;

  virtual void BuildMeshItems(MeshParts& parts) = 0;
  // Puts the instances' nodes into the parts' node lists.
  virtual void LinkInstances(const InstanceList& instances, MeshParts& parts) {}
  virtual TransformNode* CreateInstance() = 0;
  virtual bool IsSingleObject() const { return false; }
  virtual std::unique_ptr<TQ_3D_Obj_Ctrl> Clone() const = 0;

  MediaParamT<uint32_t> count{1};
  MediaParamT<uint32_t> size{50};
  TQ_ImageFileLink picture;
  TQ_MeshFile mesh;

 protected:
  TQ_3D_Obj_Ctrl() = default;
  TQ_3D_Obj_Ctrl(const TQ_3D_Obj_Ctrl& source);
  // Part 0 draws every instance's root, part 1 the root's children.
  static void LinkRootsAndChildren(const InstanceList& instances, MeshParts& parts);
};

// The render object of a 3D object: the instances (oldest first) of its
// control copy and the mesh parts that draw them.
class TQ_3DObjArray final : public TQ_ABObj {
 public:
  explicit TQ_3DObjArray(std::unique_ptr<TQ_3D_Obj_Ctrl> control);
  ~TQ_3DObjArray() override;

  // The view clock, then every instance's tree.
  void Update(float localTime) override;
  void Draw(TQ_2D_Light& renderer) override;
  bool HitTest(int32_t x, int32_t y) const override { return control_.HitTest(float(x), float(y)); }
  void OnViewSizeChanged() override { control_.SyncPixelParams(); }
  // Draw binds each part's picture and mesh and draws every instance at the
  // world matrix and winding its last Update left; the instances, their
  // animators and the view clock move only in Update.
  bool CanRehearse() const override { return true; }

  TQ_3D_Obj_Ctrl& Control() const { return control_; }
  const InstanceList& Instances() const { return instances_; }
  MeshParts& Parts() { return parts_; }

 private:
  // Adds instances at the end or removes the oldest until `count` live.
  void OnCountChanged(uint32_t count);

  TQ_3D_Obj_Ctrl& control_;
  InstanceList instances_;
  MeshParts parts_;
  std::unique_ptr<TQ_FunLightCtrl<uint32_t, TQ_3DObjArray>> count_listener_;
};

}  // namespace zor
