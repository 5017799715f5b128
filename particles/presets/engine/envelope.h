#pragma once
// The envelope that shapes a particle's size and opacity over its life and a
// ribbon's width and alpha along its length.
#include "core/groups/scale_groups.h"

namespace zor {

// `base` shaped at position c (a fraction, usually 0..1) by the four envelope
// values a (fade-in end), b (fade-out start), s (start scale), e (end scale):
// a > c rises from s x base to base; c > b falls from base to e x base;
// otherwise base. A fade-out that starts at 1 has nowhere to fall: past it
// the value is the end value. Inline: ribbons shape every section with it.
inline float Envelope(float c, float a, float b, float s, float e, float base) {
  // A fade-in that ends at 0 has no rise: a position before it is at the
  // start value.
  if (a > c) return a > 0 ? (c / a * (1 - s) + s) * base : s * base;
  if (c > b) {
    const float span = 1 - b;
    if (span == 0) return e * base;
    return ((1 - c) / span * (1 - e) + e) * base;
  }
  return base;
}
// The same with the four results of `group`, in member order.
inline float Envelope(float c, const FourScaleParams& group, float base) {
  return Envelope(c, group.p1.result, group.p2.result, group.p3.result, group.p4.result, base);
}

// The four results of a group held by value, for a loop that shapes many
// positions with the same envelope.
struct EnvelopeValues {
  explicit EnvelopeValues(const FourScaleParams& group)
      : a(group.p1.result), b(group.p2.result), s(group.p3.result), e(group.p4.result) {}
  float operator()(float c, float base) const { return Envelope(c, a, b, s, e, base); }
  float a, b, s, e;
};

}  // namespace zor
