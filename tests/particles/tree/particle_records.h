#pragma once
// Hand-built stored records of particle trees: the levels every node,
// physics and effect ends with, and small whole records to nest.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "core/math/types.h"
#include "core/io/stored_item.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

inline ByteFixture& ConstGraph(ByteFixture& f) { return f.Level(u"ZOR_VGraph_Const", 1).Level(u"ZOR_VGraph", 1); }

// The physics level: the origin-editing object's name (from version 2), the
// shape flag and the shape (from version 3).
inline ByteFixture& PhysicsLevel(ByteFixture& f, uint32_t version = 3, const ByteFixture* shape = nullptr,
                                 std::u16string_view editingObject = u"") {
  f.Level(u"ZOR_PtclSys_Physics", version);
  if (version >= 2) f.Wide(editingObject);
  if (version >= 3) {
    f.I32(shape ? 1 : 0);
    if (shape) f.Bytes(shape->Str());
  }
  return f;
}

inline ByteFixture& PointsLevel(ByteFixture& f, uint32_t physicsVersion = 3, const ByteFixture* shape = nullptr) {
  f.Level(u"ZOR_PtclSysPhys_Points", 1);
  return PhysicsLevel(f, physicsVersion, shape);
}

inline ByteFixture ConstGroup(uint32_t count, std::u16string_view name = u"ZOR_PtclSysPhys_ConstPntGroup") {
  ByteFixture f;
  f.Level(name, 1).U32(count);
  PointsLevel(f);
  return f;
}

// The default chrono control, disabled: factor 1.
inline ByteFixture& ChronoDefault(ByteFixture& f) {
  f.Level(u"ZOR_Chrono_Default", 1).I32(0).F32(1).F32(1);
  ConstGraph(f).U32(100).U32(0);
  return f.Level(u"ZOR_ChronoCtrl", 1);
}

// A root physics of version 3 at `offset`, no spin, scale 100 %, opaque.
inline ByteFixture RootPhysics(Vec3 offset = {}, uint32_t angle = 0) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysPhys_RootPnt", 3).F32(offset.x).F32(offset.y).F32(offset.z);
  f.I32(2).I32(0).U32(0).U32(angle);
  ChronoDefault(f.I32(1).U32(100));
  ChronoDefault(f.I32(1).U32(0));
  PointsLevel(f);
  return f;
}

// The node level of `version` with its children and effects (whole records).
inline ByteFixture& NodeLevel(ByteFixture& f, std::u16string_view name = u"",
                              std::initializer_list<const ByteFixture*> children = {},
                              std::initializer_list<const ByteFixture*> effects = {}, uint32_t version = 2,
                              std::u16string_view helper = u"") {
  f.Level(u"ZOR_PtclSys_Node", version).Wide(name).U32(uint32_t(children.size()));
  for (const ByteFixture* c : children) f.Bytes(c->Str());
  if (version < 2) return f;
  f.Wide(helper).U32(uint32_t(effects.size()));
  for (const ByteFixture* e : effects) f.Bytes(e->Str());
  return f;
}

inline ByteFixture Root(const ByteFixture& physics, std::initializer_list<const ByteFixture*> children = {}) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysNode_Root", 1).Bytes(physics.Str());
  NodeLevel(f, u"root", children);
  return f;
}

inline ByteFixture Emitter(const ByteFixture& physics, std::initializer_list<const ByteFixture*> children = {}) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysNode_Emitter", 1).Bytes(physics.Str());
  NodeLevel(f, u"emitter", children);
  return f;
}

// The effect level of `version`.
inline ByteFixture& EffectLevel(ByteFixture& f, uint32_t version = 3, std::u16string_view name = u"",
                                std::u16string_view definition = u"", bool timeSource = false) {
  f.Level(u"ZOR_ParticlSystem_Effect", version).Wide(name);
  if (version >= 2) f.Wide(definition);
  if (version >= 3) f.U8(timeSource ? 1 : 0);
  return f;
}

// The picture node's rotation levels.
inline ByteFixture& RotationLevels(ByteFixture& f, uint32_t base = 0, uint32_t spread = 0) {
  f.Level(u"ZOR_PtclSysEffect_Rotation", 1).U32(base).U32(spread);
  return EffectLevel(f);
}

// The levels every scene object ends with: name, depth, a GUID and a
// continuous timeline.
inline ByteFixture& SceneTail(ByteFixture& f, std::u16string_view name = u"tree") {
  f.Level(u"TQ_ABObj_Constructor", 4).Wide(name).U32(100);
  f.Level(u"ZOR_RenderObjData", 2).Wide(u"{01020304-0506-0708-090A-0B0C0D0E0F10}");
  f.Level(u"ZOR_SmartTiming", 1).I32(0).I32(0).U32(0);
  f.Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
  return f.I32(1);
}

// A resource-picture texture source with one link, a columns x rows atlas.
inline ByteFixture TextureSource(std::u16string_view path = u"sprite.png", uint32_t id = 7, uint32_t columns = 1,
                                 uint32_t rows = 1, std::u16string_view kind = u"ZOR_ResIDTex") {
  ByteFixture f;
  f.Level(kind, 1);
  if (kind == u"ZOR_SoftCircleTex") f.U32(0).U32(0).I32(0);
  f.Level(u"ZOR_TextureSRC", 1).Wide(u"sprite").U32(1).Wide(path).U32(id).U32(0);
  f.U32(5).U32(columns).U32(rows).Wide(path).U32(id).U32(0).U8(0).F32(0).F32(0).F32(0).I32(-1);
  return f;
}

// The option blocks of a picture node.
inline ByteFixture& GlowBlock(ByteFixture& f, int32_t enabled = 0, int32_t blend = 3) {
  f.I32(2).I32(enabled).Wide(u"Outer Glow").I32(1);
  return f.I32(blend).I32(1).U32(0x0000FFFF).U32(100).U32(50);
}
inline ByteFixture& RadialGlowBlock(ByteFixture& f, int32_t enabled = 0) {
  f.I32(1).I32(enabled).Wide(u"Radial Glow").I32(1).U32(50).I32(0).U32(0xFFFFFF).U32(0);
  return f.Bytes(TextureSource(u"soft.png", 0, 1, 1, u"ZOR_SoftCircleTex").Str());
}
inline ByteFixture& ShadowBlock(ByteFixture& f, int32_t enabled = 0) {
  f.I32(1).I32(1).I32(1).I32(enabled).Wide(u"Shadow").U32(50).U32(0).I32(0).U32(50);
  return ConstGraph(f).U32(10).U32(0).U32(315);
}

// One whole object read from the bytes, kept when it is a T (null otherwise).
template <class T>
std::unique_ptr<T> ReadAs(const ByteFixture& f) {
  std::unique_ptr<ZOR_IOF_Item> item = LoadWhole<ZOR_IOF_Item>(f.Str());
  T* wanted = dynamic_cast<T*>(item.get());
  if (!wanted) return nullptr;
  item.release();
  return std::unique_ptr<T>(wanted);
}

}  // namespace zor::test
