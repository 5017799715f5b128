#include "geom2d/onion_offset.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

// The working state of Compute for one side.
class LayerBuilder {
 public:
  explicit LayerBuilder(float halfWidth) { layer_.remaining = halfWidth; }

  // Appends the segment from..to unless it is shorter than 1 or, when not
  // the last, nearly collinear with the previous one.
  bool AddSegment(Vec2 from, Vec2 to, bool isLast);
  // Moves the wavefront out to the next collision or the half-width.
  bool NextLayer();
  const OnionLayer& Layer() const { return layer_; }

 private:
  void StartWavefront();
  void AddJoint(Vec2 at, Vec2 u, Vec2 w, float turn);
  // The earliest collision of neighbouring vertices within the remaining
  // width: (step, index of the first vertex of the pair, or -1).
  std::pair<float, int> FirstEvent() const;

  OnionLayer layer_;
  std::vector<ZOR_SkeletonEdge> wavefront_;
};

bool LayerBuilder::AddSegment(Vec2 from, Vec2 to, bool isLast) {
  const Vec2 d = to - from;
  const float length = Length(d);
  const Vec2 direction = Normalized(d);
  if (length < 1.0f) return false;
  auto& segments = layer_.segments;
  if (segments.empty()) {
    segments.push_back({from, direction, length, length, 0});
    return true;
  }
  const OnionSegment& last = segments.back();
  const float turn = Cross(last.direction, direction);
  if (!isLast && -1e-6f < turn && turn < 1e-6f) return false;
  segments.push_back({from, direction, length, last.cumulativeLength + length, turn});
  return true;
}

void LayerBuilder::AddJoint(Vec2 at, Vec2 u, Vec2 w, float turn) {
  auto add = [&](Vec2 velocity) -> ZOR_SkeletonEdge& { return wavefront_.emplace_back(at, velocity, -u, w); };
  if (turn > 0 && Dot(u, w) < 0.99f) {
    add(RightNormal(u));
    FanNormals(RightNormal(u), RightNormal(w), add);
    add(RightNormal(w));
    return;
  }
  if (turn == 0 && Dot(u, w) > 0) {
    // Straight on: the joint moves with both edges along their common normal.
    add(RightNormal(w));
    return;
  }
  const Vec2 b = Normalized(w - u);
  if (turn < 0)
    add(b).speed = MiterSpeed(w, b);
  else
    add(-b);
}

void LayerBuilder::StartWavefront() {
  wavefront_.clear();
  const auto& s = layer_.segments;
  const Vec2 first = s.front().direction;
  wavefront_.emplace_back(s.front().start, RightNormal(first), Vec2{}, first);
  for (size_t j = 1; j < s.size(); ++j) AddJoint(s[j].start, s[j - 1].direction, s[j].direction, s[j].turn);
  const OnionSegment& last = s.back();
  wavefront_.emplace_back(last.start + last.direction * last.length, RightNormal(last.direction), Vec2{},
                          last.direction);
}

std::pair<float, int> LayerBuilder::FirstEvent() const {
  float step = layer_.remaining;
  int pair = -1;
  for (size_t k = 0; k + 1 < wavefront_.size(); ++k) {
    const ZOR_SkeletonEdge& r = wavefront_[k];
    const ZOR_SkeletonEdge& s = wavefront_[k + 1];
    if (SameStart(r, s)) continue;
    const double rx = r.position.x, ry = r.position.y, sx = s.position.x, sy = s.position.y;
    // Far along both rays: the pair can only meet where their boxes overlap.
    const double rFar = double(r.collapseTime) * r.speed, sFar = double(s.collapseTime) * s.speed;
    const double Rx = rx + r.velocity.x * rFar, Ry = ry + r.velocity.y * rFar;
    const double Sx = sx + s.velocity.x * sFar, Sy = sy + s.velocity.y * sFar;
    if (!(std::max(rx, Rx) > std::min(sx, Sx) && std::max(sx, Sx) > std::min(rx, Rx) &&
          std::max(ry, Ry) > std::min(sy, Sy) && std::max(sy, Sy) > std::min(ry, Ry)))
      continue;
    float t = FLT_MAX;
    PathsCross(r, s, t);
    const float time = t / r.speed;
    if (step > time) {
      step = time;
      pair = static_cast<int>(k);
    }
  }
  return {step, pair};
}

bool LayerBuilder::NextLayer() {
  if (!(layer_.remaining > 0) || layer_.segments.empty()) return false;
  StartWavefront();
  const auto [step, pair] = FirstEvent();
  layer_.segments.clear();
  auto moved = [step = step](const ZOR_SkeletonEdge& v) { return v.position + v.velocity * (v.speed * step); };
  Vec2 prev = moved(wavefront_[0]);
  for (size_t i = 1; i < wavefront_.size(); ++i) {
    if (static_cast<int>(i) == pair + 1) continue;  // the second vertex of the colliding pair
    const Vec2 p = moved(wavefront_[i]);
    if (AddSegment(prev, p, false)) prev = p;
  }
  layer_.remaining -= step;
  return true;
}

