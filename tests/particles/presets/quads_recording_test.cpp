// A control-engine system's quads and draws on the recording back end:
// vertex positions, texture coordinates and colours, buffer growth, the glow
// passes in their order and the splitting of batches past 16-bit indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/math/matrix.h"
#include "core/random.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/systems/fountain_ptcl_sys.h"
#include "player/render/slide_renderer.h"
#include "tests/particles/presets/control_fixture.h"
#include "tests/particles/presets/render_log.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

class ControlQuadsTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    context_.pictureSize = {800, 600};
    auto owned = std::make_unique<ZOR_FontainPtclSys>();
    system_ = owned.get();
    mech_ = std::make_unique<ZOR_ParticleSystemMech>(std::move(owned));
    system_->Attach(*mech_);
    FrameTextureSet frames;
    frames.textures = {Device().CreateTexture(16, 16, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED)};
    frames.uScale = 0.75f;
    frames.vScale = 0.5f;
    frames.aspect = 0.5f;
    Settings().textures = {frames};
    effect_ = std::make_shared<LoggingEffect>(log_, "fx");
    Settings().effect = effect_;
  }

  PtclSysSettings& Settings() { return system_->settings; }
  CtrlParticle& Add(const Vec3& at) {
    TQ_SafePtr<CtrlParticle> p(new CtrlParticle(at));
    system_->particles.PushBack(p);
    return *p;
  }
  std::vector<SpriteVertex> Vertices() {
    ParticleQuads& buffer = *mech_->Buffer(0);
    const std::span<SpriteVertex> v = buffer.Lock();
    std::vector<SpriteVertex> out(v.begin(), v.begin() + ptrdiff_t(buffer.Count()) * 4);
    buffer.Unlock();
    return out;
  }
  void Build() { Settings().BuildQuads(system_->particles, *mech_, 10, 0); }
  // A glow the test can see: its own blur surface over the picture size.
  void GiveGlow(int32_t mode) {
    Settings().glowMode.value = mode;
    Settings().glow = std::make_unique<ZOR_BlurSurface>();
    Settings().glow->effect = std::make_shared<LoggingEffect>(log_, "blur");
    Settings().glow->ResizeToScreen();
  }

  ZOR_FontainPtclSys* system_ = nullptr;
  std::unique_ptr<ZOR_ParticleSystemMech> mech_;
  std::shared_ptr<LoggingEffect> effect_;
  std::vector<std::string> log_;
};

TEST_F(ControlQuadsTest, QuadCornersCoordinatesAndColour) {
  CtrlParticle& p = Add({100, 50, 0});
  p.colour = 0x0000FF;  // red
  p.atlas = {0.5f, 0.5f, 0.5f, 0.0f};
  Settings().colours.transparency.SetValue(50);
  Build();
  std::vector<SpriteVertex> v = Vertices();
  ASSERT_EQ(v.size(), 4u);
  // 10 x 5 pixels around the particle (not stepped: no direction offset yet).
  const float want[4][2] = {{95, 52.5f}, {95, 47.5f}, {105, 52.5f}, {105, 47.5f}};
  const float uv[4][2] = {{0.5f, 0.25f}, {0.5f, 0}, {0.875f, 0.25f}, {0.875f, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].u, uv[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].v, uv[i][1]) << i;
    EXPECT_EQ(v[i].colour, 0x7FFF0000u) << i;  // transparency 50: alpha 127
  }
  // Mirrored both ways.
  Settings().mirrorHorizontally.value = 1;
  Settings().mirrorVertically.value = 1;
  p.atlas = {};
  Build();
  v = Vertices();
  EXPECT_EQ(v[0].u, 0.75f);
  EXPECT_EQ(v[0].v, 0.0f);
  EXPECT_EQ(v[3].u, 0.0f);
  EXPECT_EQ(v[3].v, 0.5f);
}

