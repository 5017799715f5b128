#pragma once
// Shared pieces of the image-effect tests: the stored levels every effect
// ends with, a recording effect that keeps texture names, and a recording
// device with a slide renderer over a picture.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fx/base/fx_constructor.h"
#include "player/render/slide_renderer.h"
#include "tests/player/render_fixture.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

inline const Guid kObjectGuid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
inline const Guid kMaskGuid{0xA1A2A3A4, 0xB1B2, 0xC1C2, {1, 2, 3, 4, 5, 6, 7, 8}};

// The fields of a "TQ_FX_Constructor" level, distinct from every default.
struct FxLevelValues {
  uint32_t speed = 7;
  int32_t mode = 2;
  std::u16string maskName = u"mask";
  uint8_t maskFlag = 0;
  std::u16string effectPath = u"fx.bin";
  uint32_t effectIdLow = 0x89ABCDEF, effectIdHigh = 0x01234567;
  uint32_t scale = 25;
  std::array<float, 12> quad{10, 20, 0, 10, 220, 0, 310, 20, 0, 310, 220, 0};
  int32_t quadOption = 9;
  uint32_t phase = 25;
};

// The "TQ_ABObj_Constructor" level and below, on a continuous timeline.
inline ByteFixture& SceneTail(ByteFixture& f) {
  f.Level(u"TQ_ABObj_Constructor", 4).Wide(u"effect").U32(80);
  f.Level(u"ZOR_RenderObjData", 2).Wide(GuidToText(kObjectGuid));
  f.Level(u"ZOR_SmartTiming", 1).I32(0).I32(0).U32(0);
  f.Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
  return f.I32(1);
}

// The "TQ_FX_Constructor" level of `version`, the newest unless given (fields
// older versions lack left out), then the scene tail.
inline ByteFixture& FxLevel(ByteFixture& f, uint32_t version = 4, const FxLevelValues& v = {}) {
  f.Level(u"TQ_FX_Constructor", version).U32(v.speed).I32(v.mode).Wide(GuidToText(kMaskGuid)).Wide(v.maskName);
  f.U8(v.maskFlag).Wide(v.effectPath).U32(v.effectIdLow).U32(v.effectIdHigh);
  if (version >= 2) f.U32(v.scale);
  if (version >= 3) {
    for (float c : v.quad) f.F32(c);
    f.I32(v.quadOption);
  }
  if (version >= 4) f.U32(v.phase);
  return SceneTail(f);
}

// Reads one scene object through the registry, insisting on every byte.
template <class T>
std::unique_ptr<T> ReadStored(const std::string& bytes) {
  auto object = LoadWhole<TQ_ABObj_Constructor>(bytes);
  EXPECT_TRUE(dynamic_cast<T*>(object.get())) << "read as another class";
  return std::unique_ptr<T>(dynamic_cast<T*>(object.release()));
}

// One stored object: its bytes, what reading them must give, and what Save
// writes back (the same bytes unless given).
struct StoredCase {
  const char* what;
  std::function<void(ByteFixture&)> bytes;
  std::function<void(TQ_ABObj_Constructor&)> check;
  std::function<void(ByteFixture&)> written = nullptr;
};

template <class T>
T& As(TQ_ABObj_Constructor& object) {
  return dynamic_cast<T&>(object);
}

inline void Centre(ByteFixture& f, float x, float y, float z) { f.Level(u"TQ_CentralBased", 1).F32(x).F32(y).F32(z); }

// Reads each case through the registry, checks it, compares what Save
// writes back, and insists that every cut of the bytes refuses the load.
inline void RunCases(const std::vector<StoredCase>& cases) {
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.what);
    ByteFixture stored;
    c.bytes(stored);
    auto object = ReadStored<TQ_ABObj_Constructor>(stored.Str());
    ASSERT_TRUE(object);
    c.check(*object);
    ByteFixture written;
    (c.written ? c.written : c.bytes)(written);
    EXPECT_EQ(Saved(*object), written.Str());
    for (size_t cut = 0; cut < stored.Size(); ++cut)
      EXPECT_ANY_THROW(LoadWhole<TQ_ABObj_Constructor>(stored.Str().substr(0, cut))) << "cut at " << cut;
  }
}

// A recording effect that also keeps which texture each name got.
class NamedRecordingEffect : public RecordingEffect {
 public:
  using RecordingEffect::RecordingEffect;
  void SetTexture(std::string_view name, const TextureRef& texture) override {
    named.emplace_back(std::string(name), texture);
    RecordingEffect::SetTexture(name, texture);
  }
  void SetMatrix(std::string_view name, const Matrix& value) override { matrices.emplace_back(std::string(name), value); }
  // The last floats set under `name` (by SetFloat or SetFloatArray), empty when never.
  std::vector<float> Last(const std::string& name) const {
    for (auto it = arrays.rbegin(); it != arrays.rend(); ++it)
      if (it->first == name) return it->second;
    for (auto it = floats.rbegin(); it != floats.rend(); ++it)
      if (it->first == name) return {it->second};
    return {};
  }
  TextureRef LastTexture(const std::string& name) const {
    for (auto it = named.rbegin(); it != named.rend(); ++it)
      if (it->first == name) return it->second;
    return nullptr;
  }
  void Forget() {
    techniques.clear();
    floats.clear();
    arrays.clear();
    vectors.clear();
    textures.clear();
    named.clear();
    matrices.clear();
  }

  std::vector<std::pair<std::string, TextureRef>> named;
  std::vector<std::pair<std::string, Matrix>> matrices;
};

// A recording device with a slide renderer over a 1000 x 500 picture mapped
// to the whole back buffer.
class FxRecordingTest : public RecordingRenderTest {
 protected:
  static constexpr uint32_t kPictureWidth = 1000, kPictureHeight = 500;

  void SetUp() override {
    RecordingRenderTest::SetUp();
    picture_ = Device().CreateTexture(kPictureWidth, kPictureHeight, 1, 0, gfx::D3DFMT_A8R8G8B8,
                                      gfx::D3DPOOL_MANAGED);
    renderer_.screenQuad.CreateBuffer();
    renderer_.screenQuad.SetPictureTexture({picture_, kPictureWidth, kPictureHeight, 0.5f});
    renderer_.OnResetDevice();
    renderer_.MapPicture(QuadRect::FromSize(800, 600));
    renderer_.currentTarget = picture_;  // as the frame's walk sets it
  }

  // `fx` drawing through a new recording effect, which is returned.
  std::shared_ptr<NamedRecordingEffect> Record(TQ_FX_Constructor& fx) {
    auto effect = std::make_shared<NamedRecordingEffect>();
    fx.effect = effect;
    return effect;
  }

  TQ_2D_Light renderer_;
  TextureRef picture_;
};

}  // namespace zor::test
