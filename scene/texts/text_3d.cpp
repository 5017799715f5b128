/*
 * Animates and draws a text made of one mesh subset per letter. Update builds the placement of the
 * whole text, applies the whole-text motion to it, then gives each letter a matrix from its own
 * phase and bends it onto the arc. Render only combines those results, letter matrix first and
 * finalText second, so a pose is as fresh as the last Update. Matrices act on row vectors: the
 * left factor applies first and row 3 holds the translation.
 */
#include "scene/texts/text_3d.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/render/slide_renderer.h"
#include "scene/texts/text_colour.h"

namespace zor {
namespace {

constexpr float kText3DPi = 3.14159265358979f;
constexpr float kDegrees = kText3DPi / 180.0f;

// The linear part of m applied about the point c: Translation(-c) x m x
// Translation(c), built without the two products.
Matrix AboutPoint(Matrix m, const Vec3& c) {
  // A point p must go to (p - c)m + c, so the translation row is c - cm. Scaling by 2 about x = 3
  // gives 3 - 6 = -3, and x = 3 stays at 6 - 3 = 3. Any translation m already had is overwritten.
  for (int col = 0; col < 3; ++col)
    m.m[3][col] = c.x * (col == 0) + c.y * (col == 1) + c.z * (col == 2) -
                  (c.x * m.m[0][col] + c.y * m.m[1][col] + c.z * m.m[2][col]);
  return m;
}


// The corners give only x and y; z is the caller's, minus half the depth for the pivots of the
// motions and 0 for placement.
Vec3 CentreOf(const Vec3& topLeft, const Vec3& bottomRight, float z) {
  return {(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2, z};
}

Vec3 AxisOf(int32_t axis) {
  if (axis == 0) return {1, 0, 0};
  if (axis == 1) return {0, 1, 0};
  // Values other than 0 and 1 land here too, so the rotation gets a unit axis whatever was stored.
  return {0, 0, 1};
}

// The letter's place moved by `by` after its own matrix.
void Translate(Matrix& m, float x, float y) {
  m.m[3][0] += x;
  m.m[3][1] += y;
}

}  // namespace

// With both angles at their default of 90 the result is about (0, 0, 1). The z part is never
// negative, so the light cannot point towards negative z.
Vec3 TextLightDirection(uint32_t elevation, uint32_t azimuth) {
  const float e = float(elevation) * kDegrees, z = float(azimuth) * kDegrees;
  const float x = std::cos(e), y = std::sin(e) * std::cos(z);
  // Rounding can leave 1 - x² - y² a hair below zero.
  return {x, y, std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))};
}

ZOR_3DTex::ZOR_3DTex() {
  // The scale is changed after construction, so the derived result has to be recomputed.
  letterSpeed.scale = 0.01f;
  letterSpeed.Recompute();
}

// Copies share one mesh through the shared pointer, while bounds and matrices are their own. The
// playing state comes along, so a copy has the source's pose before its first Update.
ZOR_3DTex::ZOR_3DTex(const ZOR_3DTex& source)
    : ZOR_Text(source),
      position(source.position),
      depth(source.depth),
      ambient(source.ambient),
      lightAzimuth(source.lightAzimuth),
      lightElevation(source.lightElevation),
      turnAxis(source.turnAxis),
      textMotion(source.textMotion),
      textAmplitude(source.textAmplitude),
      textSpeed(source.textSpeed),
      letterMotion(source.letterMotion),
      letterPause(source.letterPause),
      letterAmplitude(source.letterAmplitude),
      letterSpeed(source.letterSpeed),
      letterDelay(source.letterDelay),
      letterPeriod(source.letterPeriod),
      mesh(source.mesh),
      letterBounds(source.letterBounds),
      arcAngle(source.arcAngle),
      arcSide(source.arcSide),
      textWorld(source.textWorld),
      finalText(source.finalText),
      letterMatrices(source.letterMatrices) {
  textBounds.CopyFrom(source.textBounds);
}

std::unique_ptr<ZOR_Text> ZOR_3DTex::Clone() const { return std::unique_ptr<ZOR_Text>(new ZOR_3DTex(*this)); }

// ---- stored form ----

