/*
 * Draws a wide line at every particle of the node. BuildGeometry joins the segments into one
 * polyline shared by all particles; WriteSprites then cuts it for each particle with ClipPolyline,
 * tints and places it, and appends its triangles to the buffer. The polyline must therefore be
 * rebuilt before WriteSprites runs.
 */
#include "particles/tree/line_node.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "particles/tree/render_buffer.h"

namespace zor {
namespace {

// The record between a and b at x; every value that is not interpolated is a's.
RibbonPoint At(const RibbonPoint& a, const RibbonPoint& b, float x) {
  const float span = b.position.x - a.position.x;
  const float t = span != 0 ? (x - a.position.x) / span : 0.0f;  // a zero-length step stays at a
  RibbonPoint p = a;
  p.position = a.position + (b.position - a.position) * t;
  p.along = a.along + (b.along - a.along) * t;
  p.width = a.width + (b.width - a.width) * t;
  p.colour = a.colour + (b.colour - a.colour) * t;
  p.alpha = a.alpha + (b.alpha - a.alpha) * t;
  return p;
}

}  // namespace

uint32_t ZOR_PtclSysNode_Line::Update(float dt, const ParticleList* parents) {
  if (lineSegments.items.empty()) return 0;
  return ZOR_PtclSysNode_Picture::Update(dt, parents);
}

void ZOR_PtclSysNode_Line::BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) {
  if (lineSegments.items.empty()) return;
  // Build appends and continues from the given length, so both must be reset first. Jitter is
  // drawn anew on each rebuild and is the same for all particles of that frame.
  polyline.clear();
  polylineLength = 0;
  for (const auto& segment : lineSegments.items) LineNodeMesh::Build(*segment, polyline, polylineLength);
  ZOR_PtclSysNode_Picture::BuildGeometry(object, index);
}

void ZOR_PtclSysNode_Line::Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer,
                                  int32_t& passCounter) {
  if (lineSegments.items.empty()) return;
  ZOR_PtclSysNode_Picture::Render(object, index, renderer, passCounter);
}

int32_t ZOR_PtclSysNode_Line::ExtraPassCount() const {
  // Agrees with Render, which draws nothing without segments.
  return lineSegments.items.empty() ? 0 : ZOR_PtclSysNode_Picture::ExtraPassCount();
}

Ribbon ZOR_PtclSysNode_Line::ClipPolyline(float s) const {
  const float l = polylineLength;
  float start = 0, end = l, shift = 0;
  switch (clipMode.value) {
    case 0:
      return polyline;
    case 1:
      // With l = 100, s = 0.25 keeps 0 to 25, and s = 1.5 keeps 50 to 100: past 1 the line
      // vanishes from its start.
      start = std::max(0.0f, (s - 1) * l);
      end = s * l;
      break;
    case 2:
      // With l = 100, s = 0.25 shifts by -75 and shows the last quarter at 0 to 25; s = 1.5 shifts
      // by 50 and shows the first half at 50 to 100.
      shift = (s - 1) * l;
      break;
    default:
      break;
  }
  Ribbon kept;
  for (size_t i = 0; i < polyline.size(); ++i) {
    RibbonPoint p = polyline[i];
    // Only the position moves; along keeps its value, so the texture travels with the line.
    p.position.x += shift;
    if (p.position.x > end) {
      // Points come in rising x, so the first one past the end is replaced by a cut exactly at the
      // end and the rest are dropped.
      if (!kept.empty()) kept.push_back(At(kept.back(), p, end));
      break;
    }
    if (p.position.x >= start) {
      // The step that enters the window is cut at its start; the line's own first point has no
      // step before it.
      if (kept.empty() && i > 0) {
        RibbonPoint before = polyline[i - 1];
        before.position.x += shift;
        kept.push_back(At(before, p, start));
      }
      kept.push_back(p);
    }
  }
  return kept;
}

void ZOR_PtclSysNode_Line::WriteSprites(PtclSysRenderBuffer& buffer) {
  buffer.WriteQuads(0);
  const ParticleList* particles = GetParticles();
  if (!particles || polyline.size() < 2) return;
  const FrameTextureSet* frame = texture.entries.empty() ? nullptr : &texture.entries.front();
  // Without a picture height the texture does not advance along the line.
  const float vStep = frame && frame->height != 0 ? textureRepeat.result / float(frame->height) : 0.0f;
  // Red sits in the low byte and blue in the third.
  const uint32_t rgb = colour.colour.value;
  const float nodeAlpha = float(colour.transparency.Alpha()) / 255;
  // Applied before the scaling, so it counts in unstretched length: 200 with a result of -0.5
  // moves the line back by 100.
  const Matrix pivot = MatrixTranslation(polylineLength * pivotPercent.result, 0, 0);
  for (const TQ_SafePtr<PtclSysParticle>& held : *particles) {
    const PtclSysParticle& p = *held;
    const PtclSysParticle* parent = p.Parent();
    // Only mode 0 scales x by the size factor; modes 1 and 2 spend it in ClipPolyline instead.
    const Matrix scaling = MatrixScaling(clipMode.value == 0 ? p.sizeFactors.x : 1.0f, p.sizeFactors.y, 1);
    const RibbonTint tint{float(rgb & 0xFF) / 255 * p.colour.x, float((rgb >> 8) & 0xFF) / 255 * p.colour.y,
                          float((rgb >> 16) & 0xFF) / 255 * p.colour.z,
                          nodeAlpha * std::min(1.0f, parent ? p.alpha * parent->GetWorldAlpha() : p.alpha)};
    // meshVertexCount runs on from particle to particle, so each line's indices start after the
    // previous line's vertices.
    LineNodeMesh::BuildSegments(pivot * scaling * p.GetWorldMatrix(), tint, vStep, ClipPolyline(p.sizeFactors.x),
                                buffer.quadVertices, buffer.meshVertexCount, buffer.meshIndices);
  }
}

bool ZOR_PtclSysNode_Line::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  pivotPercent.Save(archive);
  lineSegments.Save(archive);
  clipMode.Save(archive);
  textureRepeat.Save(archive);
  return ZOR_PtclSysNodePic_TexDynamic::Save(archive);
}

void ZOR_PtclSysNode_Line::Load(TQ_IOF_Archive& archive, uint32_t version) {
  pivotPercent.LoadNotifying(archive);
  lineSegments.Load(archive);
  // A version 1 archive leaves both fields at the values they already hold.
  if (version >= 2) {
    clipMode.LoadRaw(archive);
    textureRepeat.LoadNotifying(archive);
  }
  ZOR_PtclSysNodePic_TexDynamic::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
