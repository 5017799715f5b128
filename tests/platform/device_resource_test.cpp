// Resources, vertex formats, DXT1 decoding and the fixed-function program key.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "platform/device/device.h"
#include "platform/device/fvf.h"
#include "platform/device/gl/ffp_key.h"
#include "platform/media/dxt_blocks.h"

namespace zor::gfx {
namespace {

TEST(Fvf, StridesOfEveryFormatThePlayerUses) {
  const struct {
    uint32_t fvf, stride;
  } cases[] = {{0x042, 16}, {0x044, 20}, {0x144, 28}, {0x102, 20},
               {0x142, 24}, {0x112, 32}, {0x242, 32}, {0x152, 36}};
  for (const auto& c : cases) EXPECT_EQ(LayoutOfFvf(c.fvf).stride, c.stride) << std::hex << c.fvf;
  const FvfLayout l = LayoutOfFvf(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2);
  EXPECT_EQ(l.diffuse, 12);
  EXPECT_EQ(l.tex[0], 16);
  EXPECT_EQ(l.tex[1], 24);
  const FvfLayout sized = LayoutOfFvf(D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(0) | D3DFVF_TEXCOORDSIZE1(1));
  EXPECT_EQ(sized.tex_size[0], 3);
  EXPECT_EQ(sized.tex_size[1], 1);
  EXPECT_EQ(sized.stride, 12u + 12 + 4);
  EXPECT_EQ(LayoutOfFvf(D3DFVF_DIFFUSE).stride, 0u);  // no position: not drawable
}

TEST(Texture, LevelsLayoutsAndLocks) {
  auto dev = CreateRecordingDevice(8, 8);
  auto t = dev->CreateTexture(16, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->LevelCount(), 5u);  // 16x4, 8x2, 4x1, 2x1, 1x1
  D3DSURFACE_DESC d;
  ASSERT_TRUE(t->GetLevelDesc(2, &d));
  EXPECT_EQ(d.Width, 4u);
  EXPECT_EQ(d.Height, 1u);
  D3DLOCKED_RECT r;
  const D3DRECT sub{2, 1, 4, 3};
  ASSERT_TRUE(t->LockRect(0, &r, &sub, 0));
  EXPECT_EQ(r.Pitch, 64);
  EXPECT_EQ(static_cast<uint8_t*>(r.pBits) - t->LevelBytes(0).data(), 64 + 8);
  const D3DRECT outside{0, 0, 17, 1};
  EXPECT_FALSE(t->LockRect(0, &r, &outside, 0));
  EXPECT_FALSE(t->LockRect(5, &r, nullptr, 0));

  auto dxt = dev->CreateTexture(6, 6, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED);
  ASSERT_TRUE(dxt->LockRect(0, &r, nullptr, 0));
  EXPECT_EQ(r.Pitch, 16);  // two blocks of 8 bytes
  EXPECT_EQ(dxt->LevelBytes(0).size(), 32u);
  const D3DRECT v8{0, 0, 2, 2};
  auto bump = dev->CreateTexture(2, 2, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED);
  ASSERT_TRUE(bump->LockRect(0, &r, &v8, 0));
  EXPECT_EQ(r.Pitch, 4);

  EXPECT_FALSE(dev->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  EXPECT_FALSE(dev->CreateTexture(1 << 20, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  EXPECT_FALSE(dev->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_V8U8, D3DPOOL_DEFAULT));
  EXPECT_FALSE(dev->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
}

TEST(Texture, PrivateDataTags) {
  auto dev = CreateRecordingDevice(8, 8);
  auto t = dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  const Guid premultiplied{0xFC4E11FD, 0x5193, 0x4726, {0xBE, 0x4E, 0xFC, 0x16, 0x6E, 0x3E, 0x43, 0x5C}};
  EXPECT_FALSE(t->GetPrivateData(premultiplied));
  const uint16_t one = 1;
  t->SetPrivateData(premultiplied, &one, sizeof one);
  EXPECT_EQ(t->GetPrivateData(premultiplied), (std::vector<uint8_t>{1, 0}));
  t->FreePrivateData(premultiplied);
  EXPECT_FALSE(t->GetPrivateData(premultiplied));
}

// A level is one surface object, asked for as often as a frame switches targets: the
// same object each time, and the texture lives as long as anyone holds it.
TEST(Texture, ALevelIsOneSurfaceThatKeepsItsTextureAlive) {
  auto dev = CreateRecordingDevice(8, 8);
  auto t = dev->CreateTexture(16, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  ASSERT_TRUE(t);
  auto first = t->GetSurfaceLevel(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(t->GetSurfaceLevel(1).get(), first.get());
  EXPECT_NE(t->GetSurfaceLevel(0).get(), first.get());
  EXPECT_FALSE(t->GetSurfaceLevel(t->LevelCount()));
  EXPECT_EQ(first->OwnerTexture(), t);
  EXPECT_EQ(first->Level(), 1u);
  EXPECT_EQ(first->GetDesc().Width, 8u);
  EXPECT_TRUE(first->SameAs(*t->GetSurfaceLevel(1)));

  std::weak_ptr<Texture> texture = t;
  t.reset();
  EXPECT_FALSE(texture.expired());  // the surface holds it
  D3DLOCKED_RECT r;
  EXPECT_TRUE(first->LockRect(&r, nullptr, 0));
  first->UnlockRect();
  first.reset();
  EXPECT_TRUE(texture.expired());  // and nothing else does
}

// A level reads as zeros until written; handed bytes of its exact size, it
// keeps that very block, and any other offer leaves the bytes with the caller.
TEST(Texture, ALevelTakesOverBytesOfItsOwnSize) {
  auto dev = CreateRecordingDevice(8, 8);
  auto t = dev->CreateTexture(4, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  ASSERT_TRUE(t);
  const std::span<const uint8_t> cleared = t->LevelBytes(1);
  EXPECT_EQ(cleared.size(), 8u);
  EXPECT_TRUE(std::all_of(cleared.begin(), cleared.end(), [](uint8_t b) { return b == 0; }));

  PixelBytes bytes(32);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i + 1);
  const uint8_t* block = bytes.data();
  t->dirty = false;
  ASSERT_TRUE(t->AdoptLevel(0, bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(t->dirty);  // a back end uploads it again
  EXPECT_EQ(t->LevelBytes(0).data(), block);
  D3DLOCKED_RECT r;
  ASSERT_TRUE(t->LockRect(0, &r, nullptr, 0));
  EXPECT_EQ(r.pBits, block);
  EXPECT_EQ(t->LevelBytes(0)[31], 32);

  auto target = dev->CreateTexture(4, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  ASSERT_TRUE(target);
  const struct {
    const char* what;
    Texture& texture;
    uint32_t level;
    size_t size;
  } refused[] = {{"too small", *t, 0, 31}, {"the next level's size", *t, 0, 8}, {"too large", *t, 1, 32},
                 {"no such level", *t, 2, 4}, {"render target", *target, 0, 32}};
  for (const auto& c : refused) {
    PixelBytes offered(c.size);
    const uint8_t* kept = offered.data();
    EXPECT_FALSE(c.texture.AdoptLevel(c.level, offered)) << c.what;
    EXPECT_EQ(offered.data(), kept) << c.what;
    EXPECT_EQ(offered.size(), c.size) << c.what;
  }
  EXPECT_EQ(t->LevelBytes(0).data(), block);
  EXPECT_TRUE(target->LevelBytes(0).empty());
}

TEST(Buffers, LocksStayInsideTheBuffer) {
  auto dev = CreateRecordingDevice(8, 8);
  auto vb = dev->CreateVertexBuffer(100, 0, 0x142, D3DPOOL_MANAGED);
  void* p = nullptr;
  EXPECT_TRUE(vb->Lock(0, 0, &p, 0));
  EXPECT_TRUE(vb->Lock(96, 4, &p, 0));
  EXPECT_FALSE(vb->Lock(96, 8, &p, 0));
  EXPECT_FALSE(vb->Lock(0xFFFFFFF0u, 0x20, &p, 0));
  EXPECT_FALSE(dev->CreateIndexBuffer(10, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
}

TEST(Dxt1, DecodesBothPaletteModes) {
  // Block 1: c0 = pure red > c1 = pure blue, four-colour mode; block 2: c0 <= c1,
  // three colours and transparent black.
  const uint8_t blocks[] = {0x00, 0xF8, 0x1F, 0x00, 0b11100100, 0, 0, 0,
                            0x1F, 0x00, 0x00, 0xF8, 0b11100100, 0, 0, 0};
  Image image = Image::Make(PixelFormat::A8R8G8B8, 8, 1);
  DecodeDxtImage(DxtKind::Dxt1, blocks, sizeof blocks, image);
  std::vector<uint8_t> rgba;
  for (uint32_t x = 0; x < 8; ++x) {
    const uint32_t argb = image.Argb(x, 0);
    rgba.insert(rgba.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)});
  }
  auto px = [&](int x) { return std::vector<uint8_t>(rgba.begin() + 4 * x, rgba.begin() + 4 * x + 4); };
  EXPECT_EQ(px(0), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(px(1), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(px(2), (std::vector<uint8_t>{170, 0, 85, 255}));
  EXPECT_EQ(px(3), (std::vector<uint8_t>{85, 0, 170, 255}));
  EXPECT_EQ(px(6), (std::vector<uint8_t>{127, 0, 127, 255}));
  EXPECT_EQ(px(7), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(FfpKey, CascadeEndsAtDisableOrATextureArgumentWithoutTexture) {
  DeviceState s;
  s.fvf = 0x142;
  EXPECT_EQ(MakeFfpKey(s).stage_count, 0);  // stage 0 reads TEXTURE, none bound
  s.textures[0] = std::make_shared<Texture>(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  EXPECT_EQ(MakeFfpKey(s).stage_count, 1);
  s.stage[1][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
  s.stage[1][D3DTSS_COLORARG1] = D3DTA_DIFFUSE;
  EXPECT_EQ(MakeFfpKey(s).stage_count, 2);  // needs no texture
  s.stage[1][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  EXPECT_EQ(MakeFfpKey(s).stage_count, 1);
  // Different states, different programs; equal states, equal keys.
  DeviceState t = s;
  EXPECT_EQ(MakeFfpKey(s).Bytes(), MakeFfpKey(t).Bytes());
  t.render[D3DRS_LIGHTING] = 0;
  EXPECT_NE(MakeFfpKey(s).Bytes(), MakeFfpKey(t).Bytes());
  // Pre-transformed vertices are neither lit nor clipped by user planes.
  t.fvf = 0x144;
  t.render[D3DRS_LIGHTING] = 1;
  t.render[D3DRS_CLIPPLANEENABLE] = 1;
  EXPECT_EQ(MakeFfpKey(t).lighting, 0);
  EXPECT_EQ(MakeFfpKey(t).clip_planes, 0);
}

// A bump stage offsets the next stage's lookup and nothing else: its colour
// arguments, alpha and result register are not read, and states that differ
// only there have one key. Its texture coordinates are read.
TEST(FfpKey, ABumpStageKeysOnlyWhatItReads) {
  DeviceState s;
  s.fvf = D3DFVF_XYZ | D3DFVF_TEX2;
  s.textures[0] = std::make_shared<Texture>(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED);
  s.textures[1] = std::make_shared<Texture>(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  s.stage[0][D3DTSS_COLOROP] = D3DTOP_BUMPENVMAP;
  s.stage[1][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
  s.stage[1][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  DeviceState t = s;
  t.stage[0][D3DTSS_COLORARG1] = D3DTA_TFACTOR;
  t.stage[0][D3DTSS_COLORARG2] = D3DTA_SPECULAR;
  t.stage[0][D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
  t.stage[0][D3DTSS_RESULTARG] = D3DTA_TEMP;
  EXPECT_EQ(MakeFfpKey(t).stage_count, 2);
  EXPECT_EQ(MakeFfpKey(s).Bytes(), MakeFfpKey(t).Bytes());
  t.stage[0][D3DTSS_TEXCOORDINDEX] = 1;
  EXPECT_NE(MakeFfpKey(s).Bytes(), MakeFfpKey(t).Bytes());
}

}  // namespace
}  // namespace zor::gfx
