/*
 * Flies 3D butterflies about the view and beats their wings. For each instance the constructor
 * object builds a body node with two wing nodes; the body's animator does the flying and writes
 * the wing matrices that the wing animators then apply. Within a frame the pose is composed from
 * the current values first, then those values step toward their targets, and last the edges and
 * random decisions choose new targets. Time comes from the owner's view clock, so the butterflies
 * of one owner share it.
 */
#include "scene/objects3d/butterfly.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/transform.h"
#include "core/random.h"
#include "scene/objects3d/angles.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

using namespace objects3d;

void AC_ButterflyWing::Apply(TransformNode& node) {
  node.world = node.local * wing;
  node.clockwiseFront = frontFlag;
}

// Keeps the size of the rate and changes only its sign, so a new speed of approach must be stored
// in rate before this call.
void Approach::SetTarget(float to) {
  target = to;
  rate = value < target ? std::fabs(rate) : -std::fabs(rate);
}

void Approach::Step(float dt) {
  if (value == target) return;
  value += dt * rate;
  // Overshoot is cut back to the target: at 90 with target 100, rate 250 and a step of 0.1 the sum
  // is 115, which becomes 100. The exact equality matters, since other code compares value with
  // target to see that a move is over.
  if (rate > 0.0f && value > target) value = target;
  if (rate < 0.0f && value < target) value = target;
}

AC_Butterfly::AC_Butterfly(TQ_ButterflyConstructor& owner)
    : owner_(owner),
      tilt_(RotationX(10.0f)),
      mirror_(MatrixScaling(-1.0f, 1.0f, 1.0f)),
      size_listener_(&owner.size, &AC_Butterfly::OnScaleChanged, this) {
  position = owner.RandomPointInView();
  const float h = RandUnit() * 360.0f;
  heading = {h, h, 350.0f};
  for (int side = 0; side < 2; ++side) {
    made_wings_[side] = std::make_unique<AC_ButterflyWing>();
    // The raw pointer stays in use after TakeWing has given the animator to its wing node, so the
    // wing nodes must live as long as this object's Apply is called.
    wings_[side] = made_wings_[side].get();
  }
  OnScaleChanged(owner.size.value);
}

void AC_Butterfly::OnScaleChanged(uint32_t size) { scale_ = Scaling(float(size) / 100.0f); }

// Matrices multiplied on the left act first, so w is built backwards from the heading: nose, tilt
// and bank turn the body before the heading does.
void AC_Butterfly::Apply(TransformNode& node) {
  const float dt = owner_.viewClock.step;
  Matrix w = RotationY(heading.value) * node.local;
  // Bank into a turn of more than 5 degrees still to go.
  if (heading.value - heading.target < -5.0f)
    bank.SetTarget(25.0f);
  else if (heading.value - heading.target > 5.0f)
    bank.SetTarget(-25.0f);
  // Nose up when slow.
  if (speed.value < 100.0f) w = RotationX((1.0f - speed.value / 100.0f) * 15.0f) * w;
  w = tilt_ * w;
  w = RotationZ(bank.value) * w;
  // A bank that has been reached is sent back to 0. While the turn still has more than 5 degrees
  // to go, the next call asks for 25 degrees again, so the body leans until the turn is nearly
  // done and then levels out.
  if (bank.value == bank.target) bank.SetTarget(0.0f);

  flap += dt * 7.0f * flapSpeed;
  // The downstroke is the faster one: -160 gives 1120 degrees a second against 700 going up, so
  // the 110 degrees between the limits take about 0.10 s down and 0.16 s up. The angle may pass a
  // limit by one step before it turns back.
  if (flap > flapUpper) flapSpeed = -160.0f;
  if (flap < flapLower) flapSpeed = 100.0f;
  // The body bobs against the wing beat.
  w = MatrixTranslation(0.0f, flap * -3.0f / 45.0f, 0.0f) * w;
  wings_[0]->wing = RotationZ(flap);
  // The mirror comes after the turn, so both wings rise and fall together on opposite sides.
  wings_[1]->wing = RotationZ(flap) * mirror_;
  // Mirroring reverses the winding of the triangles, hence the opposite tests. At exactly 0 both
  // flags are false.
  wings_[0]->frontFlag = flap > 0.0f;
  wings_[1]->frontFlag = flap < 0.0f;

  // Only the x part of the forward speed moves the butterfly: heading 0 gives the full speed to
  // the right, 180 the full speed to the left and 90 none.
  const float dx = Vec3TransformCoord({speed.value, 0.0f, 0.0f}, RotationY(heading.value)).x;
  position.x += dx * dt;
  position.y += vertical.value * dt;
  position.z = 0.0f;
  w = w * MatrixTranslation(position.x, position.y, 0.0f);

  vertical.Step(dt);
  bank.Step(dt);
  heading.Step(dt);
  speed.Step(dt);
  TurnAtBounds();
  Decide();
  // The scale acts before everything else in w, so a change of size does not shift the position.
  node.world = scale_ * w;
}

