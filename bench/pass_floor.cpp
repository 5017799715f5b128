// What a full-screen pass costs the rasteriser itself, with none of the
// player's code: bare OpenGL at 1280x720 on a hidden offscreen window.
//
// BM_PassFloor/<draws>/<layered> draws a frame as the plain slide does (a
// 1024x512 picture stretched over a back-buffer texture, blitted upside down
// to the window and presented), with <draws> more full-screen draws. Not
// layered, each is a pass: it clears a 1280x720 texture and copies the one
// drawn before into it through a one-sample shader, linear filtering, no
// blending. Layered, each lays the picture over the back buffer again,
// blended by its alpha, without changing targets (as effects drawn over the
// picture do). "frame_ms" is the frame, "draw_ms" the cost of one draw beyond
// the plain frame, "plain_ratio" the frame against the plain one (0 draws,
// measured first), and "draws_in_8x" how many such draws fit in a frame of
// eight plain frames.
// BM_PassFloorMixed/<passes>/<layers> draws both in one frame: the passes,
// then the layers over the back buffer, as a slide whose effects take passes
// of their own and others lie over the picture; its counters are those above,
// a draw being either kind.
// Set against the player's figures (bench_fx_frame), it tells what of an
// effect frame is the rasteriser's floor and what is ours.
//
// BM_SpriteFloor/<visible>/<outside>/<glow>/<core> draws a frame as a glow
// generator's slide does (the fireworks): the picture into a pass target,
// then two 1280x720 canvases, each cleared, one taking a core quad and the
// other a glow quad (sides <core> and <glow> pixels, a 64x64 soft sprite
// times the vertex colour, the brighter value kept) for each of <visible>
// quads lying wholly on the screen and <outside> quads lying wholly off it,
// then the three laid together into the back buffer by a three-sample
// composite, blitted and presented. "plain_ratio" is against the plain
// frame of BM_PassFloor/0/0 measured before it.
//
// BM_GlowFloor/<glows>/<passes> draws a frame as a slide of particle nodes
// with an outer glow does (the demo's "Particle looks: glows"): the picture
// into a pass target, then for each of <glows> columns of 14 sprites (32
// pixels, a soft picture, premultiplied): a 400x225 blur target cleared and
// the sprites drawn into it, four nine-sample blur passes (vertical,
// horizontal, twice), each clearing its target and kept to the texels the
// blur can have reached, then the composite and the sprites over the target.
// The first <passes> glows read the picture composed so far: each takes a
// pass, the next target written whole (the box of the glow by a two-sample
// shader, the rest copied by the one-sample one, blending off); the last
// such pass goes to the back buffer, cleared with its depth first. The
// others blend their glow's box over the target. Blitted and presented;
// "plain_ratio" as above.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <vector>

#include "tests/support/offscreen_gl_window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kPictureW = 1024, kPictureH = 512;

double plain_ms = 0;

GLuint Shader(GLenum kind, const char* text) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// A quad over the whole target, its texture coordinates from corner to corner.
constexpr const char* kScreenVertex = R"(#version 330
layout(location = 0) in vec2 corner;
out vec2 uv;
void main() { uv = corner * 0.5 + 0.5; gl_Position = vec4(corner, 0.0, 1.0); }
)";

GLuint Program(const char* vertexText, const char* fragmentText) {
  const GLuint program = glCreateProgram();
  const GLuint vertex = Shader(GL_VERTEX_SHADER, vertexText);
  const GLuint fragment = Shader(GL_FRAGMENT_SHADER, fragmentText);
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  return program;
}

GLuint CopyProgram() {
  return Program(kScreenVertex,
                 R"(#version 330
uniform sampler2D picture;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(picture, uv); }
)");
}

GLuint Texture(int w, int h, const void* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// The picture the plain slide stretches over the screen: noise, opaque.
GLuint Picture() {
  std::vector<uint32_t> pixels(size_t(kPictureW) * kPictureH);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u) | 0xFF000000u;
  return Texture(kPictureW, kPictureH, pixels.data());
}

// Screen-sized target textures, each on a framebuffer of its own.
template <size_t N>
void MakeTargets(std::array<GLuint, N>& targets, std::array<GLuint, N>& fbos) {
  glGenFramebuffers(GLsizei(N), fbos.data());
  for (size_t i = 0; i < N; ++i) {
    targets[i] = Texture(kWidth, kHeight, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets[i], 0);
  }
}