void ZOR_3DTex::Load(TQ_IOF_Archive& archive, uint32_t version) {
  position.LoadRaw(archive);
  depth.LoadNotifying(archive);
  int32_t alwaysOne = 0;  // the editor's own value, written as 1
  archive.Read(alwaysOne);
  ambient.LoadRaw(archive);
  lightAzimuth.LoadRaw(archive);
  lightElevation.LoadRaw(archive);
  turnAxis.LoadRaw(archive);
  textMotion.LoadRaw(archive);
  textAmplitude.LoadNotifying(archive);
  textSpeed.LoadNotifying(archive);
  letterMotion.LoadRaw(archive);
  letterPause.LoadRaw(archive);
  letterAmplitude.LoadRaw(archive);
  letterSpeed.LoadNotifying(archive);
  letterDelay.LoadNotifying(archive);
  letterPeriod.LoadNotifying(archive);
  mesh = ReadTextMesh(archive);
  textBounds.Load(archive);
  // Emptied first, so loading into a used object does not append to its old letters.
  letterBounds.clear();
  const uint32_t letters = archive.ReadCount(kLetterBoundsBytes);
  letterBounds.reserve(letters);
  for (uint32_t i = 0; i < letters; ++i) {
    LetterBounds& box = letterBounds.emplace_back();
    for (Vec3& corner : box) archive.Read(corner);
  }
  // Render walks these matrices, so each letter needs one even before the first Update.
  letterMatrices.assign(letters, Matrix{});
  if (version >= 2) {
    arcAngle.LoadNotifying(archive);
    arcSide.LoadRaw(archive);
  } else {
    // Angle 0 makes ArcRadius return 0, which keeps older texts straight. SetValue is used because
    // ArcRadius reads the derived result.
    arcAngle.SetValue(0);
    arcSide.value = 0;
  }
  ZOR_Text::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_3DTex::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  position.Save(archive);
  depth.Save(archive);
  // Load reads and drops this value; without it every later field would be read four bytes off.
  archive.Write(int32_t{1});
  ambient.Save(archive);
  lightAzimuth.Save(archive);
  lightElevation.Save(archive);
  turnAxis.Save(archive);
  textMotion.Save(archive);
  textAmplitude.Save(archive);
  textSpeed.Save(archive);
  letterMotion.Save(archive);
  letterPause.Save(archive);
  letterAmplitude.Save(archive);
  letterSpeed.Save(archive);
  letterDelay.Save(archive);
  letterPeriod.Save(archive);
  WriteTextMesh(archive, mesh.get());
  textBounds.Save(archive);
  archive.Write(uint32_t(letterBounds.size()));
  for (const LetterBounds& box : letterBounds)
    for (const Vec3& corner : box) archive.Write(corner);
  arcAngle.Save(archive);
  arcSide.Save(archive);
  return ZOR_Text::Save(archive);
}

// ---- animation ----

void ZOR_3DTex::Restart() {
  // Only the two clocks restart; the matrices keep the old pose until the next Update.
  textSpeed.Restart();
  letterSpeed.Restart();
}

// Needs textWorld already set for this frame. It also advances the text clock, so it is not a pure
// function of t.
Matrix ZOR_3DTex::TextTransform(float t) {
  const Vec3& c0 = textBounds.corners[0].value;
  const Vec3& c3 = textBounds.corners[3].value;
  // The motion is multiplied in after textWorld, so its pivot must be in the same space as
  // textWorld's output.
  const Vec3 pivot = Vec3TransformCoord(CentreOf(c0, c3, -depth.result / 2), textWorld);
  float d = 0;
  if (textSpeed.value != 0) {
    textSpeed.Advance(t);
    d = textSpeed.totalTime;
  } else {
    // Speed 0 puts the text back at angle 0, with its clock cleared, instead of freezing it where
    // it was.
    textSpeed.lastTime = 0;
  }
  textSpeed.totalTime = d;
  float degrees = 0;
  switch (textMotion.value) {
    case kTurn: degrees = d; break;
    case kTurnBack: degrees = -d; break;
    // The sine takes radians, so one full swing lasts about 63 units of totalTime; the amplitude
    // is in degrees.
    case kSwing: degrees = std::sin(0.1f * d) * textAmplitude.result; break;
    case kPulse: {
      // An amplitude of 20 makes the scale run between 0.8 and 1.2.
      const float s = std::sin(0.1f * d) * textAmplitude.result * 0.01f + 1.0f;
      return AboutPoint(MatrixScaling(s, s, s), pivot);
    }
    default: return Matrix{};
  }
  return AboutPoint(MatrixRotationAxis(AxisOf(turnAxis.value), degrees * kDegrees), pivot);
}

