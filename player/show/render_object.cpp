#include "player/show/render_object.h"

#include <exception>
#include <string>

#include "core/io/archive.h"
#include "core/io/resource_buffer.h"
#include "core/io/stream.h"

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

namespace {

// The constructor read back from what it stores.
std::unique_ptr<TQ_ABObj_Constructor> StoredCopy(const TQ_ABObj_Constructor& constructor) {
  TQ_IOF_Archive out{std::make_unique<TQ_IOF_W>()};
  if (!constructor.Save(out)) return nullptr;
  const std::string& bytes = static_cast<TQ_IOF_W&>(out.Stream()).Bytes();
  ResourceBuffer source;
  source.SetMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  TQ_IOF_Archive in{std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source)};
  try {
    return in.ReadObject<TQ_ABObj_Constructor>();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<SlideDrawItem> TQ_ABObj::TwinAt(float seconds) const {
  // Made from the stored form: a copy of the constructor may share its parts
  // (a particle tree's nodes) with this object, whose state the twin's steps
  // would then move on.
  std::unique_ptr<TQ_ABObj_Constructor> stored = StoredCopy(*constructor_);
  if (!stored) return nullptr;
  // A GUID of its own: under this object's, the twin would take this
  // object's place in the GUID map, and leave it empty when dropped.
  stored->guid = Guid::New();
  stored->keepGuid = false;
  constructor_->ShareWithTwin(*stored);
  std::unique_ptr<TQ_ABObj> twin = stored->CreateRenderObject();
  if (!twin) return nullptr;
  twin->StartTimeline();
  constexpr float kStep = 1.0f / 60.0f;
  for (int frame = 1; float(frame) * kStep <= seconds; ++frame) twin->AdvanceTime(float(frame) * kStep);
  return twin;
}

}  // namespace zor
