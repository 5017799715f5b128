#pragma once
// Control-engine systems drawn headless on the OpenGL back end through the
// slide renderer over a picture of four stripes (green, red, blue, white),
// from a project document that carries an opaque white dot ("dot.png", 1) and
// an effect file ("particles.fx", 2).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/systems/fountain_ptcl_sys.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "tests/particles/presets/mech_frame.h"
#include "tests/support/gl_device_fixture.h"
#include "tests/support/picture_fixtures.h"

namespace zor::test {

constexpr uint32_t kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

inline int Channel(uint32_t argb, int shift) { return int(argb >> shift & 0xFF); }

class ControlPixelsTest : public gfx::testing::GlDeviceTest {
 protected:
  static constexpr int kW = 460, kH = 215;

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    SDL_SetWindowSize(window_, kW, kH);
    ASSERT_TRUE(device_->Reset(kW, kH));
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = device_.get();
    record.backBufferWidth = kW;
    record.backBufferHeight = kH;
    record.targetMultiple = 1;
    context_.MakeCurrent();
    // Four stripes of 100 pixels: green, red, blue, white; 400 x 200 in 430 x 215 at x = 15.
    std::vector<uint32_t> argb(400 * 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) argb[size_t(y) * 400 + x] = (uint32_t[]){kGreen, kRed, kBlue, kWhite}[x / 100];
    picture_ = MakeTexture(400, 200, argb);
    renderer_.screenQuad.CreateBuffer();
    renderer_.screenQuad.SetPictureTexture({picture_, 400, 200, 0.5f});
    context_.CreateBorderQuads();
    renderer_.OnResetDevice();
    QuadRect full;
    full.SetFullBackBuffer();
    renderer_.MapPicture(full);
    document_.MakeCurrent();
    // An opaque white dot (a sprite picture is a list of frames) and an effect
    // file the project carries.
    const std::vector<uint8_t> dot = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, kWhite), true);
    ImageFrameList& frames = document_.GetFrameList({u"dot.png", 1});
    frames.resize(1);
    frames[0].data.Allocate(uint32_t(dot.size()));
    std::copy(dot.begin(), dot.end(), frames[0].data.Data());
    Carry({u"particles.fx", 2}, {'f', 'x'});
  }
  void TearDown() override {
    mech_.reset();
    CurrentDeviceRecord() = DeviceRecord{};
    context_.DestroyBorderQuads();
    GlDeviceTest::TearDown();
  }

  void Carry(const LinkKey& key, std::vector<uint8_t> bytes) {
    EmbeddedFile record;
    record.path = key.path;
    record.size = uint32_t(bytes.size());
    record.bytes = std::move(bytes);
    AppendRecordCopy(document_.GetLinkFiles(key), record);
  }

  // A fountain that gives no births, made into its render object, with
  // particles placed by hand at picture points.
  ZOR_ParticleSystemCtrl& Make(const std::vector<Vec3>& at, uint32_t colour, uint32_t size,
                               const std::function<void(PtclSysSettings&)>& look) {
    ZOR_FontainPtclSys stored;
    stored.births.rate.SetValue(0);
    stored.settings.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"dot.png", 1}));
    stored.settings.effectLink.SetKey({u"particles.fx", 2});
    stored.settings.particleSize.value = size;
    look(stored.settings);
    mech_.reset(static_cast<ZOR_ParticleSystemMech*>(stored.CreateRenderObject().release()));
    ZOR_ParticleSystemCtrl& system = mech_->Owner();
    for (const Vec3& p : at) {
      TQ_SafePtr<CtrlParticle> particle(new CtrlParticle(p));
      particle->colour = colour;
      system.particles.PushBack(particle);
    }
    mech_->Update(0);
    return system;
  }
  // `stored` made into its render object and shown at time 0.
  void Show(const ZOR_ParticleSystemCtrl& stored) {
    mech_.reset(static_cast<ZOR_ParticleSystemMech*>(stored.CreateRenderObject().release()));
    mech_->Update(0);
  }

  // A frame as a slide draws one: the picture, then the object with the
  // passes it announced.
  void DrawFrame() {
    DrawMechFrame(*device_, renderer_, *mech_);
    pixels_ = Pixels();
  }
  // The back-buffer pixel over picture point (x, y).
  uint32_t At(float x, float y) const {
    const int sx = int(15 + x * 1.075f), sy = int(y * 1.075f);
    return pixels_[size_t(sy) * kW + size_t(sx)];
  }

  RenderContext context_;
  TQ_2D_Light renderer_;
  TQ_DocResManager document_;
  TextureRef picture_;
  std::unique_ptr<ZOR_ParticleSystemMech> mech_;
  std::vector<uint32_t> pixels_;
};

}  // namespace zor::test
