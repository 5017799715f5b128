#pragma once
#include "core/params/media_param.h"
#include "player/document/texture_source.h"

namespace zor {

class TQ_IOF_Archive;

// A sprite link set held as a parameter: the pictures, their grid and main
// key, with listeners told when the set changes as a whole.
class TQ_NamedFileLink : public MediaParam {
 public:
  TQ_NamedFileLink() = default;
  // The set only; the copy has no listeners.
  TQ_NamedFileLink(const TQ_NamedFileLink& other) : MediaParam() { value.CopyFrom(other.value); }

  // Takes a copy of `set`; the listeners hear of it when it differed.
  bool Assign(const TQ_NamedFileLinkData& set);
  // The stored set (TQ_NamedFileLinkData's form), nobody told.
  void LoadRaw(TQ_IOF_Archive& archive) { value.Load(archive); }
  void Save(TQ_IOF_Archive& archive) const { value.Save(archive); }

  TQ_NamedFileLinkData value;
};

// Equal when name, link keys in order, grid, main key, premultiplied flag,
// pivot and speed mode agree; the stored version is not compared.
bool SameLinkSet(const TQ_NamedFileLinkData& a, const TQ_NamedFileLinkData& b);

}  // namespace zor
