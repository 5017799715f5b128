// Lines, trails and groups in whole projects: written by the classes, read
// by the loader, prepared, played and freed; a group moves its two trees and,
// collapsed, draws them in its place.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "particles/physics/const_group.h"
#include "particles/physics/object_group.h"
#include "particles/tree/line_node.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/render_buffer.h"
#include "particles/tree/stripe_line_node.h"
#include "particles/tree/trace_node.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"

namespace zor {
namespace {

Guid GuidOf(uint32_t n) {
  Guid g;
  g.data1 = n;
  return g;
}

// A tree whose one picture-family node (of type N) has `count` particles.
template <class N>
std::unique_ptr<ZOR_PtclSys_Constructor> TreeWith(uint32_t count, uint32_t guid) {
  auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
  tree->guid = GuidOf(guid);
  auto& node = tree->root->AddChildNode(std::make_unique<N>());
  static_cast<ZOR_PtclSysPhys_ConstPntGroup&>(*node.physics).count.value = count;
  return tree;
}

// One slide: a collapsed group of a wide-line tree and a fractal-line tree,
// the same group listed twice, and a trail tree on its own.
std::string LineProjectBytes() {
  TQ_SlideShow_Light show;
  TQ_SafePtr<TQ_SlideContainer> slide(new TQ_SlideContainer);
  slide->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
  for (int copy = 0; copy < 2; ++copy) {
    auto group = std::make_unique<ZOR_Group_Constructor>();
    group->guid = GuidOf(100);
    group->expanded.value = false;
    group->memberObjects.emplace_back(TreeWith<ZOR_PtclSysNode_Line>(3, 1).release());
    group->memberObjects.emplace_back(TreeWith<ZOR_PtclSysNode_FractalLine>(2, 2).release());
    slide->firstObjects.push_back(std::move(group));
  }
  auto trail = TreeWith<ZOR_PtclSysNode_Trace>(4, 3);
  static_cast<ZOR_PtclSysNode_Trace&>(*trail->root->children.value[0]).enabled.value = 1;
  slide->firstObjects.push_back(std::move(trail));
  show.slides.push_back(slide);
  TQ_DocResManager document;
  return SaveProject(show, document);
}

class LineProject : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentDeviceRecord();
    CurrentDeviceRecord().device = &device_;
    CurrentDeviceRecord().backBufferWidth = 320;
    CurrentDeviceRecord().backBufferHeight = 200;
    context_.MakeCurrent();
  }
  void TearDown() override { CurrentDeviceRecord() = saved_; }

  gfx::RecordingDevice device_{320, 200};
  RenderContext context_;
  DeviceRecord saved_;
};

TEST_F(LineProject, AGroupOfLineTreesPlaysAndIsFreedOnce) {
  const std::string bytes = LineProjectBytes();
  for (int round = 0; round < 2; ++round) {  // prepared, played and destroyed twice
    std::unique_ptr<ShowRoot> root = LoadProjectBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    auto& show = dynamic_cast<TQ_SlideShow_Light&>(*root);
    root->PrepareSlides();
    root->SetFitMode(1);
    for (int step = 0; step <= 8; ++step) {
      root->Update(step * 0.25f);
      root->Render();
    }
    const RenderObjList& objects = show.slides[0]->firstRender;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].Get(), objects[1].Get());  // one group, listed twice
    auto& group = dynamic_cast<ZOR_Group_Obj&>(*objects[0]);
    ASSERT_EQ(group.Group().members.size(), 2u);
    // Each of the 3 line particles draws one segment: 5 vertices, 4 triangles.
    auto& lines = dynamic_cast<ZOR_PtclSys_Obj&>(*group.Group().members[0]);
    ASSERT_GE(lines.BufferCount(), 1u);
    EXPECT_EQ(lines.Buffer(0)->meshVertexCount, 15u);
    EXPECT_EQ(lines.Buffer(0)->meshIndices.size(), 36u);
    auto& fractal = dynamic_cast<ZOR_PtclSys_Obj&>(*group.Group().members[1]);
    ASSERT_GE(fractal.BufferCount(), 1u);
    EXPECT_FALSE(fractal.Buffer(0)->meshIndices.empty());
    auto& trail = dynamic_cast<ZOR_PtclSys_Obj&>(*objects[2]);
    const auto& node = dynamic_cast<const ZOR_PtclSysNode_Trace&>(*trail.Owner().root->children.value.at(0));
    ASSERT_TRUE(node.traceLine);
    EXPECT_EQ(node.traceLine->trails.size(), 4u);
  }
}

}  // namespace
}  // namespace zor
