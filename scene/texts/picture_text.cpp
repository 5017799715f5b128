/*
 * Draws a text that was prepared as pictures, through the passes of one effect.
 * CreateDeviceObjects fetches the effect, the fill pattern and the pictures, and BuildQuads works
 * out the two quads and the appear and disappear transitions from them. Update advances the clock
 * and the frames of the fill pattern. Render draws the background, then asks the timeline for its
 * state and value, and draws the shadow and the text with the transition's look at that moment.
 * The flags quadsReady and textReady say which quads hold valid data.
 */
#include "scene/texts/picture_text.h"

#include "core/io/archive.h"
#include "core/timing/random_timeline.h"
#include "platform/device/device.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/slide_renderer.h"
#include "scene/texts/text_colour.h"

namespace zor {
namespace {

// Pictures are read one texel per pixel, their surfaces larger than the picture.
constexpr uint32_t kUnfiltered = 1;
constexpr uint32_t kFillFilter = 4;

float Lerp(float from, float to, float v) { return (to - from) * v + from; }
Vec2 Lerp(Vec2 from, Vec2 to, float v) { return {Lerp(from.x, to.x, v), Lerp(from.y, to.y, v)}; }

WorldTexturedVertex Corner(const MediaQuad& quad, int i, float u, float v) {
  const Vec3& p = quad.corners[size_t(i)].value;
  return {p.x, p.y, p.z, u, v};
}

}  // namespace

// The object starts with a timeline of its own because Save dereferences it, and Load replaces it
// only when the archive yields one.
ZOR_2DTex::ZOR_2DTex() : ownTimeline(std::make_unique<ZOR_RandomTimeLine>()) {
  speed.scale = 0.01f;
  speed.Recompute();
}

// The built state is copied along with the stored values. The ready flags vouch for the quads, the
// layout and the transitions, so a new built member must be copied here as well.
ZOR_2DTex::ZOR_2DTex(const ZOR_2DTex& source)
    : ZOR_Text(source),
      effectLink(source.effectLink),
      styleGroup1(source.styleGroup1),
      styleGroup2(source.styleGroup2),
      shadow(source.shadow),
      extraAmount(source.extraAmount),
      textPictures(source.textPictures),
      fillSwitch(source.fillSwitch),
      fillPicture(source.fillPicture),
      fillScale(source.fillScale),
      speed(source.speed),
      colour2(source.colour2),
      colour3(source.colour3),
      extraAmount2(source.extraAmount2),
      extraAmount3(source.extraAmount3),
      appearMode(source.appearMode),
      disappearMode(source.disappearMode),
      ownTimeline(source.ownTimeline),
      effect(source.effect),
      entries(source.entries),
      fill(source.fill),
      layout(source.layout),
      appear(source.appear),
      disappear(source.disappear),
      fillMark(source.fillMark),
      quadsReady(source.quadsReady),
      textReady(source.textReady) {
  placement.CopyFrom(source.placement);
  shadowDirection.CopyFrom(source.shadowDirection);
  textQuad.CopyFrom(source.textQuad);
  backgroundQuad.CopyFrom(source.backgroundQuad);
}

std::unique_ptr<ZOR_Text> ZOR_2DTex::Clone() const { return std::unique_ptr<ZOR_Text>(new ZOR_2DTex(*this)); }

void ZOR_2DTex::Load(TQ_IOF_Archive& archive, uint32_t) {
  ReadFileLink(archive, effectLink);
  placement.Load(archive);
  styleGroup1.Load(archive);
  styleGroup2.Load(archive);
  shadow.Load(archive);
  extraAmount.LoadRaw(archive);
  shadowDirection.LoadRaw(archive);
  // The raw load is followed by a recompute because the shadow pass reads the derived direction
  // vector.
  shadowDirection.Recompute();
  textPictures.LoadRaw(archive);
  fillSwitch.LoadRaw(archive);
  fillPicture.LoadRaw(archive);
  fillScale.LoadNotifying(archive);
  speed.LoadNotifying(archive);
  LoadTextColour(archive, colour2);
  LoadTextColour(archive, colour3);
  extraAmount2.LoadRaw(archive);
  extraAmount3.LoadRaw(archive);
  appearMode.LoadRaw(archive);
  disappearMode.LoadRaw(archive);
  // A timeline of no use here is dropped; the object keeps the one it has.
  if (std::unique_ptr<ZOR_Timing> timeline = archive.ReadObject<ZOR_Timing>())
    ownTimeline = TQ_SafePtr<ZOR_Timing>(std::move(timeline));
  ZOR_Text::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_2DTex::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteFileLink(archive, effectLink);
  placement.Save(archive);
  styleGroup1.Save(archive);
  styleGroup2.Save(archive);
  shadow.Save(archive);
  extraAmount.Save(archive);
  shadowDirection.Save(archive);
  textPictures.Save(archive);
  fillSwitch.Save(archive);
  fillPicture.Save(archive);
  fillScale.Save(archive);
  speed.Save(archive);
  SaveTextColour(archive, colour2);
  SaveTextColour(archive, colour3);
  extraAmount2.Save(archive);
  extraAmount3.Save(archive);
  appearMode.Save(archive);
  disappearMode.Save(archive);
  archive.WriteObject(*ownTimeline);
  return ZOR_Text::Save(archive);
}

// ---- layout ----

PictureTextLayout LayOutPictureText(const MediaQuad& placement, const FrameTextureSet& text,
                                    const FrameTextureSet* background, int32_t horizontal, int32_t vertical) {
  PictureTextLayout l;
  const Vec3& c0 = placement.corners[0].value;
  const Vec3& c3 = placement.corners[3].value;
  // The quad's size in units of the text texture: a quad 200 pixels wide over a texture of 256
  // spans 0.78125, so one texel covers one pixel.
  l.qw = (c3.x - c0.x) / float(text.textureWidth);
  l.qh = (c3.y - c0.y) / float(text.textureHeight);
  // Alignment 0 puts the picture at the start of the quad, 1 in the middle and 2 at the end. With
  // uScale 0.5, qw 0.78125 and alignment 1, ox is -0.140625: the quad runs from there to 0.640625,
  // and its middle, 0.25, is the middle of the picture.
  l.ox = (text.uScale - l.qw) * float(horizontal) * 0.5f;
  l.oy = (text.vScale - l.qh) * float(vertical) * 0.5f;
  // The corners go row by row, 0 and 2 before 1 and 3, which is the order FillBilinear is given
  // them in.
  l.text = {Corner(placement, 0, l.ox, l.oy), Corner(placement, 2, l.ox + l.qw, l.oy),
            Corner(placement, 1, l.ox, l.oy + l.qh), Corner(placement, 3, l.ox + l.qw, l.oy + l.qh)};
  // The background picture is stretched over the whole placement. Without one its coordinates are
  // all zero, and Render skips the quad.
  const float u2 = background ? background->uScale : 0.0f;
  const float v2 = background ? background->vScale : 0.0f;
  l.background = {Corner(placement, 0, 0, 0), Corner(placement, 2, u2, 0), Corner(placement, 1, 0, v2),
                  Corner(placement, 3, u2, v2)};
  return l;
}

namespace {

// The shifts that carry the picture just past its left, right, top or
// bottom edge.
struct EdgeShifts {
  Vec2 left, right, top, bottom;
};

EdgeShifts EdgesOf(const PictureTextLayout& l, const FrameTextureSet& text) {
  return {{l.ox - text.uScale, 0}, {l.qw + l.ox, 0}, {0, l.oy + l.qh}, {0, l.oy - text.vScale}};
}

// Modes 1 (fade), 6 to 8 (wipes) alike both ways; 2 to 5 slide, in the
// given order of edges.
TextTransition Transition(int32_t mode, const std::array<Vec2, 4>& slides) {
  TextTransition t;
  switch (mode) {
    case 1: t.alphaFrom = 0; break;
    case 2: case 3: case 4: case 5: t.shiftFrom = slides[size_t(mode - 2)]; break;
    case 6: t.fadeFrom = {0, 1}; break;
    case 7: t.fadeFrom = {1, 0}; break;
    case 8: t.fadeFrom = {1, 1}; break;
    default: break;
  }
  return t;
}

}  // namespace

TextTransition AppearTransition(int32_t mode, const PictureTextLayout& layout, const FrameTextureSet& text) {
  const EdgeShifts e = EdgesOf(layout, text);
  return Transition(mode, {e.left, e.right, e.top, e.bottom});
}

TextTransition DisappearTransition(int32_t mode, const PictureTextLayout& layout, const FrameTextureSet& text) {
  const EdgeShifts e = EdgesOf(layout, text);
  // Each pair of edges is swapped against AppearTransition: mode 2 takes the left edge there and
  // the right edge here.
  return Transition(mode, {e.right, e.left, e.bottom, e.top});
}

// The value v is not clamped: 0 gives the From side and 1 the To side, so a fade at 0.25 has a
// quarter of alphaTo. States other than appearing and disappearing give the default look.
TextTransitionState ZOR_2DTex::TransitionAt(int32_t state, float v) const {
  const TextTransition* t = state == kStateAppearing ? &appear : state == kStateDisappearing ? &disappear : nullptr;
  if (!t) return {};
  return {Lerp(t->alphaFrom, t->alphaTo, v), Lerp(t->shiftFrom, t->shiftTo, v), Lerp(t->fadeFrom, t->fadeTo, v)};
}

// ---- device objects ----

void ZOR_2DTex::CreateDeviceObjects(TQ_DocResManager* document) {
  if (document) {
    std::shared_ptr<Effect> made = document->GetEffect(effectLink.Key(), kEffectFamily);
    // An effect that could not be had leaves a null pointer, and Render then draws nothing at all.
    effect = made ? std::make_shared<DeviceEffect>(std::move(made)) : nullptr;
  }
  // Both meshes must exist before BuildQuads fills them.
  textQuad.Create(1, 1);
  backgroundQuad.Create(1, 1);
  timing.SetRandomTimeline(ownTimeline);
  if (document && fillPicture.value.links.size() == 1)
    fill = document->GetImageTextures(fillPicture.value.links[0]->Key(), kFillFilter);
  BuildQuads(document);
}

void ZOR_2DTex::BuildQuads(TQ_DocResManager* document) {
  entries.clear();
  // Cleared first, so that each early return below leaves the old quads undrawn.
  quadsReady = textReady = false;
  if (!document) return;
  // The place in the list gives a picture its role: 0 is the text, 1 goes to the effect as
  // TextEffect and 2 is the background. One set is added per link, so the roles cannot slip.
  for (const auto& link : textPictures.value.links)
    entries.push_back(document->GetImageTextures(link->Key(), kUnfiltered));
  if (entries.empty()) return;
  const FrameTextureSet& text = entries[0];
  layout = LayOutPictureText(placement, text, entries.size() > 2 ? &entries[2] : nullptr,
                             style.horizontalAlign.value, style.verticalAlign.value);
  backgroundQuad.FillBilinear(layout.background[0], layout.background[1], layout.background[2],
                              layout.background[3]);
  quadsReady = true;
  // A text picture of no surface (one that did not load) gives no texture
  // units to lay the text out in: its passes are left out, the background
  // is not.
  if (text.textureWidth == 0 || text.textureHeight == 0) return;
  textQuad.FillBilinear(layout.text[0], layout.text[1], layout.text[2], layout.text[3]);
  appear = AppearTransition(appearMode.value, layout, text);
  disappear = DisappearTransition(disappearMode.value, layout, text);
  textReady = true;
}

// A picture that is not in the list and one without a current texture both give null, so callers
// need a single test.
const FrameTextureSet* ZOR_2DTex::Entry(size_t i) const {
  return i < entries.size() && entries[i].Current() ? &entries[i] : nullptr;
}

// ---- playing ----

void ZOR_2DTex::Update(float t) {
  speed.Advance(t);
  const float total = speed.totalTime;
  if (fill.textures.empty() || fill.delays.empty()) return;
  // A clock that has gone back behind the mark starts the current frame's wait anew; otherwise the
  // pattern would stand still until the clock had caught up.
  if (total - fillMark <= 0.0f) fillMark = total;
  if (fill.frameIndex >= fill.delays.size()) fill.frameIndex = 0;
  const float delay = fill.delays[fill.frameIndex];
  if (delay < total - fillMark) {
    // The mark moves by the delay and not to the current time, so the remainder counts for the
    // next frame. With a mark of 1.0, a delay of 0.1 and a total of 1.25, the mark becomes 1.1 and
    // the next call steps again. One call moves on by one frame at most.
    fillMark += delay;
    fill.frameIndex = (fill.frameIndex + 1) % uint32_t(fill.delays.size());
  }
}

void ZOR_2DTex::Render(TQ_2D_Light& renderer) {
  // Every pass draws through the effect.
  if (!effect || !quadsReady) return;
  SetPassTextures();
  const RenderContext& context = renderer.Context();
  // Drawn before the timeline is asked, so the background stays while the text is hidden.
  if (const FrameTextureSet* background = Entry(2)) {
    effect->SetMatrix("wvpMatrix", context.WorldViewProj(backgroundQuad.node.world));
    effect->SetTexture("TaxtImg", background->Current());
    effect->SetTechnique("Background");
    renderer.DrawIndexedTexMesh(backgroundQuad, effect.get());
  }
  const ZOR_Timing* timeline = Timeline();
  // Without a timeline the text counts as fully visible.
  const int32_t state = timeline ? timeline->GetState() : kStateVisible;
  if (state == kStateHidden) return;
  DrawTextPasses(renderer, TransitionAt(state, timeline ? timeline->GetValue() : 1.0f));
}

void ZOR_2DTex::SetPassTextures() {
  const FrameTextureSet* look = Entry(1);
  // Both textures are set even when null, so that none from an earlier draw with this effect stays
  // in use.
  effect->SetTexture("TextEffect", look ? look->Current() : nullptr);
  effect->SetTexture("Filling", fill.Current());
}

void ZOR_2DTex::DrawTextPasses(TQ_2D_Light& renderer, const TextTransitionState& look) {
  const FrameTextureSet* text = Entry(0);
  // textReady also means that the texture's width and height are not 0, which the divisions by w0
  // and h0 below rely on.
  if (!text || !textReady) return;
  gfx::Device* device = renderer.Device();
  const uint32_t clipping = device ? device->GetRenderState(gfx::D3DRS_CLIPPLANEENABLE) : 0;
  // Clip planes are off for these passes and put back at the end. A return added between the two
  // must restore the state as well.
  if (device) device->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, 0);