// As a letter's cycle goes from 0 to 1, k goes from 1 to -1, and every motion is at rest at both
// ends, so cycles join without a jump. The matrix is replaced, not added to.
void ZOR_3DTex::AnimateGlyph(float k, size_t i) {
  Matrix& m = letterMatrices[i];
  const LetterBounds& box = letterBounds[i];
  const float h = textBounds.corners[3].value.y - textBounds.corners[0].value.y;
  const float a = float(letterAmplitude.value);
  const Vec3 centre = CentreOf(box[0], box[3], -depth.result / 2);
  switch (letterMotion.value) {
    // A parabola with its peak at k = 0: an amplitude of 50 moves the letter by half the text
    // height.
    case kHop: m = MatrixTranslation(0, h * 0.01f * a * (1 - k * k), 0); break;
    // Goes from 0 to -360 degrees, one full turn in a cycle.
    case kSpin: m = AboutPoint(MatrixRotationY((k - 1) * 180 * kDegrees), centre); break;
    case kWave: m = MatrixTranslation(0, std::sin(k * kText3DPi) * h * 0.01f * a, 0); break;
    // An amplitude of 100 turns the letter up to 90 degrees to either side.
    case kWobble: m = AboutPoint(MatrixRotationY(std::sin(k * kText3DPi) * a * 0.9f * kDegrees), centre); break;
    case kGrow:
    case kShrink: {
      const float rate = letterMotion.value == kGrow ? 0.005f : -0.005f;
      // The factor is 1 at k = 1 and k = -1 and furthest off at k = 0: amplitude 100 gives 1.5 for
      // kGrow and 0.5 for kShrink.
      const float s = (std::cos(k * kText3DPi) + 1) * a * rate * 0.5f + 1;
      m = AboutPoint(MatrixScaling(s, s, s), centre);
      break;
    }
    default: m = Matrix{}; break;
  }
}

float ZOR_3DTex::ArcRadius() const {
  const float width = textBounds.corners[3].value.x - textBounds.corners[0].value.x;
  // Both cases would spoil a division, here or in LayoutGlyphOnArc, so 0 stands for no arc.
  if (arcAngle.result == 0 || width == 0) return 0;
  // Arc length is radius times angle, so the text keeps its width along the curve: width 10 over
  // 180 degrees gives about 3.18.
  const float r = width / (arcAngle.result * 0.017453292f);
  return arcSide.value == 0 ? -r : r;
}

void ZOR_3DTex::LayoutGlyphOnArc(size_t i) {
  // A text of no width has no arc to lie on (its radius would be 0).
  const float r = ArcRadius();
  if (r == 0) return;
  const Vec3& c0 = textBounds.corners[0].value;
  const Vec3& c3 = textBounds.corners[3].value;
  const LetterBounds& box = letterBounds[i];
  const float gx = (box[0].x + box[3].x) / 2;
  // The letter's distance from the text centre, measured along the arc, becomes its angle. A
  // negative radius flips the turn and the vertical move but not the horizontal one.
  const float theta = (gx - (c0.x + c3.x) / 2) / r;
  const Vec3 pivot{gx, arcSide.value != 0 ? c3.y : c0.y, 0};
  Matrix arc = AboutPoint(MatrixRotationZ(-theta), pivot);
  // For radius 3.18 and a letter centred 5 right of the middle, theta is about 1.57, so it moves
  // by 3.18 - 5 = -1.82 in x and -3.18 in y.
  Translate(arc, r * std::sin(theta) + (c0.x + c3.x) / 2 - gx, -(r - r * std::cos(theta)));
  // Bends the pose AnimateGlyph has just written, so it must follow that call; run twice, it would
  // bend the letter twice.
  letterMatrices[i] = letterMatrices[i] * arc;
}

