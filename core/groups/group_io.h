#pragma once
#include <cstdint>

#include "core/io/archive.h"

namespace zor {

// Shared steps of the group loads: markers are written as 1 and never
// compared; scaled values and angles are stored with notification when they
// changed, integers raw.

inline void SkipMarker(TQ_IOF_Archive& archive) {
  int32_t ignored = 0;
  archive.Read(ignored);
}

inline void WriteMarker(TQ_IOF_Archive& archive) { archive.Write(int32_t{1}); }

inline int32_t ReadGroupVersion(TQ_IOF_Archive& archive) {
  int32_t version = 0;
  archive.Read(version);
  return version;
}

template <class... P>
void LoadChanged(TQ_IOF_Archive& archive, P&... params) {
  (params.LoadNotifying(archive), ...);
}

template <class... P>
void LoadRaw(TQ_IOF_Archive& archive, P&... params) {
  (params.LoadRaw(archive), ...);
}

template <class... P>
void SaveAll(TQ_IOF_Archive& archive, const P&... params) {
  (params.Save(archive), ...);
}

}  // namespace zor
