#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/io/archive.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

// Reads one object of Base's registry from the fixture's bytes and expects
// every byte to be consumed.
template <class Base>
std::unique_ptr<Base> ReadWhole(const ByteFixture& fixture) {
  MemoryArchive in(fixture.Str());
  std::unique_ptr<Base> object = in.archive.ReadObject<Base>();
  EXPECT_EQ(in.BytesLeft(), 0u);
  return object;
}

// What the item's Save writes.
inline std::string SavedBytes(const TQ_IOF_Item& item) {
  WriteArchive out;
  item.Save(out.archive);
  return out.Bytes();
}

// What `save(archive)` writes, for groups and blocks stored inline.
template <class Fn>
std::string WrittenBytes(Fn&& save) {
  WriteArchive out;
  save(out.archive);
  return out.Bytes();
}

}  // namespace zor::test