// The size and opacity of a quad on its life fraction c = age / life: the
// envelope rises from its start value to 1 until its first point, stays 1,
// and runs to its end value after its second point; the variance takes its
// share by the random factor (A for the size, B for the opacity), and the
// routines' factors multiply in. Raw size and opacity are A and B alone.
TEST_F(ControlQuadsTest, QuadSizeAndOpacityFollowTheEnvelopes) {
  PtclSysSettings& s = Settings();
  SetEnvelope(s.sizeEnvelope, 20, 70, 30, 150);
  SetEnvelope(s.opacityEnvelope, 10, 50, 0, 20);
  s.sizeVariance.SetValue(40);
  s.opacityVariance.SetValue(60);
  s.colours.transparency.SetValue(30);  // byte 178
  const auto envelope = [](double c, double in, double out, double first, double last) {
    if (in > c) return c / in * (1 - first) + first;
    if (c > out) return (1 - c) / (1 - out) * (1 - last) + last;
    return 1.0;
  };
  const struct {
    float life, a, b, sizeFactor, opacityFactor;
  } cases[] = {{0.05f, 0, 0, 1, 1}, {0.4f, 0.5f, 0.25f, 1, 1}, {0.6f, 1, 1, 1, 1}, {0.9f, 0.25f, 0.5f, 2, 0.5f}};
  for (uint32_t flags : {0u, uint32_t(PtclSysSettings::kRawSize | PtclSysSettings::kRawOpacity)}) {
    SCOPED_TRACE(flags);
    s.flags = flags;
    system_->particles.Clear();
    for (size_t i = 0; i < std::size(cases); ++i) {
      CtrlParticle& p = Add({100.0f * float(i + 1), 50, 0});
      p.SetLifeRoutine(system_->LifeRoutine(2));
      p.params[CtrlParticle::kAge] = 2 * cases[i].life;
      p.params[CtrlParticle::kRandomA] = cases[i].a;
      p.params[CtrlParticle::kRandomB] = cases[i].b;
      p.factors[CtrlParticle::kSizeFactor] = cases[i].sizeFactor;
      p.factors[CtrlParticle::kOpacityFactor] = cases[i].opacityFactor;
      p.colour = 0x0000FF;
    }
    Build();
    const std::vector<SpriteVertex> v = Vertices();
    ASSERT_EQ(v.size(), 4 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(i);
      const auto& c = cases[i];
      const double size = flags ? c.a : (1 - 0.4 * c.a) * c.sizeFactor * envelope(c.life, 0.2, 0.7, 0.3, 1.5);
      const double opacity = flags ? c.b : (1 - 0.6 * c.b) * c.opacityFactor * envelope(c.life, 0.1, 0.5, 0, 0.2);
      const SpriteVertex* q = &v[4 * i];
      EXPECT_NEAR(q[2].x - q[0].x, 10 * size, 1e-4);  // 10 wide
      EXPECT_NEAR(q[0].y - q[1].y, 5 * size, 1e-4);   // 5 high
      EXPECT_NEAR((q[0].x + q[3].x) / 2, 100.0f * float(i + 1), 1e-4);
      const double alpha = opacity * 178 / 255;
      const uint32_t byte = alpha >= 1 ? 255u : alpha <= 0 ? 0u : uint32_t(alpha * 255 + 0.5);
      EXPECT_EQ(q[0].colour, byte << 24 | 0xFF0000u);
    }
  }
}