// Builds one side's layers over points taken in the order `at` gives.
template <class PointAt>
void BuildSide(std::vector<OnionLayer>& layers, size_t n, float halfWidth, PointAt at) {
  LayerBuilder builder(halfWidth);
  if (n >= 2) {
    size_t from = 0;
    for (size_t c = 1; c < n; ++c)
      if (builder.AddSegment(at(from), at(c), c == n - 1)) from = c;
  }
  layers.push_back(builder.Layer());
  // Every layer ends at a collision, so a long, tightly folded line can make
  // as many layers as it has points, each as long as the line. The layer
  // count and the segments built in all are bounded, so that the work and
  // the memory grow no faster than the input (real bands need a few layers).
  const size_t maxLayers = 4 * n + 16;
  const size_t maxSegmentsBuilt = 64 * (n + 16);
  size_t built = 0;
  while (layers.size() < maxLayers && built < maxSegmentsBuilt && builder.NextLayer()) {
    layers.push_back(builder.Layer());
    built += builder.Layer().segments.size();
  }
}

bool LayerNextPoint(const OnionLayer& layer, uint32_t& cursor, Vec3& out) {
  const auto& s = layer.segments;
  if (cursor >= s.size()) return false;
  const OnionSegment& seg = s[cursor];
  out = XY0(cursor + 1 == s.size() ? seg.start + seg.direction * seg.length : seg.start);
  ++cursor;
  return true;
}

bool LayerPointAt(const OnionLayer& layer, float x, Vec3& outPoint, Vec3* outNormal) {
  const auto& s = layer.segments;
  if (s.empty()) return false;
  auto found = std::lower_bound(s.begin(), s.end(), x,
                                [](const OnionSegment& seg, float v) { return seg.cumulativeLength < v; });
  if (found == s.end()) --found;
  const float along = x - (found->cumulativeLength - found->length);
  outPoint = XY0(found->start + found->direction * along);
  if (outNormal) *outNormal = {-found->direction.y, found->direction.x, 0.0f};
  return true;
}

}  // namespace

void ZOR_OnionOffseter::Compute(float halfWidth) {
  left_.clear();
  right_.clear();
  const size_t n = points_.size();
  BuildSide(left_, n, halfWidth, [&](size_t i) { return points_[i]; });
  BuildSide(right_, n, halfWidth, [&](size_t i) { return points_[n - 1 - i]; });
}

float ZOR_OnionOffseter::GetLength() const { return left_.empty() ? 0.0f : left_.front().Length(); }

TQ_SafePtr<ZOR_StripeTracer> ZOR_OnionOffseter::CreateTracer() {
  return TQ_SafePtr<ZOR_StripeTracer>(new ZOR_OnionTracer(*this));
}

bool ZOR_OnionTracer::NextBasePoint(uint32_t& cursor, Vec3& out) {
  return !o_.LeftLayers().empty() && LayerNextPoint(o_.LeftLayers().front(), cursor, out);
}

bool ZOR_OnionTracer::NextLeftEdgePoint(uint32_t& cursor, Vec3& out) {
  return !o_.LeftLayers().empty() && LayerNextPoint(o_.LeftLayers().back(), cursor, out);
}

bool ZOR_OnionTracer::NextRightEdgePoint(uint32_t& cursor, Vec3& out) {
  return !o_.RightLayers().empty() && LayerNextPoint(o_.RightLayers().back(), cursor, out);
}

bool ZOR_OnionTracer::TracePoint(float along, float across, Vec3& outPoint, Vec3* outDirection, bool& written) {
  written = false;
  if (o_.LeftLayers().empty() || o_.LeftLayers().front().segments.empty()) return false;
  const float baseLength = o_.LeftLayers().front().Length();
  const std::vector<OnionLayer>* layers = &o_.LeftLayers();
  float c = 1;
  if (across < 0) {
    layers = &o_.RightLayers();
    along = baseLength - along;  // the right layers run the other way
    across = -across;
    c = -1;
  }
  const float target = layers->front().remaining - across;
  if (target < 0) return false;  // beyond the half-width
  const auto found = std::lower_bound(layers->begin(), layers->end(), target,
                                      [](const OnionLayer& l, float v) { return l.remaining > v; });
  if (found == layers->end()) return false;  // the layers stopped short of this offset
  const size_t k = static_cast<size_t>(found - layers->begin());
  if (!LayerPointAt(*found, along * found->Length() / baseLength, outPoint, outDirection)) return false;
  written = true;
  if (k == 0) return true;
  const OnionLayer& inner = (*layers)[k - 1];
  Vec3 q, normal;
  if (!LayerPointAt(inner, along * inner.Length() / baseLength, q, &normal)) return false;
  const float w = (inner.remaining - target) / (inner.remaining - found->remaining);
  outPoint = q + (outPoint - q) * w;
  if (outDirection) *outDirection = (normal + (*outDirection - normal) * w) * c;
  return true;
}

}  // namespace zor
