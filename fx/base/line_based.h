#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "core/composite/media_direction.h"
#include "fx/base/central_based.h"

namespace zor {

// An image effect about a straight line through its centre, sent to the
// shaders as two normalised line equations in texture coordinates: the line,
// and its perpendicular through the centre.
class TQ_LineBased : public TQ_CentralBased {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_LineBased";
  static constexpr uint32_t kVersion = 1;

  // The line angle and the centre, then the "TQ_FX_Constructor" level: no
  // "TQ_CentralBased" level of its own.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The centre's set-up, then the equations over the document's view.
  void CreateDeviceObjects(const TextureRef& mask) override;
  // The equations for a view of `view` pixels, through the centre (moved by
  // the offset except in mode 0, where the grid itself moves).
  void UpdateLine(Vec2 view);
  // The same, but the perpendicular keeps the length the normal has in
  // texture coordinates (for effects that measure along the line by it).
  void UpdateLineFromCenter(Vec2 view);
  // SetCenterParam, then "Ln", "Lt", "t" and "n".
  void SetLineParams(TQ_2D_Light& renderer);

  MediaDirection lineDirection;
  // a, b, c with a * u + b * v + c the signed distance in texture coordinates.
  std::array<float, 3> line{};
  std::array<float, 3> perpendicular{};

 protected:
  TQ_LineBased() = default;
  TQ_LineBased(const TQ_LineBased& source);

 private:
  void UpdateEquations(Vec2 view, bool rawPerpendicular);
};

}  // namespace zor
