// 10 000 textured quads a frame at 1280x720 on the headless OpenGL back end,
// in 100 batches of 100 with a texture change between batches, the vertices
// rewritten every frame as the particle systems do.
//
// BM_RawGlFrame draws the same frame with hand-written GL calls and one fixed
// shader: the driver's cost alone. BM_DeviceFrame draws it through the device.
// Its "layer_share" counter is the part of the calling thread's CPU time that
// the device adds over the raw calls (state-to-program lookup, validation,
// uniform and buffer upload): 1 - raw / device, per frame. The rasteriser's
// own threads are left out of both, which makes the share an upper bound.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/gl/ffp_key.h"
#include "tests/support/cpu_time.h"
#include "tests/support/offscreen_gl_window.h"

namespace {

using namespace zor::gfx;

constexpr int kWidth = 1280, kHeight = 720;
// Batch b takes texture b % 4, so neighbouring batches differ, and so do the last batch of a frame
// (99 % 4 = 3) and the first of the next (0).
constexpr int kQuads = 10000, kBatch = 100, kBatches = kQuads / kBatch, kTextures = 4;

// Position takes bytes 0-11, colour 12-15 and texture coordinates 16-23, 24 in all. The vertex
// format below and the attribute offsets in the raw run both depend on this order.
struct Vertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
constexpr uint32_t kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Quads of 12x12 pixels scattered over the screen, drifting with the frame.
void FillQuads(Vertex* v, int frame) {
  // The remainders keep whole quads on screen: x is at most 1267, so the right edge is at most
  // 1279. Quad 100 of frame 0 lands at x = 3700 % 1268 = 1164, y = 5300 % 708 = 344.
  for (int q = 0; q < kQuads; ++q) {
    const float x = float((q * 37 + frame * 3) % (kWidth - 12));
    const float y = float((q * 53 + frame) % (kHeight - 12));
    // An alpha of 0xC0, about 0.75, gives the blending something to do.
    const uint32_t c = 0xC0FFFFFF;
    v[4 * q + 0] = {x, y, 0.5f, c, 0, 0};
    v[4 * q + 1] = {x + 12, y, 0.5f, c, 1, 0};
    v[4 * q + 2] = {x, y + 12, 0.5f, c, 0, 1};
    v[4 * q + 3] = {x + 12, y + 12, 0.5f, c, 1, 1};
  }
}

// Two triangles a quad, 0-1-2 and 2-1-3, sharing the diagonal. The 600 indices cover vertices 0 to
// 399 only; the draw's base vertex moves them on, so one list serves all the batches.
std::vector<uint16_t> BatchIndices() {
  std::vector<uint16_t> idx;
  for (int q = 0; q < kBatch; ++q)
    for (int k : {0, 1, 2, 2, 1, 3}) idx.push_back(uint16_t(4 * q + k));
  return idx;
}

std::vector<uint32_t> TexturePixels(int which) {
  std::vector<uint32_t> p(32 * 32);
  // Opaque ARGB with red rising along the row and blue down the column. For the last texture red
  // passes 255 from column 19 on (180 + 76 = 256); the carry falls into alpha bits that are
  // already set, so red just starts again from 0.
  for (int i = 0; i < 32 * 32; ++i) p[i] = 0xFF000000u | uint32_t(which * 60 + i % 32 * 4) << 16 | uint32_t(i / 32 * 8);
  return p;
}

// Row-vector orthographic projection from pixels (y down) to clip space.
zor::Matrix PixelProjection() {
  // The translation sits in the last row: x = 640 maps to 640 * 2 / 1280 - 1 = 0, while y = 0 maps
  // to 1 and y = 720 to -1.
  zor::Matrix m;
  m.m[0][0] = 2.0f / kWidth;
  m.m[1][1] = -2.0f / kHeight;
  m.m[3][0] = -1.0f;
  m.m[3][1] = 1.0f;
  return m;
}

// Calling-thread CPU seconds per frame of the raw GL run.
double raw_cpu_per_frame = 0;

void BM_RawGlFrame(benchmark::State& state) {
  const zor::test::OffscreenGlWindow w(kWidth, kHeight);
  auto device = CreateGlDevice(w.window);  // for its context only
  if (!device) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  const char* vs = R"(#version 330 core
layout(location = 0) in vec3 p; layout(location = 2) in vec4 c; layout(location = 4) in vec2 t;
uniform mat4 m; out vec4 vc; out vec2 vt;
void main() { gl_Position = m * vec4(p, 1.0); vc = c; vt = t; })";
  const char* fs = R"(#version 330 core
uniform sampler2D s; in vec4 vc; in vec2 vt; out vec4 o;
void main() { o = texture(s, vt) * vc; })";
  GLuint prog = glCreateProgram();
  for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
    GLuint sh = glCreateShader(type);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    glAttachShader(prog, sh);
    // An attached shader is only marked for deletion here and goes when the program is deleted.
    glDeleteShader(sh);
  }
  glLinkProgram(prog);
  glUseProgram(prog);
  const zor::Matrix proj = PixelProjection();
  // Uploaded without transposing, the row-vector matrix is read by GL as its column-major
  // transpose, which is what m * vec4 in the shader needs.
  glUniformMatrix4fv(glGetUniformLocation(prog, "m"), 1, GL_FALSE, &proj.m[0][0]);
  GLuint fbo, color, vao, vbo, ibo, tex[kTextures];
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glGenTextures(kTextures, tex);
  for (int i = 0; i < kTextures; ++i) {
    glBindTexture(GL_TEXTURE_2D, tex[i]);
    // GL's default minifying filter expects mipmaps; with only level 0 supplied the texture would
    // count as incomplete and not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE, TexturePixels(i).data());
  }
  glGenVertexArrays(1, &vao);
  // The vertex array records the index buffer binding and the attribute set-up, so it has to be
  // bound before them.
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const std::vector<uint16_t> idx = BatchIndices();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(2);
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  // A 0xAARRGGBB colour lies in little-endian memory as B, G, R, A, hence GL_BGRA as the size;
  // GL_TRUE scales the bytes to 0..1.
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, kWidth, kHeight);
  std::vector<Vertex> vertices(4 * kQuads);
  int frame = 0;
  const double cpu_start = zor::test::CpuSeconds();
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    FillQuads(vertices.data(), frame++);
    // Replaces the whole store, 40 000 vertices of 24 bytes, so the driver may hand out new memory
    // instead of waiting for the old.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    for (int b = 0; b < kBatches; ++b) {
      glBindTexture(GL_TEXTURE_2D, tex[b % kTextures]);
      glDrawElementsBaseVertex(GL_TRIANGLES, kBatch * 6, GL_UNSIGNED_SHORT, nullptr, b * kBatch * 4);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Swapping the destination's y limits flips the image upright or over on its way to the
    // window. The blit leaves framebuffer 0 bound for drawing, which is why the loop starts by
    // binding fbo again.
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(w.window);
    glFinish();
  }
  // Kept for BM_DeviceFrame to compare with; set-up and clean-up lie outside the measured span.
  raw_cpu_per_frame = (zor::test::CpuSeconds() - cpu_start) / double(state.iterations());
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  glDeleteTextures(kTextures, tex);
  glDeleteTextures(1, &color);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glDeleteVertexArrays(1, &vao);
  glDeleteFramebuffers(1, &fbo);
  glDeleteProgram(prog);
}

