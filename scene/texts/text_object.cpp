/*
 * Loads and saves the shared text level and turns a stored text into a render object that owns its
 * own clone.
 */
#include "scene/texts/text_object.h"

#include "core/io/archive.h"
#include "player/document/doc_res_manager.h"

namespace zor {

void ZOR_Text::Load(TQ_IOF_Archive& archive, uint32_t) {
  style.Load(archive);
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_Text::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  style.Save(archive);
  return TQ_ABObj_Constructor::Save(archive);
}

std::unique_ptr<TQ_ABObj> ZOR_Text::CreateRenderObject() const {
  std::unique_ptr<ZOR_Text> copy = Clone();
  // Device objects and the restart go to the clone; the stored text stays unchanged.
  copy->CreateDeviceObjects(CurrentDocument());
  copy->Restart();
  return std::make_unique<ZOR_TextObj>(std::move(copy));
}

ZOR_TextObj::ZOR_TextObj(std::unique_ptr<ZOR_Text> text) : TQ_ABObj(std::move(text)) {
  // The argument has been moved into the base, so the pointer comes from there. The cast holds
  // because a ZOR_Text was passed in.
  text_ = static_cast<ZOR_Text*>(&Constructor());
}

void ZOR_TextObj::Draw(TQ_2D_Light& renderer) { text_->Render(renderer); }

void ZOR_TextObj::Update(float localTime) { text_->Update(localTime); }

}  // namespace zor
