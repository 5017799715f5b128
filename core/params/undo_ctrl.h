#pragma once
#include <list>

#include "core/params/media_param.h"

namespace zor {

// An undo controller: the first listener of a parameter with undo.
class UndoCtrl : public MediaControl {
 public:
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void PushState() = 0;
};

// The process-wide recorder that decides when states are pushed. The player
// installs none, so its controllers only keep their snapshots current.
class UndoRecorder {
 public:
  virtual ~UndoRecorder() = default;
  // Called before a controller takes a new snapshot after a user-made change; a
  // recorder that wants the previous value kept calls controller.PushState() here.
  virtual void Record(UndoCtrl& controller, MediaControl* sender) = 0;

  static UndoRecorder* Installed() { return installed_; }
  static void Install(UndoRecorder* recorder) { installed_ = recorder; }

 private:
  static inline UndoRecorder* installed_ = nullptr;
};

// The snapshot of a parameter's last known value and a history of at most
// kMaxHistory earlier values, newest first.
template <class T>
class UndoCtrlT final : public UndoCtrl {
 public:
  static constexpr size_t kMaxHistory = 20;

  explicit UndoCtrlT(MediaParamTB<T>* owner) : owner_(owner) {}

  void OnChange(MediaControl* sender) override {
    UndoRecorder* recorder = UndoRecorder::Installed();
    if (sender && !sender->SuppressesUndo() && recorder) recorder->Record(*this, sender);
    if (owner_) snapshot_ = owner_->value;
  }
  void Detach() override { owner_ = nullptr; }

  void PushState() override {
    history_.erase(history_.begin(), cursor_);  // the states undone and not redone
    history_.push_front(snapshot_);
    if (history_.size() > kMaxHistory) history_.pop_back();
    cursor_ = history_.begin();
  }
  void Undo() override {
    if (cursor_ != history_.end()) {
      auto entry = cursor_++;
      std::swap(snapshot_, *entry);
    }
    Apply();
  }
  void Redo() override {
    if (cursor_ != history_.begin()) {
      --cursor_;
      std::swap(snapshot_, *cursor_);
    }
    Apply();
  }

  const T& Snapshot() const { return snapshot_; }
  const std::list<T>& History() const { return history_; }

 private:
  void Apply() {
    if (!owner_ || ParamEqual(owner_->value, snapshot_)) return;
    owner_->value = snapshot_;
    owner_->NotifyListeners(this);
  }

  T snapshot_{};
  MediaParamTB<T>* owner_;
  std::list<T> history_;
  typename std::list<T>::iterator cursor_ = history_.end();
};

// A parameter with undo: its controller is always its first listener.
template <class T>
class MediaParamT : public MediaParamTB<T> {
 public:
  MediaParamT() { Connect(); }
  explicit MediaParamT(T initial) : MediaParamTB<T>(std::move(initial)) { Connect(); }
  // Copies the value only: the copy has no listeners but its own new controller.
  MediaParamT(const MediaParamT& other) : MediaParamTB<T>(other) { Connect(); }
  // The controller goes with the value; only the other listeners are detached.
  ~MediaParamT() override { this->RemoveListener(&undo_); }

  // Sets the value silently: only the undo snapshot follows.
  void AssignValue(const T& v) {
    this->value = v;
    undo_.OnChange(nullptr);
  }
  void Assign(const MediaParamTB<T>& other) { AssignValue(other.value); }

  UndoCtrlT<T>& UndoController() { return undo_; }

 private:
  void Connect() {
    this->AddListener(&undo_);
    undo_.OnChange(nullptr);
  }

  UndoCtrlT<T> undo_{this};
};

}  // namespace zor
