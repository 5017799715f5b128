#pragma once
#include <memory>
#include <vector>

#include "core/math/types.h"

namespace zor {

struct TransformNode;

// Computes a node's world matrix in place of its local one.
class TransformSource {
 public:
  virtual ~TransformSource() = default;
  virtual void WriteWorld(TransformNode& node) = 0;
};

// A world matrix with children that follow it. Children are not owned.
struct TransformNode {
  Matrix world;
  Matrix local;
  std::unique_ptr<TransformSource> transformSource;
  bool clockwiseFront = true;
  std::vector<TransformNode*> children;
  // The bounding sphere of the mesh the node shows (0 when it shows none).
  float radius = 0.0f;
  Vec3 center;

  void Init();
  // world = the source's result or local, times parent when given; then every child.
  void WorldMatrix(const Matrix* parent);
  void Destroy();
  // Deletes a node made with new and, first, every child below it.
  static void DeleteTree(TransformNode* node);
};

}  // namespace zor
