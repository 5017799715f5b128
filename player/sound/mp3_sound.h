#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/io/embedded_file.h"
#include "platform/audio/media_graph.h"
#include "player/sound/sound_ctrl.h"

namespace zor {

// A sound from a file the project carries (or names), played on a graph of
// its own from a private copy in the run's temporary folder. It repeats
// while its timeline is visible and stops at once when it hides.
class TQ_MP3_Constructor final : public TQ_Sound_Ctrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_MP3_Constructor";
  static constexpr uint32_t kVersion = 1;

  TQ_MP3_Constructor() = default;
  // Deletes this object's own copy; no other file is touched.
  ~TQ_MP3_Constructor() override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The sound file, then the "TQ_Sound_Ctrl" level; the own version is not looked at.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Makes the graph and the copy, measures the length in whole seconds and stops.
  bool Prepare() override;
  void Stop() override;
  void UpdatePlayback(float t) override;
  std::unique_ptr<TQ_Sound_Ctrl> Clone() const override;

  // The copy being played; empty before Prepare or when no copy could be made.
  const std::filesystem::path& CopyPath() const { return copy_; }
  MediaGraph* Graph() const { return graph_.get(); }

  EmbeddedFile file;

 private:
  // The sound fields and the file; no graph and no copy.
  TQ_MP3_Constructor(const TQ_MP3_Constructor& source);

  // Opens the copy and plays it from its start; false when it cannot be played.
  bool RestartSource();

  std::unique_ptr<MediaGraph> graph_;
  std::filesystem::path copy_;
};

}  // namespace zor
