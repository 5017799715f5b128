#pragma once
#include "core/graphs/value_graph.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"

namespace zor {

class TQ_IOF_Archive;

// A parameter holding a shared value graph (a constant 1 by default). Its
// listeners are also told when the graph's change source, if it has one,
// changes.
class ZOR_CustomGraph : public MediaParamT<TQ_SafePtr<ZOR_VGraph>> {
 public:
  ZOR_CustomGraph();
  // Shares the other's graph; the copy starts without a change source.
  ZOR_CustomGraph(const ZOR_CustomGraph& other);
  ~ZOR_CustomGraph() override;

  // Keeps `holder` when it holds another graph than the current one, and tells
  // the listeners with `sender`; otherwise nothing happens.
  void SetGraph(const TQ_SafePtr<ZOR_VGraph>& holder, MediaControl* sender);
  // Follows the new graph's change source, then SetGraph(holder, none).
  void InstallGraph(const TQ_SafePtr<ZOR_VGraph>& holder);

  ZOR_VGraph* Graph() const { return value.Get(); }
  // The graph at x with a fresh cursor; 0 without a graph.
  float EvaluateFresh(float x) const;

  // The graph as a complete object.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

 private:
  // Forwards changes of the graph's change source to this parameter's listeners.
  class SourceListener final : public MediaControl {
   public:
    explicit SourceListener(ZOR_CustomGraph* owner) : owner_(owner) {}
    ~SourceListener() override { Follow(nullptr); }
    void Follow(MediaParam* source);
    void Detach() override { source_ = nullptr; }
    void OnChange(MediaControl* sender) override { owner_->NotifyListeners(sender); }

   private:
    ZOR_CustomGraph* owner_;
    MediaParam* source_ = nullptr;
  };

  SourceListener sourceListener_{this};
};

}  // namespace zor