  const Vec3& c0 = placement.corners[0].value;
  const Vec3& c3 = placement.corners[3].value;
  const float w0 = float(text->textureWidth), h0 = float(text->textureHeight);
  effect->SetFloat("Fade_Alpha", look.alpha);
  effect->SetMatrix("wvpMatrix", renderer.Context().WorldViewProj(textQuad.node.world));
  effect->SetTexture("TaxtImg", text->Current());
  effect->SetVector("fade_pos", {look.fade.x, look.fade.y, (c0.x + c3.x) / 2, (c0.y + c3.y) / 2});
  effect->SetVector("TextHalfSize", {(c3.x - c0.x) / 2, (c3.y - c0.y) / 2, 0, 0});

  // The shadow goes first so that the text is drawn over it. Its distance is in pixels and is
  // divided by the texture size: 8 pixels on a texture of 256 shift it by 0.03125, on top of the
  // transition's shift.
  if (shadow.enabled.value != 0) {
    const float distance = float(shadow.distance.value);
    effect->SetVector("Color", ColourVector(shadow.colour));
    effect->SetVector("Shift", {look.shift.x + shadowDirection.direction.x * distance / w0,
                                look.shift.y - shadowDirection.direction.y * distance / h0, 0, 0});
    effect->SetTechnique("Shadow");
    renderer.DrawIndexedTexMesh(textQuad, effect.get());
  }