// Since y grows downward, the top edge asks for a glide with a sinking speed and the bottom edge
// for flapping with a climbing one.
void AC_Butterfly::TurnAtBounds() {
  const auto [width, height] = sprites::CurrentViewSize();
  if (position.y < owner_.topFraction * height) {
    requestedGlide = 1;
    vertical.SetTarget(100.0f);
  } else if (position.y > owner_.bottomFraction * height) {
    requestedGlide = 0;
    vertical.SetTarget(-190.0f);
  }
  if (position.x < owner_.leftFraction * width)
    heading.target = 0.0f;
  else if (position.x > owner_.rightFraction * width)
    heading.target = -180.0f;
  else
    return;
  // Sets the full turning rate again, because a random turn in Decide may have left a rate as low
  // as 50. Between the side edges the method has already returned.
  heading.rate = heading.target > heading.value ? 350.0f : -350.0f;
  speed.SetTarget(300.0f);
}

void AC_Butterfly::Decide() {
  if (requestedGlide != gliding) {
    if (requestedGlide == 1) {
      flapUpper = 0.0f;
      // The glide begins once the wings are below -27.5 degrees; until then the upper limit of 0
      // keeps the beat in the lower half. The wing speed then drops to a hundredth, so the wings
      // sink slowly.
      if (flap < flapLower * 0.5f) {
        gliding = 1;
        flapSpeed = -std::fabs(flapSpeed) / 100.0f;
      }
    } else {
      flapUpper = -flapLower;
      gliding = 0;
      // Flapping resumes at a random speed between -160 and speed / 3 - 50: at speed 300 the upper
      // end is 50. A slow butterfly starts with a firm upstroke instead.
      flapSpeed = speed.value > 20.0f ? RandUnit() * ((speed.value / 3.0f - 50.0f) - -160.0f) + -160.0f : 160.0f;
    }
    // While a change between gliding and flapping is pending, no random decision is made.
    return;
  }
  const float total = owner_.viewClock.total;
  // At least a quarter of a second passes between decisions. If the clock runs back, none is made
  // until it has passed the last one by that much.
  if (!(total - lastDecision > 0.25f)) return;
  switch (Rand() % 5) {
    case 0:
      requestedGlide = 0;
      vertical.SetTarget(RandUnit() * 190.0f - 190.0f);
      break;
    case 1:
      requestedGlide = 1;
      vertical.SetTarget(RandUnit() * 50.0f + 100.0f);
      break;
    case 2:
      requestedGlide = 0;
      speed.SetTarget(RandUnit() * 325.0f - 25.0f);
      break;
    default:
      // Two draws in five land here. A new turn starts only while flapping and after the last turn
      // has ended; otherwise the draw changes nothing but still restarts the wait.
      if (gliding == 0 && heading.value == heading.target) {
        const bool odd = (Rand() & 1) != 0;
        heading.rate = RandUnit() * 300.0f + 50.0f;
        heading.SetTarget(odd ? RandUnit() * 50.0f - 25.0f : RandUnit() * 50.0f + 155.0f);
      }
      break;
  }
  lastDecision = total;
}

TQ_ButterflyConstructor::TQ_ButterflyConstructor()
    : bodyPicture(LinkKey{u"common_res.dll", 6}), bodyMesh(LinkKey{u"common_res.dll", 68}) {
  mesh.SetKey({u"common_res.dll", 69});
  size.SetValue(100);
  viewFlag = 1;
}

void TQ_ButterflyConstructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  ReadFileLink(archive, bodyPicture);
  ReadFileLink(archive, bodyMesh);
  flightValue1.LoadNotifying(archive);
  flightValue2.LoadNotifying(archive);
  // Version 1 data leaves wingScale as it is, 1 in a new object. Reading it there would eat into
  // the level header that follows.
  if (version > 1) archive.Read(wingScale);
  archive.ReadLevelHeader();
  TQ_3D_Obj_Ctrl::Load(archive);
}

bool TQ_ButterflyConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteImageLink(archive, bodyPicture);
  WriteFileLink(archive, bodyMesh);
  flightValue1.Save(archive);
  flightValue2.Save(archive);
  archive.Write(wingScale);
  return TQ_3D_Obj_Ctrl::Save(archive);
}

void TQ_ButterflyConstructor::BuildMeshItems(MeshParts& parts) {
  ResizeParts(parts, 2);
  LoadMeshFile(*parts[0], bodyMesh, bodyPicture);
  LoadMeshFile(*parts[1], mesh, picture);
  parts[1]->alpha = true;
}

void TQ_ButterflyConstructor::LinkInstances(const InstanceList& instances, MeshParts& parts) {
  LinkRootsAndChildren(instances, parts);
}

TransformNode* TQ_ButterflyConstructor::CreateInstance() {
  auto* body = new TransformNode;
  body->local = Scaling(0.5f) * RotationY(90.0f);
  auto flight = std::make_unique<AC_Butterfly>(*this);
  for (int side = 0; side < 2; ++side) {
    auto* wing = new TransformNode;
    wing->local = Scaling(wingScale);
    wing->transformSource = flight->TakeWing(side);
    body->children.push_back(wing);
  }
  // The flight is moved into the body last, because the loop still takes the wing animators from
  // it.
  body->transformSource = std::move(flight);
  return body;
}

std::unique_ptr<TQ_3D_Obj_Ctrl> TQ_ButterflyConstructor::Clone() const {
  return std::unique_ptr<TQ_3D_Obj_Ctrl>(new TQ_ButterflyConstructor(*this));
}

}  // namespace zor
