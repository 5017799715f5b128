#pragma once
// The bases of the lines drawn along a spline path: ZOR_LineCtrl holds the
// path, the ribbon's look and the head offsets; ZOR_StaticLineCtrl adds the
// width and alpha envelopes and the head, and writes the ribbon between two
// distances along the path. Neither is read from a project by itself.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/params/media_float.h"
#include "geom2d/curve_sample.h"
#include "geom2d/node_path.h"
#include "particles/presets/engine/particle_system_ctrl.h"
#include "particles/presets/lines/line_settings.h"
#include "particles/presets/lines/ribbon_sections.h"

namespace zor {

class ZOR_LineCtrl : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_LineCtrl";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kKind = 9;
  // Bezier steps per path segment of the ribbon.
  static constexpr int32_t kSteps = 100;

  ZOR_LineCtrl() = default;

  // Version 2; version 1 (and 0) holds one more int and stored the two
  // settings blocks the other way round.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  int32_t GetKind() const override { return kKind; }
  // Glow and multiply of the ribbon, and the head's screen glow.
  int32_t UsesScreenGlow() const override;
  // The heads' glow, then the ribbon's targets.
  void PrepareAhead() override;
  void Attach(ZOR_ParticleSystemMech& mech) override;
  // The ribbon (buffer 0), then the head (buffer 1).
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;

  // The path tessellated in the current direction; updates its length.
  void SamplePath();

  SplinePath path;
  MediaParamT<int32_t> showHead;
  LineSettings line;
  ZOR_MediaFloat headAcross;
  ZOR_MediaFloat headAlong;
  bool reverse = false;
  CurveSamples samples;

 protected:
  ZOR_LineCtrl(const ZOR_LineCtrl& source);
};

class ZOR_StaticLineCtrl : public ZOR_LineCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_StaticLineCtrl";
  static constexpr uint32_t kVersion = 1;

  ZOR_StaticLineCtrl() = default;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // Stretched pictures for the ribbon, its effects and surface, two quad
  // buffers and the head.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  // The clocks only: the kinds build the ribbon.
  void Update(float t) override;
  CtrlParticleList Emit(float) override { return EmitNone(); }

  // The ribbon between path distances `from` and `to` into buffer 0, the
  // head at its `to` end into buffer 1. Nothing at all when there is no quad.
  void BuildRibbon(float from, float to);
  // Width and alpha (0..255) at x pixels back from the ribbon's `to` end,
  // asked together: both come from the same position along the line.
  using Shape = RibbonShape;
  virtual Shape ShapeAt(float x) const {
    return {widthParams.width.result, float(settings.colours.transparency.Alpha())};
  }
  // ShapeAt for every x of `xs` into `out` (as long): a ribbon asks once for
  // all its sections, so that a kind can shape them in a loop of its own.
  virtual void ShapesAt(std::span<const float> xs, std::span<Shape> out) const;

  // The head loses its routines and starts again with an age clock of
  // `limit` seconds that never ends it.
  void RestartHead(float limit);
  // The path length of the last tessellation.
  float PathLength() const { return path.length; }
  CtrlParticle* Head() const { return headList.Empty() ? nullptr : &headList[0]; }

  LineWidthParams widthParams;
  FourScaleParams alphaEnvelope;
  CtrlParticleList headList;

 protected:
  ZOR_StaticLineCtrl(const ZOR_StaticLineCtrl& source);

 private:
  // Grown to the longest ribbon and kept: a rebuild allocates nothing.
  RibbonSections sections_;
};

// ShapesAt of a kind through its own ShapeAt, named so that each call is a
// direct one the compiler may inline, not one through the virtual table.
template <class Kind>
void ShapeEach(const Kind& kind, std::span<const float> xs, std::span<ZOR_StaticLineCtrl::Shape> out) {
  for (size_t i = 0; i < xs.size(); ++i) out[i] = kind.Kind::ShapeAt(xs[i]);
}

// Ages its particle and never ends it: the head of a line lives as long as
// the line.
class IPR_HeadAge final : public IPR_ConstantAge {
 public:
  explicit IPR_HeadAge(float limit) : IPR_ConstantAge(limit) {}
  bool Apply(float dt, CtrlParticle& particle) override;
};

}  // namespace zor