// A fountain run for a second on a fixed seed, with a few odd particles
// among its own, built into quads and summed into one hash per look. The
// quad building is tuned for speed; whatever it does inside, these bits must
// not move.
TEST_F(ControlQuadsTest, FountainQuadsKeepTheirBitsOnAFixedSeed) {
  const struct {
    const char* what;
    std::function<void(PtclSysSettings&)> look;
    uint64_t hash;
  } cases[] = {
      {"upright, enveloped, blended colours", [](PtclSysSettings&) {}, 0x4b654992d7609d36u},
      {"spinning either way",
       [](PtclSysSettings& s) {
         s.orientation.value = 2;
         s.spinDirection.value = 2;
         s.spinSpeed.SetValue(40);
       },
       0x9e2189e33c646bfbu},
      {"along the velocity", [](PtclSysSettings& s) { s.orientation.value = 1; }, 0x74949f2e70f94d15u},
      {"raw size and opacity, wobbling",
       [](PtclSysSettings& s) {
         s.flags = PtclSysSettings::kRawSize | PtclSysSettings::kRawOpacity | PtclSysSettings::kWobble;
         s.forwardWobble.kind.value = HarmonicParams::kCosine;
         s.sideWobble.kind.value = HarmonicParams::kCosine;
       },
       0x4c800d89f2c1516fu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    system_->particles.Clear();
    PtclSysSettings& s = Settings();
    s.orientation.value = 0;
    s.flags = 0;
    s.angleSpread.value = 30;
    s.sizeVariance.SetValue(40);
    s.opacityVariance.SetValue(60);
    s.sizeEnvelope.p1.SetValue(20);
    s.sizeEnvelope.p2.SetValue(70);
    s.sizeEnvelope.p3.SetValue(30);
    s.sizeEnvelope.p4.SetValue(150);
    s.opacityEnvelope.p1.SetValue(10);
    s.opacityEnvelope.p2.SetValue(50);
    s.opacityEnvelope.p4.SetValue(20);
    s.colours.mode.value = 1;
    s.colours.colours.value = {0x2040F0, 0xF08010};
    s.colours.transparency.SetValue(30);
    system_->direction.halfWidth.value = 60;
    system_->particleSpeed.SetValue(25);
    system_->travelDistance.value = 150;
    c.look(s);
    SRand(5);
    float t = 0;
    for (int frame = 0; frame < 60; ++frame) {
      s.Advance(t += 1.0f / 60);
      system_->particles.StepAll(1.0f / 60);
      system_->EmitCount(7);
    }
    // Among the fountain's own: no life routine, a life of no length, an age
    // that is not a number; seven of each leave a count off the multiples of 4.
    const TQ_SafePtr<IPR_ConstantAge> none(new IPR_ConstantAge(0));
    for (int i = 0; i < 7; ++i) {
      Add({float(10 * i), 20, 0}).velocity = {3, float(i), 0};
      CtrlParticle& brief = Add({30, float(10 * i), 0});
      brief.SetLifeRoutine(none);
      brief.params[CtrlParticle::kAge] = 0.5f;
      CtrlParticle& odd = Add({5, 5, 0});
      odd.SetLifeRoutine(system_->LifeRoutine(6));
      odd.params[CtrlParticle::kAge] = std::numeric_limits<float>::quiet_NaN();
    }
    Build();
    const std::vector<SpriteVertex> v = Vertices();
    EXPECT_EQ(v.size() % 16, 4u);
    uint64_t hash = 1469598103934665603u;
    for (const SpriteVertex& vertex : v) {
      uint8_t bytes[sizeof vertex];
      std::memcpy(bytes, &vertex, sizeof vertex);
      for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211u;
    }
    EXPECT_EQ(hash, c.hash) << std::hex << hash;
  }
}

// Upright quads are built four particles at a time, the rest and the turned
// ones a particle at a time; both must give the same bits, whatever the
// particle's matrix (one whose w is not 1 is divided by it), offsets, age and
// life. A spin of 0 takes the one-at-a-time way with the matrix unturned.
TEST_F(ControlQuadsTest, UprightQuadsInFoursMatchQuadsBuiltAlone) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  PtclSysSettings& s = Settings();
  s.sizeEnvelope.p1.SetValue(20);
  s.sizeEnvelope.p2.SetValue(70);
  s.sizeEnvelope.p4.SetValue(150);
  s.opacityEnvelope.p2.SetValue(50);
  s.sizeVariance.SetValue(40);
  s.opacityVariance.SetValue(60);
  s.colours.transparency.SetValue(30);
  Matrix projective = MatrixRotationZ(0.3f), flat = MatrixScaling(2, 0.5f, 1), vanishing = MatrixTranslation(5, 6, 7);
  projective.m[0][3] = 0.01f;
  projective.m[1][3] = -0.02f;
  projective.m[3][3] = 1.5f;
  vanishing.m[3][3] = 0;  // w of 0 on the height's axis
  const Matrix matrices[] = {MatrixRotationZ(-0.5f), projective, flat, vanishing, MatrixTranslation(1, 2, 3)};
  const TQ_SafePtr<IPR_ConstantAge> life = system_->LifeRoutine(4), none(new IPR_ConstantAge(0));
  const float ages[] = {0, 0.5f, 1, 3.5f, 4, 9, -1, nan, inf};
  SRand(8);
  for (int i = 0; i < 23; ++i) {
    CtrlParticle& p = Add({RandUnit() * 800, RandUnit() * 600, RandUnit()});
    p.matrix = matrices[i % 5];
    p.SetLifeRoutine(i % 7 == 3 ? none : life);
    p.params[CtrlParticle::kAge] = ages[i % 9];
    p.params[CtrlParticle::kRandomA] = RandUnit();
    p.params[CtrlParticle::kRandomB] = RandUnit();
    p.factors[CtrlParticle::kSizeFactor] = RandUnit() * 2;
    p.factors[CtrlParticle::kForwardOffset] = RandUnit() * 4 - 2;
    p.factors[CtrlParticle::kSideOffset] = RandUnit() * 4 - 2;
    p.direction = {0.6f, -0.8f, 0};
    p.normal = {0.8f, 0.6f, RandUnit()};
    p.colour = uint32_t(Rand()) & 0xFFFFFF;
    p.atlas = {0.5f, 0.25f, RandUnit(), RandUnit()};
  }
  Build();
  const std::vector<SpriteVertex> fours = Vertices();
  s.orientation.value = 2;
  s.spinSpeed.SetValue(40);
  Build();
  const std::vector<SpriteVertex> alone = Vertices();
  ASSERT_EQ(fours.size(), 23u * 4);
  ASSERT_EQ(alone.size(), fours.size());
  for (size_t i = 0; i < fours.size(); ++i)
    EXPECT_EQ(std::memcmp(&fours[i], &alone[i], sizeof(SpriteVertex)), 0) << "vertex " << i;
}

