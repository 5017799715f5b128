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
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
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

GLuint CopyProgram() {
  const GLuint program = glCreateProgram();
  const GLuint vertex = Shader(GL_VERTEX_SHADER, R"(#version 330
layout(location = 0) in vec2 corner;
out vec2 uv;
void main() { uv = corner * 0.5 + 0.5; gl_Position = vec4(corner, 0.0, 1.0); }
)");
  const GLuint fragment = Shader(GL_FRAGMENT_SHADER, R"(#version 330
uniform sampler2D picture;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(picture, uv); }
)");
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  return program;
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

void PassFloor(benchmark::State& state, int passes, int layers) {
  const int draws = passes + layers;
  const zor::test::OffscreenGlWindow w(kWidth, kHeight);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext context = w.window ? SDL_GL_CreateContext(w.window) : nullptr;
  if (!context || SDL_GL_MakeCurrent(w.window, context) != 0) {
    state.SkipWithError("no OpenGL 3.3 context");
    if (context) SDL_GL_DeleteContext(context);
    return;
  }
  GLuint vao = 0, corners = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &corners);
  glBindBuffer(GL_ARRAY_BUFFER, corners);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  std::vector<uint32_t> pixels(size_t(kPictureW) * kPictureH);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u) | 0xFF000000u;
  const GLuint picture = Texture(kPictureW, kPictureH, pixels.data());
  // [0] stands for the back buffer, [1] and [2] for the pass targets.
  std::array<GLuint, 3> targets{}, fbos{};
  glGenFramebuffers(3, fbos.data());
  for (size_t i = 0; i < 3; ++i) {
    targets[i] = Texture(kWidth, kHeight, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets[i], 0);
  }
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
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(w.window);
    glFinish();
  };
  for (int warm = 0; warm < 3; ++warm) frame();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    double(state.iterations());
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

BENCHMARK(BM_PassFloor)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({5, 0})
    ->Args({10, 0})
    ->Args({5, 1})
    ->Args({20, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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
