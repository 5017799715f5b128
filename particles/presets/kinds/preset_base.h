#pragma once
// What every ready-made preset shares: a generic system under a class name of
// its own, with a level of its own fields stored before the system's level.
#include <cstdint>
#include <memory>
#include <tuple>

#include "core/io/archive.h"
#include "core/params/undo_ctrl.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

// Stored values a preset keeps, copies and writes back but plays without.
template <class... T>
struct PresetValues {
  void Load(TQ_IOF_Archive& archive) {
    std::apply([&](auto&... v) { (v.LoadRaw(archive), ...); }, values);
  }
  void Save(TQ_IOF_Archive& archive) const {
    std::apply([&](const auto&... v) { (archive.Write(v.value), ...); }, values);
  }

  std::tuple<MediaParamT<T>...> values;
};

// Self names the level (kStoredName, kVersion) and its own fields (LoadOwn,
// SaveOwn); the fields are read the same whatever the version.
template <class Self, class Family>
class ZOR_Preset : public Family {
 public:
  void Load(TQ_IOF_Archive& archive, uint32_t) {
    static_cast<Self*>(this)->LoadOwn(archive);
    Family::Load(archive, archive.ReadLevelHeader());
  }
  bool Save(TQ_IOF_Archive& archive) const override {
    archive.WriteLevelHeader(Self::kStoredName, Self::kVersion);
    static_cast<const Self*>(this)->SaveOwn(archive);
    return Family::Save(archive);
  }
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override {
    return std::unique_ptr<ZOR_ParticleSystemCtrl>(new Self(static_cast<const Self&>(*this)));
  }

 protected:
  ZOR_Preset() = default;
  ZOR_Preset(const ZOR_Preset& source) : Family(source) {}
};

// A preset with no fields of its own.
template <class Self, class Family>
class ZOR_PlainPreset : public ZOR_Preset<Self, Family> {
 public:
  void LoadOwn(TQ_IOF_Archive&) {}
  void SaveOwn(TQ_IOF_Archive&) const {}
};

// A preset whose own fields play no part.
template <class Self, class Family, class... T>
class ZOR_ValuesPreset : public ZOR_Preset<Self, Family> {
 public:
  void LoadOwn(TQ_IOF_Archive& archive) { unused.Load(archive); }
  void SaveOwn(TQ_IOF_Archive& archive) const { unused.Save(archive); }

  PresetValues<T...> unused;
};

}  // namespace zor