// Spinning quads (orientation 2) turn by the particle's spin factor times
// the spin clock's total (0.05 x value radians a second, at most 0.2 s a
// frame), after the particle's own turn: a = (5, 0) and b = (0, 2.5) turned.
TEST_F(ControlQuadsTest, SpinningQuadsTurnByFactorTimesTheSpinClock) {
  Settings().orientation.value = 2;
  const struct {
    uint32_t speed;
    float factor, ownTurn;
    std::vector<float> times;
    double angle;
  } cases[] = {
      {20, 0.5f, 0, {0, 0.2f, 0.4f}, 0.2},     {20, -1, 0, {0, 0.2f, 0.4f}, -0.4},
      {20, 1, 0, {0, 5.0f}, 0.2},              {0, 1, 0, {0, 0.2f}, 0},
      {40, 0.25f, 0.3f, {0, 0.1f}, 0.3 + 0.05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " factor " << c.factor);
    system_->particles.Clear();
    PtclSysSettings& s = Settings();
    s.spinSpeed.SetValue(c.speed);
    s.spinSpeed.lastTime = std::numeric_limits<float>::infinity();  // a fresh clock
    s.spinSpeed.totalTime = 0;
    for (float t : c.times) s.Advance(t);
    CtrlParticle& p = Add({50, 40, 0});
    p.params[CtrlParticle::kSpin] = c.factor;
    p.matrix = MatrixRotationZ(c.ownTurn);
    Build();
    const std::vector<SpriteVertex> v = Vertices();
    const double ax = 5 * std::cos(c.angle), ay = 5 * std::sin(c.angle);
    const double bx = -2.5 * std::sin(c.angle), by = 2.5 * std::cos(c.angle);
    EXPECT_NEAR(v[2].x, 50 + ax + bx, 1e-4);  // c + a + b
    EXPECT_NEAR(v[2].y, 40 + ay + by, 1e-4);
    EXPECT_NEAR(v[1].x, 50 - ax - bx, 1e-4);  // c - a - b
    EXPECT_NEAR(v[1].y, 40 - ay - by, 1e-4);
  }
}

