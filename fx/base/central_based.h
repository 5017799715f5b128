#pragma once
#include <cstdint>
#include <string_view>

#include "fx/base/fx_constructor.h"

namespace zor {

// An image effect about a centre on the picture, in pixels of the document's
// view; the shaders get it in texture coordinates.
class TQ_CentralBased : public TQ_FX_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_CentralBased";
  static constexpr uint32_t kVersion = 1;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Entered after the level header: the centre, then the "TQ_FX_Constructor" level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // A centre that was never read or set becomes the middle of the document's
  // view (listeners told); then the base set-up.
  void CreateDeviceObjects(const TextureRef& mask) override;
  // The same, then a 2 x 2 grid over the effect quad.
  void CreateDeviceObjectsGrid(const TextureRef& mask);
  // SetCommonParams, then "Center".
  void SetCenterParam(TQ_2D_Light& renderer);
  // The centre, moved by the group offset when the effect follows it.
  Vec3 OffsetCentre() const;
  void SetCentre(const Vec3& point);

  MediaParamT<Vec3> centre;

 protected:
  TQ_CentralBased() = default;
  TQ_CentralBased(const TQ_CentralBased& source);
  // The centre's floats, then the "TQ_FX_Constructor" level (for levels that hold the centre themselves).
  bool SaveCentreAndBase(TQ_IOF_Archive& archive) const;

 private:
  bool centre_known_ = false;
};

}  // namespace zor
