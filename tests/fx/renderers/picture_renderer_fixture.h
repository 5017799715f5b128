#pragma once
// Helpers for the picture-renderer tests: the slide-renderer level every
// renderer's stored form ends with, and the rule that a stream cut anywhere
// refuses the load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "player/render/slide_renderer.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

// The base level as a renderer over picture "pond.png" (id 7) writes it.
inline std::string SlideRendererLevel() {
  TQ_2D_Light base;
  base.pictureLink.SetKey({u"pond.png", 7});
  return Saved(base);
}

// Reads a slide renderer of class T from `bytes`, which it must take whole.
template <class T>
std::unique_ptr<T> ReadRenderer(const std::string& bytes) {
  std::unique_ptr<TQ_2D_Light> object = LoadWhole<TQ_2D_Light>(bytes);
  auto* wanted = dynamic_cast<T*>(object.get());
  EXPECT_NE(wanted, nullptr);
  if (wanted) object.release();
  return std::unique_ptr<T>(wanted);
}

// Every proper prefix of `bytes` refuses the load.
inline void ExpectEveryCutRefused(const std::string& bytes) {
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "cut after " << n << " of " << bytes.size() << " bytes");
    EXPECT_ANY_THROW(LoadWhole<TQ_2D_Light>(bytes.substr(0, n)));
  }
}

}  // namespace zor::test