// A 3.3 core context made current on the window; null, with the benchmark
// skipped, without one.
SDL_GLContext MakeContext(const zor::test::OffscreenGlWindow& w, benchmark::State& state) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext context = w.window ? SDL_GL_CreateContext(w.window) : nullptr;
  if (context && SDL_GL_MakeCurrent(w.window, context) == 0) return context;
  state.SkipWithError("no OpenGL 3.3 context");
  if (context) SDL_GL_DeleteContext(context);
  return nullptr;
}

// The back buffer blitted upside down to the window and presented, finished.
void Show(const zor::test::OffscreenGlWindow& w, GLuint back) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, back);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  SDL_GL_SwapWindow(w.window);
  glFinish();
}

// Milliseconds a frame takes, after a few to warm up.
template <class Frame>
double FrameMs(benchmark::State& state, Frame frame) {
  for (int warm = 0; warm < 3; ++warm) frame();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
         double(state.iterations());
}

// `buffer` made the corners of a quad over the whole target, read by
// `vao` as its attribute 0; `vao` stays bound.
void ScreenQuadOn(GLuint vao, GLuint buffer) {
  glBindVertexArray(vao);
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void PassFloor(benchmark::State& state, int passes, int layers) {
  const int draws = passes + layers;
  const zor::test::OffscreenGlWindow w(kWidth, kHeight);
  const SDL_GLContext context = MakeContext(w, state);
  if (!context) return;
  GLuint vao = 0, corners = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &corners);
  ScreenQuadOn(vao, corners);
  const GLuint picture = Picture();
  // [0] stands for the back buffer, [1] and [2] for the pass targets.
  std::array<GLuint, 3> targets{}, fbos{};
  MakeTargets(targets, fbos);
  const GLuint program = CopyProgram();
  glUseProgram(program);
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 0);
  auto frame = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[passes ? 1 : 0]);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, picture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    size_t from = 1;
    for (int pass = 0; pass < passes; ++pass) {
      const size_t to = pass == passes - 1 ? 0 : 3 - from;
      glBindFramebuffer(GL_FRAMEBUFFER, fbos[to]);
      glClear(GL_COLOR_BUFFER_BIT);
      glBindTexture(GL_TEXTURE_2D, targets[from]);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      from = to;
    }
    if (layers > 0) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glBindTexture(GL_TEXTURE_2D, picture);
      for (int layer = 0; layer < layers; ++layer) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      glDisable(GL_BLEND);
    }
    Show(w, fbos[0]);
  };
  const double ms = FrameMs(state, frame);
  if (draws == 0) plain_ms = ms;
  state.counters["frame_ms"] = ms;
  if (plain_ms > 0) {
    state.counters["plain_ratio"] = ms / plain_ms;
    if (draws > 0) {
      const double draw = (ms - plain_ms) / draws;
      state.counters["draw_ms"] = draw;
      state.counters["draws_in_8x"] = 7 * plain_ms / draw;
    }
  }
  glDeleteProgram(program);
  glDeleteFramebuffers(3, fbos.data());
  glDeleteTextures(3, targets.data());
  glDeleteTextures(1, &picture);
  glDeleteBuffers(1, &corners);
  glDeleteVertexArrays(1, &vao);
  SDL_GL_DeleteContext(context);
}

void BM_PassFloor(benchmark::State& state) {
  const int draws = int(state.range(0));
  const bool layered = state.range(1) != 0;
  PassFloor(state, layered ? 0 : draws, layered ? draws : 0);
}

void BM_PassFloorMixed(benchmark::State& state) { PassFloor(state, int(state.range(0)), int(state.range(1))); }

struct SpriteCorner {
  float x, y, u, v;
  uint32_t colour;
};

