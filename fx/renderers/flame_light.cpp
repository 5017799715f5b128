#include "fx/renderers/flame_light.h"

#include <algorithm>

#include "core/io/archive.h"
#include "fx/renderers/picture_renderer_classes.h"

namespace zor {

FlameHeatDistortion::FlameHeatDistortion() {
  heatEffect.SetKey({u"common_res.dll", kEffectId});
  speed.scale = 0.001f;
  speed.SetValue(50);
}

void FlameHeatDistortion::Step(float t) {
  if (t < speed.lastTime) speed.lastTime = t;
  speed.frameDelta = speed.result * std::min(t - speed.lastTime, MediaSpeedParam::kMaxStep);
  speed.lastTime = t;
  speed.totalTime += speed.frameDelta;
}

TQ_FlameLight::TQ_FlameLight() {
  fire.patternPicture.SetKey({u"common_res.dll", kFlamePictureId});
  fire.noisePicture.SetKey({u"common_res.dll", TQ_FireFX::kNoisePictureId});
}

void TQ_FlameLight::Load(TQ_IOF_Archive& archive, uint32_t version) {
  flameOn.LoadRaw(archive);
  heatOn.LoadRaw(archive);
  flameSize.LoadRaw(archive);
  if (version < 2) fire.speed.LoadNotifying(archive);
  ReadFileLink(archive, heat.bumpImage);
  ReadFileLink(archive, heat.heatEffect);
  for (UINTSclaleTo<float>* p : {static_cast<UINTSclaleTo<float>*>(&heat.speed), &heat.strength, &heat.bumpScale})
    p->LoadNotifying(archive);
  if (version < 2) {
    TQ_FileLink3 discarded;
    ReadFileLink(archive, discarded);
    ReadFileLink(archive, discarded);
  } else {
    // The renderer is fresh from its reader, so reading straight into its
    // fire leaves every value the stream does not hold at its default.
    fire.Read(archive, archive.ReadLevelHeader());
  }
  TQ_2D_Light::Load(archive, archive.ReadLevelHeader());
}

bool TQ_FlameLight::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  flameOn.Save(archive);
  heatOn.Save(archive);
  flameSize.Save(archive);
  WriteImageLink(archive, heat.bumpImage);
  WriteFileLink(archive, heat.heatEffect);
  heat.speed.Save(archive);
  heat.strength.Save(archive);
  heat.bumpScale.Save(archive);
  fire.Save(archive);
  return TQ_2D_Light::Save(archive);
}

void TQ_FlameLight::UpdateCamera(float time) {
  fire.Update(time);
  camera.Update(time);
  heat.Step(time);
}

bool TQ_FlameLight::CollectBoundRects(std::vector<RectF>& rects) { return AppendPictureBounds(rects); }

}  // namespace zor