void ZOR_3DTex::Update(float t) {
  const float s = float(style.font.size.value);
  const Vec3& p = position.value;
  const Vec3 centre = CentreOf(textBounds.corners[0].value, textBounds.corners[3].value, 0);
  // The half turn about x negates y, hence + centre.y. With size 20, centre (2, 0.5) and position
  // (100, 50), the centre goes to (40, -10), and the move by (60, 60) brings it to (100, 50).
  textWorld = MatrixScaling(s, s, s) * MatrixRotationX(kText3DPi) *
              MatrixTranslation(p.x - centre.x * s, p.y + centre.y * s, p.z);
  finalText = textWorld * TextTransform(t);
  letterSpeed.Advance(t);
  const float total = letterSpeed.totalTime;
  const float period = letterPeriod.result * letterSpeed.result;
  letterMatrices.resize(letterBounds.size());  // one matrix per letter box, however the boxes came
  for (size_t i = 0; i < letterMatrices.size(); ++i) {
    // Each letter lags the one before it: at total 1.5 with delay 0.2, letter 3 has f = 0.9 and k
    // = -0.8.
    float f = total - float(i) * letterDelay.result;
    if (letterPause.value == 1) {
      // With a pause, a letter moves during the first unit of each period and rests for the
      // remainder. A zero period would make fmod return NaN, so it means rest; so does a negative
      // f, for a letter whose turn has not come.
      f = period == 0 ? 0 : std::fmod(f, period);
      if (f < 0 || f > 1) f = 0;
    }
    const float k = 1 - 2 * (f - std::trunc(f));
    AnimateGlyph(k, i);
    LayoutGlyphOnArc(i);
  }
}

// ---- drawing ----

void ZOR_3DTex::PrepareAhead() {
  if (gfx::Device* device = CurrentDeviceRecord().device; device && mesh) MakeDeviceMesh(*mesh, *device);
}

void ZOR_3DTex::Render(TQ_2D_Light& renderer) {
  gfx::Device* device = renderer.Device();
  if (!device) return;
  using namespace gfx;
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  // The world matrix scales by the font size, which would also stretch the normals and falsify the
  // lighting.
  device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  device->SetRenderState(D3DRS_DITHERENABLE, 1);
  device->SetRenderState(D3DRS_SPECULARENABLE, 1);
  device->SetRenderState(D3DRS_LIGHTING, 1);
  // Copies the low byte into all four channels, so 0x40 becomes the grey 0x40404040.
  device->SetRenderState(D3DRS_AMBIENT, (ambient.value & 0xFF) * 0x01010101u);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);

  D3DLIGHT9 light;
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 0};
  const Vec3 direction = TextLightDirection(lightElevation.value, lightAzimuth.value);
  light.Direction = {direction.x, direction.y, direction.z};
  device->SetLight(0, light);
  device->LightEnable(0, true);

  const Vec4 colour = ColourVector(style.font.colour);
  D3DMATERIAL9 material;
  material.Diffuse = {colour.x, colour.y, colour.z, 1};
  // Ambient light thus shows in the text's own colour. The alpha is fixed at 1, so the stored
  // transparency has no effect here.
  material.Ambient = material.Diffuse;
  device->SetMaterial(material);

  const RenderContext& context = renderer.Context();
  context.SetCameraTransforms();
  // The device keeps depths within 0..1: this clears to the far plane.
  device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1000.0f, 0);
  device->SetTexture(0, nullptr);

  if (mesh) {
    // Subset 0 holds no letter: letter i is subset i + 1.
    for (uint32_t i = 1; i <= letterMatrices.size(); ++i) {
      // Letter motion is in font units, so it has to apply before finalText scales and places the
      // text.
      context.SetWorldTransform(letterMatrices[i - 1] * finalText);
      DrawTextMeshSubset(*mesh, *device, i);
    }
  }
  // Turns off lighting, culling and depth testing again; the other states set above stay as they
  // are.
  device->SetRenderState(D3DRS_LIGHTING, 0);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
}

}  // namespace zor
