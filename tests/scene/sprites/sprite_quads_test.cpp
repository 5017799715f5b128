// The quads sprite fields write frame after frame. Their stepping and
// writing are tuned for speed; whatever they do inside, these bits must not
// move.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "player/document/doc_res_manager.h"
#include "scene/sprites/fish.h"
#include "scene/sprites/flow.h"
#include "scene/sprites/fog.h"
#include "scene/sprites/god_rays.h"
#include "scene/sprites/grass.h"
#include "scene/sprites/lighting.h"
#include "scene/sprites/rain.h"
#include "scene/sprites/sparkles.h"
#include "scene/sprites/sprite_array_obj.h"
#include "tests/scene/sprites/flow_with_edges.h"
#include "tests/scene/sprites/sprite_fixture.h"

namespace zor {
namespace {

// Runs nine sprite fields through TQ_SpriteArrayObj at 60 frames a second and compares a running
// hash of the vertices with one stored value per field. The document must be current and the
// generator seeded before a field is made, so Kinds() hands out factories instead of finished
// fields.
constexpr float kFrame = 1.0f / 60.0f;

// A field of each kind whose sprites use the record's fields differently.
struct Kind {
  const char* what;
  std::function<std::unique_ptr<TQ_ParticleSystemCtrl>()> make;
};

template <typename Field>
Kind KindOf(const char* what, const std::function<void(Field&)>& set = {}) {
  // Captures the setter by value, since the factory outlives the temporary that the reference
  // parameter may be bound to.
  return {what, [set] {
            Field field;
            field.size.value = 12;
            // Runs after the common size is set, so a kind can override it; calling an empty
            // std::function would throw.
            if (set) set(field);
            return field.Clone();
          }};
}

std::vector<Kind> Kinds() {
  return {KindOf<TQ_FlowConstructor>("flow with edge rules", test::FlowWithEdges),
          KindOf<TQ_FlowConstructor>("flow, turned, faded by the timeline",
                                     [](TQ_FlowConstructor& f) {
                                       test::FlowWithEdges(f);
                                       f.orientation.value = TQ_FlowConstructor::kTurned;
                                       // Mode 1 fades the colour by the timeline value and keeps
                                       // the full sprite count, where mode 0 would thin the field.
                                       f.timing.timeMode.value = 1;
                                       f.Timeline()->value = 0.5f;
                                     }),
          KindOf<TQ_RainConstructor>("rain"),
          KindOf<TQ_FogConstructor>("fog"),
          KindOf<TQ_LightingConstructor>("lightning"),
          KindOf<TQ_SparkleConstructor>("sparkles"),
          KindOf<TQ_FishConstructor>("fish"),
          KindOf<TQ_GrassConstructor>("grass"),
          KindOf<TQ_GodRayConstructor>("god rays")};
}

class SpriteQuads : public ::testing::Test {
 protected:
  void SetUp() override {
    document_.ViewSettings().pictureWidth = 400;
    document_.ViewSettings().pictureHeight = 300;
    document_.MakeCurrent();
  }
  static void HashInto(uint64_t& hash, std::span<const SpriteVertex> vertices) {
    for (const SpriteVertex& vertex : vertices) {
      uint8_t bytes[sizeof vertex];
      // Hashes the raw object bytes, so a change to SpriteVertex's layout changes the expected
      // values too.
      std::memcpy(bytes, &vertex, sizeof vertex);
      // Multiplying after each xor makes the result depend on byte order, so the same quads
      // written in another order also fail.
      for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211u;
    }
  }

  TQ_DocResManager document_;
};

// 1500 sprites of each kind on a fixed seed for 4 seconds, every frame's
// quads summed into one hash per kind.
TEST_F(SpriteQuads, FieldsKeepTheirBitsOnAFixedSeed) {
  // Matched by index with Kinds(): a kind added or moved there needs its value at the same place
  // here.
  const uint64_t expected[] = {0x0eab2322510c291fu, 0x760dc145f5893caeu, 0xc12a5f62aa21362eu,
                               0x97780c177440f782u, 0x4aec5ed213a80abfu, 0x66c518ab480934a7u,
                               0x1ebea6c7d1a3b43fu, 0xafa1c7ce69b1bac4u, 0x209a3ec550ca583cu};
  const std::vector<Kind> kinds = Kinds();
  ASSERT_EQ(kinds.size(), std::size(expected));
  for (size_t k = 0; k < kinds.size(); ++k) {
    // Reseeded for each kind, so no hash depends on the kinds run before it.
    test::RandScope rand(3);
    std::unique_ptr<TQ_ParticleSystemCtrl> field = kinds[k].make();
    field->count.value = 1500;
    TQ_SpriteArrayObj object(std::move(field));
    uint64_t hash = 1469598103934665603u;
    float t = 0.0f;
    for (int frame = 0; frame < 240; ++frame) {
      // Summing rounds differently from frame * kFrame, so the hashes rest on this way of
      // stepping; the first update is at 1/60, not 0.
      object.Update(t += kFrame);
      HashInto(hash, object.Geometry().Vertices());
    }
    EXPECT_EQ(hash, expected[k]) << kinds[k].what << " " << std::hex << hash;
  }
}

}  // namespace
}  // namespace zor
