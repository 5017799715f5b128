#pragma once
// Stored bytes of plant trees, written level by level as a project holds
// them, for the stored-form tests and the seed projects.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/colour/colour_params.h"
#include "core/graphs/value_graph.h"
#include "core/guid.h"
#include "particles/physics/point_source.h"
#include "player/document/texture_source.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

// What a writer puts in an archive, as bytes.
template <class F>
std::string Written(F write) {
  WriteArchive w;
  write(w.archive);
  return w.Bytes();
}

inline ByteFixture& Link(ByteFixture& f, std::u16string_view module, uint32_t id) {
  return f.Wide(module).U32(id).U32(0);
}

// The levels every scene object ends with, on a continuous timeline.
inline ByteFixture& SceneTail(ByteFixture& f) {
  const Guid guid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
  f.Level(u"TQ_ABObj_Constructor", 4).Wide(u"tree").U32(100);
  f.Level(u"ZOR_RenderObjData", 2).Wide(GuidToText(guid));
  f.Level(u"ZOR_SmartTiming", 1).I32(0).I32(0).U32(0);
  f.Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
  return f.I32(1);
}

inline std::string PointSource() { return Saved(ZOR_PSGeometry_Point()); }
inline std::string ConstGraph() { return Saved(ZOR_VGraph_Const()); }
inline std::string RedColours() {
  return Written([](TQ_IOF_Archive& a) {
    ColorListParams c;
    c.colours.value = {0x0000FF};
    c.Save(a);
  });
}
// One source for all fixtures: each new source files its picture under a new GUID.
inline const std::string& PictureSource() {
  static const std::string bytes = [] {
    ZOR_ResIDTex source;
    source.links.clear();
    source.links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"common_res.dll", 500}));
    return Saved(source);
  }();
  return bytes;
}

// The node level: name, a source (bytes of a complete object) and children.
inline ByteFixture& NodeLevel(ByteFixture& f, std::u16string_view name, const std::string& source,
                              uint32_t children = 0) {
  return f.Level(u"ZOR_PSTree_Node", 1).Wide(name).Bytes(source).U32(children);
}

inline ByteFixture& Stem(ByteFixture& f, std::u16string_view name, uint32_t children = 0) {
  return NodeLevel(f.Level(u"ZOR_PSTree_Stem", 1), name, PointSource(), children);
}

// A leaf level of `version` with distinct values in every field; the node
// level follows.
inline ByteFixture& LeafLevel(ByteFixture& f, uint32_t version) {
  Link(f.Level(u"ZOR_PSTree_Leaf", version), u"common_res.dll", 202);
  if (version >= 2) {
    f.Bytes(PictureSource()).U32(150).I32(1);
  } else {
    // The named link set alone: version 5, a name, one link, a 2 x 3 grid.
    f.Wide(u"petal").U32(1).Wide(u"common_res.dll").U32(500).U32(0);
    f.U32(5).U32(2).U32(3).Wide(u"").U32(0).U32(0).U8(0).F32(0).F32(0).F32(0).I32(-1);
    f.U32(150).I32(1);
  }
  f.I32(1).I32(0).U32(24).Bytes(RedColours());
  f.I32(1).I32(2).U32(30).U32(0x00FF00).U32(75).I32(2);
  if (version >= 3) {
    if (version >= 4) f.Bytes(ConstGraph());
    f.U32(80).U32(20).U32(45);
  }
  if (version >= 5) f.U32(0).U32(100);
  return f;
}

}  // namespace zor::test