// Quads of side `side` about the centres, two triangles each.
std::vector<SpriteCorner> SpriteQuads(const std::vector<std::array<float, 2>>& centres, float side) {
  std::vector<SpriteCorner> corners;
  const float h = side / 2;
  for (const auto& c : centres) {
    const SpriteCorner q[4] = {{c[0] - h, c[1] + h, 0, 1, 0xB0FFC080u}, {c[0] - h, c[1] - h, 0, 0, 0xB0FFC080u},
                               {c[0] + h, c[1] + h, 1, 1, 0xB0FFC080u}, {c[0] + h, c[1] - h, 1, 0, 0xB0FFC080u}};
    for (int i : {0, 1, 2, 2, 1, 3}) corners.push_back(q[i]);
  }
  return corners;
}

// The bound buffer's sprite corners as the attributes the sprite program
// reads: 0 the position, 1 the texture coordinates, 2 the colour.
void SpriteAttributes() {
  for (GLuint a : {0u, 1u, 2u}) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteCorner), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteCorner), reinterpret_cast<void*>(8));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteCorner), reinterpret_cast<void*>(16));
}

// A 64x64 soft round sprite, white, its alpha falling off from the middle.
GLuint SoftSprite() {
  std::vector<uint32_t> soft(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (x + 0.5f) / 64 - 0.5f, dy = (y + 0.5f) / 64 - 0.5f;
      soft[size_t(y) * 64 + x] = uint32_t(255 * std::exp(-(dx * dx + dy * dy) * 24)) << 24 | 0xFFFFFF;
    }
  return Texture(64, 64, soft.data());
}

// Sprites placed in screen pixels, their picture times the vertex colour,
// premultiplied.
GLuint SpriteProgram() {
  return Program(R"(#version 330
layout(location = 0) in vec2 pixel;
layout(location = 1) in vec2 corner_uv;
layout(location = 2) in vec4 corner_colour;
out vec2 uv;
out vec4 colour;
void main() {
  uv = corner_uv;
  colour = corner_colour;
  gl_Position = vec4(pixel.x / 640.0 - 1.0, pixel.y / 360.0 - 1.0, 0.0, 1.0);
}
)",
                 R"(#version 330
uniform sampler2D picture;
in vec2 uv;
in vec4 colour;
out vec4 light;
void main() {
  vec4 c = texture(picture, uv) * colour;
  light = vec4(c.rgb * c.a, c.a);
}
)");
}

void BM_SpriteFloor(benchmark::State& state) {
  const int visible = int(state.range(0)), outside = int(state.range(1));
  const float glowSide = float(state.range(2)), coreSide = float(state.range(3));
  const zor::test::OffscreenGlWindow w(kWidth, kHeight);
  const SDL_GLContext context = MakeContext(w, state);
  if (!context) return;
  // Centres on the screen, and off it by more than a glow's side.
  uint32_t seed = 12345;
  auto unit = [&] { return float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1u << 24); };
  std::vector<std::array<float, 2>> centres;
  for (int i = 0; i < visible; ++i)
    centres.push_back({glowSide / 2 + unit() * (kWidth - glowSide), glowSide / 2 + unit() * (kHeight - glowSide)});
  for (int i = 0; i < outside; ++i) {
    const float along = unit() * kWidth, away = glowSide + unit() * kHeight;
    centres.push_back(i % 2 ? std::array<float, 2>{along, -away} : std::array<float, 2>{-away, along});
  }
  GLuint vaos[2] = {}, buffers[3] = {};
  glGenVertexArrays(2, vaos);
  glGenBuffers(3, buffers);
  ScreenQuadOn(vaos[0], buffers[0]);
  const std::vector<SpriteCorner> cores = SpriteQuads(centres, coreSide), glows = SpriteQuads(centres, glowSide);
  glBindVertexArray(vaos[1]);
  for (int layer = 0; layer < 2; ++layer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1 + layer]);
    const std::vector<SpriteCorner>& corners = layer ? glows : cores;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(SpriteCorner)), corners.data(), GL_STATIC_DRAW);
  }
  auto bindSprites = [&](int layer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1 + layer]);
    SpriteAttributes();
  };
  const GLuint picture = Picture();
  const GLuint sprite = SoftSprite();
  // [0] the back buffer, [1] the pass target, [2] and [3] the canvases.
  std::array<GLuint, 4> targets{}, fbos{};
  MakeTargets(targets, fbos);
  const GLuint copy = CopyProgram();
  const GLuint sprites = SpriteProgram();
  const GLuint compose = Program(kScreenVertex,
                                 R"(#version 330
uniform sampler2D picture;
uniform sampler2D glow;
uniform sampler2D core;
in vec2 uv;
out vec4 colour;
void main() {
  vec3 sum = texture(picture, uv).rgb + texture(glow, uv).rgb + texture(core, uv).rgb;
  colour = vec4(min(sum, 1.0), 1.0);
}
)");
  glUseProgram(compose);
  glUniform1i(glGetUniformLocation(compose, "glow"), 1);
  glUniform1i(glGetUniformLocation(compose, "core"), 2);
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 0);
  glBlendEquation(GL_MAX);
  glBlendFunc(GL_ONE, GL_ONE);
  auto frame = [&] {
    glBindVertexArray(vaos[0]);
    glUseProgram(copy);
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, picture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(vaos[1]);
    glUseProgram(sprites);
    glBindTexture(GL_TEXTURE_2D, sprite);
    glEnable(GL_BLEND);
    for (int layer = 0; layer < 2; ++layer) {
      glBindFramebuffer(GL_FRAMEBUFFER, fbos[2 + layer]);
      glClear(GL_COLOR_BUFFER_BIT);
      bindSprites(layer);
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(cores.size()));
    }
    glDisable(GL_BLEND);
    glBindVertexArray(vaos[0]);
    glUseProgram(compose);
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int unit = 0; unit < 3; ++unit) {
      glActiveTexture(GLenum(GL_TEXTURE0 + unit));
      glBindTexture(GL_TEXTURE_2D, targets[unit == 0 ? 1 : unit == 1 ? 3 : 2]);
    }
    glActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    Show(w, fbos[0]);
  };
  const double ms = FrameMs(state, frame);
  state.counters["frame_ms"] = ms;
  if (plain_ms > 0) state.counters["plain_ratio"] = ms / plain_ms;
  for (GLuint program : {copy, sprites, compose}) glDeleteProgram(program);
  glDeleteFramebuffers(4, fbos.data());
  glDeleteTextures(4, targets.data());
  glDeleteTextures(1, &picture);
  glDeleteTextures(1, &sprite);
  glDeleteBuffers(3, buffers);
  glDeleteVertexArrays(2, vaos);
  SDL_GL_DeleteContext(context);
}