void BM_DeviceFrame(benchmark::State& state) {
  const zor::test::OffscreenGlWindow w(kWidth, kHeight);
  auto device = CreateGlDevice(w.window);
  if (!device) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  std::shared_ptr<Texture> textures[kTextures];
  for (int i = 0; i < kTextures; ++i) {
    textures[i] = device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    D3DLOCKED_RECT r;
    textures[i]->LockRect(0, &r, nullptr, 0);
    // One copy for all rows, which relies on a row pitch of 32 * 4 = 128 bytes.
    std::memcpy(r.pBits, TexturePixels(i).data(), 32 * 32 * 4);
    textures[i]->UnlockRect(0);
  }
  auto vb = device->CreateVertexBuffer(4 * kQuads * sizeof(Vertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                       kFvf, D3DPOOL_DEFAULT);
  auto ib = device->CreateIndexBuffer(kBatch * 6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED);
  void* p = nullptr;
  ib->Lock(0, 0, &p, 0);
  const std::vector<uint16_t> idx = BatchIndices();
  std::memcpy(p, idx.data(), idx.size() * 2);
  ib->Unlock();
  device->SetTransform(D3DTS_PROJECTION, PixelProjection());
  // With lighting off the vertex colour is used as it is. Depth test and culling are off and the
  // blend is the same as in the raw run.
  device->SetRenderState(D3DRS_LIGHTING, 0);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Colour already defaults to modulate at stage 0, but alpha defaults to the texture's alone, so
  // its operation is set too. The result is texture times vertex colour, as in the raw fragment
  // shader.
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  int frame = 0;
  const double cpu_start = zor::test::CpuSeconds();
  for (auto _ : state) {
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Size 0 locks the whole buffer. Discarding its old contents, which needs the dynamic usage
    // given above, avoids waiting for draws that still read them.
    vb->Lock(0, 0, &p, D3DLOCK_DISCARD);
    FillQuads(static_cast<Vertex*>(p), frame++);
    vb->Unlock();
    device->SetFVF(kFvf);
    device->SetStreamSource(0, vb, 0, sizeof(Vertex));
    device->SetIndices(ib);
    for (int b = 0; b < kBatches; ++b) {
      device->SetTexture(0, textures[b % kTextures]);
      // Base vertex b * 400, lowest index 0, 400 vertices, first index 0, 200 triangles.
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, b * kBatch * 4, 0, kBatch * 4, 0, kBatch * 2);
    }
    device->EndScene();
    device->Present();
    glFinish();
  }
  const double cpu_per_frame = (zor::test::CpuSeconds() - cpu_start) / double(state.iterations());
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // Left out when the raw run has not been made, for example when a filter excludes it. Raw 3 ms
  // against device 4 ms gives 0.25; noise that makes the raw run slower is held at 0.
  if (raw_cpu_per_frame > 0)
    state.counters["layer_share"] = std::max(0.0, 1.0 - raw_cpu_per_frame / cpu_per_frame);
}

// The state-to-program lookup alone: key from the state, as a draw after a state change does.
void BM_FfpKeyFromState(benchmark::State& state) {
  DeviceState s;
  s.fvf = kFvf;
  s.textures[0] = std::make_shared<Texture>(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  for (auto _ : state) benchmark::DoNotOptimize(MakeFfpKey(s).Bytes());
}

// The raw run is registered first because benchmarks run in that order by default and the device
// run needs its figure.
BENCHMARK(BM_RawGlFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FfpKeyFromState);

}  // namespace
