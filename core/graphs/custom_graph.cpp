/*
 * Holds a shared graph and tells listeners of two kinds of change: another graph arriving through
 * SetGraph, and a change in the graph's source arriving through sourceListener_. InstallGraph
 * handles both, while SetGraph alone leaves the followed source as it was.
 */
#include "core/graphs/custom_graph.h"

#include "core/io/archive.h"

namespace zor {

void ZOR_CustomGraph::SourceListener::Follow(MediaParam* source) {
  // Leaves the old source before joining the new one, so this listener follows at most one; null
  // just stops following.
  if (source_) source_->RemoveListener(this);
  source_ = source;
  if (source_) source_->AddListener(this);
}

ZOR_CustomGraph::ZOR_CustomGraph() : MediaParamT(TQ_SafePtr<ZOR_VGraph>::Null()) {
  InstallGraph(TQ_SafePtr<ZOR_VGraph>(ZOR_VGraph::CreateByClassName("ZOR_VGraph_Const")));
}

ZOR_CustomGraph::ZOR_CustomGraph(const ZOR_CustomGraph& other) : MediaParamT(other) {}

ZOR_CustomGraph::~ZOR_CustomGraph() { sourceListener_.Follow(nullptr); }

void ZOR_CustomGraph::SetGraph(const TQ_SafePtr<ZOR_VGraph>& holder, MediaControl* sender) {
  if (holder.Get() == value.Get()) return;
  value = holder;
  NotifyListeners(sender);
}

void ZOR_CustomGraph::InstallGraph(const TQ_SafePtr<ZOR_VGraph>& holder) {
  // Done before SetGraph, so listeners it notifies find the new source already followed.
  sourceListener_.Follow(holder ? holder->GetChangeSource() : nullptr);
  SetGraph(holder, nullptr);
}

float ZOR_CustomGraph::EvaluateFresh(float x) const {
  // A new cursor per call lets x arrive in any order, at the cost of walking from the first
  // segment.
  uint32_t cursor = 1;
  return Graph() ? Graph()->Evaluate(x, cursor) : 0.0f;
}

void ZOR_CustomGraph::Load(TQ_IOF_Archive& archive) {
  std::unique_ptr<ZOR_VGraph> graph = archive.ReadObject<ZOR_VGraph>();
  // If no graph was read, the current one and its source stay.
  if (graph) InstallGraph(TQ_SafePtr<ZOR_VGraph>(std::move(graph)));
}

void ZOR_CustomGraph::Save(TQ_IOF_Archive& archive) const {
  if (Graph()) {
    archive.WriteObject(*Graph());
  } else {
    ZOR_VGraph_Const().Save(archive);
  }
}

}  // namespace zor