// A box of target pixels, x1 and y1 inside, x2 and y2 beyond.
struct Box {
  int x1, y1, x2, y2;
  Box Grown(int by, int w, int h) const {
    return {std::max(x1 - by, 0), std::max(y1 - by, 0), std::min(x2 + by, w), std::min(y2 + by, h)};
  }
  bool Empty() const { return x2 <= x1 || y2 <= y1; }
};

void Scissor(const Box& b) { glScissor(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1); }

// Nine taps along `step` texels, point sampled.
constexpr const char* kBlurFragment = R"(#version 330
uniform sampler2D picture;
uniform vec2 step;
in vec2 uv;
out vec4 colour;
const float kWeight[5] = float[](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);
void main() {
  vec4 sum = texture(picture, uv) * kWeight[0];
  for (int i = 1; i < 5; ++i) {
    sum += texture(picture, uv + step * float(i)) * kWeight[i];
    sum += texture(picture, uv - step * float(i)) * kWeight[i];
  }
  colour = sum;
}
)";

void BM_GlowFloor(benchmark::State& state) {
  const int glows = int(state.range(0)), passes = int(state.range(1));
  constexpr int kBlurW = 400, kBlurH = 225, kSprites = 14, kSide = 32, kSpreadW = 360, kSpreadH = 500;
  constexpr float kToBlur = float(kBlurW) / kWidth;
  const zor::test::OffscreenGlWindow w(kWidth, kHeight);
  const SDL_GLContext context = MakeContext(w, state);
  if (!context) return;
  // Each glow's sprites about the middle of its column, right to left in the
  // order drawn; their box in blur texels, and the boxes of the passes.
  uint32_t seed = 777;
  auto unit = [&] { return float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1u << 24); };
  std::vector<std::vector<std::array<float, 2>>> centres(glows);
  std::vector<std::array<Box, 4>> passBoxes(glows);
  std::vector<Box> composite(glows);
  for (int g = 0; g < glows; ++g) {
    const float middle = kWidth * (glows - g - 0.5f) / glows;
    float x1 = kWidth, y1 = kHeight, x2 = 0, y2 = 0;
    for (int i = 0; i < kSprites; ++i) {
      const float x = middle + (unit() - 0.5f) * kSpreadW, y = kHeight / 2 + (unit() - 0.5f) * kSpreadH;
      centres[g].push_back({x, y});
      x1 = std::min(x1, x - kSide / 2), x2 = std::max(x2, x + kSide / 2);
      y1 = std::min(y1, y - kSide / 2), y2 = std::max(y2, y + kSide / 2);
    }
    const Box drawn =
        Box{int(std::floor(x1 * kToBlur)), int(std::floor(y1 * kToBlur)), int(std::ceil(x2 * kToBlur)),
            int(std::ceil(y2 * kToBlur))}.Grown(2, kBlurW, kBlurH);
    for (int p = 0; p < 4; ++p) passBoxes[g][p] = drawn.Grown(5 * (p + 1), kBlurW, kBlurH);
    const Box& last = passBoxes[g][3];
    composite[g] = Box{int(std::floor((last.x1 - 1) / kToBlur)), int(std::floor((last.y1 - 1) / kToBlur)),
                       int(std::ceil((last.x2 + 1) / kToBlur)), int(std::ceil((last.y2 + 1) / kToBlur))}
                       .Grown(2, kWidth, kHeight);
  }
  GLuint vaos[2] = {}, buffers[2] = {};
  glGenVertexArrays(2, vaos);
  glGenBuffers(2, buffers);
  ScreenQuadOn(vaos[0], buffers[0]);
  std::vector<SpriteCorner> corners;
  for (const auto& column : centres) {
    const std::vector<SpriteCorner> q = SpriteQuads(column, kSide);
    corners.insert(corners.end(), q.begin(), q.end());
  }
  glBindVertexArray(vaos[1]);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(SpriteCorner)), corners.data(), GL_STATIC_DRAW);
  SpriteAttributes();
  const GLuint picture = Picture();
  const GLuint sprite = SoftSprite();
  // [0] the back buffer (with its depth), [1] and [2] the pass targets.
  std::array<GLuint, 3> targets{}, fbos{};
  MakeTargets(targets, fbos);
  GLuint depth = 0;
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  // The blur's two targets; point sampled and clamped, as its passes read them.
  std::array<GLuint, 2> blur{}, blurFbos{};
  glGenFramebuffers(2, blurFbos.data());
  for (size_t i = 0; i < 2; ++i) {
    blur[i] = Texture(kBlurW, kBlurH, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, blurFbos[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blur[i], 0);
  }
  // The glow is read filtered: through a sampler of its own.
  GLuint filtered = 0;
  glGenSamplers(1, &filtered);
  glSamplerParameteri(filtered, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(filtered, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLuint copy = CopyProgram();
  const GLuint sprites = SpriteProgram();
  const GLuint blurring = Program(kScreenVertex, kBlurFragment);
  const GLuint screen = Program(kScreenVertex, R"(#version 330
uniform sampler2D picture;
uniform sampler2D glow;
in vec2 uv;
out vec4 colour;
void main() {
  vec3 g = vec3(0.25, 0.63, 1.0) * clamp(texture(glow, uv).a * 2.0, 0.0, 1.0);
  colour = vec4(1.0 - (1.0 - texture(picture, uv).rgb) * (1.0 - g), 1.0);
}
)");
  const GLuint over = Program(kScreenVertex, R"(#version 330
uniform sampler2D glow;
in vec2 uv;
out vec4 colour;
void main() {
  float a = clamp(texture(glow, uv).a * 2.0, 0.0, 1.0);
  colour = vec4(vec3(0.25, 0.63, 1.0) * a, a);
}
)");
  glUseProgram(screen);
  glUniform1i(glGetUniformLocation(screen, "glow"), 1);
  glUseProgram(over);
  glUniform1i(glGetUniformLocation(over, "glow"), 1);
  const GLint step = glGetUniformLocation(blurring, "step");
  glClearColor(0, 0, 0, 0);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  auto drawSprites = [&](int g) {
    glBindVertexArray(vaos[1]);
    glUseProgram(sprites);
    glBindTexture(GL_TEXTURE_2D, sprite);
    glEnable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, GLint(g * kSprites * 6), kSprites * 6);
    glDisable(GL_BLEND);
    glBindVertexArray(vaos[0]);
  };
  auto frame = [&] {
    glViewport(0, 0, kWidth, kHeight);
    size_t into = passes ? 1 : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[into]);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindVertexArray(vaos[0]);
    glUseProgram(copy);
    glBindTexture(GL_TEXTURE_2D, picture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    for (int g = 0; g < glows; ++g) {
      // The sprites into the blur target, then its passes.
      glViewport(0, 0, kBlurW, kBlurH);
      glBindFramebuffer(GL_FRAMEBUFFER, blurFbos[0]);
      glClear(GL_COLOR_BUFFER_BIT);
      drawSprites(g);
      glUseProgram(blurring);
      for (int p = 0; p < 4; ++p) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbos[1 - p % 2]);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, blur[p % 2]);
        glUniform2f(step, p % 2 ? 1.0f / kBlurW : 0.0f, p % 2 ? 0.0f : 1.0f / kBlurH);
        glEnable(GL_SCISSOR_TEST);
        Scissor(passBoxes[g][p]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_SCISSOR_TEST);
      }
      glViewport(0, 0, kWidth, kHeight);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, blur[0]);
      glBindSampler(1, filtered);
      glActiveTexture(GL_TEXTURE0);
      const Box& box = composite[g];
      if (g < passes) {
        // A pass: the next target, or the back buffer (cleared) at the last one.
        const size_t from = into;
        into = g == passes - 1 ? 0 : 3 - from;
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[into]);
        if (into == 0) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, targets[from]);
        glUseProgram(copy);
        glEnable(GL_SCISSOR_TEST);
        const Box bands[4] = {{0, 0, kWidth, box.y1},
                              {0, box.y2, kWidth, kHeight},
                              {0, box.y1, box.x1, box.y2},
                              {box.x2, box.y1, kWidth, box.y2}};
        for (const Box& band : bands)
          if (!band.Empty()) {
            Scissor(band);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
          }
        glUseProgram(screen);
        Scissor(box);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_SCISSOR_TEST);
      } else {
        glUseProgram(over);
        glEnable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        Scissor(box);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
      }
      drawSprites(g);
    }
    Show(w, fbos[0]);
  };
  const double ms = FrameMs(state, frame);
  state.counters["frame_ms"] = ms;
  if (plain_ms > 0) state.counters["plain_ratio"] = ms / plain_ms;
  for (GLuint program : {copy, sprites, blurring, screen, over}) glDeleteProgram(program);
  glDeleteSamplers(1, &filtered);
  glDeleteFramebuffers(2, blurFbos.data());
  glDeleteTextures(2, blur.data());
  glDeleteRenderbuffers(1, &depth);
  glDeleteFramebuffers(3, fbos.data());
  glDeleteTextures(3, targets.data());
  glDeleteTextures(1, &picture);
  glDeleteTextures(1, &sprite);
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(2, vaos);
  SDL_GL_DeleteContext(context);
}

BENCHMARK(BM_PassFloor)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({5, 0})
    ->Args({10, 0})
    ->Args({5, 1})
    ->Args({20, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The timed fireworks in the middle of their burst: about 2300 stars and
// sparks, half of them off the screen, glows of about 99 pixels and cores of
// about 29 on the screen at 1280x720; then without the quads off the screen,
// what leaving them out of the rows could at most gain.
BENCHMARK(BM_SpriteFloor)->Args({1200, 1100, 99, 29})->Args({1200, 0, 99, 29})->UseRealTime()->Unit(benchmark::kMillisecond);

// "Particle looks: glows": four glows, three of which (screen, colour dodge
// and linear dodge) read the picture composed so far.
BENCHMARK(BM_GlowFloor)->Args({4, 3})->UseRealTime()->Unit(benchmark::kMillisecond);

// The demo's image-effect slides as their passes and layers stand: "Colour"
// (3, 2), "Shapes" (5, 1), "Copy to pattern" (7, 3), and each with the
// composed frame its last reader hides left out.
BENCHMARK(BM_PassFloorMixed)
    ->Args({3, 2})
    ->Args({2, 2})
    ->Args({5, 1})
    ->Args({4, 1})
    ->Args({7, 3})
    ->Args({6, 3})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
