#pragma once
#include <string>

#include "core/io/archive.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

// What `save(archive)` writes, for groups and blocks stored inline.
template <class Fn>
std::string WrittenBytes(Fn&& save) {
  WriteArchive out;
  save(out.archive);
  return out.Bytes();
}

}  // namespace zor::test
