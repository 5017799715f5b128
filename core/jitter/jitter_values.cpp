/*
 * Reads and writes jitter parameters, a base value with its random spread, in their plain,
 * listener-notifying, graphed and shared forms. The archive is a plain sequence of fields, so each
 * Load must take them in the order its Save writes them. The shared forms create their value on
 * demand when loading and write a default when empty, which keeps the field in the stream.
 */
#include "core/jitter/jitter_values.h"

#include "core/io/archive.h"
#include "core/random.h"

namespace zor {
namespace {
constexpr float kDegreesToRadians = 0.017453292f;

void LoadAndAlwaysNotify(UINTSclaleTo<float>& param, TQ_IOF_Archive& archive) {
  param.LoadNotifying(archive);
  param.NotifyListeners(nullptr);
}
}  // namespace

JitterValue::JitterValue(JitterAngle) : base(0, kDegreesToRadians, 0.0f), spread(0, kDegreesToRadians, 0.0f) {}

void JitterValue::Load(TQ_IOF_Archive& archive) {
  base.LoadNotifying(archive);
  spread.LoadNotifying(archive);
}

void JitterValue::Save(TQ_IOF_Archive& archive) const {
  base.Save(archive);
  spread.Save(archive);
}

void ZOR_JitterParam::Load(TQ_IOF_Archive& archive) {
  LoadAndAlwaysNotify(*this, archive);
  LoadAndAlwaysNotify(spread, archive);
}

void ZOR_JitterParam::Save(TQ_IOF_Archive& archive) const {
  // The qualified name reaches the base class's Save; a bare Save would call this method again
  // without end.
  UINTSclaleTo<float>::Save(archive);
  spread.Save(archive);
}

void GraphedJitterValue::Load(TQ_IOF_Archive& archive) {
  // The graph comes first in the stream, although jitter is declared first.
  graph.Load(archive);
  jitter.Load(archive);
}

void GraphedJitterValue::Save(TQ_IOF_Archive& archive) const {
  graph.Save(archive);
  jitter.Save(archive);
}

void SharedJitterValue::Load(TQ_IOF_Archive& archive) {
  if (!holder) holder = TQ_SafePtr<JitterValue>(std::make_unique<JitterValue>());
  holder->Load(archive);
}

void SharedJitterValue::LoadAngle(TQ_IOF_Archive& archive) {
  // The angle scaling is set only for a value made here; an existing one keeps the scaling it has.
  if (!holder) holder = TQ_SafePtr<JitterValue>(std::make_unique<JitterValue>(JitterAngle{}));
  holder->Load(archive);
}

void SharedJitterValue::Save(TQ_IOF_Archive& archive) const {
  if (holder) {
    holder->Save(archive);
  } else {
    JitterValue().Save(archive);
  }
}

RandomSignParam::RandomSignParam()
    : mode(std::make_unique<MediaParamT<int32_t>>(0)), sign(Rand() % 2 == 0 ? 1.0f : -1.0f) {}

void RandomSignParam::Load(TQ_IOF_Archive& archive) {
  if (!mode) mode = TQ_SafePtr<MediaParamT<int32_t>>(std::make_unique<MediaParamT<int32_t>>(0));
  mode->LoadRaw(archive);
}

// The sign is not stored, so loading leaves the one drawn at construction.
void RandomSignParam::Save(TQ_IOF_Archive& archive) const {
  archive.Write(mode ? mode->value : 0);
}

}  // namespace zor
