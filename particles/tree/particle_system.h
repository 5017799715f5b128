#pragma once
// A particle tree as a scene object: its stored form owns the root of the
// node tree and a speed; its render object steps the whole tree with the
// object's local time and draws the buffers the tree fills.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/composite/media_speed_param.h"
#include "particles/tree/render_buffer.h"
#include "particles/tree/root_node.h"
#include "player/show/render_object.h"

namespace zor {

class ZOR_PtclSys_Obj;

class ZOR_PtclSys_Constructor : public TQ_ABObj_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSys_Constructor";
  static constexpr uint32_t kVersion = 2;

  // A fresh default root and speed 100 %.
  ZOR_PtclSys_Constructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // The root (dropped when the object read is no root node), from version 2
  // the speed percent, then the scene-object level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Every particle ends and the first generation is made again; the root
  // particle stays.
  void Restart() override;
  // A render object around a copy that shares the tree.
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;
  virtual std::unique_ptr<ZOR_PtclSys_Constructor> Clone() const;

  // Resources and the first generation of particles.
  void Attach();
  // One step to local time t: the clamped, speed-scaled step of the whole
  // tree, then its geometry into the object's buffers.
  void Step(float t, ZOR_PtclSys_Obj& object);

  // Null when the stored root could not be used: the tree is then neither
  // stepped nor drawn.
  TQ_SafePtr<ZOR_PtclSysNode_Root> root;
  MediaSpeedParam speed;

 protected:
  ZOR_PtclSys_Constructor(const ZOR_PtclSys_Constructor& source);
  // This level after the levels of derived classes.
  bool SaveLevel(TQ_IOF_Archive& archive) const;
};

// The same object stored under a second name.
class ZOR_PtclSys_Builder final : public ZOR_PtclSys_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSys_Builder";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSys_Builder() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The constructor level, after its header; the own version is not looked at.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<ZOR_PtclSys_Constructor> Clone() const override;

 private:
  ZOR_PtclSys_Builder(const ZOR_PtclSys_Builder& source) : ZOR_PtclSys_Constructor(source) {}
};

class ZOR_PtclSys_Obj final : public TQ_ABObj {
 public:
  explicit ZOR_PtclSys_Obj(std::unique_ptr<ZOR_PtclSys_Constructor> owner);

  // The tree draws in the slide's walk; the nodes switch passes themselves.
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;
  int32_t NeedsPass() const override;
  void PrepareAhead() override;
  std::unique_ptr<SlideDrawItem> StandIn(float seconds) const override { return TwinAt(seconds); }
  bool SetsPassFlag() const override { return true; }
  // The group's point becomes the origin offset of the root physics.
  void SetOriginOffset(float x, float y, float z) override;
  void Update(float localTime) override;

  ZOR_PtclSys_Constructor& Owner() const { return *owner_; }
  // The buffer at `index`, or null past the ones the tree asked for.
  PtclSysRenderBuffer* Buffer(uint32_t index);
  uint32_t BufferCount() const { return uint32_t(buffers_.size()); }
  // n buffers: the surplus released, the missing ones new, the rest kept.
  void ResizeBuffers(uint32_t n);

 private:
  ZOR_PtclSys_Constructor* owner_;
  std::vector<std::unique_ptr<PtclSysRenderBuffer>> buffers_;
};

}  // namespace zor
