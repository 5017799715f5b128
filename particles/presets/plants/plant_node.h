#pragma once
// The node model of a plant tree: every node owns a particle source whose
// particles hang on the particles of the node above (the root particle for a
// top-level node), and a list of child nodes. Nodes are shared between the
// stored tree and its copies; the kinds decide how they step, build and draw.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/io/stored_item.h"
#include "core/params/smart_list.h"
#include "core/zor_string.h"
#include "particles/physics/particle_source.h"
#include "particles/tree/particle.h"
#include "particles/tree/physics_base.h"

namespace zor {

class RenderEffect;
class TQ_2D_Light;
class ZOR_PSTree_Node;
class ZOR_PtclSys_Mesh;

// The parent link shared by the tree's root and its nodes.
class ZOR_PSTree_Node_Parent {
 public:
  virtual ~ZOR_PSTree_Node_Parent() = default;
  // Makes `child`'s particles again on this parent's particles.
  virtual void SpawnChild(ZOR_PSTree_Node& child) = 0;
  virtual void SetParent(ZOR_PSTree_Node_Parent* parent) { this->parent = parent; }

  ZOR_PSTree_Node_Parent* parent = nullptr;
  uint32_t reserved = 0;  // carried, never used
  // The trail points the whole tree may hold: the root's, handed down to its
  // nodes and shared with its copies, so that many trace nodes share one bound.
  std::shared_ptr<ParticleBudget> trailBudget = std::make_shared<ParticleBudget>();
};

class ZOR_PSTree_Node : public ZOR_IOF_Item, public ZOR_PSTree_Node_Parent {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSTree_Node";
  static constexpr uint32_t kVersion = 1;

  // The node introduces itself to the source it is given (empty for readers).
  explicit ZOR_PSTree_Node(TQ_SafePtr<ZOR_PtclSys_Geometry> geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>::Null());
  ~ZOR_PSTree_Node() override;

  // Marks every particle of the source dead and asks the parent for new ones.
  virtual void KillParticles();
  // Off-screen passes the node and its subtree switch while drawing.
  virtual int32_t ExtraPassCount() const { return 0; }
  virtual void SpawnFrom(const ParticleList& particles);
  virtual void SpawnAt(const TQ_SafePtr<PtclSysParticle>& particle);
  // Steps the node on its parent's particles; answers the buffers the node
  // and its subtree fill this frame.
  virtual uint32_t Update(float dt, const ParticleList& parents) = 0;
  // Fill and draw the buffers at the running index, advancing it.
  virtual void BuildGeometry(ZOR_PtclSys_Mesh& mesh, uint32_t& index) = 0;
  virtual void Render(ZOR_PtclSys_Mesh& mesh, uint32_t& index, const std::shared_ptr<RenderEffect>& effect,
                      TQ_2D_Light& renderer, int32_t& passCounter) = 0;
  virtual void LoadResources();
  // Has the device take the targets the subtree's drawing draws into before
  // its first draw (SlideDrawItem::PrepareAhead); by default the children's.
  virtual void PrepareAhead();
  // The effect the tree draws with, for the nodes that count passes by it.
  virtual void SetTreeEffect(const std::shared_ptr<RenderEffect>& effect);
  virtual void Reset();

  void SpawnChild(ZOR_PSTree_Node& child) override;
  // Also tells the source how many ancestors the parent has, and takes the
  // parent's trail budget for the subtree.
  void SetParent(ZOR_PSTree_Node_Parent* parent) override;

  // The source's particles; an empty list without a source.
  const ParticleList& Particles() const;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Name, source (null when the object read is no source), children (a
  // child read that is no node is dropped); the children hang on this node.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  zor_string name;
  // Null when the stored source could not be used: the node then makes and
  // draws no particles.
  TQ_SafePtr<ZOR_PtclSys_Geometry> geometry;
  ZOR_SmartVectorPtr<ZOR_PSTree_Node> children;

 protected:
  void LoadNodeLevel(TQ_IOF_Archive& archive) { Load(archive, archive.ReadLevelHeader()); }
  // The children's BuildGeometry and Render, in reverse list order.
  void BuildChildren(ZOR_PtclSys_Mesh& mesh, uint32_t& index);
  void RenderChildren(ZOR_PtclSys_Mesh& mesh, uint32_t& index, const std::shared_ptr<RenderEffect>& effect,
                      TQ_2D_Light& renderer, int32_t& passCounter);
  int32_t ChildPassCount() const;
  // Counts this node's trail points on `budget` from now on.
  virtual void JoinTrailBudget(const std::shared_ptr<ParticleBudget>& budget) { trailBudget = budget; }
};

// Ancestors of a parent part: 0 for the root, one more per node above.
int32_t AncestorCount(const ZOR_PSTree_Node_Parent* parent);

}  // namespace zor
