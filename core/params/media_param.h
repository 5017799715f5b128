#pragma once
#include <cstdint>
#include <vector>

#include "core/io/archive.h"
#include "core/params/param_equal.h"

namespace zor {

// A listener: keeps something in step with a parameter.
class MediaControl {
 public:
  MediaControl() = default;
  MediaControl(const MediaControl&) = delete;
  MediaControl& operator=(const MediaControl&) = delete;
  virtual ~MediaControl() = default;

  // The parameter this listener is attached to is being destroyed.
  virtual void Detach() {}
  // True keeps changes made on this listener's behalf out of the undo recorder.
  virtual bool SuppressesUndo() const { return false; }
  // The parameter changed; `sender` is the listener on whose behalf, null for code.
  virtual void OnChange(MediaControl* sender) = 0;

  // Tells `listener` of a change unless it made the change itself.
  static void ForwardChange(MediaControl* listener, MediaControl* sender) {
    if (listener != sender) listener->OnChange(sender);
  }
};

// A parameter: a value (in the derived templates) and the listeners told when it
// changes, in registration order. Listeners are not owned; one may be registered
// more than once. Parameters are neither copied nor moved except by the value-only
// copy constructors of the templates below.
class MediaParam {
 public:
  MediaParam() = default;
  MediaParam(const MediaParam&) = delete;
  MediaParam& operator=(const MediaParam&) = delete;
  // Every listener still registered is detached, in list order.
  virtual ~MediaParam() {
    for (MediaControl* listener : listeners_) listener->Detach();
  }

  void AddListener(MediaControl* listener) { listeners_.push_back(listener); }
  // Removes every occurrence.
  virtual void RemoveListener(MediaControl* listener) { std::erase(listeners_, listener); }
  virtual void NotifyListeners(MediaControl* sender) {
    for (size_t i = 0; i < listeners_.size(); ++i) MediaControl::ForwardChange(listeners_[i], sender);
  }
  // A generic nudge; nothing here.
  virtual void Step(int32_t command, MediaControl* sender) {}

  const std::vector<MediaControl*>& Listeners() const { return listeners_; }

 private:
  std::vector<MediaControl*> listeners_;
};

// A parameter holding a T. A new parameter holds T's zero value.
//
// Owners load each stored field in one of three ways: LoadRaw (nobody is told),
// LoadNotifying (listeners told when the value changed) or LoadAlwaysNotifying.
template <class T>
class MediaParamTB : public MediaParam {
 public:
  T value{};

  MediaParamTB() = default;
  explicit MediaParamTB(T initial) : value(std::move(initial)) {}
  // Copies the value only, never the listeners.
  MediaParamTB(const MediaParamTB& other) : MediaParam(), value(other.value) {}

  // Compares first: an equal value changes nothing and tells nobody.
  bool SetValue(const T& v, MediaControl* sender = nullptr) {
    if (ParamEqual(value, v)) return false;
    value = v;
    NotifyListeners(sender);
    return true;
  }

  void LoadRaw(TQ_IOF_Archive& ar) { ar.Read(value); }
  void LoadNotifying(TQ_IOF_Archive& ar) {
    T read = value;
    ar.Read(read);
    SetValue(read);
  }
  void LoadAlwaysNotifying(TQ_IOF_Archive& ar) {
    ar.Read(value);
    NotifyListeners(nullptr);
  }
  void Save(TQ_IOF_Archive& ar) const { ar.Write(value); }
};

}  // namespace zor
