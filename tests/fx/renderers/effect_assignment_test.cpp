// Assigning a read effect into one a renderer holds: which fields the target
// takes, which stay its own, what is shared and who hears of it; and the
// flame and underwater readers going through that assignment.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "fx/renderers/fake_undervater.h"
#include "fx/renderers/flame_light.h"
#include "tests/fx/renderers/picture_renderer_fixture.h"
#include "tests/player/render_fixture.h"
#include "tests/support/counting_listener.h"

namespace zor::test {
namespace {

TextureRef SomeTexture() {
  return std::make_shared<gfx::Texture>(1, 1, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
}

// Every assigned or kept field set away from the default, differently in
// each fire (`k` picks the values).
void SetFields(TQ_FireFX& fire, uint32_t k) {
  fire.speed.SetValue(10 + k);
  fire.mode.SetValue(int32_t(k));
  fire.effectFile.SetKey({u"fire" + std::u16string(1, char16_t(u'0' + k)) + u".fx", int64_t(k)});
  fire.scale.SetValue(20 + k);
  fire.quad.corners[3].SetValue(Vec3{float(k), 2.0f * k, 0});
  fire.quadOption.SetValue(int32_t(30 + k));
  fire.phase.SetValue(40 + k);
  fire.maskGuid = Guid::New();
  fire.maskName = u"mask" + std::u16string(1, char16_t(u'0' + k));
  fire.maskFlag = uint8_t(k);
  fire.SetMaskTexture(SomeTexture());
  fire.offset = {float(k), 0, 0};
  fire.effect = std::make_shared<RecordingEffect>();
  fire.grid.columns = fire.grid.rows = int32_t(k);
  fire.firstColour.SetValue(0x10 + k);
  fire.secondColour.SetValue(0x20 + k);
  fire.fireOption.SetValue(int32_t(50 + k));
  fire.patternPicture.SetKey({u"pattern.png", int64_t(k)});
  fire.noisePicture.SetKey({u"noise.png", int64_t(k)});
  fire.density.SetValue(60 + k);
  fire.brightness.SetValue(70 + k);
  fire.textureLength.SetValue(80 + k);
  fire.patternTexture = SomeTexture();
  fire.noiseTexture = SomeTexture();
  fire.speed.totalTime = float(k);
  fire.depth.SetValue(90 + k);
  fire.name = u"fire" + std::u16string(1, char16_t(u'0' + k));
}

TEST(EffectAssignment, FireTakesItsLevelsButKeepsOptionLengthAndSceneObjectLevel) {
  TQ_FireFX source, target;
  SetFields(source, 1);
  SetFields(target, 2);
  target.AssignFrom(source);
  struct Row {
    const char* field;
    bool taken;  // false: the target keeps its own
    std::function<bool(const TQ_FireFX&, const TQ_FireFX&)> same;
  };
  const Row rows[] = {
      {"speed", true, [](auto& t, auto& s) { return t.speed.value == s.speed.value && t.speed.result == s.speed.result; }},
      {"mode", true, [](auto& t, auto& s) { return t.mode.value == s.mode.value; }},
      {"effect link", true, [](auto& t, auto& s) { return t.effectFile.Key() == s.effectFile.Key(); }},
      {"scale", true, [](auto& t, auto& s) { return t.scale.result == s.scale.result; }},
      {"quad", true, [](auto& t, auto& s) { return t.quad.corners[3].value == s.quad.corners[3].value; }},
      {"quad option", true, [](auto& t, auto& s) { return t.quadOption.value == s.quadOption.value; }},
      {"phase", true, [](auto& t, auto& s) { return t.phase.result == s.phase.result; }},
      {"mask record", true,
       [](auto& t, auto& s) {
         return t.maskGuid == s.maskGuid && t.maskName == s.maskName && t.maskFlag == s.maskFlag;
       }},
      {"mask texture (shared)", true, [](auto& t, auto& s) { return t.GetMaskTexture() == s.GetMaskTexture(); }},
      {"offset", true, [](auto& t, auto& s) { return t.offset.x == s.offset.x; }},
      {"effect (shared)", true, [](auto& t, auto& s) { return t.effect == s.effect; }},
      {"grid", true, [](auto& t, auto& s) { return t.grid.columns == s.grid.columns && t.grid.rows == s.grid.rows; }},
      {"colours", true,
       [](auto& t, auto& s) {
         return t.firstColour.value == s.firstColour.value && t.secondColour.value == s.secondColour.value;
       }},
      {"pictures", true,
       [](auto& t, auto& s) {
         return t.patternPicture.Key() == s.patternPicture.Key() && t.noisePicture.Key() == s.noisePicture.Key();
       }},
      {"density", true, [](auto& t, auto& s) { return t.density.result == s.density.result; }},
      {"brightness", true, [](auto& t, auto& s) { return t.brightness.result == s.brightness.result; }},
      {"textures (shared)", true,
       [](auto& t, auto& s) { return t.patternTexture == s.patternTexture && t.noiseTexture == s.noiseTexture; }},
      {"fire option", false, [](auto& t, auto& s) { return t.fireOption.value == s.fireOption.value; }},
      {"texture length", false, [](auto& t, auto& s) { return t.textureLength.value == s.textureLength.value; }},
      {"running clock", false, [](auto& t, auto& s) { return t.speed.totalTime == s.speed.totalTime; }},
      {"depth", false, [](auto& t, auto& s) { return t.depth.value == s.depth.value; }},
      {"name", false, [](auto& t, auto& s) { return t.name == s.name; }},
  };
  for (const Row& row : rows) EXPECT_EQ(row.same(target, source), row.taken) << row.field;
}

// Every assigned parameter tells its listeners, even of a value it already
// held; one left alone tells nobody.
TEST(EffectAssignment, AssignedParametersTellTheirListenersEvenUnchanged) {
  // The listeners outlive the fires, which detach them as they go.
  CountingListener mode, quad, corner, pattern, density, length;
  TQ_FireFX source, target;
  source.density.SetValue(40);
  source.textureLength.SetValue(10);
  target.mode.AddListener(&mode);
  target.quad.AddListener(&quad);
  target.quad.corners[0].AddListener(&corner);
  target.patternPicture.AddListener(&pattern);
  target.density.AddListener(&density);
  target.textureLength.AddListener(&length);
  target.AssignFrom(source);
  EXPECT_EQ(mode.calls, 1);
  EXPECT_EQ(quad.calls, 1);
  EXPECT_EQ(corner.calls, 1);
  EXPECT_EQ(pattern.calls, 1);
  EXPECT_EQ(density.calls, 1);
  EXPECT_FLOAT_EQ(target.density.result, -0.6f);
  EXPECT_EQ(length.calls, 0);
}

// A flame's stored fire whose option, texture length and scene-object level
// differ from the renderer's: the band's fire keeps the renderer's, and so
// writes them back; everything assigned comes back byte for byte.
TEST(EffectAssignment, StoredFireOutsideTheAssignmentKeepsTheRenderersValues) {
  // The flame level up to its fire, as a new renderer over "pond.png" writes it.
  TQ_FlameLight made;
  made.pictureLink.SetKey({u"pond.png", 7});
  const std::string whole = Saved(made);
  const std::string head = whole.substr(0, whole.size() - Saved(made.fire).size() - SlideRendererLevel().size());
  TQ_FireFX stored;
  stored.firstColour.SetValue(0x00112233);
  stored.patternPicture.SetKey({u"tongue.png", 3});
  stored.quadOption.SetValue(4);
  stored.fireOption.SetValue(5);
  stored.textureLength.SetValue(50);
  stored.depth.SetValue(40);
  stored.name = u"inner";
  const auto flame = ReadRenderer<TQ_FlameLight>(head + Saved(stored) + SlideRendererLevel());
  ASSERT_TRUE(flame);
  EXPECT_EQ(flame->fire.firstColour.value, 0x00112233u);
  EXPECT_EQ(flame->fire.quadOption.value, 4);
  EXPECT_EQ(flame->fire.fireOption.value, 0);
  EXPECT_EQ(flame->fire.textureLength.value, 100u);
  EXPECT_EQ(flame->fire.depth.value, 100u);
  EXPECT_EQ(flame->fire.name, u"");
  stored.fireOption.SetValue(0);
  stored.textureLength.SetValue(100);
  stored.depth.SetValue(100);
  stored.name.clear();
  EXPECT_EQ(Saved(*flame), head + Saved(stored) + SlideRendererLevel());
}

// The same for the underwater renderer's water: base level, amplitude and
// wavelength assigned; the scene-object level the renderer's.
TEST(EffectAssignment, StoredWaterTakesBaseAmplitudeAndWavelengthOnly) {
  TQ_UnderwaterFX stored;
  stored.amplitude.SetValue(30);
  stored.wavelength.SetValue(70);
  stored.mode.SetValue(1);
  stored.depth.SetValue(40);
  ByteFixture head;
  head.Level(FakeUndervater::kStoredName, FakeUndervater::kVersion);
  const auto under = ReadRenderer<FakeUndervater>(head.Str() + Saved(stored) + SlideRendererLevel());
  ASSERT_TRUE(under);
  EXPECT_FLOAT_EQ(under->water.amplitude.result, 30 * 0.000125f);
  EXPECT_FLOAT_EQ(under->water.wavelength.result, 70 * 0.002f + 0.001f);
  EXPECT_EQ(under->water.mode.value, 1);
  EXPECT_EQ(under->water.maskGuid, stored.maskGuid);
  EXPECT_EQ(under->water.depth.value, 100u);
}

}  // namespace
}  // namespace zor::test
