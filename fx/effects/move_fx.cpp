/*
 * Moves the picture by an offset worked out once per update: Update turns a signed distance into a
 * coordinate shift, and Render passes the stored shift to the shader. The name "Direction" must be
 * the same in Render and MoveEffect.
 */
#include "fx/effects/move_fx.h"

#include "core/io/archive.h"
#include "fx/base/wave_type.h"
#include "fx/effects/picture_shift_effect.h"

namespace zor {

TQ_MoveFX::TQ_MoveFX() {
  SetModuleEffect(kEffectId);
  speed.scale = 0.02f;
  speed.SetValue(50);
  amount.scale = 0.0002f;
  amount.SetValue(50);
}

void TQ_MoveFX::Load(TQ_IOF_Archive& archive, uint32_t version) {
  waveType.LoadRaw(archive);
  if (version >= 2) minimum.LoadNotifying(archive);
  TQ_DirectionBased::Load(archive, archive.ReadLevelHeader());
  // Done after the base level, which brings the amount. The members are assigned directly, so the
  // listeners have to be told by hand.
  if (version < 2) {
    minimum.scale = amount.scale;
    minimum.offset = amount.offset;
    minimum.value = amount.value;
    minimum.NotifyListeners(nullptr);
  }
  if (version < 3) waveType.value = ShiftedWaveType(waveType.value, 3);
}

bool TQ_MoveFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  waveType.Save(archive);
  minimum.Save(archive);
  return TQ_DirectionBased::Save(archive);
}

void TQ_MoveFX::Update(float time) {
  TQ_FX_Constructor::Update(time);
  const float maximum = amount.result;
  const float s = Swing(waveType.value, maximum, minimum.result, maximum, -maximum) * Visibility();
  // Negated because the shader adds the shift to the coordinate it reads: s = 0.01 along x gives
  // -0.01, and the picture moves right.
  shift = {-direction.x * s, -direction.y * s};
}

void TQ_MoveFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  const float moved[2] = {shift.x, shift.y};
  effect->SetFloatArray("Direction", moved, 2);
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> MoveEffect() {
  static const auto description = PictureShiftEffect("Direction");
  return description;
}

}  // namespace zor
