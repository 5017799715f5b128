/*
 * Turns the picture about a centre by changing where each pixel reads. Update stores the angle,
 * CoordinateTransform builds a matrix from it, and Render sends that matrix with the centre and a
 * mix weight to the shader, so the angle drawn is the one from the last Update.
 */
#include "fx/effects/rotation_fx.h"

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "fx/base/fx_glsl.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_RotationFX::TQ_RotationFX() {
  speed.scale = 0.005f;
  speed.Recompute();
  timing.SetValue(ZOR_SmartTiming::kManual);
}

void TQ_RotationFX::Load(TQ_IOF_Archive& archive, uint32_t version) {
  stretch.LoadNotifying(archive);
  axisAngle.LoadRaw(archive);
  reverse.LoadRaw(archive);
  // The fields keep their defaults of 0 for version 1, which selects the turn driven by time with
  // no added angle.
  if (version >= 2) {
    followVisibility.LoadRaw(archive);
    turn.LoadNotifying(archive);
  }
  TQ_CentralBased::Load(archive, archive.ReadLevelHeader());
}

bool TQ_RotationFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  stretch.Save(archive);
  axisAngle.Save(archive);
  reverse.Save(archive);
  followVisibility.Save(archive);
  turn.Save(archive);
  return TQ_CentralBased::Save(archive);
}

void TQ_RotationFX::Update(float time) {
  TQ_FX_Constructor::Update(time);
  const float sign = reverse.value != 0 ? -1.0f : 1.0f;
  // With a turn of 90 degrees (1.571) and visibility 0.5, the first form gives 0.785, or 45
  // degrees. The second reads the effect time as radians, and reversing negates the turn along
  // with it.
  rotationAngle = followVisibility.value != 0 ? sign * Visibility() * turn.result : (EffectTime() + turn.result) * sign;
}

Matrix TQ_RotationFX::CoordinateTransform() const {
  const float s = stretch.result == 0.0f ? 1.0f : stretch.result;
  Matrix r = MatrixRotationZ(rotationAngle);
  // Scaling one sine term by s and dividing the other by it squeezes the second axis, rotates, and
  // stretches it back. With s = 2 a quarter turn takes length 1 on the first axis to 2 on the
  // second, and 2 on the second back to 1. Both terms must change together, or the picture would
  // grow or shrink as it turns.
  r.m[0][1] *= s;
  r.m[1][0] /= s;
  const float axis = float(double(axisAngle.value));
  // Row vectors meet the left factor first: into the ellipse's axes, round, and out again by the
  // opposite angle.
  return MatrixRotationZ(axis * -3.1415927f / 180.0f) * r * MatrixRotationZ(axis * 3.1415927f / 180.0f);
}

void TQ_RotationFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  const Matrix m = CoordinateTransform();
  const float transform[4] = {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]};
  effect->SetFloatArray("coord_transf", transform, 4);
  const Vec2 view = ViewSize(renderer);
  const Vec3 p = OffsetCentre();
  // The negated centre, as a fraction of the view: the shader adds it before turning and subtracts
  // it afterwards, which keeps the centre in place.
  const float shift[2] = {-p.x / view.x, -p.y / view.y};
  effect->SetFloatArray("offset", shift, 2);
  // Only random timing fades the turned picture with the visibility; otherwise it replaces the
  // picture fully.
  const float mix[4] = {1, 1, 1, timing.value == ZOR_SmartTiming::kRandom ? Visibility() : 1.0f};
  effect->SetFloatArray("mix_color", mix, 4);
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> RotationEffect() {
  // Where a pixel reads the turned picture is affine in its coordinate, so it
  // is worked out per vertex and interpolated; the mix too depends on the
  // parameters alone.
  static const auto description = [] {
    // The lower limit on the units matters because the turned point is divided by them again.
    const auto vertex = ParameterVertex(R"(
uniform vec4 Scale;
uniform vec4 coord_transf;
uniform vec2 offset;
uniform vec4 mix_color;
out vec2 v_turned;
flat out float v_mix;
)",
                                        R"(
  vec2 units = max(abs(Safe(Scale.xy)), vec2(1e-6));
  vec2 q = (a_tex0.xy + Safe(offset)) * units;
  vec2 turned = vec2(q.x * coord_transf.x + q.y * coord_transf.z, q.x * coord_transf.y + q.y * coord_transf.w);
  v_turned = Safe(Safe(turned) / units - Safe(offset));
  v_mix = clamp(Safe(mix_color.a), 0.0, 1.0);
)");
    // PictureAndMoved also fills in the unturned picture, so it has to run before the mix.
    return MainAndFxEffect({{"coord_transf", 4, {1, 0, 0, 1}}, {"offset", 2, {}}, {"mix_color", 4, {1, 1, 1, 1}}}, R"(
in vec2 v_turned;
flat in float v_mix;
void main() {
  vec2 uv = v_tex0.xy;
  float coverage = Coverage(uv);
  vec3 picture;
  vec3 turned = PictureAndMoved(uv, v_turned, coverage, picture);
  Emit(picture, mix(picture, turned, v_mix), coverage);
}
)",
                           vertex);
  }();
  return description;
}

}  // namespace zor