TEST_F(ControlQuadsTest, OrientationAlongTheVelocity) {
  Settings().orientation.value = 1;
  const struct {
    const char* what;
    Vec3 velocity;
    float ax, ay;  // the half-width vector: vertex 2 minus the centre, less b
  } cases[] = {
      {"straight up the screen: the width points up", {0, -30, 0}, 0, -5},
      {"to the right: unturned", {30, 0, 0}, 5, 0},
      {"exactly to the left: unturned as well", {-30, 0, 0}, 5, 0},
      {"at rest: unturned", {0, 0, 0}, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    system_->particles.Clear();
    Add({0, 0, 0}).velocity = c.velocity;
    Build();
    const std::vector<SpriteVertex> v = Vertices();
    // vertex 2 = c + a + b, vertex 3 = c + a - b: a is their mean.
    EXPECT_NEAR((v[2].x + v[3].x) / 2, c.ax, 1e-5);
    EXPECT_NEAR((v[2].y + v[3].y) / 2, c.ay, 1e-5);
  }
}

TEST_F(ControlQuadsTest, BuffersGrowOnlyAndDrawTheirCount) {
  for (int i = 0; i < 10; ++i) Add({float(i), 0, 0});
  Build();
  ParticleQuads& buffer = *mech_->Buffer(0);
  EXPECT_EQ(buffer.Capacity(), 10u);
  Add({0, 0, 0});
  Build();
  const auto grown = buffer.mesh.vertices.buffer;
  EXPECT_EQ(buffer.Capacity(), 11u);
  EXPECT_EQ(grown->Length(), 44 * sizeof(SpriteVertex));
  EXPECT_EQ(buffer.mesh.indices->Length(), 66 * 2u);
  const uint16_t* indices = reinterpret_cast<const uint16_t*>(buffer.mesh.indices->Bytes().data());
  EXPECT_EQ(std::vector<uint16_t>(indices + 54, indices + 66), (std::vector<uint16_t>{36, 37, 38, 38, 37, 39, 40, 41, 42, 42, 41, 43}));
  system_->particles.Clear();
  for (int i = 0; i < 5; ++i) Add({0, 0, 0});
  Build();
  EXPECT_EQ(buffer.mesh.vertices.buffer, grown);  // kept
  EXPECT_EQ(buffer.Count(), 5u);
  TQ_2D_Light renderer;
  int32_t passes = 0;
  Device().BeginScene();
  system_->Render(renderer, passes);
  ASSERT_EQ(Device().Draws().size(), 1u);
  EXPECT_EQ(Device().Draws()[0].call.primitive_count, 10u);
  EXPECT_EQ(effect_->techniques, std::vector<std::string>{"BlendNormal"});

  system_->particles.Clear();
  Build();  // no particles: no draw of anything
  EXPECT_EQ(buffer.Count(), 0u);
  EXPECT_EQ(buffer.mesh.vertices.buffer, grown);
}

TEST_F(ControlQuadsTest, ABlendModeOtherThanTheTwoDrawsNormally) {
  Add({0, 0, 0});
  Build();
  TQ_2D_Light renderer;
  int32_t passes = 0;
  for (int32_t mode : {1, 0, 5, -1}) {
    Settings().blendMode.value = mode;
    system_->Render(renderer, passes);
  }
  EXPECT_EQ(effect_->techniques, (std::vector<std::string>{"BlendSum", "BlendNormal", "BlendNormal", "BlendNormal"}));
}

TEST_F(ControlQuadsTest, ScreenGlowPassInOrder) {
  Add({400, 300, 0});
  Build();
  GiveGlow(PtclSysSettings::kScreenGlow);
  EXPECT_EQ(system_->UsesScreenGlow(), 1);
  EXPECT_EQ(mech_->NeedsPass(), 1);
  LoggingRenderer renderer(log_);
  renderer.passState = TQ_2D_Light::PassFreshTarget;
  int32_t passes = 1;
  Device().BeginScene();
  system_->Render(renderer, passes);
  EXPECT_EQ(passes, 0);  // as many switches as announced
  const std::vector<std::string> want = {
      "switch",          "fx:Texture0",     "fx:BlendNormal",        "blur:Texture",       "blur:GaussianBlurVFirst",
      "blur:Texture",    "blur:GaussianBlurH", "blur:Texture",        "blur:GaussianBlurV", "blur:Texture",
      "blur:GaussianBlurH", "blur:Texture",    "blur:GaussianBlurV", "blur:Texture",       "blur:GaussianBlurH",
      "fx:Texture0",     "fx:Background",   "fx:DrawGlowScreen",     "fx:Texture0",        "fx:BlendNormal"};
  EXPECT_EQ(log_, want);
  EXPECT_EQ(effect_->textures[1], Settings().glow->targetA);  // the blurred glow
  ASSERT_EQ(effect_->arrays.size(), 1u);
  EXPECT_EQ(effect_->arrays[0].second, (std::vector<float>{1, 1, 0}));  // yellow
  EXPECT_EQ(effect_->floats.back(), (std::pair<std::string, float>{"GlowBrightness", 2.0f}));
  // The glow wrote the whole target: the particles after it blend.
  EXPECT_EQ(renderer.passState & TQ_2D_Light::PassFreshTarget, 0u);
}

TEST_F(ControlQuadsTest, AGlowThatCannotBeDrawnSwitchesNoPass) {
  Add({400, 300, 0});
  Build();
  const struct {
    const char* what;
    std::function<void(PtclSysSettings&)> spoil;
  } cases[] = {
      {"no effect", [](PtclSysSettings& s) { s.effect.reset(); }},
      {"no sprite texture", [](PtclSysSettings& s) { s.textures.clear(); }},
      {"no blur surface", [](PtclSysSettings& s) { s.glow.reset(); }},
      {"no blur effect", [](PtclSysSettings& s) { s.glow->effect.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GiveGlow(PtclSysSettings::kScreenGlow);
    auto effect = Settings().effect;
    auto textures = Settings().textures;
    c.spoil(Settings());
    log_.clear();
    EXPECT_EQ(mech_->NeedsPass(), 0);
    LoggingRenderer renderer(log_);
    int32_t passes = 0;
    system_->Render(renderer, passes);
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "switch"), 0);
    Settings().effect = effect;
    Settings().textures = textures;
  }
  mech_->SetActive(false);
  GiveGlow(PtclSysSettings::kScreenGlow);
  EXPECT_EQ(mech_->NeedsPass(), 0);
}

TEST_F(ControlQuadsTest, NormalGlowAddsWithoutAPass) {
  Add({400, 300, 0});
  Build();
  GiveGlow(PtclSysSettings::kNormalGlow);
  EXPECT_EQ(mech_->NeedsPass(), 0);
  LoggingRenderer renderer(log_);
  int32_t passes = 0;
  system_->Render(renderer, passes);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "fx:DrawGlowNormal"), log_.end());
  EXPECT_EQ(std::find(log_.begin(), log_.end(), "fx:Background"), log_.end());
}

