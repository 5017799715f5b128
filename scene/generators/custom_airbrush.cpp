/*
 * Shows the user's own picture at every painted point and steps through its frames. BuildGeometry
 * fetches the frames and fills the quads; Update only moves the frame clock, because the points
 * stand still, and Render passes the current frame through the mask.
 */
#include "scene/generators/custom_airbrush.h"

#include "core/io/archive.h"
#include "player/document/doc_res_manager.h"
#include "scene/generators/particles_obj.h"

namespace zor {

TQ_CustomAirBrush::TQ_CustomAirBrush() { InitScaled(frameSpeed, 1, 0.01f); }

void TQ_CustomAirBrush::Load(TQ_IOF_Archive& archive, uint32_t) {
  ReadFileLink(archive, imageLink);
  frameSpeed.LoadNotifying(archive);
  TQ_AirBrush::Load(archive, archive.ReadLevelHeader());
}

bool TQ_CustomAirBrush::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteImageLink(archive, imageLink);
  frameSpeed.Save(archive);
  return TQ_AirBrush::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_CustomAirBrush::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_CustomAirBrush(*this));
}

void TQ_CustomAirBrush::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_AirBrush::BuildGeometry(object);
  if (TQ_DocResManager* document = CurrentDocument()) {
    frames = document->GetTextures(imageLink.Key());
    // This must come before the refill below, which multiplies the sprite width by it. Without a
    // current document the former frames and proportions stay.
    heightFactor = frames.aspect;
  }
  RefillStrokeParticles();
}

void TQ_CustomAirBrush::Update(float t, TQ_ParticlesObj&) {
  frameSpeed.Advance(t);
  frames.Step(frameSpeed.totalTime, true, false);
}

void TQ_CustomAirBrush::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  BlendThroughMask(renderer, object, frames.Current());
}

}  // namespace zor
