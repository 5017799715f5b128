/*
 * Keeps one textured rectangle as a single quad that is written when the geometry is built, not at
 * each draw. BuildGeometry lets the base set renderObject and makes room in row 0 before
 * BuildRect, which gives up without either.
 */
#include "scene/generators/single_rect_generator.h"

#include <utility>

#include "core/io/archive.h"
#include "scene/generators/particles_obj.h"

namespace zor {

void TQ_SingleRectGN::Load(TQ_IOF_Archive& archive, uint32_t version) {
  rectangle.Load(archive);
  // The two old floats must still be consumed, or the base level's header would be read from the
  // wrong place.
  if (version == 1) {
    float dropped = 0;
    archive.Read(dropped);
    archive.Read(dropped);
  }
  TQ_StaticGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_SingleRectGN::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  rectangle.Save(archive);
  return TQ_StaticGenerator::Save(archive);
}

void TQ_SingleRectGN::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_StaticGenerator::BuildGeometry(object);
  object.SetRowCount(1);
  object.EnsureRowCapacity(0, 1);
  BuildRect();
}

void TQ_SingleRectGN::BuildRect() {
  if (!renderObject || !renderObject->IsRowReady(0)) return;
  const auto& c = rectangle.corners;
  GeneratorQuad quad = QuadOf(c[1].value, c[0].value, c[3].value, c[2].value);
  // Only texture coordinates trade places, so the rectangle keeps its position while its picture
  // flips.
  if (horizontalMirror.value != 0) {
    std::swap(quad[0].u, quad[2].u);
    std::swap(quad[1].u, quad[3].u);
  }
  if (verticalMirror.value != 0) {
    std::swap(quad[0].v, quad[1].v);
    std::swap(quad[2].v, quad[3].v);
  }
  SetQuadColour(quad, PackColour(colour1, AlphaOf(colour1) / 255.0f));
  renderObject->WriteQuad(0, 0, quad);
  renderObject->UnlockRow(0);
}

}  // namespace zor