TEST_F(ControlQuadsTest, MoreQuadsThanSixteenBitIndicesReachGoThroughTheSplittingService) {
  constexpr uint32_t kQuads = 20000;
  for (uint32_t i = 0; i < kQuads; ++i) Add({float(i % 100), float(i / 100), 0});
  Build();
  ParticleQuads& buffer = *mech_->Buffer(0);
  EXPECT_TRUE(buffer.InMemory());
  EXPECT_EQ(buffer.Count(), kQuads);
  TQ_2D_Light renderer;
  int32_t passes = 0;
  Device().BeginScene();
  system_->Render(renderer, passes);
  uint32_t triangles = 0;
  for (const gfx::RecordedDraw& d : Device().Draws()) {
    EXPECT_LE(d.call.vertex_count, 65536u);
    triangles += d.call.primitive_count;
  }
  EXPECT_EQ(Device().Draws().size(), 2u);
  EXPECT_EQ(triangles, 2 * kQuads);
  // Fewer particles later draw fewer quads from the same memory.
  system_->particles.Clear();
  Add({0, 0, 0});
  Build();
  EXPECT_TRUE(buffer.InMemory());
  EXPECT_EQ(buffer.Count(), 1u);
}

TEST_F(ControlQuadsTest, NoDeviceNoBuffer) {
  CurrentDeviceRecord().device = nullptr;
  QuadBuffer pair;
  pair.InitQuads(8);
  EXPECT_EQ(pair.triangleCount, 0u);  // nothing was made, so nothing is held
  EXPECT_EQ(pair.vertices.vertexCount, 0);
  Add({0, 0, 0});
  Build();
  EXPECT_EQ(mech_->Buffer(0)->Capacity(), 0u);
  EXPECT_EQ(mech_->Buffer(0)->Count(), 0u);
  EXPECT_FALSE(mech_->PrepareBuffer(0, 3));
  EXPECT_FALSE(mech_->PrepareBuffer(4, 3));  // no such buffer
}

}  // namespace
}  // namespace zor::test
