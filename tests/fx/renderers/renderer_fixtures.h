#pragma once
// Stored bytes and helpers shared by the picture-renderer tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/io/stream_error.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

// The slide-renderer level every picture renderer ends with: the picture
// link and a still camera, as TQ_2D_Light version 3 writes them.
inline ByteFixture& SlideLevel(ByteFixture& f, std::u16string_view picture, uint32_t id) {
  f.Level(u"TQ_2D_Light", 3).Wide(picture).U32(id).U32(0);
  f.Level(u"TQM_Camera", 3).I32(0).U32(0).U32(0).U32(0).U32(120).U32(1);
  return f.Wide(u"").U32(0).U32(0);
}

// Files `texture` in `document` as the picture of `link`, as reading a project
// that carries the picture does.
inline void FilePicture(TQ_DocResManager& document, const LinkKey& link, const TextureRef& texture, uint32_t width,
                        uint32_t height) {
  TextureList& list = document.GetTextures(link);
  list.textures = {texture};
  list.width = width;
  list.height = height;
  list.aspect = AspectOf(width, height);
}

// Reads a renderer of class T from the slide-renderer registry, every byte taken.
template <class T>
std::unique_ptr<T> ReadRenderer(const std::string& bytes) {
  std::unique_ptr<TQ_2D_Light> read = LoadWhole<TQ_2D_Light>(bytes);
  T* typed = dynamic_cast<T*>(read.get());
  EXPECT_NE(typed, nullptr);
  if (typed) read.release();
  return std::unique_ptr<T>(typed);
}

// Every proper prefix of `bytes` refuses the read.
inline void ExpectEveryCutRefused(const std::string& bytes) {
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_THROW(LoadWhole<TQ_2D_Light>(bytes.substr(0, n)), TQ_Error) << "cut at " << n << " of " << bytes.size();
}

}  // namespace zor::test
