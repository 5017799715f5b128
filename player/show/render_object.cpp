#include "player/show/render_object.h"

#include "player/show/guid_map.h"
#include "player/render/slide_renderer.h"

namespace zor {

void ZOR_RenderObj::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  if (NeedsPass()) renderer.SwitchPass(passCounter, true);
  Draw(renderer);
}

void ZOR_RenderObj::Replay() {
  if (data_->restartOnShow.value == 0) return;
  if (ZOR_Timing* timeline = data_->Timeline()) timeline->Reset();
  data_->Restart();
}

void ZOR_RenderObj::ResetTime() {
  data_->lastTime = 0.0f;
  data_->localTime = 0.0f;
  if (ZOR_Timing* timeline = data_->Timeline()) timeline->Reset();
  data_->Restart();
}

void ZOR_RenderObj::AdvanceTime(float t) {
  const float previous = data_->lastTime;
  data_->lastTime = t;
  ZOR_Timing* timeline = data_->Timeline();
  if (timeline) timeline->Step(t);
  float dt = t - previous;
  const ZOR_SmartTiming& timing = data_->timing;
  if (!(timing.flags & ZOR_SmartTiming::kUnscaledTimeFlag) &&
      timing.timeMode.value == ZOR_SmartTiming::kTimeFollowsVisibility && timeline)
    dt = dt * timeline->GetValue();
  data_->localTime += dt;
  Update(data_->localTime);
}

void ZOR_RenderObj::StartTimeline() {
  if (ZOR_Timing* timeline = data_->Timeline()) timeline->ResolveDependencies();
}

TQ_ABObj::TQ_ABObj(std::unique_ptr<TQ_ABObj_Constructor> constructor)
    : ZOR_RenderObj(constructor.get()), constructor_(std::move(constructor)) {
  Guid& id = constructor_->guid;
  if (id.IsNull() || !constructor_->keepGuid) id = Guid::New();
  GuidMap::Instance().Enter(id, this);
}

TQ_ABObj::~TQ_ABObj() { GuidMap::Instance().Leave(constructor_->guid); }

}  // namespace zor
