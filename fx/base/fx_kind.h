#pragma once
#include <memory>
#include <string_view>

namespace zor {

class TQ_FX_Constructor;

// What every image effect a project stores answers alike: a copy of itself
// for its render object, and the family of our effect that stands in for its
// linked one (Kind::kEffectFamily). Kind befriends its FxKind, whose Clone
// uses Kind's private copy constructor.
template <class Kind, class Base>
class FxKind : public Base {
 public:
  std::unique_ptr<TQ_FX_Constructor> Clone() const override {
    return std::unique_ptr<TQ_FX_Constructor>(new Kind(static_cast<const Kind&>(*this)));
  }
  std::string_view EffectFamilyName() const override { return Kind::kEffectFamily; }

 protected:
  FxKind() = default;
  FxKind(const FxKind&) = default;
};

}  // namespace zor
