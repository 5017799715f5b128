/*
 * Holds a ribbon's look and draws its quad buffer, either blended straight into the picture or
 * first into a surface of its own that is then multiplied in. PrepareDevice has to run before a
 * multiplied ribbon can be drawn, as it gives that surface its size and texture. Passes and
 * RenderLines share the test in CanMultiply, so the announced passes match those that are
 * switched. The width group and the exchange of two settings blocks serve loading and shaping.
 */
#include "particles/presets/lines/line_settings.h"

#include <memory>
#include <string>

#include "core/io/archive.h"
#include "core/io/resource_buffer.h"
#include "core/io/stream.h"
#include "particles/presets/engine/envelope.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/lines/line_section.h"
#include "player/device/render_targets.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"

namespace zor {

void LineWidthParams::Load(TQ_IOF_Archive& archive) {
  // The stored order is width first, although the envelope is declared first.
  width.LoadNotifying(archive);
  envelope.Load(archive);
}

void LineWidthParams::Save(TQ_IOF_Archive& archive) const {
  width.Save(archive);
  envelope.Save(archive);
}

float LineWidthParams::At(float c) const { return Envelope(c, envelope, width.result); }

void LineSettings::PrepareDevice() {
  BindEffects();
  const gfx::D3DSURFACE_DESC back = GetBackBufferDesc();
  // The size must be set before the reset call that follows it.
  surface.width = back.Width;
  surface.height = back.Height;
  surface.OnResetDevice();
}

float LineSettings::Repeat(float width) const {
  const float aspect = textures.empty() ? 1.0f : textures.front().aspect;
  // A width of 20 with a picture four times as high as wide gives one copy every 80 pixels.
  return width * aspect;
}

void LineSettings::Colour(LineSection& s, float opacity) const {
  const std::vector<uint32_t>& list = colours.colours.value;
  const uint32_t c = list.empty() ? 0xFFFFFF : list.front();
  // Red sits in the lowest byte here, while PackColour puts it above green and blue: a stored
  // 0x0000FF is pure red.
  s.red = float(c & 0xFF) / 255;
  s.green = float(c >> 8 & 0xFF) / 255;
  s.blue = float(c >> 16 & 0xFF) / 255;
  s.alpha = UnitAlpha(opacity);
}

bool LineSettings::CanMultiply() const {
  // Besides the blend mode, everything the multiply draws with must exist, so a pass is not
  // counted that RenderLines would leave out.
  return Multiplies() && effect && !textures.empty() && textures.front().Current() && surface.texture;
}

int32_t LineSettings::Passes() const { return ScreenGlowPasses() + (CanMultiply() ? 1 : 0); }

void LineSettings::PrepareAhead() const {
  PtclSysSettings::PrepareAhead();
  if (CanMultiply()) PreLoadTarget(surface.texture);
}

void LineSettings::RenderLines(ZOR_ParticleSystemMech& mech, size_t i, TQ_2D_Light& renderer, int32_t& passCounter) {
  if (ScreenGlowPasses() > 0) renderer.SwitchPass(passCounter, false);
  if (glowMode.value > kNoGlow) RenderGlowPass(mech, i, renderer);
  if (!effect || textures.empty()) return;
  const TextureRef sprite = textures.front().Current();
  if (!sprite) return;
  effect->SetTexture("Texture0", sprite);
  if (!Multiplies()) {
    mech.DrawQuads(renderer, *effect, "BlendNormal", i);
    return;
  }
  // Without its surface (between a loss and a reset) a multiplied ribbon
  // cannot be drawn as it looks: it is left out rather than drawn over.
  if (!CanMultiply()) return;
  // The ribbon alone on transparent black, then multiplied into the picture:
  // where no ribbon lies the picture stays as it was.
  renderer.SwitchPass(passCounter, false);
  // The current target is saved before the switch and restored before the composition, so that
  // "Background" below is the picture so far and not the ribbon's own layer.
  SaveDeviceTarget(surface.savedTarget, surface.savedDepth);
  RenderIntoTexture(surface.texture);
  renderer.PushView(int32_t(surface.width), int32_t(surface.height), FitTarget);
  ClearTarget(0x00000000);
  mech.DrawBuffer(renderer, *effect, "BlendNormal", i);
  RestoreDeviceTarget(surface.savedTarget, surface.savedDepth);
  renderer.PopView();
  const TextureRef layer = surface.texture;
  effect->SetTexture("Background", renderer.GetCurrentTarget());
  effect->SetTexture("Texture0", layer);
  effect->SetTechnique("BlendMultiplay");
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
  // The multiply wrote the whole target: what follows blends over it.
  renderer.passState &= ~uint32_t(TQ_2D_Light::PassFreshTarget);
}

void ExchangeSettings(PtclSysSettings& a, PtclSysSettings& b) {
  // The blocks trade places through their saved form, so only what SaveBlock writes is exchanged;
  // a ribbon's surface stays with its owner.
  auto bytesOf = [](const PtclSysSettings& s) {
    auto* stream = new TQ_IOF_W;
    TQ_IOF_Archive archive{std::unique_ptr<TQ_IOF_Virtual>(stream)};
    s.SaveBlock(archive);
    // The archive owns the stream, so the bytes are taken out before the archive goes out of
    // scope.
    return stream->TakeBytes();
  };
  auto load = [](PtclSysSettings& s, const std::string& bytes) {
    ResourceBuffer source;
    source.SetMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TQ_IOF_Archive archive{std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source)};
    s.LoadBlock(archive);
  };
  // Both are saved before either is loaded; otherwise the second would receive its own contents
  // back.
  const std::string first = bytesOf(a), second = bytesOf(b);
  load(a, second);
  load(b, first);
}

}  // namespace zor
