#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/io/embedded_file.h"
#include "core/io/stored_item.h"
#include "core/params/scaled_number.h"
#include "core/zor_string.h"

namespace zor {

class TempFolder;

// One entry of the music playlist: the music carried in the project (or the
// path it came from), a name and a volume in percent.
class TQ_AudioFile : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_AudioFile";
  static constexpr uint32_t kVersion = 2;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Header (class name not compared, version), name, file and, from version 2,
  // the volume.
  static std::unique_ptr<TQ_AudioFile> Read(TQ_IOF_Archive& archive);

  // Makes the carried music playable from a file: when the stored path is not
  // an existing file, the bytes are copied into `folder` and the entry takes
  // the copy's path (dropping its bytes). A failed copy keeps path and bytes.
  void ExtractToTemp(TempFolder& folder);
  // Where the music plays from: the copy, named as the system names it (the
  // temporary folder's name need not be UTF-8, which the wide path would not
  // carry back), or else the stored path.
  std::string PlayPath() const;

  // value × 0.01 is the track volume factor.
  UINTSclaleTo<float> volume{100, 0.01f, 0.0f};
  zor_string name;
  EmbeddedFile file;

 private:
  std::string copy_;
};

}  // namespace zor