  effect->SetVector("Color", ColourVector(style.font.colour));
  // The same shift in pixels of the quad: 0.25 with uScale 0.5 on a quad 200 pixels wide is 100. A
  // picture of no extent gives 0 instead of a division by zero.
  const float pixelsX = text->uScale != 0 ? (c3.x - c0.x) * look.shift.x / text->uScale : 0.0f;
  const float pixelsY = text->vScale != 0 ? (c3.y - c0.y) * look.shift.y / text->vScale : 0.0f;
  effect->SetVector("Shift", {look.shift.x, look.shift.y, pixelsX, pixelsY});
  bool draw = true;
  if (fillSwitch.value != 0) {
    // A pattern of scale 0 would be infinitely fine: it is drawn at its own size.
    const float k = 1.0f / (fillScale.result != 0.0f ? fillScale.result : 1.0f);
    const TextureRef pattern = fill.Current();
    // With the fill switched on but no usable pattern, the main pass is left out; there is no
    // fallback to the plain colour, and an enabled shadow has already been drawn.
    draw = pattern && fill.width != 0 && fill.height != 0;
    if (draw) {
      // Pattern units per pixel: a pattern 64 pixels wide at scale 2 gives 0.5 / 64, so it spans
      // 128 pixels.
      const float scale[2] = {k / float(fill.width), k / float(fill.height)};
      effect->SetFloatArray("fill_tex_scale", scale, 2);
    }
    effect->SetTechnique("MainTexFill");
  } else {
    effect->SetTechnique("MainColorFill");
  }
  if (draw) renderer.DrawIndexedTexMesh(textQuad, effect.get());
  if (device) device->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, clipping);
}

}  // namespace zor
