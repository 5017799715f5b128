#pragma once
#include <memory>
#include <vector>

#include "core/params/media_param.h"

namespace zor {

// A listener bound to one parameter: registers itself on creation, unhooks itself
// when it dies first, and is detached (and never called again) when the parameter
// dies first.
template <class P>
class MediaControlT : public MediaControl {
 public:
  explicit MediaControlT(P* param) : param_(param) {
    if (param_) param_->AddListener(this);
  }
  ~MediaControlT() override {
    if (param_) param_->RemoveListener(this);
  }
  void Detach() override { param_ = nullptr; }
  void OnChange(MediaControl*) override {}
  P* Param() const { return param_; }

 private:
  P* param_;
};

// Calls owner.member(value) on every change.
template <class T, class O>
class TQ_FunLightCtrl final : public MediaControlT<MediaParamTB<T>> {
 public:
  using Member = void (O::*)(T);
  TQ_FunLightCtrl(MediaParamTB<T>* param, Member member, O* owner)
      : MediaControlT<MediaParamTB<T>>(param), member_(member), owner_(owner) {}
  void OnChange(MediaControl*) override {
    if (auto* p = this->Param()) (owner_->*member_)(p->value);
  }

 private:
  Member member_;
  O* owner_;
};

// Calls owner.member() on every change.
template <class O>
class SmartCalbackCtrl : public MediaControlT<MediaParam> {
 public:
  using Member = void (O::*)();
  SmartCalbackCtrl(Member member, O* owner, MediaParam* param)
      : MediaControlT<MediaParam>(param), member_(member), owner_(owner) {}
  void OnChange(MediaControl*) override { (owner_->*member_)(); }

 private:
  Member member_;
  O* owner_;
};

// Listeners an object creates for its own parameters, owned here. With ownsOwner set
// the list also deletes the owner when it is destroyed.
template <class O>
class ParamCallbackList {
 public:
  explicit ParamCallbackList(O* owner, bool ownsOwner = false) : owner_(owner), ownsOwner_(ownsOwner) {}
  ParamCallbackList(const ParamCallbackList&) = delete;
  ParamCallbackList& operator=(const ParamCallbackList&) = delete;
  ~ParamCallbackList() { Destroy(); }

  // Calls owner.member() on each later change of `param`.
  void Connect(void (O::*member)(), MediaParam* param) {
    entries_.push_back(std::make_unique<SmartCalbackCtrl<O>>(member, owner_, param));
  }
  // Calls owner.member(value) on each later change of `param`, and once now.
  template <class T>
  void ConnectWithValue(void (O::*member)(T), MediaParamTB<T>* param) {
    auto listener = std::make_unique<TQ_FunLightCtrl<T, O>>(param, member, owner_);
    listener->OnChange(nullptr);
    entries_.push_back(std::move(listener));
  }
  void Clear() { entries_.clear(); }
  void Destroy() {
    Clear();
    if (ownsOwner_) {
      delete owner_;
      owner_ = nullptr;
    }
  }

 private:
  O* owner_;
  bool ownsOwner_;
  std::vector<std::unique_ptr<MediaControl>> entries_;
};

// A list of owned listeners.
class OwningControlList {
 public:
  void Add(std::unique_ptr<MediaControl> listener) { entries_.push_back(std::move(listener)); }
  void Clear() { entries_.clear(); }
  size_t Size() const { return entries_.size(); }

 private:
  std::vector<std::unique_ptr<MediaControl>> entries_;
};

}  // namespace zor
