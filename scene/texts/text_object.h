#pragma once
// The base of the texts that draw themselves with their own effect or mesh
// (the picture text and the 3D text) and the render object that drives them.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/text/text_blocks.h"
#include "player/show/render_object.h"
#include "player/show/scene_object.h"

namespace zor {

class TQ_2D_Light;
class TQ_DocResManager;

class ZOR_Text : public TQ_ABObj_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_Text";
  static constexpr uint32_t kVersion = 1;

  // The style block, then the scene-object level. No version is told apart.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // A ZOR_TextObj around a clone, whose device objects are made from the
  // current document and whose animation is restarted.
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;

  // Effects, textures and quads from the document (null: none to be had).
  virtual void CreateDeviceObjects(TQ_DocResManager* document) = 0;
  virtual void Render(TQ_2D_Light& renderer) = 0;
  virtual void Update(float t) = 0;
  // Makes, while the slide before plays, what the first Render would make
  // (SlideDrawItem::PrepareAhead); most texts make nothing there.
  virtual void PrepareAhead() {}
  // Whether Render moves nothing on (SlideDrawItem::CanRehearse).
  virtual bool CanRehearse() const { return false; }
  virtual std::unique_ptr<ZOR_Text> Clone() const = 0;

  // Text, font, colour and alignment; the player typesets nothing, so only
  // the colour, the size and the alignment act.
  TextStyleBlock style;

 protected:
  ZOR_Text() = default;
  ZOR_Text(const ZOR_Text& source) : TQ_ABObj_Constructor(source) { style.CopyFrom(source.style); }
};

// Owns the text's clone and hands it the frames and the drawing.
class ZOR_TextObj final : public TQ_ABObj {
 public:
  explicit ZOR_TextObj(std::unique_ptr<ZOR_Text> text);

  void Draw(TQ_2D_Light& renderer) override;
  void PrepareAhead() override { text_->PrepareAhead(); }
  bool CanRehearse() const override { return text_->CanRehearse(); }
  void Update(float localTime) override;
  std::unique_ptr<SlideDrawItem> StandIn(float seconds) const override { return TwinAt(seconds); }

  ZOR_Text& Text() const { return *text_; }

 private:
  ZOR_Text* text_;
};

}  // namespace zor
