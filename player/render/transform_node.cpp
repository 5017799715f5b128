/*
 * Updates a tree of matrices from the root down, finishing each node before its children read it.
 */
#include "player/render/transform_node.h"

#include "core/math/matrix.h"

namespace zor {

void TransformNode::Init() {
  world = Matrix{};
  local = Matrix{};
  transformSource.reset();
  clockwiseFront = true;
  children.clear();
}

void TransformNode::WorldMatrix(const Matrix* parent) {
  if (transformSource)
    transformSource->WriteWorld(*this);
  else
    world = local;
  // The node's own transform acts first: a local shift of 2 under a parent scale of 3 puts the
  // origin at 6.
  if (parent) world = world * *parent;
  for (TransformNode* child : children) child->WorldMatrix(&world);
}

void TransformNode::Destroy() {
  transformSource.reset();
  children.clear();
}

}  // namespace zor
