#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string_view>

#include "core/io/path_text.h"
#include "core/zor_string.h"

namespace zor {

class TQ_IOF_Archive;

// The reader of one polymorphic base: re-creates an object of a registered class
// from the stream, or with its construction defaults. Readers are stateless
// singletons; the registry of each base maps stored class names to them.
template <class Base>
class IOF_Virtual_ReaderII {
 public:
  using Map = std::map<zor_string, const IOF_Virtual_ReaderII*, std::less<>>;

  virtual std::unique_ptr<Base> Read(TQ_IOF_Archive& archive, uint32_t version) const = 0;
  virtual std::unique_ptr<Base> CreateDefault() const = 0;

  // The registry of this base, created empty on first use.
  static Map& Registry() {
    static Map map;
    return map;
  }
  // Exact, case-sensitive match of the whole name; null when nothing is registered.
  static const IOF_Virtual_ReaderII* Find(std::u16string_view name) {
    const Map& map = Registry();
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
  }

 protected:
  ~IOF_Virtual_ReaderII() = default;
};

// The reader of class X under base Base: X is made with its construction defaults,
// then its most derived level is loaded with X::Load(archive, version).
template <class X, class Base>
class IOF_Virtual_ReaderT_II final : public IOF_Virtual_ReaderII<Base> {
 public:
  std::unique_ptr<Base> Read(TQ_IOF_Archive& archive, uint32_t version) const override {
    auto object = std::make_unique<X>();
    object->Load(archive, version);
    return object;
  }
  std::unique_ptr<Base> CreateDefault() const override { return std::make_unique<X>(); }

  static const IOF_Virtual_ReaderT_II& Instance() {
    static const IOF_Virtual_ReaderT_II reader;
    return reader;
  }
};

// Stores `reader` under each of `names` in Base's registry, once per reader: a second
// registration of the same reader stores nothing, so registering again is harmless.
// The registries are filled before the first load and only read afterwards.
//
// Our libraries are static archives, and the linker leaves out any object file that
// nothing references: a registration made by a static initialiser in a file that holds
// only a registered class is silently lost. So each library gathers its registrations
// in one function that the loader (and each test that reads such classes) calls.
template <class Base, class Reader>
bool RegisterReader(const Reader& reader, std::initializer_list<std::u16string_view> names) {
  static bool registered = false;
  if (registered) return true;
  auto& map = IOF_Virtual_ReaderII<Base>::Registry();
  for (std::u16string_view name : names) map.insert_or_assign(zor_string(name), &reader);
  registered = true;
  return true;
}

// Explicit names: for a class read under aliases too, or one that declares no stored name.
template <class X, class Base>
bool RegisterStoredClass(std::initializer_list<std::u16string_view> names) {
  return RegisterReader<Base>(IOF_Virtual_ReaderT_II<X, Base>::Instance(), names);
}

// Under the name X declares beside its class, X::kStoredName, the one its Save writes.
template <class X, class Base>
bool RegisterStoredClass() {
  return RegisterStoredClass<X, Base>({X::kStoredName});
}

// A new object of the class registered under `name` with its construction defaults,
// or null.
template <class Base>
std::unique_ptr<Base> CreateByName(std::u16string_view name) {
  const auto* reader = IOF_Virtual_ReaderII<Base>::Find(name);
  return reader ? reader->CreateDefault() : nullptr;
}

template <class Base>
std::unique_ptr<Base> CreateByAsciiName(const char* name) {
  return CreateByName<Base>(StringFromUtf8(name));
}

// Factories of origin-editing objects, an editor's concern: the player registers
// none, so every name gives null.
class OriginUIRegistry {
 public:
  template <class T>
  static std::unique_ptr<T> CreateByName(std::u16string_view name) {
    return nullptr;
  }
};

}  // namespace zor
