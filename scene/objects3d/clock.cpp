/*
 * Shows the local time on a 3D clock face with an hour and a minute hand. The face's animator
 * follows the owner's size and placement and also keeps the placement's edges up to date, while
 * the hands turn by the time they read on each Apply. Face and hands draw the same mesh with
 * different pictures, and the hands are child nodes of the face. The time source is one global
 * pointer shared by all clocks.
 */
#include "scene/objects3d/clock.h"

#include <ctime>

#include "core/io/archive.h"
#include "player/document/view_settings.h"
#include "scene/objects3d/angles.h"

namespace zor {

using namespace objects3d;

namespace {

// Never null, since SetLocalTimeSource puts the system reader in place of null; the hands
// therefore call it without a test.
LocalTimeSource g_time_source = &ReadSystemLocalTime;

// Edges are ints; a hostile size or centre wraps rather than overflowing.
int32_t Edge(int32_t centre, int64_t offset) { return int32_t(uint32_t(int64_t(centre) + offset)); }

}  // namespace

bool ReadSystemLocalTime(ClockTime& out) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // On failure out is left untouched.
  if (now == std::time_t(-1) || !localtime_r(&now, &local)) return false;
  out = {local.tm_hour, local.tm_min, local.tm_sec};
  return true;
}

LocalTimeSource SetLocalTimeSource(LocalTimeSource source) {
  const LocalTimeSource old = g_time_source;
  g_time_source = source ? source : &ReadSystemLocalTime;
  return old;
}

AC_Static::AC_Static(TQ_ClockConstructor& owner)
    : owner_(owner),
      size_listener_(&owner.size, &AC_Static::OnSizeChanged, this),
      position_listener_(&AC_Static::OnPositionChanged, this, &owner.placement) {
  OnSizeChanged(owner.size.value);
  OnPositionChanged();
}

void AC_Static::SetEdges(uint32_t size) {
  MediaRectangle& r = owner_.placement;
  // The signed 64-bit type makes -half a true negative number. Centre 320 and size 400 give the
  // edges 120 and 520; an odd size loses one, so 401 gives the same edges.
  const int64_t half = size / 2;
  r.left.SetValue(Edge(r.anchorX.value, -half));
  r.right.SetValue(Edge(r.anchorX.value, half));
  r.top.SetValue(Edge(r.anchorY.value, -half));
  r.bottom.SetValue(Edge(r.anchorY.value, half));
}

void AC_Static::OnSizeChanged(uint32_t size) {
  SetEdges(size);
  scaling_ = Scaling(float(size));
}

// The edges derive from the centre, so a move has to rewrite them as well as the translation.
void AC_Static::OnPositionChanged() {
  SetEdges(owner_.size.value);
  const MediaRectangle& r = owner_.placement;
  translation_ = MatrixTranslation(float(r.anchorX.value), float(r.anchorY.value), 0.0f);
}

// The translation comes last, so the size grows the face about its centre without moving it.
void AC_Static::Apply(TransformNode& node) { node.world = scaling_ * node.local * translation_; }

void AC_ClockArrow::Apply(TransformNode& node) {
  // The first call starts from the local matrix, whether or not the time can be read. After a
  // later failure turned_ still holds the last good position.
  if (!read_) turned_ = node.local;
  read_ = true;
  ClockTime now;
  if (g_time_source(now)) {
    const float minutes = float(now.minutes);
    // At 15:30:30 the hour hand stands at (3 + 0.5) * 30 = 105 degrees and the minute hand at (0.5
    // + 30) * 6 = 183. Seconds move the minute hand smoothly but not the hour hand.
    const float angle = hourHand_ ? (float(now.hours % 12) + minutes / 60.0f) * 30.0f
                                  : (float(now.seconds) / 60.0f + minutes) * 6.0f;
    turned_ = node.local * RotationY(angle);
  }
  node.world = turned_;
}

TQ_ClockConstructor::TQ_ClockConstructor() : handPicture(LinkKey{u"common_res.dll", 72}) {
  // A new clock starts in the middle of the picture, so the view settings must be in place before
  // one is made.
  const DocViewSettings& view = CurrentViewSettings();
  placement.anchorX.value = view.pictureWidth / 2;
  placement.anchorY.value = view.pictureHeight / 2;
  picture.SetKey({u"common_res.dll", 71});
  mesh.SetKey({u"common_res.dll", 70});
  size.SetValue(400);
}

// parts_ is not taken over: the copy starts with null and its own face listener, and so cannot
// reload the source's mesh parts.
TQ_ClockConstructor::TQ_ClockConstructor(const TQ_ClockConstructor& source)
    : TQ_3D_Obj_Ctrl(source), handPicture(source.handPicture) {
  placement.CopyFrom(source.placement);
}

void TQ_ClockConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  placement.Load(archive);
  ReadFileLink(archive, handPicture);
  archive.ReadLevelHeader();
  TQ_3D_Obj_Ctrl::Load(archive);
}

bool TQ_ClockConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  placement.Save(archive);
  WriteImageLink(archive, handPicture);
  return TQ_3D_Obj_Ctrl::Save(archive);
}

void TQ_ClockConstructor::BuildMeshItems(MeshParts& parts) {
  ResizeParts(parts, 2);
  LoadMeshFile(*parts[0], mesh, picture);
  LoadMeshFile(*parts[1], mesh, handPicture);
  parts[0]->alpha = parts[1]->alpha = true;
  // Kept so that OnMeshChanged can reload the face; the parts must outlive any later change of the
  // picture.
  parts_ = &parts;
}

void TQ_ClockConstructor::OnMeshChanged() {
  // The picture can change before BuildMeshItems has run, when there are no parts yet. Only part 0
  // is reloaded, as the hands have their own picture.
  if (parts_ && !parts_->empty()) LoadMeshFile(*(*parts_)[0], mesh, picture);
}

void TQ_ClockConstructor::LinkInstances(const InstanceList& instances, MeshParts& parts) {
  LinkRootsAndChildren(instances, parts);
}

TransformNode* TQ_ClockConstructor::CreateInstance() {
  auto* face = new TransformNode;
  face->local = Scaling(0.01f) * RotationX(90.0f);
  face->transformSource = std::make_unique<AC_Static>(*this);
  auto hand = [&](bool hour, float length, float offset) {
    auto* node = new TransformNode;
    // A hand is the shared mesh squeezed to a hundredth in x and shortened in z, then pushed out
    // along z, so that its turn about y swings it round the centre of the face.
    node->local = MatrixScaling(0.01f, 1.0f, length) * MatrixTranslation(0.0f, 0.0f, offset);
    node->transformSource = std::make_unique<AC_ClockArrow>(hour);
    face->children.push_back(node);
  };
  hand(true, 0.3f, 10.0f);
  hand(false, 0.38f, 13.0f);
  return face;
}

std::unique_ptr<TQ_3D_Obj_Ctrl> TQ_ClockConstructor::Clone() const {
  return std::unique_ptr<TQ_3D_Obj_Ctrl>(new TQ_ClockConstructor(*this));
}

void TQ_ClockConstructor::GetViewQuad(QuadRect& quad) const {
  SetRectQuad(quad, float(placement.left.value), float(placement.right.value), float(placement.top.value),
              float(placement.bottom.value));
}

}  // namespace zor
