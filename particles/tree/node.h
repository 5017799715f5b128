#pragma once
// The node tree of a particle system. The root holds the system's origin as
// one root particle; every other node is an emitter whose physics makes
// particles for the particles of its parent node; drawing nodes are emitters
// that also build and draw geometry. Walks: downward in order (first child
// first) for resources, reset, spawn and update; downward in reverse for
// geometry, drawing and pass counts; upward for the world transform.
#include <cstdint>
#include <string_view>

#include "core/params/listeners.h"
#include "core/params/smart_list.h"
#include "particles/tree/effects_vector.h"
#include "particles/tree/physics_base.h"

namespace zor {

class PtclSysOptions;
class TQ_2D_Light;
class TQ_ABObj_Constructor;
class ZOR_PtclSys_Obj;

class ZOR_PtclSys_Node : public ZOR_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSys_Node";
  static constexpr uint32_t kVersion = 2;

  ZOR_PtclSys_Node() = default;
  ~ZOR_PtclSys_Node() override;

  // m = the parent's transform of m, then this node's own translation.
  virtual void ApplyWorldTransform(Matrix& m) const;
  // Takes this node's origin off the point, then the parent's.
  virtual void ToLocalPoint(Vec3& p) const;
  // Once, when the render object is built.
  virtual void LoadResources(TQ_ABObj_Constructor& owner);
  // Ends the particles of the subtree.
  virtual void Reset();
  // The subtree makes its particles for the parent node's new particles (null: none).
  virtual void SpawnFromParent(const ParticleList* parents);
  // One step; answers the render buffers the subtree draws into. `parents`
  // is the root particle list, the same for every node.
  virtual uint32_t Update(float dt, const ParticleList* parents) { return 0; }
  // Fills the subtree's buffers from `index` on.
  virtual void BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index);
  // Draws them in the same order.
  virtual void Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer, int32_t& passCounter);
  // Off-screen passes the subtree's drawing needs in a frame.
  virtual int32_t ExtraPassCount() const;
  // Has the device take the targets the subtree's drawing draws into before
  // its first draw (SlideDrawItem::PrepareAhead).
  virtual void PrepareAhead();
  virtual bool UsesDepthSort() const;
  virtual PtclSysOptions* GetOptions() { return nullptr; }
  virtual ZOR_VGeom2D* GetOrigin() const { return nullptr; }
  virtual ParticleList* GetParticles() const { return nullptr; }
  // Particles the subtree holds.
  virtual uint64_t LiveParticles() const;

  // The sum of the children's Update, in order.
  uint32_t UpdateChildren(float dt, const ParticleList* parents);
  // The subtree starts again: Reset, then a spawn from the parent's particles.
  void OnChildrenChanged();
  // Appends a child and links it to this node (nothing for none).
  void AddChild(std::unique_ptr<ZOR_PtclSys_Node> child);
  // The same, answering the child.
  template <class N>
  N& AddChildNode(std::unique_ptr<N> child) {
    N& made = *child;
    AddChild(std::move(child));
    return made;
  }
  ZOR_PtclSys_Node* Parent() const { return parent_; }
  // The budget of the whole system (kept by its topmost node).
  ParticleBudget& Budget();
  // Counts what the whole system holds into its budget.
  void RecountBudget();
  // The frame of the whole system under way (kept by its topmost node): a
  // number of its own for every step of the system, from the update of the
  // nodes to the end of their geometry; 0 outside one. Between the two only
  // the root particle's alpha changes, so a node may write parts of its
  // geometry while it steps its particles.
  uint64_t Frame();
  void OpenFrame();
  void CloseFrame();

  // The node level: name, children, from version 2 a helper's class name
  // (read and dropped: the player makes no helpers) and the effects.
  // Children and effects that are not of their kind are dropped.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  zor_string name;
  EffectList effects;  // in the order each particle's copies run
  ZOR_SmartVectorPtr<ZOR_PtclSys_Node> children;

 protected:
  // Any change of the shape's parameters makes this subtree start again.
  void BindCallbacks(ZOR_VGeom2D* shape);
  // Releases the children; derived nodes call it first, so that the
  // particles hanging on theirs go before their physics.
  void ReleaseChildren();

 private:
  ZOR_PtclSys_Node& Top();

  OwningControlList callbacks_;
  ZOR_PtclSys_Node* parent_ = nullptr;
  ParticleBudget budget_;
  uint64_t frame_ = 0;   // the frame under way, 0 outside one
  uint64_t frames_ = 0;  // frames opened
};

// Helpers an editor attaches to nodes, by class name. The player registers
// none, so every name makes nothing.
class NodeHelperRegistry {
 public:
  static std::unique_ptr<ZOR_IOF_Item> CreateByName(std::u16string_view name) { return nullptr; }
};

// One object by class name, kept when it is a node.
std::unique_ptr<ZOR_PtclSys_Node> ReadPtclSysNodeByName(TQ_IOF_Archive& archive);

// An object of the class registered under `name`, kept when it is a T.
template <class T>
TQ_SafePtr<T> CreateItemAs(std::u16string_view name) {
  std::unique_ptr<ZOR_IOF_Item> item = CreateByName<ZOR_IOF_Item>(name);
  T* wanted = dynamic_cast<T*>(item.get());
  if (!wanted) return TQ_SafePtr<T>::Null();
  item.release();
  return TQ_SafePtr<T>(wanted);
}

}  // namespace zor

namespace zor {

// Writes `item`, or when there is none a new object of the class registered
// under `fallback` (nothing when no class is), so that a field that must
// hold an object holds one.
void SaveItemOr(TQ_IOF_Archive& archive, const TQ_IOF_Item* item, std::u16string_view fallback);

}  // namespace zor
